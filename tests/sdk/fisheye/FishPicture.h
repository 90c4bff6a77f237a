#ifndef VN_TEST_FISH_PICTURE_H
#define VN_TEST_FISH_PICTURE_H

// The test picture of the dewarping tests: a fisheye disc (radius = half the side, dark grey)
// with white circles at known radii and coloured spokes from the centre to the rim, red
// pointing up, green right, blue down and yellow left (clockwise from the top). Made as the
// Y, U and V planes the shaders read.

#include <cmath>
#include <cstdint>
#include <vector>

namespace fishtest {

enum class Tint { Black, Other, White, Red, Green, Blue, Yellow };

constexpr int kPictureSide = 512;
constexpr float kCircleRadii[3] = {0.3f, 0.6f, 0.9f};
constexpr float kLineHalfWidth = 2.5f; // pixels of the picture
// Spoke colours by angle from the top, clockwise: 0, 90, 180, 270 degrees.
constexpr Tint kSpokes[4] = {Tint::Red, Tint::Green, Tint::Blue, Tint::Yellow};

struct Planes {
    std::vector<uint8_t> y, u, v;
};

inline void Rgb(Tint t, float& r, float& g, float& b)
{
    switch (t) {
    case Tint::White: r = g = b = 1.0f; return;
    case Tint::Red: r = 1; g = 0; b = 0; return;
    case Tint::Green: r = 0; g = 1; b = 0; return;
    case Tint::Blue: r = 0; g = 0; b = 1; return;
    case Tint::Yellow: r = 1; g = 1; b = 0; return;
    case Tint::Other: r = g = b = 0.25f; return;
    default: r = g = b = 0.0f; return;
    }
}

inline uint8_t Byte(float f)
{
    return uint8_t(std::lround(std::fmax(0.0f, std::fmin(1.0f, f)) * 255.0f));
}

inline Planes MakePicture()
{
    Planes p;
    const int n = kPictureSide * kPictureSide;
    p.y.resize(n);
    p.u.resize(n);
    p.v.resize(n);
    const float half = kPictureSide / 2.0f;
    for (int row = 0; row < kPictureSide; ++row) {
        for (int col = 0; col < kPictureSide; ++col) {
            const float dx = col + 0.5f - half;
            const float dy = row + 0.5f - half;
            const float radius = std::sqrt(dx * dx + dy * dy) / half;
            Tint t = radius <= 1.0f ? Tint::Other : Tint::Black;
            if (radius <= 1.0f) {
                for (int s = 0; s < 4; ++s) {
                    const float beta = float(s) * 3.14159265f / 2.0f;
                    const float along = dx * std::sin(beta) - dy * std::cos(beta);
                    const float across = dx * std::cos(beta) + dy * std::sin(beta);
                    if (along > 0.0f && std::fabs(across) <= kLineHalfWidth) {
                        t = kSpokes[s];
                    }
                }
                for (const float c : kCircleRadii) {
                    if (std::fabs(radius - c) * half <= kLineHalfWidth) {
                        t = Tint::White;
                    }
                }
            }
            float r, g, b;
            Rgb(t, r, g, b);
            const float y = 0.299f * r + 0.587f * g + 0.114f * b;
            const int i = row * kPictureSide + col;
            p.y[i] = Byte(y);
            p.u[i] = Byte((b - y) / 2.03211f + 0.5f);
            p.v[i] = Byte((r - y) / 1.13983f + 0.5f);
        }
    }
    return p;
}

inline Tint Classify(uint8_t r, uint8_t g, uint8_t b)
{
    const bool hr = r > 140, hg = g > 140, hb = b > 140;
    const bool lr = r < 90, lg = g < 90, lb = b < 90;
    if (r > 170 && g > 170 && b > 170) return Tint::White;
    if (hr && lg && lb) return Tint::Red;
    if (hg && lr && lb) return Tint::Green;
    if (hb && lr && lg) return Tint::Blue;
    if (hr && hg && lb) return Tint::Yellow;
    if (r < 20 && g < 20 && b < 20) return Tint::Black;
    return Tint::Other;
}

} // namespace fishtest

#endif
