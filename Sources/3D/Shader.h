// One GLSL program built from a vertex and a fragment shader file. Problems are written with the
// driver's log before the exception leaves; the file texts are French, in ISO-8859-1.
#ifndef VURKEL_3D_SHADER_H
#define VURKEL_3D_SHADER_H

#include "Utils/MessageException.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>

class ShaderException : public MessageException
{
public:
    using MessageException::MessageException;
};

// A shader that does not compile.
class ShaderCreationException : public ShaderException
{
public:
    ShaderCreationException() : ShaderException("Fail to create the shader") {}
};

// A program that does not link.
class ShaderLoadingException : public ShaderException
{
public:
    explicit ShaderLoadingException(const std::string& s) : ShaderException("Fail to create the shader: " + s) {}
};

class Shader
{
public:
    // A source larger than this is refused like a file that cannot be opened.
    static constexpr unsigned int MAX_SOURCE_BYTES = 1024 * 1024;

    // Reads both files (both are tried, so both failures are reported), compiles, links.
    // Throws ShaderException("Fail to read shaders"), ShaderCreationException,
    // ShaderLoadingException or GLErrorException.
    Shader(const std::string& vertexShaderFileName, const std::string& pixelShaderFile);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    void enable();
    // Back to the fixed-function pipeline.
    static void disable();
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
};

#endif
