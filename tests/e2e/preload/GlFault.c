/* Preloaded into the demo by the fault matrix. After the Nth buffer swap (N from
 * VURKEL_GL_FAULT_AFTER_SWAPS, default 1) it leaves a real OpenGL error pending: glEnd outside
 * glBegin is GL_INVALID_OPERATION. Nothing else changes, so the error is met by the first error
 * check of the next frame, inside the frame loop, exactly as an error of the demo's own making
 * would be. The swap is the hook because the demo calls it straight from SDL (GLEW's entry
 * points cannot be interposed), once per frame. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <stdlib.h>

typedef void (*SwapBuffers)(void);

void SDL_GL_SwapBuffers(void)
{
    static SwapBuffers real;
    static long swaps;
    static long faultAfter = 1;
    if (!real)
    {
        const char* after = getenv("VURKEL_GL_FAULT_AFTER_SWAPS");
        real = (SwapBuffers)dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
        if (after)
            faultAfter = strtol(after, NULL, 10);
    }
    if (real)
        real();
    if (++swaps == faultAfter)
        glEnd();
}
