/* Preloaded into the demo by the fault matrix; each fault is off unless its variable is set.
 *
 * VURKEL_GL_FAULT_AFTER_SWAPS=N: after the Nth buffer swap, leaves a real OpenGL error pending
 * (glEnd outside glBegin is GL_INVALID_OPERATION). Nothing else changes, so the error is met by
 * the first error check of the next frame, inside the frame loop, exactly as an error of the
 * demo's own making would be. The swap is the hook because the demo calls it straight from SDL
 * (GLEW's entry points cannot be interposed), once per frame.
 *
 * VURKEL_SIGNAL_AFTER_SWAPS=S: raises signal S after the tenth buffer swap, well inside the frame
 * loop: a death from within, as a failed assertion in a library (SIGABRT), the out-of-memory
 * killer (SIGKILL) or a crash inside the driver would bring.
 *
 * VURKEL_SWAP_DELAY_MS=N: every buffer swap takes N ms longer, as on a machine that composes
 * its frames slowly.
 *
 * VURKEL_SIGNAL_IN_VIDEO_MODE=S: raises signal S once the window has been opened, before the
 * call returns: a stop request that comes while SDL is starting, at a known moment.
 *
 * VURKEL_HANG_IN_VIDEO_MODE=1: once the window has been opened (and the display mode switched),
 * the call never returns, as a driver call that hangs: only a watchdog can end the demo then.
 *
 * VURKEL_ALLOCATION_LIMIT=N: any malloc of more than N bytes fails, as under a memory limit that
 * leaves room for small allocations only: operator new then throws std::bad_alloc.
 *
 * VURKEL_HANG_IN_VIDEO_QUIT=1: SDL's video shutdown (SDL_QuitSubSystem with SDL_INIT_VIDEO) never
 * returns, before it has put the display mode back, as a driver that hangs while it unloads. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <unistd.h>
#include <stdlib.h>
#include <time.h>

typedef void (*SwapBuffers)(void);

void SDL_GL_SwapBuffers(void)
{
    static SwapBuffers real;
    static long swaps;
    static long faultAfter = -1;
    static long delayMs;
    static long signalAfter;
    if (!real)
    {
        const char* after = getenv("VURKEL_GL_FAULT_AFTER_SWAPS");
        const char* delay = getenv("VURKEL_SWAP_DELAY_MS");
        const char* signo = getenv("VURKEL_SIGNAL_AFTER_SWAPS");
        real = (SwapBuffers)dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
        if (after)
            faultAfter = strtol(after, NULL, 10);
        if (delay)
            delayMs = strtol(delay, NULL, 10);
        if (signo)
            signalAfter = strtol(signo, NULL, 10);
    }
    if (real)
        real();
    if (delayMs > 0)
    {
        struct timespec pause = {delayMs / 1000, (delayMs % 1000) * 1000000L};
        while (nanosleep(&pause, &pause) != 0)
        {
        }
    }
    if (++swaps == faultAfter)
        glEnd();
    if (signalAfter > 0 && swaps == 10)
        raise((int)signalAfter);
}

/* SDL 1.2's SDL_SetVideoMode, without its header: the surface is only passed on. */
typedef void* (*SetVideoMode)(int, int, int, unsigned int);

void* SDL_SetVideoMode(int width, int height, int bpp, unsigned int flags)
{
    const SetVideoMode real = (SetVideoMode)dlsym(RTLD_NEXT, "SDL_SetVideoMode");
    const char* signo = getenv("VURKEL_SIGNAL_IN_VIDEO_MODE");
    void* surface = real ? real(width, height, bpp, flags) : NULL;
    if (signo)
        raise((int)strtol(signo, NULL, 10));
    if (getenv("VURKEL_HANG_IN_VIDEO_MODE"))
    {
        static const char said[] = "Hanging in SDL_SetVideoMode\n";
        if (write(1, said, sizeof(said) - 1) < 0)
            return surface;
        for (;;)
            pause();
    }
    return surface;
}

/* SDL 1.2's SDL_QuitSubSystem; SDL_INIT_VIDEO is 0x20. */
typedef void (*QuitSubSystem)(unsigned int);

void SDL_QuitSubSystem(unsigned int flags)
{
    const QuitSubSystem real = (QuitSubSystem)dlsym(RTLD_NEXT, "SDL_QuitSubSystem");
    if ((flags & 0x20u) && getenv("VURKEL_HANG_IN_VIDEO_QUIT"))
        for (;;)
            pause();
    if (real)
        real(flags);
}

extern void* __libc_malloc(size_t size);

void* malloc(size_t size)
{
    static long limit = -1;
    if (limit < 0)
    {
        const char* given = getenv("VURKEL_ALLOCATION_LIMIT");
        limit = given ? strtol(given, NULL, 10) : 0;
    }
    if (limit > 0 && size > (size_t)limit)
    {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_malloc(size);
}
