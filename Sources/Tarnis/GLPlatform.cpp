/*
 * Swaps GLEW's glBindFramebuffer pointer for SDL's, keeping GLEW's when SDL returns null.
 */
#include "Tarnis/GLPlatform.h"

#include <GL/glew.h>
#include <SDL.h>

void takeFramebufferBindingFromSdl()
{
    void* bind = SDL_GL_GetProcAddress("glBindFramebuffer");
    if (bind)
        glBindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(bind);
}

bool contextOffers(const char* name)
{
    return glewIsSupported(name);
}
