#include "Tarnis/Window.h"

#include "Tarnis/WindowIcon.h"

#include <SDL.h>

#include <iostream>

namespace
{
std::string sizeText(long width, long height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// The full-screen modes the display offers for these flags, as SDL lists them (largest first),
// and the depth of its pixels.
std::string offeredModes(unsigned int sdlFlags)
{
    SDL_Rect** modes = SDL_ListModes(nullptr, sdlFlags);
    std::string text;
    if (!modes)
        text = "no mode";
    else if (modes == reinterpret_cast<SDL_Rect**>(-1))
        text = "any size";
    for (int m = 0; modes && modes != reinterpret_cast<SDL_Rect**>(-1) && modes[m]; ++m)
        text += (m > 0 ? ", " : "") + sizeText(modes[m]->w, modes[m]->h);
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info && info->vfmt)
        text += " at " + std::to_string(info->vfmt->BitsPerPixel) + " bits per pixel";
    return text;
}

// The icon the window manager shows for the window; SDL 1.2 takes it only before the window
// opens, and makes its mask from the alpha. Without a video driver (no display) SDL 1.2 would
// follow a null pointer. SDL 1.2 keeps the surface it is given as the window's icon, so the
// surface (over the icon's static pixels) is made once and lives as long as the process.
void setWindowIcon()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    static SDL_Surface* const icon = SDL_CreateRGBSurfaceFrom(
        const_cast<unsigned char*>(WINDOW_ICON_RGBA), WINDOW_ICON_SIDE, WINDOW_ICON_SIDE, 32, 4 * WINDOW_ICON_SIDE,
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x000000ffu : 0xff000000u,
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x0000ff00u : 0x00ff0000u,
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x00ff0000u : 0x0000ff00u,
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0xff000000u : 0x000000ffu);
    if (icon)
        SDL_WM_SetIcon(icon, nullptr);
}

// A window is never larger than the screen it is shown on: most of it would be off the screen,
// and its render targets as large. The screen is the desktop's size before the first mode is set.
void refuseWindowLargerThanScreen(unsigned int width, unsigned int height)
{
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !info || info->current_w <= 0 || info->current_h <= 0)
        return;
    if (width <= static_cast<unsigned int>(info->current_w) && height <= static_cast<unsigned int>(info->current_h))
        return;
    std::cerr << "The window (" << sizeText(width, height) << ") is larger than the screen ("
              << sizeText(info->current_w, info->current_h) << ")" << std::endl;
    throw WindowCreationException("Fail to create the window");
}
}

Window::Window(unsigned int width, unsigned int height, const std::string& windowName, unsigned int sdlFlags)
    : pWindow(nullptr)
{
    // 0 x 0 is the desktop's size. The classic library takes it so itself; its compatibility
    // layer over SDL 2 opens a window of 1 x 1 instead, so the size is asked for by name.
    const SDL_VideoInfo* desktop = SDL_GetVideoInfo();
    if (width == 0 && height == 0 && desktop && desktop->current_w > 0 && desktop->current_h > 0)
    {
        width = static_cast<unsigned int>(desktop->current_w);
        height = static_cast<unsigned int>(desktop->current_h);
    }
    const bool fullscreen = (sdlFlags & SDL_FULLSCREEN) != 0;
#ifndef __EMSCRIPTEN__
    // A page's canvas is as large as it is asked to be; the browser scales it to the page.
    if (!fullscreen)
        refuseWindowLargerThanScreen(width, height);
#endif
    // Read before the mode is set: a failed set frees the video info's pixel format.
    // Without a display (SDL's video did not start) there is no mode to speak of.
    const std::string offered = fullscreen && SDL_WasInit(SDL_INIT_VIDEO) ? offeredModes(sdlFlags) : std::string();
    setWindowIcon();
    // Not resizable, windowed either: the render targets and viewports keep the start-up size,
    // so a larger window would show the picture in a corner.
    pWindow = SDL_SetVideoMode(static_cast<int>(width), static_cast<int>(height), 32, sdlFlags);
    if (!pWindow)
    {
        if (!offered.empty())
            std::cerr << "The display cannot give a full-screen mode of " << sizeText(width, height) << " ("
                      << SDL_GetError() << "); it offers " << offered << std::endl;
        throw WindowCreationException("Fail to create the window");
    }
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
    return pictureWidth ? pictureWidth : static_cast<unsigned int>(pWindow->w);
}

unsigned int Window::getHeight() const
{
    return pictureHeight ? pictureHeight : static_cast<unsigned int>(pWindow->h);
}
