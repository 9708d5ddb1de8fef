// A renderbuffer object (storage a framebuffer can draw into without a texture).
// Owns one renderbuffer name. Nothing in the demo attaches one; it completes the render targets.
#ifndef VURKEL_3D_RENDERBUFFER_H
#define VURKEL_3D_RENDERBUFFER_H

#include "Utils/MessageException.h"

#include <GL/glew.h>

#include <string>

class RenderBufferException : public MessageException
{
public:
    using MessageException::MessageException;
};

class RenderBuffer
{
public:
    // Writes "New RenderBuffer id: <id>" then "RenderBuffer created";
    // throws RenderBufferException("RenderBuffer id is 0") when the driver gives no name.
    RenderBuffer();
    // Writes "RenderBuffer '<id>' deleted".
    ~RenderBuffer();
    RenderBuffer(const RenderBuffer&) = delete;
    RenderBuffer& operator=(const RenderBuffer&) = delete;

    // Allocates storage of that format and size; leaves no renderbuffer bound.
    void create(GLenum target, GLenum format, GLsizei width, GLsizei height);
    void bind(GLenum target);
    static void unbind(GLenum target);

private:
    friend class FrameBuffer;
    GLuint getRID() const { return rid; }

    GLuint rid = 0;
};

#endif
