/*
 * Uploads data into a buffer object that is reallocated only when it must grow, and points the
 * shader's position and colour attributes at the bound buffer. Upload or bind comes before
 * enabling the arrays, since the attribute pointers capture the buffer bound at that moment.
 */
#include "3D/GLBuffer.h"

#include "3D/Point.h"
#include "3D/Shader.h"
#include "3D/Transforms.h"

#include <cstdint>

GLBuffer::~GLBuffer()
{
    if (id != 0)
        glDeleteBuffers(1, &id);
}

void GLBuffer::upload(const void* data, std::size_t bytes)
{
    if (id == 0)
        glGenBuffers(1, &id);
    glBindBuffer(target, id);
    // Uploads of 400, 100 and 600 bytes allocate 400, rewrite the first 100, then allocate 600.
    if (bytes > capacity)
    {
        glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
        capacity = bytes;
    }
    else if (bytes > 0)
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    // May be less than capacity; the bytes beyond it are left from earlier uploads.
    size = bytes;
}

void GLBuffer::bind() const
{
    glBindBuffer(target, id);
}

void GLBuffer::unbind() const
{
    glBindBuffer(target, 0);
}

void enableBufferedPointArrays()
{
    // With a buffer bound, GL reads these pointers as byte offsets into it.
    enablePointArrays(reinterpret_cast<const GLvoid*>(offsetof(Point, position)),
                      reinterpret_cast<const GLvoid*>(offsetof(Point, colour)), sizeof(Point));
}

void enablePointArrays(const GLvoid* positions, const GLvoid* colours, std::size_t stride)
{
    Transforms::upload();
    glEnableVertexAttribArray(Shader::ATTRIBUTE_POSITION);
    glEnableVertexAttribArray(Shader::ATTRIBUTE_COLOUR);
    glVertexAttribPointer(Shader::ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), positions);
    glVertexAttribPointer(Shader::ATTRIBUTE_COLOUR, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), colours);
}

void disableBufferedPointArrays()
{
    glDisableVertexAttribArray(Shader::ATTRIBUTE_COLOUR);
    glDisableVertexAttribArray(Shader::ATTRIBUTE_POSITION);
}
