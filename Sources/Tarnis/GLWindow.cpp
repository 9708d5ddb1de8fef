/*
 * Passes SDL_OPENGL, plus SDL_FULLSCREEN on request, to the Window base, then sets the caption and
 * calls watchWindow(). refresh() asks windowGone() before each buffer swap.
 */
#include "Tarnis/GLWindow.h"

#include "Tarnis/XDisplay.h"

#include <GL/glew.h>
#include <SDL.h>

GLWindow::GLWindow(unsigned int width, unsigned int height, const std::string& windowName, bool isFullscreen)
    : Window(width, height, windowName, SDL_OPENGL | (isFullscreen ? SDL_FULLSCREEN : 0u))
{
    SDL_WM_SetCaption((windowName + "- (OpenGL)").c_str(), nullptr);
    watchWindow();
}

void GLWindow::clear()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLWindow::refresh()
{
    if (windowGone())
        return;
    SDL_GL_SwapBuffers();
}
