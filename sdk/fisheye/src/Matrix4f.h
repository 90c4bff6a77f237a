#ifndef VN_FISH_MATRIX4F_H
#define VN_FISH_MATRIX4F_H

#include "Quaternion.h"
#include "Vector3f.h"

// Perspective projection: full vertical field of view in degrees, then the frustum.
struct vnPersProjInfo {
    float fov;
    float width;
    float height;
    float zNear;
    float zFar;
};

// Orthographic projection box.
struct vnOrthoProjInfo_S {
    float left;
    float right;
    float bottom;
    float top;
    float zNear;
    float zFar;
};

// A 4x4 matrix, row-major (m[row][column]); vectors are columns, so A*B applies B first.
// `columnMajor` is the copy handed to OpenGL, written only by ToColumnMajor().
struct Matrix4f {
    float m[4][4] = {};
    float columnMajor[16] = {};

    void InitIdentity();
    void InitScaleTransform(float sx, float sy, float sz);
    void InitTranslationTransform(float x, float y, float z);
    // Euler angles in degrees: Rz*Ry*Rx.
    void InitRotateTransform(float rx, float ry, float rz);
    // The same factors in the reverse order: Rx*Ry*Rz.
    void InitRotateTransformRE(float rx, float ry, float rz);
    void InitRotateTransform(const Quaternion& q);
    void InitCameraTransform(const Vector3f& target, const Vector3f& up);
    void InitPersProjTransform(const vnPersProjInfo& p);
    void InitOrthoProjTransform(const vnOrthoProjInfo_S& p);
    float Determinant() const;
    // Inverts in place; a singular matrix is reported and left unchanged.
    Matrix4f& Inverse();
    // Fills `columnMajor` from `m` and returns it.
    const float* ToColumnMajor();

    Matrix4f operator*(const Matrix4f& r) const;
};

#endif
