#include "Tarnis/Window.h"

#include <SDL.h>

Window::Window(unsigned int width, unsigned int height, const std::string& windowName, unsigned int sdlFlags)
    : pWindow(nullptr)
{
    // Not resizable, windowed either: the render targets and viewports keep the start-up size,
    // so a larger window would show the picture in a corner.
    pWindow = SDL_SetVideoMode(static_cast<int>(width), static_cast<int>(height), 32, sdlFlags);
    if (!pWindow)
        throw WindowCreationException("Fail to create the window");
    SDL_WM_SetCaption(windowName.c_str(), nullptr);
}

void Window::clear()
{
    SDL_FillRect(pWindow, nullptr, SDL_MapRGB(pWindow->format, 0, 0, 0));
}

void Window::resize(unsigned int width, unsigned int height)
{
    SDL_Surface* resized = SDL_SetVideoMode(static_cast<int>(width), static_cast<int>(height), 32, pWindow->flags);
    if (!resized)
        throw WindowCreationException("Fail to resize");
    pWindow = resized;
}

void Window::refresh()
{
    SDL_UpdateRect(pWindow, 0, 0, 0, 0);
}

unsigned int Window::getWidth() const
{
    return static_cast<unsigned int>(pWindow->w);
}

unsigned int Window::getHeight() const
{
    return static_cast<unsigned int>(pWindow->h);
}
