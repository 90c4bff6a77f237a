// The view maths: rotations, projections, camera, inverse and the pipeline's slots.
#include <gtest/gtest.h>

#include "Pipeline.h"

#include <cmath>

namespace {

// Checks the matrix, vector and quaternion maths and the pipeline's getters against hand-worked
// values or products of simpler matrices. Rotation builds a turn about one axis, and ExpectNear
// compares whole matrices, so composite transforms can be checked against their factors. This
// tolerance absorbs float rounding; elements that must come out as plain constants are compared
// exactly.
constexpr float kTolerance = 1e-4f;

// The angle is in degrees, and a letter other than x or y means z.
Matrix4f Rotation(char axis, float degrees)
{
    Matrix4f m;
    if (axis == 'x') {
        m.InitRotateTransform(degrees, 0, 0);
    } else if (axis == 'y') {
        m.InitRotateTransform(0, degrees, 0);
    } else {
        m.InitRotateTransform(0, 0, degrees);
    }
    return m;
}

// Failures name the element and do not stop the loop, so one run shows every wrong entry. A
// tolerance of zero asks for equal values.
void ExpectNear(const Matrix4f& a, const Matrix4f& b, float tolerance = kTolerance)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "element (" << r << ", " << c << ")";
        }
    }
}

TEST(FishMathTest, ElementaryRotationsCarryTheirSineSigns)
{
    const float c = std::cos(30.0f * 3.14159265f / 180.0f);
    const float s = 0.5f;
    struct Case {
        char axis;
        // For column vectors, x and z have the usual right-handed signs, while y has its two sines
        // swapped, so a positive y angle turns the other way.
        float rows[3][3];
    } cases[] = {
        {'x', {{1, 0, 0}, {0, c, -s}, {0, s, c}}},
        {'y', {{c, 0, -s}, {0, 1, 0}, {s, 0, c}}},
        {'z', {{c, -s, 0}, {s, c, 0}, {0, 0, 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.axis);
        const Matrix4f m = Rotation(k.axis, 30.0f);
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                EXPECT_NEAR(m.m[r][col], k.rows[r][col], kTolerance);
            }
        }
        EXPECT_EQ(m.m[3][3], 1.0f);
    }
}

TEST(FishMathTest, EulerOrdersAreZyxAndItsReverse)
{
    Matrix4f forward, reverse;
    forward.InitRotateTransform(10, 20, 30);
    reverse.InitRotateTransformRE(10, 20, 30);
    // The rightmost factor acts first on a column vector: x, then y, then z. The reverse order
    // starts with z.
    ExpectNear(forward, Rotation('z', 30) * Rotation('y', 20) * Rotation('x', 10));
    ExpectNear(reverse, Rotation('x', 10) * Rotation('y', 20) * Rotation('z', 30));
    // Shows that the orders really differ for these angles: the element is about -0.544 forward
    // and -0.470 in reverse.
    EXPECT_GT(std::fabs(forward.m[0][1] - reverse.m[0][1]), 0.01f);
}

TEST(FishMathTest, Projections)
{
    Matrix4f p;
    // The field of view is vertical: cot(30°) = 1.73205, divided by the aspect 800/600 gives
    // 1.29904. Depth uses near 1 and far 100: 101/99 = 1.0202 and -200/99 = -2.0202. The last row
    // copies z into w.
    p.InitPersProjTransform({60, 800, 600, 1, 100});
    EXPECT_NEAR(p.m[0][0], 1.29904f, kTolerance);
    EXPECT_NEAR(p.m[1][1], 1.73205f, kTolerance);
    EXPECT_NEAR(p.m[2][2], 1.02020f, kTolerance);
    EXPECT_NEAR(p.m[2][3], -2.02020f, kTolerance);
    EXPECT_EQ(p.m[3][2], 1.0f);
    EXPECT_EQ(p.m[3][3], 0.0f);

    Matrix4f o;
    // Depth from -10 to 100 maps to -1 to 1: the scale is 2/110 and the offset -(100 - 10)/110.
    o.InitOrthoProjTransform({-1, 1, -1, 1, -10, 100});
    EXPECT_NEAR(o.m[2][2], 2.0f / 110.0f, 1e-6f);
    EXPECT_NEAR(o.m[2][3], -90.0f / 110.0f, 1e-6f);
    EXPECT_EQ(o.m[0][0], 1.0f);
    EXPECT_EQ(o.m[3][3], 1.0f);
}

TEST(FishMathTest, CameraWithASlantedUpVectorHasAShortFirstRow)
{
    Matrix4f upright, slanted;
    upright.InitCameraTransform(Vector3f(0, 0, 1), Vector3f(0, 1, 0));
    // This up vector is 45 degrees away from perpendicular to the view direction. A first row
    // scaled to unit length would measure 1, so the check below pins that it is not.
    slanted.InitCameraTransform(Vector3f(0, 0, 1), Vector3f(0, 1, 1));
    ExpectNear(upright, [] { Matrix4f i; i.InitIdentity(); return i; }());
    const float length = std::sqrt(slanted.m[0][0] * slanted.m[0][0] + slanted.m[0][1] * slanted.m[0][1]
                                   + slanted.m[0][2] * slanted.m[0][2]);
    EXPECT_LT(length, 0.99f);
}

TEST(FishMathTest, InverseOfARegularMatrixAndOfASingularOne)
{
    Matrix4f m;
    m.InitRotateTransform(10, 20, 30);
    // With a translation added, the transpose of the rotation no longer serves as the inverse, so
    // the full calculation is tested.
    m.m[0][3] = 2.0f;
    m.m[1][3] = -1.0f;
    Matrix4f inverse = m;
    inverse.Inverse();
    ExpectNear(inverse * m, [] { Matrix4f i; i.InitIdentity(); return i; }());

    Matrix4f singular;
    singular.InitIdentity();
    singular.m[1][0] = 1.0f;
    singular.m[1][1] = 0.0f; // row 1 equals row 0
    const Matrix4f before = singular;
    testing::internal::CaptureStdout();
    // The determinant is zero, so the call prints its message and must leave each element as it
    // was, hence the zero tolerance below.
    singular.Inverse();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Matrix4f erro det=0.0!\n");
    ExpectNear(singular, before, 0.0f);
}

TEST(FishMathTest, VectorRotationAndQuaternionProducts)
{
    Vector3f v(1, 0, 0);
    v.Rotate(90.0f, Vector3f(0, 0, 1));
    EXPECT_NEAR(v.x, 0.0f, kTolerance);
    // Only the size is checked, so the test leaves the direction of the turn open.
    EXPECT_NEAR(std::fabs(v.y), 1.0f, kTolerance);
    EXPECT_NEAR(v.z, 0.0f, kTolerance);

    // Components are ordered x, y, z, w, so these are the units i and j, whose product is k. The
    // identity rotation below is (0, 0, 0, 1).
    const Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0);
    const Quaternion k = i * j;
    EXPECT_EQ(k.z, 1.0f);
    EXPECT_EQ(k.w, 0.0f);
    Matrix4f fromQuaternion;
    fromQuaternion.InitRotateTransform(Quaternion(0, 0, 0, 1));
    ExpectNear(fromQuaternion, [] { Matrix4f id; id.InitIdentity(); return id; }());
}

TEST(FishMathTest, OrthographicGetterSharesTheWorldViewProjectionSlot)
{
    Pipeline p;
    p.scale = Vector3f(2, 2, 2);
    p.position = Vector3f(0.5f, 0, 0);
    p.cameraPos = Vector3f(0, 0, 1);
    p.cameraTarget = Vector3f(0, 0, 1);
    p.cameraUp = Vector3f(0, 1, 0);
    p.perspective = {60, 800, 600, 1, 100};
    p.ortho = {-1, 1, -1, 1, -10, 100};
    const Matrix4f& perspective = p.GetWVPTrans();
    // Copied out before the next getter call, which overwrites the matrix that the reference
    // points to.
    const float perspectiveW = perspective.m[3][2];
    const Matrix4f& ortho = p.GetWVOrthoPTrans();
    EXPECT_EQ(&perspective, &ortho);
    EXPECT_EQ(perspectiveW, 2.0f) << "the perspective row carries the world's scale";
    EXPECT_EQ(ortho.m[3][2], 0.0f);
    EXPECT_EQ(ortho.m[0][0], 2.0f);
    // The shift stays 0.5 although the scale is 2, so scaling comes before translation.
    EXPECT_EQ(ortho.m[0][3], 0.5f);
    const Matrix4f& world = p.GetWorldTrans();
    EXPECT_EQ(world.m[0][3], 0.5f);
    EXPECT_EQ(world.m[1][1], 2.0f);
}

} // namespace
