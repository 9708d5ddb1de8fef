// The OpenGL window: SDL_OPENGL video mode, caption suffixed with "- (OpenGL)".
#ifndef VURKEL_TARNIS_GLWINDOW_H
#define VURKEL_TARNIS_GLWINDOW_H

#include "Tarnis/Window.h"

class GLWindow : public Window
{
public:
    GLWindow(unsigned int width, unsigned int height, const std::string& windowName, bool isFullscreen);

    // Clears colour and depth of the bound draw target with the current clear colour.
    void clear() override;
    // Swaps the buffers; nothing once the window has been destroyed from outside.
    void refresh() override;
};

#endif
