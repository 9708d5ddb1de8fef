#include "3D/WideLines.h"

#include "3D/PictureScale.h"
#include "3D/Shader.h"
#include "3D/Transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#ifdef __EMSCRIPTEN__
const WideLines::Way WideLines::BUILD_WAY = WideLines::Way::TRIANGLES;
#else
const WideLines::Way WideLines::BUILD_WAY = WideLines::Way::LINES;
#endif

namespace
{
struct ClipPoint
{
    double x, y, z, w;
    Colour4 colour;
};

ClipPoint toClip(const Matrix4& clip, const Point& p)
{
    const double v[4] = {p.position.x, p.position.y, p.position.z, 1.0};
    double out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = clip.at(r, 0) * v[0] + clip.at(r, 1) * v[1] + clip.at(r, 2) * v[2] + clip.at(r, 3) * v[3];
    return {out[0], out[1], out[2], out[3], p.colour};
}

// Distance inside the near plane (z = -w in clip space): negative behind it.
double nearDistance(const ClipPoint& c)
{
    return c.z + c.w;
}

ClipPoint between(const ClipPoint& a, const ClipPoint& b, double t)
{
    const float f = static_cast<float>(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t,
            a.colour * (1.0f - f) + b.colour * f};
}

// The part of a-b in front of the near plane; false when there is none.
bool clipToNear(ClipPoint& a, ClipPoint& b)
{
    const double da = nearDistance(a);
    const double db = nearDistance(b);
    if (da < 0.0 && db < 0.0)
        return false;
    // The distance is linear along the segment, so it crosses zero at da / (da - db): with da = -1
    // and db = 3, a moves a quarter of the way to b. Its colour moves by the same share.
    if (da < 0.0)
        a = between(a, b, da / (da - db));
    else if (db < 0.0)
        b = between(b, a, db / (db - da));
    return true;
}

// The `count` items from each equal bit for bit (what GL would be sent is the same). Empty
// vectors may hand out null.
template <typename T> bool sameBytes(const T* a, const T* b, std::size_t count)
{
    // The count is tested first because memcmp must not be given null, even for zero bytes.
    return count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
}

Point corner(const ClipPoint& c, double offsetX, double offsetY)
{
    // The division by w happens here, so the offset is a fixed distance on screen whatever the
    // depth. It needs points already clipped to the near plane: under a perspective projection w
    // is positive there.
    return Point(Vector3f(static_cast<float>(c.x / c.w + offsetX), static_cast<float>(c.y / c.w + offsetY),
                          static_cast<float>(c.z / c.w)),
                 c.colour);
}
}

WideLines* WideLines::openBatch = nullptr;

WideLines::WideLines(Way way)
    : way(way), cornerBuffer(GL_ARRAY_BUFFER, GL_STREAM_DRAW), quadIndexBuffer(GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW)
{
}

void WideLines::setWidth(float pixels)
{
    if (BUILD_WAY == Way::LINES)
        glLineWidth(PictureScale::scaled(pixels));
}

void WideLines::draw(const std::vector<Point>& vertices, const unsigned int* indices, std::size_t count,
                     std::size_t offset, float designWidth)
{
    const float width = PictureScale::scaled(designWidth);
    if (way == Way::LINES)
    {
        glLineWidth(width);
        glDrawElements(GL_LINES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const GLvoid*>(static_cast<std::uintptr_t>(offset)));
        return;
    }
    if (openBatch)
    {
        expand(vertices, indices, count, Placement::current(width), openBatch->corners);
        return;
    }
    const Placement placement = Placement::current(width);
    if (madeFrom.valid && madeFrom.sameAs(placement, vertices, indices, count))
    {
        // Made from these very segments last time: the corners are the ones sent.
        drawSent();
        return;
    }
    // Made from other segments, or placed otherwise: the corners cannot be the ones sent.
    corners.clear();
    expand(vertices, indices, count, placement, corners);
    madeFrom.keep(placement, vertices, indices, count);
    sendCorners();
    drawSent();
}

WideLines::Placement WideLines::Placement::current(float width)
{
    Placement p;
    glGetIntegerv(GL_VIEWPORT, p.viewport);
    p.clip = Transforms::projection() * Transforms::modelView();
    p.width = width;
    return p;
}

bool WideLines::Source::sameAs(const Placement& p, const std::vector<Point>& vertices, const unsigned int* indices,
                               std::size_t count) const
{
    // The sizes are compared before the contents, so neither memcmp can read past the end of the
    // shorter list. The caller checks valid first, as the placement holds nothing useful until
    // keep() has run.
    return std::memcmp(p.clip.m, placement.clip.m, sizeof(p.clip.m)) == 0 &&
           std::equal(p.viewport, p.viewport + 4, placement.viewport) && p.width == placement.width &&
           count == this->indices.size() &&
           vertices.size() == this->vertices.size() &&
           sameBytes(indices, this->indices.data(), count) &&
           sameBytes(vertices.data(), this->vertices.data(), vertices.size());
}

void WideLines::Source::keep(const Placement& p, const std::vector<Point>& vertices, const unsigned int* indices,
                             std::size_t count)
{
    placement = p;
    this->vertices.assign(vertices.begin(), vertices.end());
    this->indices.assign(indices, indices + count);
    valid = true;
}

// A nested batch stores null in its own member, which makes its destructor do nothing and leaves
// the outer one open.
WideLines::Batch::Batch(WideLines* into) : into(openBatch ? nullptr : into)
{
    if (this->into)
    {
        this->into->corners.clear();
        openBatch = this->into;
    }
}

WideLines::Batch::~Batch()
{
    if (!into)
        return;
    openBatch = nullptr;
    // The corners sent will now come from the batch, so a later direct draw must not take them for
    // those of its own last input.
    into->madeFrom.valid = false;
    // The same texts drawn by both passes gather the same corners: sent once.
    if (!into->cornersAreSent())
        into->sendCorners();
    into->drawSent();
}

// Works on pairs of indices and skips segments wholly behind the near plane, so the output can
// hold fewer quads than the input has segments. A viewport without area adds nothing, which also
// avoids dividing by zero.
void WideLines::expand(const std::vector<Point>& vertices, const unsigned int* indices, std::size_t count,
                       const Placement& placement, std::vector<Point>& out)
{
    const GLint* viewport = placement.viewport;
    if (viewport[2] <= 0 || viewport[3] <= 0)
        return;
    // Half the width in normalised device coordinates, across x and across y.
    const double halfX = placement.width / viewport[2];
    const double halfY = placement.width / viewport[3];
    const Matrix4& clip = placement.clip;
    for (std::size_t i = 0; i + 1 < count; i += 2)
    {
        ClipPoint a = toClip(clip, vertices[indices[i]]);
        ClipPoint b = toClip(clip, vertices[indices[i + 1]]);
        if (!clipToNear(a, b))
            continue;
        // Scaled by the viewport because the steeper direction must be judged in pixels, not in
        // normalised units, which differ in size when the window is not square. Both values are
        // twice the pixel distance, which does not alter the comparison.
        const double dx = (b.x / b.w - a.x / a.w) * viewport[2];
        const double dy = (b.y / b.w - a.y / a.w) * viewport[3];
        const bool acrossY = std::fabs(dx) >= std::fabs(dy);
        const double ox = acrossY ? 0.0 : halfX;
        const double oy = acrossY ? halfY : 0.0;
        // The order goes round the quad, so that corners 0 and 2 are opposite and the index
        // pattern splits it along that diagonal.
        out.push_back(corner(a, -ox, -oy));
        out.push_back(corner(b, -ox, -oy));
        out.push_back(corner(b, ox, oy));
        out.push_back(corner(a, ox, oy));
    }
}

bool WideLines::cornersAreSent() const
{
    return corners.size() == sentCorners.size() && sameBytes(corners.data(), sentCorners.data(), corners.size());
}

void WideLines::sendCorners()
{
    const std::size_t quads = corners.size() / 4;
    // The pattern does not depend on the corners, so the index buffer is rebuilt only when it is
    // too short and a smaller draw uses its beginning. Quad 1 gets 4 5 6 4 6 7.
    if (quads > indexedQuads)
    {
        std::vector<unsigned int> quadIndices;
        quadIndices.reserve(quads * 6);
        for (unsigned int q = 0; q < quads; ++q)
            for (unsigned int k : {0u, 1u, 2u, 0u, 2u, 3u})
                quadIndices.push_back(4 * q + k);
        quadIndexBuffer.upload(quadIndices.data(), quadIndices.size() * sizeof(unsigned int));
        indexedQuads = quads;
    }
    cornerBuffer.upload(corners.data(), corners.size() * sizeof(Point));
    // Swapping avoids a copy and keeps both allocations, but leaves the previous corners in
    // `corners`: it must be cleared before it is filled again.
    std::swap(corners, sentCorners);
    ++cornerSends;
}

void WideLines::drawSent()
{
    if (sentCorners.empty())
        return;
    cornerBuffer.bind();
    quadIndexBuffer.bind();
    enableBufferedPointArrays();
    // The corners are already in normalised device coordinates, so the program must not transform
    // them again. Transforms::upload() puts the current transform back after the draw.
    Shader::setActiveTransform(Matrix4());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sentCorners.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
    Transforms::upload();
    disableBufferedPointArrays();
    cornerBuffer.unbind();
    quadIndexBuffer.unbind();
}
