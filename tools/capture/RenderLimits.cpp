/*
 * Reads two size limits from an OpenGL driver and checks pictures against them.
 * currentRenderLimits() asks whatever context is current, so one must be; queryRenderLimits()
 * builds a hidden window and context just to call it, then tears them down. The caller gets plain
 * numbers that outlive the connection to the display.
 */
#include "RenderLimits.h"

#include <GL/glx.h>

bool RenderLimits::fits(unsigned int width, unsigned int height) const
{
    // The test for a positive limit comes before the cast, which would turn a negative one into a
    // huge unsigned value; a limit still at 0 refuses every size.
    const auto within = [](unsigned int side, int limit) { return limit > 0 && side <= static_cast<unsigned int>(limit); };
    return within(width, maxTextureSize) && within(height, maxTextureSize) && within(width, maxViewportDims[0]) &&
           within(height, maxViewportDims[1]);
}

std::string RenderLimits::refusal(unsigned int width, unsigned int height) const
{
    return "size " + std::to_string(width) + "x" + std::to_string(height) +
           " is more than the OpenGL driver renders (GL_MAX_TEXTURE_SIZE " + std::to_string(maxTextureSize) +
           ", GL_MAX_VIEWPORT_DIMS " + std::to_string(maxViewportDims[0]) + "x" + std::to_string(maxViewportDims[1]) +
           ")";
}

RenderLimits currentRenderLimits()
{
    RenderLimits found;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &found.maxTextureSize);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, found.maxViewportDims);
    return found;
}

std::optional<RenderLimits> queryRenderLimits()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    std::optional<RenderLimits> limits;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (visual)
    {
        const ::Window root = RootWindow(display, visual->screen);
        XSetWindowAttributes windowAttributes = {};
        // A window's colormap must belong to the same visual as the window.
        windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        // Never mapped: nothing shows on the screen.
        const ::Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput,
                                              visual->visual, CWColormap, &windowAttributes);
        GLXContext context = glXCreateContext(display, visual, nullptr, True);
        if (context && glXMakeCurrent(display, window, context))
        {
            limits = currentRenderLimits();
            // Released first, as GLX puts off destroying a context while it is current.
            glXMakeCurrent(display, None, nullptr);
        }
        if (context)
            glXDestroyContext(display, context);
        XDestroyWindow(display, window);
        XFreeColormap(display, windowAttributes.colormap);
        XFree(visual);
    }
    XCloseDisplay(display);
    return limits;
}
