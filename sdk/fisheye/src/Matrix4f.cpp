/*
 * Builds and combines the 4x4 transforms used for drawing. The Init methods each overwrite the
 * whole of m, products and inverses work on m alone, and ToColumnMajor comes last to make the copy
 * for OpenGL. That copy does not follow later changes to m, so it has to be refreshed after each
 * one.
 */
#include "Matrix4f.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum class Axis { X, Y, Z };

// The elementary rotation of `degrees` about one axis. The y rotation carries the sine
// signs of the transposed right-handed form, as the shaders expect.
Matrix4f Elementary(Axis axis, float degrees)
{
    const float a = ToRadian(degrees);
    const float c = std::cos(a);
    const float s = std::sin(a);
    Matrix4f r;
    r.InitIdentity();
    switch (axis) {
    case Axis::X:
        r.m[1][1] = c; r.m[1][2] = -s;
        r.m[2][1] = s; r.m[2][2] = c;
        break;
    case Axis::Y:
        r.m[0][0] = c; r.m[0][2] = -s;
        r.m[2][0] = s; r.m[2][2] = c;
        break;
    case Axis::Z:
        r.m[0][0] = c; r.m[0][1] = -s;
        r.m[1][0] = s; r.m[1][1] = c;
        break;
    }
    return r;
}

// The 3x3 minor of `m` without row `row` and column `col`.
float Minor(const float m[4][4], int row, int col)
{
    float s[3][3];
    for (int r = 0, i = 0; r < 4; ++r) {
        if (r == row) {
            continue;
        }
        // j advances only on kept columns and i only on kept rows, which closes the gap left by
        // the removed ones.
        for (int c = 0, j = 0; c < 4; ++c) {
            if (c != col) {
                s[i][j++] = m[r][c];
            }
        }
        ++i;
    }
    return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1])
         - s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0])
         + s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

} // namespace

void Matrix4f::InitIdentity()
{
    std::memset(m, 0, sizeof m);
    m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

void Matrix4f::InitScaleTransform(float sx, float sy, float sz)
{
    InitIdentity();
    m[0][0] = sx;
    m[1][1] = sy;
    m[2][2] = sz;
}

void Matrix4f::InitTranslationTransform(float x, float y, float z)
{
    InitIdentity();
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
}

void Matrix4f::InitRotateTransform(float rx, float ry, float rz)
{
    // The rightmost factor acts first, so a vector turns about x, then y, then z.
    const Matrix4f r = Elementary(Axis::Z, rz) * Elementary(Axis::Y, ry) * Elementary(Axis::X, rx);
    std::memcpy(m, r.m, sizeof m);
}

void Matrix4f::InitRotateTransformRE(float rx, float ry, float rz)
{
    const Matrix4f r = Elementary(Axis::X, rx) * Elementary(Axis::Y, ry) * Elementary(Axis::Z, rz);
    std::memcpy(m, r.m, sizeof m);
}

// Expects a unit quaternion, as nothing is normalised here. The signs are those of the transposed
// usual form: a turn about x or z runs opposite to Elementary's, while one about y agrees with it.
void Matrix4f::InitRotateTransform(const Quaternion& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float rows[4][4] = {
        {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, 0},
        {2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x, 0},
        {2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0},
        {0, 0, 0, 1},
    };
    std::memcpy(m, rows, sizeof m);
}

// The rows are the camera's right, up and forward axes, giving a rotation without translation. Up
// has to be perpendicular to target for unit axes, since the cross products are not normalised
// again; parallel vectors collapse two rows to zero.
void Matrix4f::InitCameraTransform(const Vector3f& target, const Vector3f& up)
{
    Vector3f n = target;
    n.Normalize();
    Vector3f u = up;
    u.Normalize();
    u = u.Cross(n);
    const Vector3f v = n.Cross(u);
    const float rows[4][4] = {
        {u.x, u.y, u.z, 0},
        {v.x, v.y, v.z, 0},
        {n.x, n.y, n.z, 0},
        {0, 0, 0, 1},
    };
    std::memcpy(m, rows, sizeof m);
}

// Looks along +z, because the last row copies z into w. Depth maps zNear to -1 and zFar to 1: with
// 1 and 3 the terms are 2 and -3, so z = 1 gives -1 / 1 and z = 3 gives 3 / 3. Height must not be
// zero and the planes must differ.
void Matrix4f::InitPersProjTransform(const vnPersProjInfo& p)
{
    const float t = std::tan(ToRadian(p.fov * 0.5f));
    const float a = p.width / p.height;
    std::memset(m, 0, sizeof m);
    m[0][0] = 1.0f / (a * t);
    m[1][1] = 1.0f / t;
    m[2][2] = (-p.zNear - p.zFar) / (p.zNear - p.zFar);
    m[2][3] = 2.0f * p.zFar * p.zNear / (p.zNear - p.zFar);
    m[3][2] = 1.0f;
}

// Maps each side of the box to -1 or 1, with zNear at -1; opposite sides must differ or the
// divisions fail.
void Matrix4f::InitOrthoProjTransform(const vnOrthoProjInfo_S& p)
{
    std::memset(m, 0, sizeof m);
    m[0][0] = 2.0f / (p.right - p.left);
    m[0][3] = -(p.right + p.left) / (p.right - p.left);
    m[1][1] = 2.0f / (p.top - p.bottom);
    m[1][3] = -(p.top + p.bottom) / (p.top - p.bottom);
    m[2][2] = 2.0f / (p.zFar - p.zNear);
    m[2][3] = -(p.zFar + p.zNear) / (p.zFar - p.zNear);
    m[3][3] = 1.0f;
}

float Matrix4f::Determinant() const
{
    float d = 0.0f;
    for (int c = 0; c < 4; ++c) {
        const float sign = (c % 2 == 0) ? 1.0f : -1.0f;
        // Expands along the first row with alternating signs.
        d += sign * m[0][c] * Minor(m, 0, c);
    }
    return d;
}

Matrix4f& Matrix4f::Inverse()
{
    const float d = Determinant();
    // Only an exact zero is caught; a nearly singular matrix is still divided by its tiny
    // determinant.
    if (d == 0.0f) {
        std::printf("Matrix4f erro det=0.0!\n");
        std::fflush(stdout);
        return *this;
    }
    // Collected apart from m, because Minor still reads the original values for every element.
    float inverse[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float sign = ((r + c) % 2 == 0) ? 1.0f : -1.0f;
            // The adjugate is the transposed cofactor matrix.
            inverse[r][c] = sign * Minor(m, c, r) / d;
        }
    }
    std::memcpy(m, inverse, sizeof m);
    return *this;
}

const float* Matrix4f::ToColumnMajor()
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The x translation m[0][3] lands in element 12. The returned pointer refers to this
            // object's own array, so it lasts only as long as the object.
            columnMajor[4 * c + r] = m[r][c];
        }
    }
    return columnMajor;
}

Matrix4f Matrix4f::operator*(const Matrix4f& r) const
{
    // A separate result keeps both operands intact, so a = a * b works; its columnMajor is still
    // all zeros.
    Matrix4f out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out.m[i][j] = m[i][0] * r.m[0][j] + m[i][1] * r.m[1][j] + m[i][2] * r.m[2][j] + m[i][3] * r.m[3][j];
        }
    }
    return out;
}
