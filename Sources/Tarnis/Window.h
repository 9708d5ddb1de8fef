// The SDL video surface. The surface belongs to SDL, which releases it when it shuts down.
#ifndef VURKEL_TARNIS_WINDOW_H
#define VURKEL_TARNIS_WINDOW_H

#include "Utils/MessageException.h"

#include <string>

struct SDL_Surface;

class WindowCreationException : public MessageException
{
public:
    using MessageException::MessageException;
};

class Window
{
public:
    // Sets the video mode (never resizable: the picture keeps its start-up size) and the caption;
    // 0 x 0 is the desktop's current size.
    // Throws WindowCreationException("Fail to create the window") when SDL gives no surface (after
    // one line on stderr naming the size asked for, SDL's reason and the modes the display offers,
    // when it could not give that full-screen mode), and when a window that is not full screen
    // would be larger than the screen (after one line naming both sizes).
    Window(unsigned int width, unsigned int height, const std::string& windowName, unsigned int sdlFlags);
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Fills the surface with black.
    virtual void clear();
    // Sets the video mode again at the new size; throws WindowCreationException("Fail to resize").
    virtual void resize(unsigned int width, unsigned int height);
    // Shows what was drawn.
    virtual void refresh();

    // The picture's size: the surface's, or the off-screen picture's (GLWindow::drawOffScreen).
    unsigned int getWidth() const;
    unsigned int getHeight() const;

protected:
    SDL_Surface* pWindow;
    unsigned int pictureWidth = 0, pictureHeight = 0; // 0: the surface's size
};

#endif
