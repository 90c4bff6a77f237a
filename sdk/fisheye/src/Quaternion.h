#ifndef VN_FISH_QUATERNION_H
#define VN_FISH_QUATERNION_H

#include "Vector3f.h"

// A quaternion (x, y, z vector part, w scalar part).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Quaternion(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    Quaternion Conjugate() const { return Quaternion(-x, -y, -z, w); }
    void Normalize();
};

// Hamilton product.
Quaternion operator*(const Quaternion& l, const Quaternion& r);
// Product with the pure quaternion (v, 0).
Quaternion operator*(const Quaternion& q, const Vector3f& v);

#endif
