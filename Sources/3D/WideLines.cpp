#include "3D/WideLines.h"

#include <cstdint>

void WideLines::setWidth(float pixels)
{
    glLineWidth(pixels);
}

void WideLines::drawIndexed(std::size_t count, std::size_t offset)
{
    glDrawElements(GL_LINES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const GLvoid*>(static_cast<std::uintptr_t>(offset)));
}
