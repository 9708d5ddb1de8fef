#include "3D/FrameBuffer.h"

#include "Utils/GLUtils.h"

#include <iostream>

FrameBuffer::FrameBuffer()
{
    glGenFramebuffers(1, &fid);
    std::cout << "New FrameBuffer id: " << fid << std::endl;
    if (fid == 0)
        throw FrameBufferException("FrameBuffer id is 0");
    // The destructor does not run for an object whose constructor throws, so the name is deleted
    // here before the exception goes on.
    try
    {
        GLUtils::checkError("glGenFrameBuffers");
    }
    catch (...)
    {
        glDeleteFramebuffers(1, &fid);
        throw;
    }
    std::cout << "FrameBuffer created" << std::endl;
}

FrameBuffer::~FrameBuffer()
{
    glDeleteFramebuffers(1, &fid);
    std::cout << "FrameBuffer '" << fid << "' deleted" << std::endl;
}

void FrameBuffer::bind(GLenum target)
{
    glBindFramebuffer(target, fid);
    GLUtils::checkError("glBindFrameBuffer");
}

void FrameBuffer::unbind(GLenum target)
{
    // Name 0 is the default framebuffer.
    glBindFramebuffer(target, 0);
    GLUtils::checkError("glBindFrameBuffer (unbind)");
}

void FrameBuffer::attach(GLenum target, GLenum attachmentPoint, GLuint textureId)
{
    bind(target);
    // GL attaches to whatever framebuffer is bound to the target, hence the bind before it.
    glFramebufferTexture2D(target, attachmentPoint, GL_TEXTURE_2D, textureId, 0);
    GLUtils::checkError("glFramebufferTexture2D");
    unbind(target);
}

void FrameBuffer::validate(GLenum target)
{
    // This checks the framebuffer bound to target, not fid, so bind this one first; attach leaves
    // it unbound.
    if (glCheckFramebufferStatus(target) != GL_FRAMEBUFFER_COMPLETE)
        std::cerr << "Fail to validate the FBO" << std::endl;
}
