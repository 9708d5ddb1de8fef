// The OpenGL window: SDL_OPENGL video mode, caption suffixed with "- (OpenGL)".
#ifndef VURKEL_TARNIS_GLWINDOW_H
#define VURKEL_TARNIS_GLWINDOW_H

#include "Tarnis/Window.h"

class GLWindow : public Window
{
public:
    GLWindow(unsigned int width, unsigned int height, const std::string& windowName, bool isFullscreen);
    ~GLWindow() override;

    // Clears colour and depth of the bound draw target with the current clear colour.
    void clear() override;
    // Swaps the buffers; nothing once the window has been destroyed from outside. An off-screen
    // picture is shown first, at its own size in the middle of the window, black around it.
    void refresh() override;

    // From now on the picture is `width` x `height` and drawn off screen, into a framebuffer of
    // its own (colour and depth) that stands in for the window (GLPlatform's
    // mapWindowFramebuffer), whatever the size of the window and of the screen. The window is
    // then only the holder of the GL context. Throws WindowCreationException when the driver
    // cannot make that framebuffer.
    void drawOffScreen(unsigned int width, unsigned int height);
    // The colour buffer that holds the picture once drawn, for glReadBuffer: the back buffer, or
    // the off-screen picture's (with framebuffer 0 bound, which then stands for it).
    unsigned int pictureBuffer() const;

private:
    void showOffScreenPicture();

    unsigned int offScreenFramebuffer = 0;
    unsigned int offScreenBuffers[2] = {0, 0}; // colour, depth
};

#endif
