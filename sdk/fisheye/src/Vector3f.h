#ifndef VN_FISH_VECTOR3F_H
#define VN_FISH_VECTOR3F_H

// A three-component vector of the dewarping maths.
struct Vector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vector3f() = default;
    Vector3f(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    Vector3f Cross(const Vector3f& v) const;
    // Divides by the length in place; a zero vector yields non-finite components.
    Vector3f& Normalize();
    // Turns the vector by `angle` degrees about `axis`, which is used as given.
    void Rotate(float angle, const Vector3f& axis);
};

// Degrees to radians, computed in double precision and narrowed to float.
float ToRadian(float degrees);

#endif
