// One OpenGL buffer object (vertices or indices) that keeps its storage between uploads. The name
// is taken at the first upload, so an owner may be built before any GL context exists; until
// then the buffer holds nothing and binds nothing.
//
// Storage only grows: an upload that fits rewrites the front of the buffer in place, one that does
// not fit makes it larger. A renderer that sends the same amount every frame therefore allocates
// nothing after its first frame, on its side or the driver's.
#ifndef VURKEL_3D_GLBUFFER_H
#define VURKEL_3D_GLBUFFER_H

#include <GL/glew.h>

#include <cstddef>

class GLBuffer
{
public:
    // target: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; usage: GL_STATIC_DRAW, GL_STREAM_DRAW...
    GLBuffer(GLenum target, GLenum usage) : target(target), usage(usage) {}
    ~GLBuffer();
    GLBuffer(const GLBuffer&) = delete;
    GLBuffer& operator=(const GLBuffer&) = delete;

    // Copies `bytes` bytes into the front of the buffer and leaves it bound to its target.
    void upload(const void* data, std::size_t bytes);
    // Binds the buffer to its target (0 before the first upload).
    void bind() const;
    // Binds nothing to the target again.
    void unbind() const;

    GLuint getID() const { return id; }
    std::size_t getSize() const { return size; }

private:
    GLenum target;
    GLenum usage;
    GLuint id = 0;
    std::size_t capacity = 0; // bytes of GL storage
    std::size_t size = 0;     // bytes of the last upload
};

// With a buffer of Points bound to GL_ARRAY_BUFFER: the position and colour attributes of the
// shader programs (Shader::ATTRIBUTE_*) read from it (28-byte stride, the colour 12 bytes in), and
// the current transforms go to the current program (Transforms::upload); and both switched off
// again.
void enableBufferedPointArrays();
void disableBufferedPointArrays();
// The same for records of any stride: `positions` and `colours` are byte offsets into the buffer
// bound to GL_ARRAY_BUFFER.
void enablePointArrays(const GLvoid* positions, const GLvoid* colours, std::size_t stride);

#endif
