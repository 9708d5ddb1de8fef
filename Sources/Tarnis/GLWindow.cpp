#include "Tarnis/GLWindow.h"

#include <GL/glew.h>
#include <SDL.h>

GLWindow::GLWindow(unsigned int width, unsigned int height, const std::string& windowName, bool isFullscreen)
    : Window(width, height, windowName, SDL_OPENGL | (isFullscreen ? SDL_FULLSCREEN : 0u))
{
    SDL_WM_SetCaption((windowName + "- (OpenGL)").c_str(), nullptr);
}

void GLWindow::clear()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLWindow::refresh()
{
    SDL_GL_SwapBuffers();
}
