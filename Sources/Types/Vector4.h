// Four-component value type, mostly RGBA colours. The fourth component defaults to 1 (opaque).
#ifndef VURKEL_TYPES_VECTOR4_H
#define VURKEL_TYPES_VECTOR4_H

#include "Types/Vector3.h"

#include <cmath>

// Treats w as a full component: sums, dot and normalise include it, so adding two opaque colours
// gives an alpha of 2 and subtracting them gives 0. A default-constructed value is (0, 0, 0, 1),
// not the zero vector.
template <typename T>
struct Vector4
{
    union { T x; T r; };
    union { T y; T g; };
    union { T z; T b; };
    union { T w; T a; };

    Vector4() : x(0), y(0), z(0), w(1) {}
    Vector4(const T& x, const T& y, const T& z, const T& w) : x(x), y(y), z(z), w(w) {}
    explicit Vector4(const Vector3<T>& v) : x(v.x), y(v.y), z(v.z), w(1) {}
    Vector4(const Vector3<T>& v, const T& w) : x(v.x), y(v.y), z(v.z), w(w) {}

    Vector4 operator+(const Vector4& o) const { return Vector4(x + o.x, y + o.y, z + o.z, w + o.w); }
    Vector4 operator-(const Vector4& o) const { return Vector4(x - o.x, y - o.y, z - o.z, w - o.w); }
    // Scales all four components: scaling a colour scales its alpha too.
    Vector4 operator*(T s) const { return Vector4(x * s, y * s, z * s, w * s); }

    T dot(const Vector4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // Divides w by the length too: (1, 1, 1, 1) has length 2 and becomes 0.5 in each component. A
    // vector of length zero is left as it is.
    void normalise()
    {
        const T length = std::sqrt(dot(*this));
        if (length > 0)
        {
            x /= length;
            y /= length;
            z /= length;
            w /= length;
        }
    }
};

typedef Vector4<float> Colour4;

#endif
