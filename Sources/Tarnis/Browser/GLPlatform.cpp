// WebGL 2 (OpenGL ES 3.0): framebuffer 0 is the canvas, the entry points are fixed functions, and
// framebuffer objects, sRGB framebuffers and what OpenGL 2.0 gives the demo are in its core.
#include "Tarnis/GLPlatform.h"

#include <GL/glew.h>

#include <cstring>

void takeFramebufferBindingFromSdl()
{
}

void mapWindowFramebuffer(unsigned int)
{
}

void bindWindowItself(unsigned int target)
{
    glBindFramebuffer(target, 0);
}

bool contextOffers(const char* name)
{
    static const char* const CORE[] = {"GL_VERSION_2_0", "GL_ARB_framebuffer_object", "GL_ARB_framebuffer_sRGB"};
    for (const char* feature : CORE)
        if (std::strcmp(name, feature) == 0)
            return true;
    return glewIsSupported(name);
}
