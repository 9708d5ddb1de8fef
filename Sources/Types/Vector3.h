// Three-component value type; the same storage answers to geometric and colour names.
#ifndef VURKEL_TYPES_VECTOR3_H
#define VURKEL_TYPES_VECTOR3_H

#include <cmath>
#include <ostream>

// Adds, scales and multiplies three-component values. The operators, dot and cross return new
// results, while normalise changes the vector in place, taking its length from the dot product
// with itself.
template <typename T>
struct Vector3
{
    union { T x; T r; };
    union { T y; T g; };
    union { T z; T b; };

    Vector3() : x(0), y(0), z(0) {}
    Vector3(const T& x, const T& y, const T& z) : x(x), y(y), z(z) {}

    Vector3 operator+(const Vector3& other) const { return Vector3(x + other.x, y + other.y, z + other.z); }
    Vector3 operator-(const Vector3& other) const { return Vector3(x - other.x, y - other.y, z - other.z); }
    Vector3 operator*(T scalar) const { return Vector3(x * scalar, y * scalar, z * scalar); }

    T dot(const Vector3& other) const { return x * other.x + y * other.y + z * other.z; }
    // The order of the operands sets the sign: (1, 0, 0) cross (0, 1, 0) gives (0, 0, 1), and
    // swapped it gives (0, 0, -1).
    Vector3 cross(const Vector3& other) const
    {
        return Vector3(y * other.z - z * other.y, z * other.x - x * other.z, x * other.y - y * other.x);
    }
    // Unit length; a zero vector stays zero.
    void normalise()
    {
        // Taken before the divisions, which change the components it is computed from: (3, 0, 4)
        // has length 5.
        const T length = std::sqrt(dot(*this));
        if (length > 0)
        {
            x /= length;
            y /= length;
            z /= length;
        }
    }
};

typedef Vector3<float> Vector3f;
typedef Vector3<float> Colour3;

template <typename T>
std::ostream& operator<<(std::ostream& out, const Vector3<T>& v)
{
    return out << "X: " << v.x << " Y: " << v.y << " Z: " << v.z;
}

#endif
