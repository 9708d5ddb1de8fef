// What the wireframe solids share: a line list built once by the constructor in local
// coordinates around the origin, drawn translated to `position` and turned by `rotation`
// (degrees, about x, then y, then z). The rising kinds climb by a fixed step per update while
// active; like all object motion, the rise is counted in updates (the timeline's steps), not
// milliseconds. A frame between two updates places the solid between the places they left it.
#ifndef VURKEL_OBJECTS_SOLID_H
#define VURKEL_OBJECTS_SOLID_H

#include "3D/GLBuffer.h"
#include "3D/LineRenderer.h"
#include "3D/WideLines.h"
#include "3D/ViewVolume.h"
#include "Types/Vector3.h"

#include <vector>

class Solid
{
public:
    static const unsigned int LINE_WIDTH = 4;
    // The side margin (pixels) of a view volume for culling solids and reporting what they light.
    static constexpr float VIEW_MARGIN = ViewVolume::marginFor(LINE_WIDTH);

    // Under the current model-view: translate, three rotations, the lines with width 4; the
    // model-view is given back. Leaves no other GL state.
    void draw() const;

    // Whether the view may show any of the solid's lines (drawn with LINE_WIDTH) at `place`.
    bool mayShow(const ViewVolume& view) const { return mayShow(view, position); }
    bool mayShow(const ViewVolume& view, const Vector3f& place) const;
    // Appends the solid's vertices, placed as draw() places them (at `place`), and its segments.
    void appendPlaced(std::vector<Point>& vertices, std::vector<unsigned int>& indices) const
    {
        appendPlaced(vertices, indices, position);
    }
    void appendPlaced(std::vector<Point>& vertices, std::vector<unsigned int>& indices, const Vector3f& place) const;
    // Where a frame `fraction` of the way from the last update's start to its end places the solid
    // (0 and 1 give either exactly).
    Vector3f positionAt(float fraction) const;

    // Inspection for tests and tools.
    const Vector3f& getPosition() const { return position; }
    // Of the ball around the position that holds every line.
    float getRadius() const { return radius; }
    // Whether every vertex has the same colour (every solid the constructors build does).
    bool isOneColour() const { return oneColour; }
    const Vector3f& getRotation() const { return rotation; }
    const LineRenderer& getRenderer() const { return renderer; }

protected:
    Solid(const Vector3f& position, const Vector3f& rotation)
        : position(position), previousPosition(position), rotation(rotation)
    {
    }
    // Not virtual: solids are owned and deleted under their own type.
    ~Solid() = default;

    // Adds an indexed mesh whose every vertex is `colour`, opaque.
    void addEdges(const std::vector<Vector3f>& corners, const std::vector<unsigned int>& edges,
                  const Colour3& colour);
    // After the lines are built: how far they reach from the origin, and the batch's copy of them.
    void prepareBatchGeometry();

    Vector3f position;
    Vector3f previousPosition; // before the last update
    Vector3f rotation;
    LineRenderer renderer;
    float radius = 0.0f; // of the ball around the local origin that holds every vertex
    bool oneColour = true;
    // The renderer's lines with each vertex and each segment once: a segment drawn again over
    // itself in the same colour changes no pixel (and loses the depth test to its first copy), so
    // the batch sends the sphere's latitudes once instead of twice.
    std::vector<Point> batchPoints;
    std::vector<unsigned int> batchIndices;
};

// A solid that starts inactive and, once switched on, rises without limit.
class RisingSolid : public Solid
{
public:
    static constexpr float RISE_PER_UPDATE = 0.05f;

    void setActive(bool value) { active = value; }
    bool getActive() const { return active; }
    // Rises by RISE_PER_UPDATE while active; nothing otherwise. Keeps the place it leaves.
    void update();

protected:
    using Solid::Solid;
    ~RisingSolid() = default;

    bool active = false;
};

// Many solids in one draw: the solids the view may show are placed on the CPU into one line list,
// in the order they are added, and sent in a single call. The picture is the one of their
// draw()s one after the other. Storage grows to the largest frame seen and is kept.
class SolidBatch
{
public:
    SolidBatch();
    SolidBatch(const SolidBatch&) = delete;
    SolidBatch& operator=(const SolidBatch&) = delete;

    // Room for this many solids, vertices and indices, so that no frame allocates.
    void reserve(std::size_t solidCount, std::size_t vertexCount, std::size_t indexCount);
    void clear();
    // The solid as a frame at `fraction` between its last two updates places it.
    void add(const Solid& solid, float fraction = 1.0f);
    // One draw of everything added, with Solid::LINE_WIDTH; leaves the width set, smooth shading
    // and no buffer bound.
    void draw();

    std::size_t getNbPoints() const { return vertices.size(); }

private:
    struct Ball
    {
        Vector3f centre;
        float radius;
    };
    std::vector<Point> vertices;
    std::vector<unsigned int> indices;
    std::vector<Ball> balls; // around each solid added, for what the draw may light
    GLBuffer vertexBuffer;
    GLBuffer indexBuffer;
    WideLines lines;
};

#endif
