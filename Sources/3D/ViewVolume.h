// The part of world space that the current view can show: the six planes of the projection
// times the model-view transform, widened sideways by a margin in pixels. Wide lines and large
// points reach past their centre line or centre, and the software rasteriser does not clip them
// at the window's sides, so a margin of at least half their width keeps every lit pixel.
//
// The tests are conservative: "may show" can be true for geometry that lights nothing, never
// false for geometry that would.
#ifndef VURKEL_3D_VIEWVOLUME_H
#define VURKEL_3D_VIEWVOLUME_H

#include "Types/Vector3.h"

class ViewVolume
{
public:
    // The margin that keeps every pixel of lines `width` pixels wide, or of points that size:
    // half of it, and 2 more for the rasteriser's rounding.
    static constexpr float marginFor(float width) { return 0.5f * width + 2.0f; }

    // From the current transforms (3D/Transforms) and GL's viewport; the margin is in pixels of a
    // picture 480 high, as the widths it is made for (3D/PictureScale).
    static ViewVolume current(float marginPixels);
    // From a column-major clip matrix (projection x model-view) and a viewport's size.
    ViewVolume(const float clip[16], float viewportWidth, float viewportHeight, float marginPixels);

    // Whether any part of the axis-aligned box may be seen.
    bool mayShowBox(const Vector3f& low, const Vector3f& high) const;
    // Whether any part of the ball may be seen.
    bool mayShowSphere(const Vector3f& centre, float radius) const;
    // The rectangle (pixels: left, bottom, right, top) that the part of the box in front of the
    // near plane covers once projected, widened by the margin; false when all of it lies behind.
    bool projectBox(const Vector3f& low, const Vector3f& high, float bounds[4]) const;
    // Reports that rectangle to DrawnArea.
    void reportBox(const Vector3f& low, const Vector3f& high) const;
    // The same for one point.
    void reportPoint(const Vector3f& point) const;
    // Reports to DrawnArea the part of the segment inside the (widened) view, once projected,
    // with the margin as its half width; nothing when none of it is inside.
    void reportSegment(const Vector3f& a, const Vector3f& b) const;

private:
    struct Plane
    {
        float a, b, c, d; // a x + b y + c z + d >= 0 inside
        float length;     // |(a, b, c)|
    };
    // A point in clip coordinates.
    struct Clip
    {
        float x, y, z, w;
    };
    Clip toClip(const Vector3f& p) const;
    float pixelX(const Clip& c) const { return (c.x / c.w + 1.0f) * 0.5f * width; }
    float pixelY(const Clip& c) const { return (c.y / c.w + 1.0f) * 0.5f * height; }

    Plane planes[6];
    float clipX[4], clipY[4], clipZ[4], clipW[4]; // rows of the clip matrix
    float width, height;                          // of the viewport, in pixels
    float margin;                                 // in pixels
    float wideX, wideY;                           // the sides' widening, in w
};

#endif
