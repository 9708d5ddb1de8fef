// A framebuffer object: render to texture. Owns one framebuffer name.
// attach() binds, attaches and unbinds again: callers bind the framebuffer afterwards to draw
// into it. The completeness of a framebuffer is only reported, never enforced.
#ifndef VURKEL_3D_FRAMEBUFFER_H
#define VURKEL_3D_FRAMEBUFFER_H

#include "Utils/MessageException.h"

#include <GL/glew.h>

#include <string>

class FrameBufferException : public MessageException
{
public:
    using MessageException::MessageException;
};

class FrameBuffer
{
public:
    // Writes "New FrameBuffer id: <id>" then "FrameBuffer created";
    // throws FrameBufferException("FrameBuffer id is 0") when the driver gives no name.
    FrameBuffer();
    // Writes "FrameBuffer '<id>' deleted".
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    void bind(GLenum target);
    // Drawing goes to the window again.
    static void unbind(GLenum target);
    // Level 0 of a 2D texture at the attachment point; leaves no framebuffer bound.
    void attach(GLenum target, GLenum attachmentPoint, GLuint textureId);
    // Reports an incomplete framebuffer bound to `target` on stderr ("Fail to validate the FBO");
    // throws nothing.
    void validate(GLenum target);

    GLuint getID() const { return fid; }

private:
    GLuint fid = 0;
};

#endif
