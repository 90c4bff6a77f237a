#pragma once

// Pixel probes of the attendance delegate tests: how many pixels of a region of a grabbed
// view come near a colour the pictures are drawn in.

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdlib>

namespace attview {

// Within this much per channel a pixel counts as the colour (smoothing of scaled pictures).
constexpr int kColourTolerance = 40;

inline bool Near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= kColourTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kColourTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kColourTolerance;
}

inline int CountNear(const QImage& shot, const QRect& region, const QColor& colour)
{
    int count = 0;
    const QRect inside = region & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            count += Near(shot.pixel(x, y), colour) ? 1 : 0;
        }
    }
    return count;
}

// Whether the pixel at `at` and its four neighbours all come near the colour.
inline bool SpotIs(const QImage& shot, const QPoint& at, const QColor& colour)
{
    return CountNear(shot, QRect(at - QPoint(1, 1), QSize(3, 3)), colour) == 9;
}

}  // namespace attview
