// One GLSL program built from a vertex and a fragment shader file. Problems are written with the
// driver's log before the exception leaves; the file texts are French, in ISO-8859-1.
#ifndef VURKEL_3D_SHADER_H
#define VURKEL_3D_SHADER_H

#include "Types/Matrix4.h"
#include "Utils/MessageException.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>

class ShaderException : public MessageException
{
public:
    using MessageException::MessageException;
};

// "Fail to create the shader", kept whole in the binary (see Shader.cpp).
std::string shaderCreationText();

// A shader that does not compile.
class ShaderCreationException : public ShaderException
{
public:
    ShaderCreationException() : ShaderException(shaderCreationText()) {}
};

// A program that does not link.
class ShaderLoadingException : public ShaderException
{
public:
    explicit ShaderLoadingException(const std::string& s) : ShaderException(shaderCreationText() + ": " + s) {}
};

// The GLSL dialects a source is compiled for. Sources are written once, for both: the loader puts
// a prelude before them that states the version and maps these words onto the dialect:
//   ATTRIBUTE (a vertex input), VARYING (vertex output / fragment input),
//   FRAG_COLOUR (the fragment's colour), TEXTURE2D(sampler, uv) (a 2D texture read).
// In GLSL ES, floats are highp in both stages.
enum class ShaderTarget
{
    DESKTOP_GLSL_120, // desktop OpenGL 2.x
    GLSL_ES_300,      // WebGL 2 (OpenGL ES 3.0)
};

class Shader
{
public:
    // A source larger than this is refused like a file that cannot be opened.
    static constexpr unsigned int MAX_SOURCE_BYTES = 1024 * 1024;
    // Generic vertex attributes, bound to these locations in every program: a position (x, y, z)
    // and an RGBA colour.
    static constexpr GLuint ATTRIBUTE_POSITION = 0;
    static constexpr GLuint ATTRIBUTE_COLOUR = 1;
    // The dialect this build compiles its sources for.
    static const ShaderTarget TARGET;

    // The text given to the compiler for `source` of that stage (GL_VERTEX_SHADER or
    // GL_FRAGMENT_SHADER): the target's prelude, then the source. A source that states its own
    // #version is taken as complete and left as it is; so is an empty one (it stays no shader).
    static std::string withPrelude(const std::string& source, GLenum stage, ShaderTarget target);
    // The text of `fileName` up to its first zero byte, with each line `#include "piece"` replaced
    // by the text of the file `piece` beside it (a name without a folder; the piece's own lines
    // are taken as they are): pieces that several programs share. False when the file or one of
    // its pieces cannot be read, each written as a file that cannot be opened.
    static bool readSource(const std::string& fileName, std::string& text);

    // Reads both files with their pieces (both are tried, so both failures are reported),
    // compiles, links.
    // Throws ShaderException("Fail to read shaders"), ShaderCreationException,
    // ShaderLoadingException or GLErrorException.
    Shader(const std::string& vertexShaderFileName, const std::string& pixelShaderFile);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Makes the program current; the draw paths' transform and point size go to it from then on.
    void enable();
    // No program current.
    static void disable();
    // The uniform `modelViewProjection` (mat4, clip = matrix x position) of the current program;
    // nothing while none is current or it has no such uniform.
    static void setActiveTransform(const Matrix4& clip);
    // The uniform `pointSize` (what the vertex shader gives gl_PointSize) likewise: `pixels` of a
    // picture 480 high, scaled to the picture composed (3D/PictureScale).
    static void setActivePointSize(float pixels);
    // With this program current: its float uniform `name` takes `value`, looked up anew, then
    // GLUtils::checkError(check) (an error pending from earlier drawing surfaces there). A
    // program without the uniform ignores it.
    void setUniform(const char* name, float value, const char* check) const;
    // For uniform lookups.
    GLint getProgram() const { return pgid; }

private:
    static unsigned int getFileSize(FILE* pFile);
    // The whole file plus a zero byte, owned by the caller (free); null on failure.
    static char* readFile(const std::string& fileName);
    static bool checkShaderCompilation(const std::string& shaderName, GLuint shaderID);
    void linkProgram(const std::string& vertexShaderFileName, const std::string& pixelShaderFile);
    void release();

    GLint vsid = 0;
    GLint psid = 0;
    GLint pgid = 0;
    GLint transformLocation = -1;
    GLint pointSizeLocation = -1;
    static Shader* pActive;
};

#endif
