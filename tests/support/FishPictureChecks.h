#ifndef VN_TEST_FISH_PICTURE_CHECKS_H
#define VN_TEST_FISH_PICTURE_CHECKS_H

// What the test disc looks like after the combinations the dewarping tests draw: the same
// expectations whether the library drew into a test's own context or into a player's view.

#include <gtest/gtest.h>

#include <algorithm>

#include "FishPicture.h"

namespace fishtest {

constexpr float kPi = 3.14159265f;

// The disc as it is: every circle at its scaled radius left, right, above and below the
// centre, and no circle between them.
inline void ExpectFlatDisc(const Frame& f)
{
    const float cx = f.width / 2.0f, cy = f.height / 2.0f;
    for (const float r : kCircleRadii) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(f.Near(Tint::White, cx + r * cx, cy, 2));
        EXPECT_TRUE(f.Near(Tint::White, cx - r * cx, cy, 2));
        EXPECT_TRUE(f.Near(Tint::White, cx, cy + r * cy, 2));
        EXPECT_TRUE(f.Near(Tint::White, cx, cy - r * cy, 2));
    }
    for (const float between : {0.45f, 0.75f}) {
        EXPECT_NE(f.At(int(cx + between * cx), int(cy)), Tint::White) << "no circle at " << between;
    }
}

// The ceiling 360 panorama: each circle a row, each spoke a column, in the order of the
// spokes round the disc, the blue one on the seam.
inline void ExpectCeilingPanorama(const Frame& f)
{
    const int w = f.width, h = f.height;
    const float clear = PanoramaColumn(kPi / 4.0f, w); // between the red and the green spoke
    for (const float r : kCircleRadii) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(f.Near(Tint::White, clear, PanoramaRow(r, h), 3));
        EXPECT_TRUE(f.Near(Tint::White, PanoramaColumn(-3.0f * kPi / 4.0f, w), PanoramaRow(r, h), 3));
    }
    EXPECT_FALSE(f.Near(Tint::White, clear, PanoramaRow(0.45f, h), 3));
    const std::pair<Tint, float> spokes[] = {{Tint::Yellow, -kPi / 2.0f}, {Tint::Red, 0.0f}, {Tint::Green, kPi / 2.0f}};
    for (const float r : {0.45f, 0.75f}) {
        const int row = int(PanoramaRow(r, h));
        float previous = -1.0f;
        for (const auto& [tint, beta] : spokes) {
            const float expected = PanoramaColumn(beta, w);
            const float found = f.MeanColumn(tint, row, int(expected) - 40, int(expected) + 40);
            EXPECT_NEAR(found, expected, 3.0f) << "spoke " << beta << " in row " << row;
            EXPECT_GT(found, previous) << "colours left to right: yellow, red, green";
            previous = found;
        }
        const bool blueAtAnEdge =
            f.MeanColumn(Tint::Blue, row, 0, 4) >= 0.0f || f.MeanColumn(Tint::Blue, row, w - 4, w) >= 0.0f;
        EXPECT_TRUE(blueAtAnEdge) << "the blue spoke at 180 degrees lies on the seam";
    }
}

// The ceiling 360 panorama as far as a compressed stream of the disc keeps its thin lines:
// each circle a row, and the red spoke the middle column.
inline void ExpectCeilingPanoramaOfAStream(const Frame& f)
{
    const int w = f.width, h = f.height;
    const float clear = PanoramaColumn(kPi / 4.0f, w);
    for (const float r : kCircleRadii) {
        EXPECT_TRUE(f.Near(Tint::White, clear, PanoramaRow(r, h), 3)) << "circle " << r << " as a row";
    }
    const int row = int(PanoramaRow(0.45f, h));
    EXPECT_NEAR(f.MeanColumn(Tint::Red, row, w / 2 - 40, w / 2 + 40), PanoramaColumn(0.0f, w), 3.0f)
        << "the red spoke as a column";
}

// Four PTZ views in a square frame: each shows a spoke, straight and slanted across the view
// (not along its edge, as in the flat disc).
inline void ExpectFourStraightPtzViews(const Frame& f)
{
    const int side = f.width;
    int spokesSeen = 0;
    for (int view = 0; view < 4; ++view) {
        // View i sits in column i mod 2 and row i div 2, counted from the bottom.
        const int x0 = (view % 2) * side / 2;
        const int y0 = side / 2 - (view / 2) * side / 2;
        int inView = 0;
        for (const Tint t : kSpokes) {
            const auto centroids = Centroids(f, t, x0 + 2, y0 + 2, x0 + side / 2 - 2, y0 + side / 2 - 2);
            if (centroids.size() < 20) {
                continue;
            }
            ++inView;
            EXPECT_LT(LineResidual(centroids), 1.5f) << "view " << view << " spoke " << int(t);
            const auto [low, high] = std::minmax_element(centroids.begin(), centroids.end(),
                [](const auto& a, const auto& b) { return a.second < b.second; });
            EXPECT_GT(high->second - low->second, side / 16.0f) << "view " << view << " spoke " << int(t);
        }
        EXPECT_GE(inView, 1) << "view " << view << " shows a spoke";
        spokesSeen += inView;
    }
    EXPECT_GE(spokesSeen, 4);
}

// The ceiling double panorama: two strips, the upper one turned half way round.
inline void ExpectDoublePanorama(const Frame& f)
{
    const int w = f.width, h = f.height;
    // Rows between the circles: lower strip in the bottom half, upper strip in the top half.
    const float y = 2.0f * std::sin(1.2f * std::asin(0.966f * 0.45f)) - 1.0f;
    const int lowerRow = int(h - (y + 1.0f) / 2.0f * (h / 2));
    const int upperRow = lowerRow - h / 2;
    EXPECT_NEAR(f.MeanColumn(Tint::Red, lowerRow, 0, w), w / 2.0f, 3.0f);
    EXPECT_NEAR(f.MeanColumn(Tint::Blue, upperRow, 0, w), w / 2.0f, 3.0f);
    EXPECT_LT(f.MeanColumn(Tint::Red, upperRow, w / 4, 3 * w / 4), 0.0f) << "no red in the upper strip's middle";
}

} // namespace fishtest

#endif
