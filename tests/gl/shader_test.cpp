#include "GLTestContext.h"
#include "Portable.h"
#include "TempFolder.h"

#include "3D/Shader.h"


#include <string>
#include <typeinfo>

namespace
{
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

const char* const GOOD_VERTEX = "#version 120\nvoid main() { gl_Position = ftransform(); }\n";
const char* const GOOD_FRAGMENT = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
const char* const BROKEN = "#version 120\nvoid main() { this is not glsl }\n";
// Compiles, but a program needs a main in each stage.
const char* const NO_MAIN_VERTEX = "#version 120\nvec4 unused() { return vec4(0.0); }\n";

class Shaders : public GLTest
{
protected:
    // What building a program from these two files writes and throws.
    struct Outcome
    {
        std::string out;
        std::string err;
        std::string thrownType; // empty when the program was built
        std::string message;
    };

    Outcome build(const std::string& vertexFile, const std::string& fragmentFile)
    {
        Outcome o;
        CaptureStdout();
        CaptureStderr();
        try
        {
            Shader s(vertexFile, fragmentFile);
        }
        catch (const ShaderException& e)
        {
            o.thrownType = typeid(e).name();
            o.message = e.what();
        }
        o.err = GetCapturedStderr();
        o.out = GetCapturedStdout();
        return o;
    }

    TempFolder folder;
};

TEST_F(Shaders, BothFilesMissingAreBothReportedVertexFirst)
{
    const std::string vs = folder.file("missing.vs");
    const std::string ps = folder.file("missing.ps");
    const Outcome o = build(vs, ps);
    EXPECT_EQ(o.err, "Erreur d'ouverture du fichier: '" + vs + "'\nErreur d'ouverture du fichier: '" + ps + "'\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.thrownType, typeid(ShaderException).name());
    EXPECT_EQ(o.message, "Fail to read shaders");
}

TEST_F(Shaders, OneMissingFileIsEnough)
{
    const std::string vs = folder.write("good.vs", GOOD_VERTEX);
    const std::string ps = folder.file("missing.ps");
    const Outcome o = build(vs, ps);
    EXPECT_EQ(o.err, "Erreur d'ouverture du fichier: '" + ps + "'\n");
    EXPECT_EQ(o.message, "Fail to read shaders");
}

// What cannot be read to an end in reasonable time is refused as a file that cannot be opened: a
// folder, a FIFO without a writer (it would block the start-up) and a source over the limit (the
// compiler would run for minutes on it).
TEST_F(Shaders, SourcesThatAreNotSaneFilesAreReportedAsUnopenable)
{
    const std::string fifo = folder.file("pipe.ps");
    const bool fifoMade = makeFifo(fifo);
    const std::string oversize = folder.write("huge.ps", std::string(Shader::MAX_SOURCE_BYTES + 1, ' '));
    const std::string vs = folder.write("good.vs", GOOD_VERTEX);
    for (const std::string& ps : {folder.path, fifo, oversize})
    {
        if (ps == fifo && !fifoMade)
            continue;
        const Outcome o = build(vs, ps);
        EXPECT_EQ(o.err, "Erreur d'ouverture du fichier: '" + ps + "'\n");
        EXPECT_EQ(o.message, "Fail to read shaders");
    }
    // At the limit it is still read.
    const std::string atLimit =
        folder.write("long.ps", GOOD_FRAGMENT + std::string(Shader::MAX_SOURCE_BYTES - std::string(GOOD_FRAGMENT).size(), ' '));
    EXPECT_EQ(build(vs, atLimit).thrownType, "");
}

TEST_F(Shaders, AVertexShaderThatDoesNotCompileReportsOnlyItsOwnLog)
{
    const std::string vs = folder.write("broken.vs", BROKEN);
    const std::string ps = folder.write("broken.ps", BROKEN);
    const Outcome o = build(vs, ps);
    const std::string head = "Fail to link the shader '" + vs + "': ";
    ASSERT_EQ(o.out.compare(0, head.size(), head), 0) << o.out;
    EXPECT_GT(o.out.size(), head.size() + 1) << "the driver's log follows";
    EXPECT_EQ(o.out.back(), '\n');
    EXPECT_EQ(o.out.find(ps), std::string::npos) << "the fragment shader is not examined";
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.thrownType, typeid(ShaderCreationException).name());
    EXPECT_EQ(o.message, "Fail to create the shader");
}

TEST_F(Shaders, AFragmentShaderThatDoesNotCompileIsReportedByItsFile)
{
    const std::string vs = folder.write("good.vs", GOOD_VERTEX);
    const std::string ps = folder.write("broken.ps", BROKEN);
    const Outcome o = build(vs, ps);
    const std::string head = "Fail to link the shader '" + ps + "': ";
    EXPECT_EQ(o.out.compare(0, head.size(), head), 0) << o.out;
    EXPECT_EQ(o.thrownType, typeid(ShaderCreationException).name());
}

TEST_F(Shaders, AnEmptySourceDoesNotCompile)
{
    const std::string vs = folder.write("empty.vs", "");
    const std::string ps = folder.write("good.ps", GOOD_FRAGMENT);
    EXPECT_EQ(build(vs, ps).thrownType, typeid(ShaderCreationException).name());
}

TEST_F(Shaders, APairThatCompilesButDoesNotLinkWritesTheLinkLogOnStandardError)
{
    const std::string vs = folder.write("pulse.vs", NO_MAIN_VERTEX);
    const std::string ps = folder.write("pulse.ps", GOOD_FRAGMENT);
    const Outcome o = build(vs, ps);
    const std::string head = "Erreur lors du liage du shader:\n";
    ASSERT_EQ(o.err.compare(0, head.size(), head), 0) << o.err;
    EXPECT_GT(o.err.size(), head.size()) << "the driver's log follows";
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.thrownType, typeid(ShaderLoadingException).name());
    EXPECT_EQ(o.message, "Fail to create the shader: " + vs + " " + ps + " Linking");
}

TEST_F(Shaders, OnlyTheTextBeforeAZeroByteIsCompiled)
{
    const std::string vs = folder.write("zero.vs", std::string(GOOD_VERTEX) + '\0' + "garbage that would not compile");
    const std::string ps = folder.write("good.ps", GOOD_FRAGMENT);
    const Outcome o = build(vs, ps);
    EXPECT_EQ(o.thrownType, "") << o.message << o.out;
}

TEST_F(Shaders, AProgramSwitchesOnAndOffAndReleasesItsObjects)
{
    const std::string vs = folder.write("good.vs", GOOD_VERTEX);
    const std::string ps = folder.write("good.ps", GOOD_FRAGMENT);
    GLuint program = 0;
    {
        Shader s(vs, ps);
        program = static_cast<GLuint>(s.getProgram());
        EXPECT_TRUE(glIsProgram(program));
        s.enable();
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), program);
        Shader::disable();
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0);
        s.enable();
    }
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(glIsProgram(program));
}

TEST_F(Shaders, TheDemoProgramsBuild)
{
    const std::string dir = VURKEL_SOURCE_DIR "/data/shaders/";
    for (const char* name : {"pulse", "hblur", "vblur"})
    {
        const Outcome o = build(dir + name + ".vs", dir + name + ".ps");
        EXPECT_EQ(o.thrownType, "") << name << ": " << o.out << o.err;
    }
}

// No memory for a source file: the French text goes out in ISO-8859-1, then an empty line.
TEST_F(Shaders, NoMemoryForASourceIsReportedInLatin1)
{
    // A sparse file of the largest size read, larger than the address space left to the process.
    const std::string vs = folder.file("huge.vs");
    {
        std::ofstream(vs, std::ios::binary).put('x');
    }
    std::filesystem::resize_file(vs, Shader::MAX_SOURCE_BYTES);
    const std::string ps = folder.write("good.ps", GOOD_FRAGMENT);

    // In a fresh copy of this program (the death-test machinery runs it again with only this
    // test): a process that ran other tests first keeps freed blocks that a request of this size
    // would reuse without asking for address space.
    if (!SYSTEM_LIMITS_ADDRESS_SPACE)
        GTEST_SKIP() << "no limit on the address space here";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string expected = "Erreur d'allocation de la m\xE9moire pour y placer le contenu du fichier\n\n";
    EXPECT_EXIT(
        {
            limitAddressSpace(std::size_t(256) << 10);
            const Outcome o = build(vs, ps);
            // This copy leaves without its destructors: its own folder goes now, with room again.
            liftAddressSpaceLimit();
            std::error_code ignored;
            std::filesystem::remove_all(folder.path, ignored);
            std::_Exit(o.err == expected && o.message == "Fail to read shaders" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
}
