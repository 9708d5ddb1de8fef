#include "3D/ViewVolume.h"

#include <GL/glew.h>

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
{
    float x[4], y[4], z[4], w[4];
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
