/*
 * Implements the quaternion products with which Vector3f::Rotate turns a vector, plus in-place
 * normalisation.
 */
#include "Quaternion.h"

#include <cmath>

void Quaternion::Normalize()
{
    // A zero quaternion gives length 0, and the divisions then yield non-finite components.
    const float length = std::sqrt(x * x + y * y + z * z + w * w);
    x /= length;
    y /= length;
    z /= length;
    w /= length;
}

Quaternion operator*(const Quaternion& l, const Quaternion& r)
{
    // Operand order matters: (1,0,0,0) * (0,1,0,0) gives z = 1, the swapped order z = -1.
    return Quaternion(l.x * r.w + l.w * r.x + l.y * r.z - l.z * r.y,
                      l.y * r.w + l.w * r.y + l.z * r.x - l.x * r.z,
                      l.z * r.w + l.w * r.z + l.x * r.y - l.y * r.x,
                      l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z);
}

Quaternion operator*(const Quaternion& q, const Vector3f& v)
{
    return Quaternion(q.w * v.x + q.y * v.z - q.z * v.y,
                      q.w * v.y + q.z * v.x - q.x * v.z,
                      q.w * v.z + q.x * v.y - q.y * v.x,
                      -q.x * v.x - q.y * v.y - q.z * v.z);
}
