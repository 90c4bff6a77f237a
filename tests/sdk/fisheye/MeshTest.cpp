// The grids and index buffers of the display models, and the flat picture's matrix.
#include <gtest/gtest.h>

#include "FishMesh.h"
#include "FishRender.h"

#include <algorithm>

namespace {

// Checks the vertex grids, the index buffers and the flat picture's world matrix by their sizes
// and a few sample values. A grid is one float array stored row by row, and Vertex finds the first
// float of a given row and column. The index buffers number vertices in that same order, so index
// 101 is the first vertex of row 1.
const float* Vertex(const std::vector<float>& grid, int row, int column)
{
    return &grid[size_t(kFishFloatsPerVertex * (kFishGridSide * row + column))];
}

TEST(FishMeshTest, HemisphereGridRunsFromThePoleToTheRim)
{
    const std::vector<float> grid = fishModNormal();
    // 101 by 101 vertices of 6 floats of 4 bytes: 10201 * 24 = 244824.
    ASSERT_EQ(grid.size() * sizeof(float), 244824u);
    // All of row 0 lies on the pole, repeated once per column.
    for (int column = 0; column < kFishGridSide; ++column) {
        const float* v = Vertex(grid, 0, column);
        EXPECT_NEAR(v[0], 0.0f, 1e-6f);
        EXPECT_NEAR(v[1], 0.0f, 1e-6f);
        EXPECT_EQ(v[2], 1.0f);
    }
    const float* last = Vertex(grid, 100, 100);
    // Component 3 is an angle of 1.309 radians, or 75 degrees, and its cosine 0.2588 is the z in
    // component 2.
    const float expected[6] = {0.0f, -0.9999f, 0.2588f, 1.309f, 3.1416f, 0.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(last[i], expected[i], 1e-3f) << "component " << i;
    }
}

TEST(FishMeshTest, CameraDirectionGridStartsInItsCorner)
{
    const std::vector<float> grid = fishModSphereRE();
    // The last three floats are the unit vector of (-0.5, -0.5, 1), whose length is 1.2247: 0.5 /
    // 1.2247 = 0.4082.
    const float expected[6] = {-0.5f, -0.5f, 0.0f, -0.4082f, -0.4082f, 0.8165f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(grid[size_t(i)], expected[i], 1e-4f) << "component " << i;
    }
}

TEST(FishMeshTest, IndexBuffers)
{
    // The grid has 100 by 100 cells of two triangles, so 60000 indices; the last vertex is 101 *
    // 101 - 1 = 10200.
    struct Case {
        const char* what;
        std::vector<uint16_t> indices;
        size_t count;
        uint16_t largest;
    } cases[] = {
        {"grid", fishModIndexBuffer(), 60000, 10200},
        {"outline bands", fishModIndexBufferRange(), 9600, 10200},
        {"line loop", fishModIndexBufferRect(), 4, 3},
        {"two triangles", fishModIndexBufferORG(), 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.indices.size(), c.count);
        EXPECT_EQ(*std::max_element(c.indices.begin(), c.indices.end()), c.largest);
    }
    const std::vector<uint16_t> grid = fishModIndexBuffer();
    const std::vector<uint16_t> first = {0, 101, 102, 0, 102, 1};
    EXPECT_TRUE(std::equal(first.begin(), first.end(), grid.begin()));
    // The thickness-2 band (second group) starts between rows 0 and 2.
    const std::vector<uint16_t> bands = fishModIndexBufferRange();
    // The second index of the group is 202 = 2 * 101, which is row 2, column 0.
    EXPECT_EQ(bands[kFishRangeGroupIndices + 1], 202);
}

TEST(FishMeshTest, FlatPictureMovesByTheLastViewsShiftAndZoom)
{
    vnFISHEYE_ATTR_S attr{};
    attr.viewCount = 1;
    attr.views[0].zoom = 2.0f;
    attr.views[0].pan = 100.0f;
    attr.views[0].tilt = 50.0f;
    vnEGL_INFO_S egl{};
    egl.width = 1000;
    egl.height = 800;
    const Matrix4f m = fishFlatWorld(attr, egl);
    EXPECT_EQ(m.m[0][0], 2.0f);
    EXPECT_EQ(m.m[1][1], 2.0f);
    EXPECT_EQ(m.m[2][2], 2.0f);
    // Shifts are divided by the window size and not multiplied by the zoom: 100 / 1000 = 0.1. Tilt
    // changes sign, so 50 / 800 gives -0.0625.
    EXPECT_FLOAT_EQ(m.m[0][3], 0.1f);
    EXPECT_FLOAT_EQ(m.m[1][3], -0.0625f);
    EXPECT_EQ(m.m[2][3], 0.0f);
}

} // namespace
