// Angle conversion and linear interpolation shared by cameras, grid and solids.
#ifndef VURKEL_UTILS_MATHUTILS_H
#define VURKEL_UTILS_MATHUTILS_H

// Deliberately eight decimals: every angle of the demo is converted with this factor.
const double PI = 3.14159265;

class MathUtils
{
public:
    // Degrees to radians, computed in double and rounded to float.
    static float degToRad(float angle) { return static_cast<float>(angle * (PI / 180.0)); }

    // t1 * (1 - t) + t2 * t with the type's own operators; no clamping.
    template <typename T>
    static T lerp(T t1, T t2, float t)
    {
        return t1 * (1.0f - t) + t2 * t;
    }
};

#endif
