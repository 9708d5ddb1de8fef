#include "Objects/Solid.h"

#include "3D/DrawnArea.h"
#include "3D/Point.h"
#include "3D/Transforms.h"
#include "3D/ViewVolume.h"
#include "3D/WideLines.h"
#include "Utils/MathUtils.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
// The rotation draw() applies: about x, then y, then z (GL's glRotatef, composed in that order).
struct Rotation
{
    float m[3][3];

    explicit Rotation(const Vector3f& degrees)
    {
        const float ax = MathUtils::degToRad(degrees.x), ay = MathUtils::degToRad(degrees.y),
                    az = MathUtils::degToRad(degrees.z);
        const float cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
                    sz = std::sin(az);
        const float rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
        const float ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
        const float rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
        float rxy[3][3];
        multiply(rx, ry, rxy);
        multiply(rxy, rz, m);
    }

    // `out` must not be `a` or `b`: entries are written while the inputs are still being read.
    static void multiply(const float a[3][3], const float b[3][3], float out[3][3])
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    }

    Vector3f apply(const Vector3f& v) const
    {
        return Vector3f(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                        m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z);
    }
};
}

void Solid::draw() const
{
    const Transforms::ModelViewScope scope;
    Transforms::multiplyModelView(Matrix4::translation(position.x, position.y, position.z) *
                                  Matrix4::rotation(rotation.x, 1.0, 0.0, 0.0) *
                                  Matrix4::rotation(rotation.y, 0.0, 1.0, 0.0) *
                                  Matrix4::rotation(rotation.z, 0.0, 0.0, 1.0));
    renderer.draw(LINE_WIDTH);
}

bool Solid::mayShow(const ViewVolume& view, const Vector3f& place) const
{
    return view.mayShowSphere(place, radius);
}

Vector3f Solid::positionAt(float fraction) const
{
    return MathUtils::lerp(previousPosition, position, fraction);
}

void Solid::appendPlaced(std::vector<Point>& vertices, std::vector<unsigned int>& indices,
                         const Vector3f& place) const
{
    const unsigned int first = static_cast<unsigned int>(vertices.size());
    const std::vector<Point>& local = batchPoints;
    if (rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f)
    {
        for (const Point& p : local)
            vertices.emplace_back(p.position + place, p.colour);
    }
    else
    {
        const Rotation turn(rotation);
        for (const Point& p : local)
            vertices.emplace_back(turn.apply(p.position) + place, p.colour);
    }
    for (unsigned int index : batchIndices)
        indices.push_back(index + first);
}

void Solid::addEdges(const std::vector<Vector3f>& corners, const std::vector<unsigned int>& edges,
                     const Colour3& colour)
{
    std::vector<Point> points;
    points.reserve(corners.size());
    for (const Vector3f& corner : corners)
        points.emplace_back(corner, Colour4(colour, 1.0f));
    renderer.addIndexedLines(points, edges);
    // Must come after the renderer has its lines, since the radius and the batch copy are derived
    // from them.
    prepareBatchGeometry();
}

void Solid::prepareBatchGeometry()
{
    radius = 0.0f;
    for (const Point& p : renderer.getVertices())
    {
        const Vector3f& v = p.position;
        radius = std::max(radius, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    }

    // Vertices equal in every float become one; segments equal either way round become one.
    using Key = std::array<float, 7>;
    std::map<Key, unsigned int> known;
    std::vector<unsigned int> merged;
    batchPoints.clear();
    for (const Point& p : renderer.getVertices())
    {
        const Key key = {p.position.x, p.position.y, p.position.z, p.colour.r, p.colour.g, p.colour.b, p.colour.a};
        // Offers the next free slot as the number; for a vertex seen before nothing is inserted
        // and the earlier number comes back, so merged[i] is the new number of old vertex i.
        const auto found = known.emplace(key, static_cast<unsigned int>(batchPoints.size()));
        if (found.second)
            batchPoints.push_back(p);
        merged.push_back(found.first->second);
    }
    // With no vertices the predicate never runs, so front() is not called on an empty list.
    oneColour = std::all_of(batchPoints.begin(), batchPoints.end(),
                            [&](const Point& p) { return sameColour(p, batchPoints.front()); });
    std::set<std::pair<unsigned int, unsigned int>> segments;
    batchIndices.clear();
    const std::vector<unsigned int>& indices = renderer.getIndices();
    // Takes two indices per segment; a leftover single one is ignored.
    for (std::size_t i = 0; i + 1 < indices.size(); i += 2)
    {
        const unsigned int a = merged[indices[i]];
        const unsigned int b = merged[indices[i + 1]];
        // Orders the pair so that 3-1 and 1-3 share the key (1, 3); the segment keeps the
        // direction of its first copy.
        if (segments.insert(std::minmax(a, b)).second)
        {
            batchIndices.push_back(a);
            batchIndices.push_back(b);
        }
    }
}

void RisingSolid::update()
{
    previousPosition = position;
    if (active)
        position.y += RISE_PER_UPDATE;
}

SolidBatch::SolidBatch() : vertexBuffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW), indexBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_STREAM_DRAW)
{
}

void SolidBatch::reserve(std::size_t solidCount, std::size_t vertexCount, std::size_t indexCount)
{
    balls.reserve(solidCount);
    vertices.reserve(vertexCount);
    indices.reserve(indexCount);
}

void SolidBatch::clear()
{
    vertices.clear();
    indices.clear();
    balls.clear();
}

void SolidBatch::add(const Solid& solid, float fraction)
{
    const Vector3f place = solid.positionAt(fraction);
    solid.appendPlaced(vertices, indices, place);
    balls.push_back({place, solid.getRadius()});
}

void SolidBatch::draw()
{
    // Set before the early return, so the width is left set even when nothing was added.
    WideLines::setWidth(static_cast<GLfloat>(Solid::LINE_WIDTH));
    if (indices.empty())
        return;
    if (DrawnArea::gathering())
    {
        const ViewVolume view = ViewVolume::current(Solid::VIEW_MARGIN);
        for (const Ball& ball : balls)
        {
            // The box around the ball covers the solid at any rotation without visiting its
            // vertices.
            const Vector3f reach(ball.radius, ball.radius, ball.radius);
            view.reportBox(ball.centre - reach, ball.centre + reach);
        }
    }
    // Without bound buffers to read, the lines are drawn straight from the vectors and nothing is
    // uploaded.
    if (!lines.readsBoundBuffers())
    {
        lines.draw(vertices, indices.data(), indices.size(), 0, static_cast<float>(Solid::LINE_WIDTH));
        return;
    }
    vertexBuffer.upload(vertices.data(), vertices.size() * sizeof(Point));
    indexBuffer.upload(indices.data(), indices.size() * sizeof(unsigned int));
    enableBufferedPointArrays();
    lines.draw(vertices, indices.data(), indices.size(), 0, static_cast<float>(Solid::LINE_WIDTH));
    disableBufferedPointArrays();
    vertexBuffer.unbind();
    indexBuffer.unbind();
}
