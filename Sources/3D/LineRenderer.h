// A list of coloured vertices with index pairs, drawn as one line list from vertex and index
// buffers that hold a copy of it, sent again only after the lists changed (where wide lines are
// triangles, WideLines sends their corners instead). clear() keeps the storage, so refilling the
// same amount every frame does not allocate.
#ifndef VURKEL_3D_LINERENDERER_H
#define VURKEL_3D_LINERENDERER_H

#include "3D/GLBuffer.h"
#include "3D/Point.h"
#include "3D/WideLines.h"

#include <vector>

class LineRenderer
{
public:
    LineRenderer();

    // One segment p1-p2.
    void addLine(const Point& p1, const Point& p2);
    // Consecutive pairs are segments; an odd last point is dropped with a warning.
    void addLines(const std::vector<Point>& listPoints);
    // An indexed mesh; its indices are local to listPoints and offset here.
    void addLines(const std::vector<Point>& listPoints, std::vector<unsigned int> listIndices);
    // Appends a mesh held elsewhere without copying its index list first.
    void addIndexedLines(const std::vector<Point>& listPoints, const std::vector<unsigned int>& listIndices);
    void clear();
    // Draws every segment with the given width through the current program, placed by the
    // current transforms; sets no blending or depth state. Reports each segment to DrawnArea
    // while it gathers.
    void draw(unsigned int lineSize) const;

    unsigned int getNbPoints() const { return static_cast<unsigned int>(vertices.size()); }
    unsigned int getNbIndices() const { return static_cast<unsigned int>(indices.size()); }
    const std::vector<Point>& getVertices() const { return vertices; }
    const std::vector<unsigned int>& getIndices() const { return indices; }

private:
    std::vector<Point> vertices;
    std::vector<unsigned int> indices;
    mutable GLBuffer vertexBuffer;
    mutable GLBuffer indexBuffer;
    mutable bool sent = false; // whether the buffers hold the lists as they are
    mutable WideLines lines;
};

#endif
