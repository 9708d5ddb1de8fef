// What the wireframe solids share: a line list built once by the constructor in local
// coordinates around the origin, drawn translated to `position` and turned by `rotation`
// (degrees, about x, then y, then z). The rising kinds climb by a fixed step per update while
// active; like all object motion, the rise is counted in updates (frames), not milliseconds.
#ifndef VURKEL_OBJECTS_SOLID_H
#define VURKEL_OBJECTS_SOLID_H

#include "3D/LineRenderer.h"
#include "Types/Vector3.h"

#include <vector>

class Solid
{
public:
    static const unsigned int LINE_WIDTH = 4;

    // Push, translate, three rotations, the lines with width 4, pop. Leaves no other GL state.
    void draw() const;

    // Inspection for tests and tools.
    const Vector3f& getPosition() const { return position; }
    const Vector3f& getRotation() const { return rotation; }
    const LineRenderer& getRenderer() const { return renderer; }

protected:
    Solid(const Vector3f& position, const Vector3f& rotation) : position(position), rotation(rotation) {}
    // Not virtual: solids are owned and deleted under their own type.
    ~Solid() = default;

    // Adds an indexed mesh whose every vertex is `colour`, opaque.
    void addEdges(const std::vector<Vector3f>& corners, const std::vector<unsigned int>& edges,
                  const Colour3& colour);

    Vector3f position;
    Vector3f rotation;
    LineRenderer renderer;
};

// A solid that starts inactive and, once switched on, rises without limit.
class RisingSolid : public Solid
{
public:
    static constexpr float RISE_PER_UPDATE = 0.05f;

    void setActive(bool value) { active = value; }
    bool getActive() const { return active; }
    // Rises by RISE_PER_UPDATE while active; nothing otherwise.
    void update();

protected:
    using Solid::Solid;
    ~RisingSolid() = default;

    bool active = false;
};

#endif
