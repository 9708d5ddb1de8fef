#include "RenderLimits.h"

#include <GL/glx.h>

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
        windowAttributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        // Never mapped: nothing shows on the screen.
        const ::Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput,
                                              visual->visual, CWColormap, &windowAttributes);
        GLXContext context = glXCreateContext(display, visual, nullptr, True);
        if (context && glXMakeCurrent(display, window, context))
        {
            RenderLimits found;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &found.maxTextureSize);
            glGetIntegerv(GL_MAX_VIEWPORT_DIMS, found.maxViewportDims);
            limits = found;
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
