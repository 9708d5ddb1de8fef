/*
 * Ties one renderbuffer name to an object's lifetime, from generation in the constructor to
 * deletion in the destructor, while its storage exists only once create has run.
 */
#include "3D/RenderBuffer.h"

#include "Utils/GLUtils.h"

#include <iostream>

RenderBuffer::RenderBuffer()
{
    glGenRenderbuffers(1, &rid);
    std::cout << "New RenderBuffer id: " << rid << std::endl;
    if (rid == 0)
        throw RenderBufferException("RenderBuffer id is 0");
    // The destructor does not run when a constructor throws, so a failed check must delete the
    // name here before passing the exception on.
    try
    {
        GLUtils::checkError("glGenRenderbuffers");
    }
    catch (...)
    {
        glDeleteRenderbuffers(1, &rid);
        throw;
    }
    std::cout << "RenderBuffer created" << std::endl;
}

RenderBuffer::~RenderBuffer()
{
    glDeleteRenderbuffers(1, &rid);
    std::cout << "RenderBuffer '" << rid << "' deleted" << std::endl;
}

void RenderBuffer::create(GLenum target, GLenum format, GLsizei width, GLsizei height)
{
    glBindRenderbuffer(target, rid);
    glRenderbufferStorage(target, format, width, height);
    GLUtils::checkError("glRenderbufferStorage");
    glBindRenderbuffer(target, 0);
}

void RenderBuffer::bind(GLenum target)
{
    glBindRenderbuffer(target, rid);
    GLUtils::checkError("glBindRenderbuffer");
}

void RenderBuffer::unbind(GLenum target)
{
    glBindRenderbuffer(target, 0);
}
