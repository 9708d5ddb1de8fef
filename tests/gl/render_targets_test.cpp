#include "GLTestContext.h"
#include "SceneDoubles.h"

#include "3D/FrameBuffer.h"
#include "3D/Texture.h"
#include "Utils/GLUtils.h"

#include <string>

namespace
{
using RenderTargets = GLTest;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// -1 is no texture name, so a query that writes nothing can't pass for 0, the unbound state.
GLint boundTexture()
{
    GLint id = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    return id;
}

GLint boundFramebuffer()
{
    GLint id = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &id);
    return id;
}

// Leaves GL_TEXTURE_2D unbound, whatever was bound before, so a caller that needs its own binding
// must bind again afterwards.
GLint levelParameter(const Texture& t, GLenum name)
{
    GLint value = -1;
    t.bind();
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    Texture::unbind();
    return value;
}

std::vector<unsigned char> textureBytes(const Texture& t, unsigned int width, unsigned int height)
{
    // The size must be the texture's own, since glGetTexImage writes the whole level without
    // knowing the buffer's length. The 0xAB fill keeps a read that wrote nothing from looking like
    // zeros.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * height * 4, 0xAB);
    t.bind();
    // Rows are packed without padding. Under an alignment of 8, a 5-pixel row of 20 bytes would
    // take 24 and the read would run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    Texture::unbind();
    return bytes;
}

TEST_F(RenderTargets, CheckErrorTurnsThePendingErrorIntoAnExceptionNamingTheStep)
{
    EXPECT_NO_THROW(GLUtils::checkError("nothing pending"));
    glEnable(0xFFFF);
    try
    {
        GLUtils::checkError("my step");
        FAIL() << "no exception";
    }
    catch (const GLErrorException& e)
    {
        EXPECT_STREQ(e.what(), "Invalid enumerator in 'my step'");
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the check took the error";
}

// Read at one check in three: the two checks before the reading one pass with the error pending,
// and the third names itself. Back at every check, the next check reads again.
TEST_F(RenderTargets, ChecksReadTheErrorAtTheIntervalAskedAndAtEveryCheckAgainAfter)
{
    struct Restore
    {
        // Runs on every way out, including the return inside FAIL. An interval left at 3 would let
        // failing calls in later tests pass without an exception.
        ~Restore() { GLUtils::readErrorsEvery(1); }
    } restore;
    GLUtils::readErrorsEvery(3);
    glEnable(0xFFFF);
    EXPECT_NO_THROW(GLUtils::checkError("first"));
    // Second check of three: takeError counts too, and answers GL_NO_ERROR while the error is
    // still pending in GL.
    EXPECT_EQ(GLUtils::takeError(), static_cast<GLenum>(GL_NO_ERROR));
    try
    {
        GLUtils::checkError("third");
        FAIL() << "the third check did not read the error";
    }
    catch (const GLErrorException& e)
    {
        EXPECT_STREQ(e.what(), "Invalid enumerator in 'third'");
    }
    // The reading above cleared the flag, so a new error is needed. The count starts over as well:
    // the check below is the first of the next three.
    glEnable(0xFFFF);
    EXPECT_NO_THROW(GLUtils::checkError("fourth"));
    // An interval of 0 is taken as 1. The error raised before 'fourth' is still pending, and the
    // very next check gets it.
    GLUtils::readErrorsEvery(0);
    EXPECT_EQ(GLUtils::errorReadInterval(), 1u);
    EXPECT_EQ(GLUtils::takeError(), static_cast<GLenum>(GL_INVALID_ENUM)) << "every check reads again";
}

TEST_F(RenderTargets, ARenderTextureIsAnRgba8TextureOfTheAskedSizeWithALinearMinFilter)
{
    CaptureStdout();
    const Texture t(33, 17);
    const std::string out = GetCapturedStdout();
    ASSERT_NE(t.getID(), 0u);
    EXPECT_EQ(out, "GL Texture ID created: " + std::to_string(t.getID()) + "\n");
    EXPECT_TRUE(glIsTexture(t.getID()));
    EXPECT_EQ(boundTexture(), 0);
    EXPECT_EQ(levelParameter(t, GL_TEXTURE_WIDTH), 33);
    EXPECT_EQ(levelParameter(t, GL_TEXTURE_HEIGHT), 17);
    EXPECT_EQ(levelParameter(t, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    GLint minFilter = 0, magFilter = 0, wrap = 0;
    t.bind();
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    Texture::unbind();
    EXPECT_EQ(minFilter, GL_LINEAR);
    EXPECT_EQ(magFilter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_REPEAT);
}

TEST_F(RenderTargets, AColourTextureHoldsTheColourBytesInEveryPixel)
{
    struct Case
    {
        Colour4 colour;
        unsigned char bytes[4];
    };
    // Levels are cut off, not rounded: 0.5 x 255 = 127.5 gives 127, 0.999 x 255 = 254.7 gives 254,
    // and 0.004 x 255 = 1.02 gives 1.
    const Case cases[] = {
        {Colour4(1.0f, 0.5f, 0.0f, 1.0f), {255, 127, 0, 255}},
        {Colour4(0.25f, 0.999f, 0.004f, 0.0f), {63, 254, 1, 0}},
        // Components outside 0..1 are taken as their nearest bound.
        {Colour4(2.0f, -1.0f, 0.5f, 1.0f), {255, 0, 127, 255}},
    };
    for (const Case& c : cases)
    {
        CaptureStdout();
        const Texture t(5, 3, c.colour);
        const std::string out = GetCapturedStdout();
        EXPECT_EQ(out, "GL Texture ID created: " + std::to_string(t.getID()) + "\n");
        EXPECT_EQ(boundTexture(), 0);
        const std::vector<unsigned char> bytes = textureBytes(t, 5, 3);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], c.bytes[i % 4]) << "byte " << i;
    }
}

TEST_F(RenderTargets, ATextureReleasesItsNameSilently)
{
    GLuint id = 0;
    {
        CaptureStdout();
        const Texture t(4, 4);
        id = t.getID();
        GetCapturedStdout();
        // The first capture swallowed the creation line. This one is open when t goes out of
        // scope, so it holds just what the destructor prints.
        CaptureStdout();
    }
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_FALSE(glIsTexture(id));
}

TEST_F(RenderTargets, AFramebufferWritesItsIdOnCreationAndOnDeletion)
{
    CaptureStdout();
    GLuint id = 0;
    {
        const FrameBuffer fb;
        id = fb.getID();
    }
    const std::string id_ = std::to_string(id);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetCapturedStdout(),
              "New FrameBuffer id: " + id_ + "\nFrameBuffer created\nFrameBuffer '" + id_ + "' deleted\n");
    EXPECT_FALSE(glIsFramebuffer(id));
}

TEST_F(RenderTargets, AttachLeavesNoFramebufferBoundSoDrawingGoesToTheWindow)
{
    CaptureStdout();
    // Blue for the texture at first, green for the window, red for the texture later: each
    // readback tells which target a clear reached.
    const Texture target(WIDTH, HEIGHT, Colour4(0.0f, 0.0f, 1.0f, 1.0f));
    FrameBuffer fb;
    GetCapturedStdout();

    fb.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target.getID());
    EXPECT_EQ(boundFramebuffer(), 0);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    window()->clear();
    std::vector<unsigned char> onWindow = readPixels();
    EXPECT_EQ(onWindow[0], 0);
    EXPECT_EQ(onWindow[1], 255);
    EXPECT_EQ(textureBytes(target, WIDTH, HEIGHT)[2], 255) << "the texture kept its blue";

    // Bound, it draws into the texture.
    fb.bind(GL_FRAMEBUFFER);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    window()->clear();
    FrameBuffer::unbind(GL_FRAMEBUFFER);
    const std::vector<unsigned char> texel = textureBytes(target, WIDTH, HEIGHT);
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[2], 0);
    EXPECT_EQ(boundFramebuffer(), 0);
}

TEST_F(RenderTargets, ValidateReportsAnIncompleteFramebufferOnlyOnStandardError)
{
    CaptureStdout();
    const Texture target(8, 8);
    FrameBuffer complete;
    FrameBuffer empty;
    GetCapturedStdout();
    complete.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target.getID());

    struct Case
    {
        FrameBuffer* fb;
        const char* err;
    };
    for (const Case& c : {Case{&complete, ""}, Case{&empty, "Fail to validate the FBO\n"}})
    {
        // validate gets a GL target, and GL judges whatever is bound there, hence the bind first.
        // A framebuffer without attachments is incomplete.
        c.fb->bind(GL_FRAMEBUFFER);
        CaptureStderr();
        CaptureStdout();
        EXPECT_NO_THROW(c.fb->validate(GL_FRAMEBUFFER));
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_EQ(GetCapturedStderr(), c.err);
        FrameBuffer::unbind(GL_FRAMEBUFFER);
    }
}

TEST_F(RenderTargets, FramebufferCallsNameTheirStepWhenTheyFail)
{
    CaptureStdout();
    FrameBuffer fb;
    GetCapturedStdout();
    struct Case
    {
        void (*call)(FrameBuffer&);
        const char* message;
    };
    const Case cases[] = {
        {[](FrameBuffer& f) { f.bind(0xFFFF); }, "Invalid enumerator in 'glBindFrameBuffer'"},
        {[](FrameBuffer&) { FrameBuffer::unbind(0xFFFF); }, "Invalid enumerator in 'glBindFrameBuffer (unbind)'"},
        // Not a texture name: the attachment fails, after the bind succeeded.
        {[](FrameBuffer& f) { f.attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 999999); },
         "Invalid operation in 'glFramebufferTexture2D'"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.call(fb);
            ADD_FAILURE() << "no exception for " << c.message;
        }
        catch (const GLErrorException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}
}
