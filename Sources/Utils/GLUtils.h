// Turns a pending OpenGL error into an exception that names the step where it was found.
// OpenGL keeps an error until someone reads it, so an error raised by earlier drawing surfaces
// at the next check that runs: every GL call of this system that can fail is followed by one.
#ifndef VURKEL_UTILS_GLUTILS_H
#define VURKEL_UTILS_GLUTILS_H

#include "Utils/MessageException.h"

#include <string>

// The OpenGL headers stay out of this one, so that the bottom layer brings no platform with it;
// GL's own headers declare the same type.
typedef unsigned int GLenum;

class GLErrorException : public MessageException
{
public:
    // Message: the error's text, then " in '" + functionName + "'".
    GLErrorException(GLenum errorId, const std::string& functionName);

    // The readable text of an OpenGL error code ("Unknown error" for codes without one).
    static const char* errorText(GLenum errorId);
};

class GLUtils
{
public:
    // Reads the error flag once; throws GLErrorException(error, functionName) unless it was clear.
    // Takes the name as it is written at the call: checks run many times a frame, and a name
    // longer than a short string would otherwise be copied to the heap at each of them.
    static void checkError(const char* functionName);
    static void checkError(const std::string& functionName) { checkError(functionName.c_str()); }
};

#endif
