#include "Objects/ParticleSystem.h"

#include "3D/DrawnArea.h"
#include "3D/ViewVolume.h"

#include <GL/glew.h>

const Colour4 particlePalette[6] = {
    Colour4(0.0f, 0.74f, 0.19f, 1.0f),  Colour4(0.39f, 0.87f, 0.52f, 1.0f), Colour4(0.19f, 0.086f, 0.72f, 1.0f),
    Colour4(0.39f, 0.29f, 0.847f, 1.0f), Colour4(1.0f, 0.8f, 0.0f, 1.0f),   Colour4(1.0f, 0.11f, 0.0f, 1.0f),
};

void beginParticleBlending()
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

void endParticleBlending()
{
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

namespace
{
void sendPoints(const float* positions, const float* colours, int stride, unsigned int count, float pointSize)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, positions);
    glColorPointer(4, GL_FLOAT, stride, colours);
    glPointSize(pointSize);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
}

void drawParticlePoints(const float* positions, const float* colours, int stride, unsigned int count,
                        float pointSize)
{
    if (count > 0)
        DrawnArea::addAll();
    sendPoints(positions, colours, stride, count, pointSize);
}

void ParticleBatch::flush()
{
    if (points.empty())
        return;
    if (DrawnArea::gathering())
    {
        const ViewVolume view = ViewVolume::current(ViewVolume::marginFor(pointSize));
        for (const Point& point : points)
            view.reportPoint(point.position);
    }
    sendPoints(&points.front().position.x, &points.front().colour.r, static_cast<int>(sizeof(Point)),
               static_cast<unsigned int>(points.size()), pointSize);
    points.clear();
}
