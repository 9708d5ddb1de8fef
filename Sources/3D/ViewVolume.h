// The part of world space that the current GL view can show: the six planes of the projection
// times the model-view matrix, widened sideways by a margin in pixels. Wide lines and large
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
    // From GL's current projection and model-view matrices and viewport.
    static ViewVolume current(float marginPixels);
    // From a column-major clip matrix (projection x model-view) and a viewport's size.
    ViewVolume(const float clip[16], float viewportWidth, float viewportHeight, float marginPixels);

    // Whether any part of the axis-aligned box may be seen.
    bool mayShowBox(const Vector3f& low, const Vector3f& high) const;
    // Whether any part of the ball may be seen.
    bool mayShowSphere(const Vector3f& centre, float radius) const;
    // Reports to DrawnRows the viewport rows the part of the box in front of the near plane may
    // light once projected, widened by the margin; nothing when all of it lies behind.
    void reportRowsOfBox(const Vector3f& low, const Vector3f& high) const;
    // The same for one point.
    void reportRowsOfPoint(const Vector3f& point) const;

private:
    struct Plane
    {
        float a, b, c, d; // a x + b y + c z + d >= 0 inside
        float length;     // |(a, b, c)|
    };
    Plane planes[6];
    float clipY[4], clipZ[4], clipW[4]; // rows of the clip matrix
    float height;                        // of the viewport, in pixels
    float margin;                        // in pixels
};

#endif
