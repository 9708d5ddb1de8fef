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

unsigned int GLUtils::readInterval = 1;
unsigned int GLUtils::checksSinceRead = 0;

void GLUtils::readErrorsEvery(unsigned int checks)
{
    readInterval = checks == 0 ? 1 : checks;
    checksSinceRead = 0;
}

GLenum GLUtils::readError()
{
    return glGetError();
}

GLenum GLUtils::takeError()
{
    // With an interval of 3, two checks raise the counter to 1 and 2 and pass; the third reaches 3
    // and reads.
    if (++checksSinceRead < readInterval)
        return GL_NO_ERROR;
    checksSinceRead = 0;
    // Only the first pending error is taken; later ones stay for the next read.
    return glGetError();
}

void GLUtils::checkError(const char* functionName)
{
    const GLenum error = takeError();
    if (error != GL_NO_ERROR)
        throw GLErrorException(error, functionName);
}
