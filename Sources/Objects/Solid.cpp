#include "Objects/Solid.h"

#include "3D/Point.h"

#include <GL/glew.h>

void Solid::draw() const
{
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glRotatef(rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(rotation.y, 0.0f, 1.0f, 0.0f);
    glRotatef(rotation.z, 0.0f, 0.0f, 1.0f);
    renderer.draw(LINE_WIDTH);
    glPopMatrix();
}

void Solid::addEdges(const std::vector<Vector3f>& corners, const std::vector<unsigned int>& edges,
                     const Colour3& colour)
{
    std::vector<Point> points;
    points.reserve(corners.size());
    for (const Vector3f& corner : corners)
        points.emplace_back(corner, Colour4(colour, 1.0f));
    renderer.addIndexedLines(points, edges);
}

void RisingSolid::update()
{
    if (active)
        position.y += RISE_PER_UPDATE;
}
