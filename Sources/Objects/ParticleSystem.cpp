#include "Objects/ParticleSystem.h"

#include "3D/DrawState.h"
#include "3D/DrawnArea.h"
#include "3D/GLBuffer.h"
#include "3D/Shader.h"
#include "3D/ViewVolume.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>

const Colour4 particlePalette[6] = {
    Colour4(0.0f, 0.74f, 0.19f, 1.0f),  Colour4(0.39f, 0.87f, 0.52f, 1.0f), Colour4(0.19f, 0.086f, 0.72f, 1.0f),
    Colour4(0.39f, 0.29f, 0.847f, 1.0f), Colour4(1.0f, 0.8f, 0.0f, 1.0f),   Colour4(1.0f, 0.11f, 0.0f, 1.0f),
};

void beginParticleBlending()
{
    DrawState::beginAddingLight();
}

void endParticleBlending()
{
    DrawState::endAddingLight();
}

namespace
{
// With the records in `buffer`: positions at byte 0 of the first, colours `colourOffset` bytes in.
void sendPoints(GLBuffer& buffer, std::size_t colourOffset, int stride, unsigned int count, float pointSize)
{
    buffer.bind();
    Shader::setActivePointSize(pointSize);
    enablePointArrays(nullptr, reinterpret_cast<const GLvoid*>(colourOffset), static_cast<std::size_t>(stride));
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    disableBufferedPointArrays();
    buffer.unbind();
}
}

void drawParticlePoints(const float* positions, const float* colours, int stride, unsigned int count,
                        float pointSize)
{
    Shader::setActivePointSize(pointSize);
    // Must precede the size computation, where count - 1 would wrap, and the use of pointers that
    // may be null.
    if (count == 0)
        return;
    DrawnArea::addAll();
    const std::size_t colourOffset =
        static_cast<std::size_t>(reinterpret_cast<const char*>(colours) - reinterpret_cast<const char*>(positions));
    // The last record counts only up to the end of its colour: 3 records with stride 36 and colour
    // offset 12 give 72 + 28 = 100 bytes.
    const std::size_t bytes = static_cast<std::size_t>(count - 1) * static_cast<std::size_t>(stride) +
                              std::max<std::size_t>(colourOffset + 4 * sizeof(float), 3 * sizeof(float));
    GLBuffer buffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW);
    buffer.upload(positions, bytes);
    sendPoints(buffer, colourOffset, stride, count, pointSize);
}

void ParticleBatch::flush()
{
    if (points.empty())
        return;
    // The per-point walk is made only when someone is gathering the drawn area.
    if (DrawnArea::gathering())
    {
        const ViewVolume view = ViewVolume::current(ViewVolume::marginFor(pointSize));
        for (const Point& point : points)
            view.reportPoint(point.position);
    }
    vertexBuffer.upload(points.data(), points.size() * sizeof(Point));
    sendPoints(vertexBuffer, offsetof(Point, colour), static_cast<int>(sizeof(Point)),
               static_cast<unsigned int>(points.size()), pointSize);
    // Keeps the capacity, so the next frame fills the same storage.
    points.clear();
}
