#include "3D/ViewVolume.h"

#include "3D/DrawnRows.h"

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
    float projection[16];
    float modelView[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetIntegerv(GL_VIEWPORT, viewport);
    float clip[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += projection[k * 4 + r] * modelView[c * 4 + k];
            clip[c * 4 + r] = sum;
        }
    return ViewVolume(clip, static_cast<float>(viewport[2]), static_cast<float>(viewport[3]), marginPixels);
}

ViewVolume::ViewVolume(const float clip[16], float viewportWidth, float viewportHeight, float marginPixels)
    : height(viewportHeight), margin(marginPixels)
{
    float x[4];
    float* const y = clipY;
    float* const z = clipZ;
    float* const w = clipW;
    row(clip, 0, x);
    row(clip, 1, y);
    row(clip, 2, z);
    row(clip, 3, w);
    // Normalised device coordinates span 2 across the viewport.
    const float wideX = 1.0f + (viewportWidth > 0 ? 2.0f * marginPixels / viewportWidth : 1.0f);
    const float wideY = 1.0f + (viewportHeight > 0 ? 2.0f * marginPixels / viewportHeight : 1.0f);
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

// The projection of a convex solid is the hull of its projected corners, once the solid is cut
// at the near plane (z + w >= 0 in clip coordinates): the box's corners in front of it and the
// points where its edges cross it. Lines and points are clipped there exactly, and clip space is
// linear in the world's coordinates, so the cut points are interpolated there.
void ViewVolume::reportRowsOfBox(const Vector3f& low, const Vector3f& high) const
{
    float cornerY[8], cornerW[8], cornerD[8]; // d = z + w: in front of the near plane from 0 up
    for (int k = 0; k < 8; ++k)
    {
        const float px = (k & 1) ? high.x : low.x;
        const float py = (k & 2) ? high.y : low.y;
        const float pz = (k & 4) ? high.z : low.z;
        cornerY[k] = clipY[0] * px + clipY[1] * py + clipY[2] * pz + clipY[3];
        cornerW[k] = clipW[0] * px + clipW[1] * py + clipW[2] * pz + clipW[3];
        cornerD[k] = clipZ[0] * px + clipZ[1] * py + clipZ[2] * pz + clipZ[3] + cornerW[k];
    }
    float lowest = 0.0f;
    float highest = 0.0f;
    bool any = false;
    auto take = [&](float y, float w) {
        if (w <= 0.0f)
            return;
        const float row = (y / w + 1.0f) * 0.5f * height;
        lowest = any ? std::min(lowest, row) : row;
        highest = any ? std::max(highest, row) : row;
        any = true;
    };
    for (int k = 0; k < 8; ++k)
    {
        if (cornerD[k] >= 0.0f)
            take(cornerY[k], cornerW[k]);
        // The edges from this corner along each axis, each once.
        for (int axis = 1; axis < 8; axis <<= 1)
        {
            if (k & axis)
                continue;
            const int other = k | axis;
            if ((cornerD[k] >= 0.0f) == (cornerD[other] >= 0.0f))
                continue;
            const float t = cornerD[k] / (cornerD[k] - cornerD[other]);
            take(cornerY[k] + t * (cornerY[other] - cornerY[k]), cornerW[k] + t * (cornerW[other] - cornerW[k]));
        }
    }
    if (any)
        DrawnRows::addRows(lowest - margin, highest + margin);
}

void ViewVolume::reportRowsOfPoint(const Vector3f& point) const
{
    const float y = clipY[0] * point.x + clipY[1] * point.y + clipY[2] * point.z + clipY[3];
    const float w = clipW[0] * point.x + clipW[1] * point.y + clipW[2] * point.z + clipW[3];
    const float z = clipZ[0] * point.x + clipZ[1] * point.y + clipZ[2] * point.z + clipZ[3];
    if (z + w < 0.0f || w <= 0.0f)
        return;
    const float row = (y / w + 1.0f) * 0.5f * height;
    DrawnRows::addRows(row - margin, row + margin);
}
