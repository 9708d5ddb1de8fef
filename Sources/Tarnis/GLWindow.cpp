#include "Tarnis/GLWindow.h"

#include "Tarnis/GLPlatform.h"
#include "Tarnis/XDisplay.h"

#include <GL/glew.h>
#include <SDL.h>

GLWindow::GLWindow(unsigned int width, unsigned int height, const std::string& windowName, bool isFullscreen)
    : Window(width, height, windowName, SDL_OPENGL | (isFullscreen ? SDL_FULLSCREEN : 0u))
{
    SDL_WM_SetCaption((windowName + "- (OpenGL)").c_str(), nullptr);
    watchWindow();
}

GLWindow::~GLWindow()
{
    if (!offScreenFramebuffer)
        return;
    mapWindowFramebuffer(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &offScreenFramebuffer);
    glDeleteRenderbuffers(2, offScreenBuffers);
}

void GLWindow::clear()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLWindow::refresh()
{
    if (windowGone())
        return;
    if (offScreenFramebuffer)
        showOffScreenPicture();
    SDL_GL_SwapBuffers();
}

void GLWindow::drawOffScreen(unsigned int width, unsigned int height)
{
    glGenFramebuffers(1, &offScreenFramebuffer);
    glGenRenderbuffers(2, offScreenBuffers);
    const GLenum formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glBindFramebuffer(GL_FRAMEBUFFER, offScreenFramebuffer);
    for (int b = 0; b < 2; ++b)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, offScreenBuffers[b]);
        glRenderbufferStorage(GL_RENDERBUFFER, formats[b], static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachments[b], GL_RENDERBUFFER, offScreenBuffers[b]);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (glGetError() != GL_NO_ERROR || !complete)
        throw WindowCreationException("Fail to create an off-screen picture of " + std::to_string(width) + " x " +
                                      std::to_string(height));
    // A framebuffer object draws into and reads from its colour attachment 0 from the start.
    mapWindowFramebuffer(offScreenFramebuffer);
    pictureWidth = width;
    pictureHeight = height;
}

void GLWindow::showOffScreenPicture()
{
    const GLint width = static_cast<GLint>(pictureWidth), height = static_cast<GLint>(pictureHeight);
    const GLint left = (pWindow->w - width) / 2, bottom = (pWindow->h - height) / 2;
    bindWindowItself(GL_DRAW_FRAMEBUFFER);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offScreenFramebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, width, height, left, bottom, left + width, bottom + height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, offScreenFramebuffer);
}

unsigned int GLWindow::pictureBuffer() const
{
    return offScreenFramebuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK;
}
