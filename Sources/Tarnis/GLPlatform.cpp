#include "Tarnis/GLPlatform.h"

#include <GL/glew.h>
#include <SDL.h>

void takeFramebufferBindingFromSdl()
{
    void* bind = SDL_GL_GetProcAddress("glBindFramebuffer");
    if (bind)
        glBindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(bind);
}

namespace
{
PFNGLBINDFRAMEBUFFERPROC windowBinding = nullptr; // the binding that 0 means the window to
GLuint windowStandIn = 0;

void GLAPIENTRY bindWithStandIn(GLenum target, GLuint framebuffer)
{
    windowBinding(target, framebuffer == 0 ? windowStandIn : framebuffer);
}
}

void mapWindowFramebuffer(unsigned int framebuffer)
{
    if (!windowBinding)
        windowBinding = glBindFramebuffer;
    windowStandIn = framebuffer;
    glBindFramebuffer = framebuffer == 0 ? windowBinding : bindWithStandIn;
}

void bindWindowItself(unsigned int target)
{
    (windowBinding ? windowBinding : glBindFramebuffer)(target, 0);
}

bool contextOffers(const char* name)
{
    return glewIsSupported(name);
}
