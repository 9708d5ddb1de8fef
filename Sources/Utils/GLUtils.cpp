#include "Utils/GLUtils.h"

#include <GL/gl.h>

GLErrorException::GLErrorException(GLenum errorId, const std::string& functionName)
    : MessageException(std::string(errorText(errorId)) + " in '" + functionName + "'")
{
}

const char* GLErrorException::errorText(GLenum errorId)
{
    switch (errorId)
    {
    case GL_NO_ERROR:
        return "No error occured (so why this exception has been lunched";
    case GL_INVALID_ENUM:
        return "Invalid enumerator";
    case GL_INVALID_VALUE:
        return "Invalid value";
    case GL_INVALID_OPERATION:
        return "Invalid operation";
    case GL_OUT_OF_MEMORY:
        return "Out of memory";
    default:
        return "Unknown error";
    }
}

void GLUtils::checkError(const char* functionName)
{
    // Only the first pending error is taken; later ones stay for the next check.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        throw GLErrorException(error, functionName);
}
