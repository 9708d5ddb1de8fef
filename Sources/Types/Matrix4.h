// A 4 x 4 transform in double precision, column-major as GL stores matrices (element (row r,
// column c) at m[c * 4 + r]), so that toFloats() is what a shader's mat4 uniform takes.
//
// The builders give the matrices that GLU and the fixed-function matrix stack give for the same
// arguments (angles in degrees): perspective = gluPerspective, lookAt = gluLookAt, ortho =
// glOrtho, ortho2D = gluOrtho2D, translation / rotation / scaling = glTranslate / glRotate /
// glScale. Composing follows the stack too: `a * b` is a with b multiplied on its right, so b acts
// on a vertex first.
#ifndef VURKEL_TYPES_MATRIX4_H
#define VURKEL_TYPES_MATRIX4_H

#include "Types/Vector3.h"

#include <cmath>

struct Matrix4
{
    double m[16];

    Matrix4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

    double at(int row, int column) const { return m[column * 4 + row]; }
    double& at(int row, int column) { return m[column * 4 + row]; }

    Matrix4 operator*(const Matrix4& other) const
    {
        Matrix4 product;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += at(r, k) * other.at(k, c);
                product.at(r, c) = sum;
            }
        return product;
    }

    // The 16 elements in the same order, as floats.
    void toFloats(float out[16]) const
    {
        for (int i = 0; i < 16; ++i)
            out[i] = static_cast<float>(m[i]);
    }

    static Matrix4 perspective(double fieldOfViewDegrees, double aspect, double zNear, double zFar)
    {
        const double halfAngle = fieldOfViewDegrees / 2.0 * PI / 180.0;
        const double cotangent = std::cos(halfAngle) / std::sin(halfAngle);
        const double depth = zFar - zNear;
        Matrix4 p;
        p.at(0, 0) = cotangent / aspect;
        p.at(1, 1) = cotangent;
        p.at(2, 2) = -(zFar + zNear) / depth;
        p.at(3, 2) = -1.0;
        p.at(2, 3) = -2.0 * zNear * zFar / depth;
        p.at(3, 3) = 0.0;
        return p;
    }

    static Matrix4 ortho(double left, double right, double bottom, double top, double zNear, double zFar)
    {
        Matrix4 o;
        o.at(0, 0) = 2.0 / (right - left);
        o.at(1, 1) = 2.0 / (top - bottom);
        o.at(2, 2) = -2.0 / (zFar - zNear);
        o.at(0, 3) = -(right + left) / (right - left);
        o.at(1, 3) = -(top + bottom) / (top - bottom);
        o.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
        return o;
    }

    static Matrix4 ortho2D(double left, double right, double bottom, double top)
    {
        return ortho(left, right, bottom, top, -1.0, 1.0);
    }

    static Matrix4 lookAt(const Vector3<double>& eye, const Vector3<double>& centre, const Vector3<double>& up)
    {
        Vector3<double> forward = centre - eye;
        forward.normalise();
        Vector3<double> side = forward.cross(up);
        side.normalise();
        const Vector3<double> trueUp = side.cross(forward);
        Matrix4 view;
        const Vector3<double> rows[3] = {side, trueUp, forward * -1.0};
        for (int r = 0; r < 3; ++r)
        {
            view.at(r, 0) = rows[r].x;
            view.at(r, 1) = rows[r].y;
            view.at(r, 2) = rows[r].z;
        }
        return view * translation(-eye.x, -eye.y, -eye.z);
    }

    static Matrix4 translation(double x, double y, double z)
    {
        Matrix4 t;
        t.at(0, 3) = x;
        t.at(1, 3) = y;
        t.at(2, 3) = z;
        return t;
    }

    static Matrix4 scaling(double x, double y, double z)
    {
        Matrix4 s;
        s.at(0, 0) = x;
        s.at(1, 1) = y;
        s.at(2, 2) = z;
        return s;
    }

    // About the axis (x, y, z), which need not be of unit length; counter-clockwise looking
    // down the axis towards the origin.
    static Matrix4 rotation(double angleDegrees, double x, double y, double z)
    {
        const double length = std::sqrt(x * x + y * y + z * z);
        Matrix4 rot;
        if (length == 0.0)
            return rot;
        x /= length;
        y /= length;
        z /= length;
        const double radians = angleDegrees * PI / 180.0;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        const double t = 1.0 - c;
        rot.at(0, 0) = x * x * t + c;
        rot.at(0, 1) = x * y * t - z * s;
        rot.at(0, 2) = x * z * t + y * s;
        rot.at(1, 0) = y * x * t + z * s;
        rot.at(1, 1) = y * y * t + c;
        rot.at(1, 2) = y * z * t - x * s;
        rot.at(2, 0) = z * x * t - y * s;
        rot.at(2, 1) = z * y * t + x * s;
        rot.at(2, 2) = z * z * t + c;
        return rot;
    }

private:
    static constexpr double PI = 3.14159265358979323846;
};

#endif
