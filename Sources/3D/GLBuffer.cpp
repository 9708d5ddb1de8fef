#include "3D/GLBuffer.h"

#include "3D/Point.h"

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
    if (bytes > capacity)
    {
        glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
        capacity = bytes;
    }
    else if (bytes > 0)
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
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
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Point), reinterpret_cast<const GLvoid*>(offsetof(Point, position)));
    glColorPointer(4, GL_FLOAT, sizeof(Point), reinterpret_cast<const GLvoid*>(offsetof(Point, colour)));
}

void disableBufferedPointArrays()
{
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
