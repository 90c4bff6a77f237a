#ifndef VN_TEST_FISH_PICTURE_H
#define VN_TEST_FISH_PICTURE_H

// The test picture of the dewarping tests: a fisheye disc (radius = half the side, dark grey)
// with white circles at known radii and coloured spokes from the centre to the rim, red
// pointing up, green right, blue down and yellow left (clockwise from the top). Made as the
// Y, U and V planes the shaders read, at full size or as a 4:2:0 picture. Also what the tests
// read back: a drawn frame and the straightness of a drawn line.

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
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

// What the disc of a side x side picture shows at a pixel.
inline Tint TintAt(int row, int col, int side = kPictureSide)
{
    const float half = side / 2.0f;
    const float dx = col + 0.5f - half;
    const float dy = row + 0.5f - half;
    const float radius = std::sqrt(dx * dx + dy * dy) / half;
    if (radius > 1.0f) {
        return Tint::Black;
    }
    Tint t = Tint::Other;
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
    return t;
}

inline Planes MakePicture(int side = kPictureSide)
{
    Planes p;
    const size_t n = size_t(side) * side;
    p.y.resize(n);
    p.u.resize(n);
    p.v.resize(n);
    for (int row = 0; row < side; ++row) {
        for (int col = 0; col < side; ++col) {
            float r, g, b;
            Rgb(TintAt(row, col, side), r, g, b);
            const float y = 0.299f * r + 0.587f * g + 0.114f * b;
            const size_t i = size_t(row) * side + col;
            p.y[i] = Byte(y);
            p.u[i] = Byte((b - y) / 2.03211f + 0.5f);
            p.v[i] = Byte((r - y) / 1.13983f + 0.5f);
        }
    }
    return p;
}

// The disc as an RGB picture, for encoders that take picture files.
inline QImage MakeImage()
{
    QImage image(kPictureSide, kPictureSide, QImage::Format_RGB888);
    for (int row = 0; row < kPictureSide; ++row) {
        for (int col = 0; col < kPictureSide; ++col) {
            float r, g, b;
            Rgb(TintAt(row, col), r, g, b);
            image.setPixel(col, row, qRgb(Byte(r), Byte(g), Byte(b)));
        }
    }
    return image;
}

// Where the ceiling panorama puts a circle of radius r (row from the top) and a spoke at
// angle beta from the top (column) in a w x h window; its viewport is 1.002 of the window.
inline float PanoramaRow(float r, int h)
{
    const float y = 2.0f * std::sin(1.2f * std::asin(0.966f * r)) - 1.0f;
    return float(h) - (y + 1.0f) / 2.0f * std::floor(1.002f * h);
}

inline float PanoramaColumn(float beta, int w)
{
    return (beta / 3.14f + 1.0f) / 2.0f * std::floor(1.002f * w);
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

// The picture as 4:2:0 planes (chroma of every second pixel of every second row).
inline Planes MakeI420Picture(int side = kPictureSide)
{
    Planes full = MakePicture(side);
    const int half = side / 2;
    Planes p;
    p.y = std::move(full.y);
    p.u.resize(size_t(half) * half);
    p.v.resize(size_t(half) * half);
    for (int row = 0; row < half; ++row) {
        for (int col = 0; col < half; ++col) {
            const size_t from = size_t(2 * row) * side + size_t(2 * col);
            p.u[size_t(row) * half + col] = full.u[from];
            p.v[size_t(row) * half + col] = full.v[from];
        }
    }
    return p;
}

// One drawn frame, rows from the top.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    static Frame Of(const QImage& picture)
    {
        const QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
        Frame f;
        f.width = image.width();
        f.height = image.height();
        f.rgba.resize(size_t(4) * f.width * f.height);
        for (int row = 0; row < f.height; ++row) {
            std::copy_n(image.constScanLine(row), 4 * f.width, &f.rgba[size_t(4) * f.width * row]);
        }
        return f;
    }

    Tint At(int x, int yTop) const
    {
        if (x < 0 || yTop < 0 || x >= width || yTop >= height) {
            return Tint::Black;
        }
        const uint8_t* p = &rgba[size_t(4 * (yTop * width + x))];
        return Classify(p[0], p[1], p[2]);
    }

    // Whether `t` lies within `slack` pixels of (x, yTop).
    bool Near(Tint t, float x, float yTop, int slack) const
    {
        for (int dy = -slack; dy <= slack; ++dy) {
            for (int dx = -slack; dx <= slack; ++dx) {
                if (At(int(std::lround(x)) + dx, int(std::lround(yTop)) + dy) == t) {
                    return true;
                }
            }
        }
        return false;
    }

    // Mean column of the pixels of `t` in row yTop between x0 and x1, or -1.
    float MeanColumn(Tint t, int yTop, int x0, int x1) const
    {
        double sum = 0;
        int count = 0;
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
            if (At(x, yTop) == t) {
                sum += x;
                ++count;
            }
        }
        return count > 0 ? float(sum / count) : -1.0f;
    }

    void Save(const std::string& name) const
    {
        QImage image(rgba.data(), width, height, QImage::Format_RGBA8888);
        image.save(QString::fromStdString(std::string(VN_TEST_BINARY_DIR) + "/fisheye-" + name + ".png"));
    }
};

// Centroids of the pixels of one colour, one per scan line across the line's run.
inline std::vector<std::pair<float, float>> Centroids(const Frame& f, Tint t, int x0, int y0, int x1, int y1)
{
    double mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (f.At(x, y) == t) {
                mx += x;
                my += y;
                ++n;
            }
        }
    }
    std::vector<std::pair<float, float>> out;
    if (n == 0) {
        return out;
    }
    mx /= n;
    my /= n;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (f.At(x, y) == t) {
                sxx += (x - mx) * (x - mx);
                syy += (y - my) * (y - my);
                sxy += (x - mx) * (y - my);
            }
        }
    }
    const bool alongX = sxx >= syy;
    const int outer0 = alongX ? x0 : y0, outer1 = alongX ? x1 : y1;
    const int inner0 = alongX ? y0 : x0, inner1 = alongX ? y1 : x1;
    for (int a = outer0; a < outer1; ++a) {
        double sum = 0;
        int count = 0;
        for (int b = inner0; b < inner1; ++b) {
            if ((alongX ? f.At(a, b) : f.At(b, a)) == t) {
                sum += b;
                ++count;
            }
        }
        if (count > 0) {
            out.emplace_back(float(a), float(sum / count));
        }
    }
    return out;
}

// Root-mean-square distance of the points from their least-squares line.
inline float LineResidual(const std::vector<std::pair<float, float>>& points)
{
    double ma = 0, mb = 0;
    for (const auto& p : points) {
        ma += p.first;
        mb += p.second;
    }
    ma /= double(points.size());
    mb /= double(points.size());
    double saa = 0, sab = 0;
    for (const auto& p : points) {
        saa += (p.first - ma) * (p.first - ma);
        sab += (p.first - ma) * (p.second - mb);
    }
    const double slope = saa > 0 ? sab / saa : 0.0;
    double sum = 0;
    for (const auto& p : points) {
        const double d = (p.second - mb - slope * (p.first - ma)) / std::sqrt(1.0 + slope * slope);
        sum += d * d;
    }
    return float(std::sqrt(sum / double(points.size())));
}

} // namespace fishtest

#endif
