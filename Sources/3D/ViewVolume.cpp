#include "3D/ViewVolume.h"

#include "3D/DrawnArea.h"
#include "3D/PictureScale.h"
#include "3D/Transforms.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace
{
// The near and far planes clip lines and points exactly; a hair of slack covers rounding.
const float DEPTH_SLACK = 1e-4f;

// Row r of a column-major 4 x 4 matrix.
void row(const float m[16], int r, float out[4])
{
    for (int c = 0; c < 4; ++c)
        out[c] = m[c * 4 + r];
}
}

ViewVolume ViewVolume::current(float marginPixels)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    float clip[16];
    (Transforms::projection() * Transforms::modelView()).toFloats(clip);
    // The margin of a size given at 480, for the picture's scaled size; the whole pixel a scaled
    // size may round up by is covered too.
    const float factor = PictureScale::current();
    const float margin = factor > 1.0f ? marginPixels * factor + 1.0f : marginPixels;
    return ViewVolume(clip, static_cast<float>(viewport[2]), static_cast<float>(viewport[3]), margin);
}

ViewVolume::ViewVolume(const float clip[16], float viewportWidth, float viewportHeight, float marginPixels)
    : width(viewportWidth), height(viewportHeight), margin(marginPixels)
{
    float* const x = clipX;
    float* const y = clipY;
    float* const z = clipZ;
    float* const w = clipW;
    row(clip, 0, x);
    row(clip, 1, y);
    row(clip, 2, z);
    row(clip, 3, w);
    // Normalised device coordinates span 2 across the viewport.
    wideX = 1.0f + (viewportWidth > 0 ? 2.0f * marginPixels / viewportWidth : 1.0f);
    wideY = 1.0f + (viewportHeight > 0 ? 2.0f * marginPixels / viewportHeight : 1.0f);
    const float deep = 1.0f + DEPTH_SLACK;
    const float scale[6] = {wideX, wideX, wideY, wideY, deep, deep};
    const float* const axis[6] = {x, x, y, y, z, z};
    for (int p = 0; p < 6; ++p)
    {
        // -s w <= v <= s w  becomes  s w + v >= 0  and  s w - v >= 0.
        const float sign = p % 2 == 0 ? 1.0f : -1.0f;
        float e[4];
        for (int c = 0; c < 4; ++c)
            e[c] = scale[p] * w[c] + sign * axis[p][c];
        planes[p] = {e[0], e[1], e[2], e[3], std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2])};
    }
}

bool ViewVolume::mayShowBox(const Vector3f& low, const Vector3f& high) const
{
    for (const Plane& p : planes)
    {
        // The corner furthest inside this plane.
        const float cx = p.a >= 0 ? high.x : low.x;
        const float cy = p.b >= 0 ? high.y : low.y;
        const float cz = p.c >= 0 ? high.z : low.z;
        if (p.a * cx + p.b * cy + p.c * cz + p.d < 0.0f)
            return false;
    }
    return true;
}

bool ViewVolume::mayShowSphere(const Vector3f& centre, float radius) const
{
    for (const Plane& p : planes)
        if (p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d < -radius * p.length)
            return false;
    return true;
}

ViewVolume::Clip ViewVolume::toClip(const Vector3f& p) const
{
    auto dot = [&p](const float r[4]) { return r[0] * p.x + r[1] * p.y + r[2] * p.z + r[3]; };
    return {dot(clipX), dot(clipY), dot(clipZ), dot(clipW)};
}

// The projection of a convex solid is the hull of its projected corners, once the solid is cut
// at the near plane (z + w >= 0 in clip coordinates): the box's corners in front of it and the
// points where its edges cross it. Lines and points are clipped there exactly, and clip space is
// linear in the world's coordinates, so the cut points are interpolated there.
bool ViewVolume::projectBox(const Vector3f& low, const Vector3f& high, float bounds[4]) const
{
    Clip corner[8];
    float cornerD[8]; // z + w: in front of the near plane from 0 up
    for (int k = 0; k < 8; ++k)
    {
        corner[k] = toClip(Vector3f((k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z));
        cornerD[k] = corner[k].z + corner[k].w;
    }
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
    bool any = false;
    auto take = [&](const Clip& c) {
        if (c.w <= 0.0f)
            return;
        const float x = pixelX(c);
        const float y = pixelY(c);
        left = any ? std::min(left, x) : x;
        right = any ? std::max(right, x) : x;
        bottom = any ? std::min(bottom, y) : y;
        top = any ? std::max(top, y) : y;
        any = true;
    };
    for (int k = 0; k < 8; ++k)
    {
        if (cornerD[k] >= 0.0f)
            take(corner[k]);
        // The edges from this corner along each axis, each once.
        for (int axis = 1; axis < 8; axis <<= 1)
        {
            if (k & axis)
                continue;
            const int other = k | axis;
            if ((cornerD[k] >= 0.0f) == (cornerD[other] >= 0.0f))
                continue;
            const float t = cornerD[k] / (cornerD[k] - cornerD[other]);
            const Clip& a = corner[k];
            const Clip& b = corner[other];
            take({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)});
        }
    }
    if (!any)
        return false;
    bounds[0] = left - margin;
    bounds[1] = bottom - margin;
    bounds[2] = right + margin;
    bounds[3] = top + margin;
    return true;
}

void ViewVolume::reportBox(const Vector3f& low, const Vector3f& high) const
{
    float bounds[4];
    if (projectBox(low, high, bounds))
        DrawnArea::addBox(bounds[0], bounds[1], bounds[2], bounds[3]);
}

void ViewVolume::reportPoint(const Vector3f& point) const
{
    const Clip c = toClip(point);
    if (c.z + c.w < 0.0f || c.w <= 0.0f)
        return;
    const float x = pixelX(c);
    const float y = pixelY(c);
    DrawnArea::addBox(x - margin, y - margin, x + margin, y + margin);
}

// Clipped in clip coordinates, where each side is a linear function along the segment: at the
// near plane, as the renderer clips, and at the sides widened by the margin, past which the
// segment lights nothing in the viewport. What is left projects inside the widened viewport.
void ViewVolume::reportSegment(const Vector3f& a, const Vector3f& b) const
{
    const Clip p = toClip(a);
    const Clip q = toClip(b);
    float from = 0.0f, to = 1.0f;
    auto keepInside = [&](float fp, float fq) { // the part where f >= 0
        if (fp < 0.0f && fq < 0.0f)
            return false;
        if (fp < 0.0f)
            from = std::max(from, fp / (fp - fq));
        else if (fq < 0.0f)
            to = std::min(to, fp / (fp - fq));
        return from <= to;
    };
    if (!keepInside(p.z + p.w, q.z + q.w) || !keepInside(wideX * p.w + p.x, wideX * q.w + q.x) ||
        !keepInside(wideX * p.w - p.x, wideX * q.w - q.x) || !keepInside(wideY * p.w + p.y, wideY * q.w + q.y) ||
        !keepInside(wideY * p.w - p.y, wideY * q.w - q.y))
        return;
    auto at = [&](float t) { return Clip{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), p.z + t * (q.z - p.z), p.w + t * (q.w - p.w)}; };
    const Clip s = at(from);
    const Clip e = at(to);
    if (s.w <= 0.0f || e.w <= 0.0f)
    {
        // Only where the view is not a projection the renderer could draw: assume the worst.
        DrawnArea::addAll();
        return;
    }
    DrawnArea::addSegment(pixelX(s), pixelY(s), pixelX(e), pixelY(e), margin);
}
