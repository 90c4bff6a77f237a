/*
 * Supplies vector arithmetic in which Rotate converts degrees through ToRadian and turns the
 * vector with quaternion products.
 */
#include "Vector3f.h"

#include "Quaternion.h"

#include <cmath>

float ToRadian(float degrees)
{
    return float(double(degrees) * 3.141592653589793 / 180.0);
}

Vector3f Vector3f::Cross(const Vector3f& v) const
{
    return Vector3f(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
}

Vector3f& Vector3f::Normalize()
{
    const float length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    return *this;
}

void Vector3f::Rotate(float angle, const Vector3f& axis)
{
    // The angle is halved because r acts on both sides: 90 degrees uses 45 here.
    const float half = ToRadian(angle * 0.5f);
    const float s = std::sin(half);
    const float c = std::cos(half);
    const Quaternion r(axis.x * s, axis.y * s, axis.z * s, c);
    // A non-unit axis also scales the result.
    const Quaternion w = (r * *this) * r.Conjugate();
    x = w.x;
    y = w.y;
    z = w.z;
}
