// Turns a pending OpenGL error into an exception that names the step where it was found.
// OpenGL keeps an error until someone reads it, so an error raised by earlier drawing surfaces
// at the next check that runs: every GL call of this system that can fail is followed by one.
//
// Reading the error waits until the GL has carried out everything sent before it. Where the GL
// runs in another process (a browser's WebGL) each read is a round trip that holds the drawing
// up, so there the checks may read it at one check in N only (readErrorsEvery): an error is then
// reported up to N - 1 checks late, by the check that read it.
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
    // The pending error as a check sees it: read from the GL, or GL_NO_ERROR from a check that
    // does not read. Counts as a check.
    static GLenum takeError();
    // The pending error read from the GL now, whatever the interval below (GL_NO_ERROR if none).
    static GLenum readError();

    // From now on one check in `checks` reads the error flag, the first of them the `checks`th
    // check from now; the others pass. 1 (0 is taken as 1), the start-up's: every check reads it.
    static void readErrorsEvery(unsigned int checks);
    static unsigned int errorReadInterval() { return readInterval; }

private:
    static unsigned int readInterval;
    static unsigned int checksSinceRead;
};

#endif
