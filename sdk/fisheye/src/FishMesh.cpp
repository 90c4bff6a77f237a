/*
 * Builds the vertex and index data of the display models in memory and uploads it as GL buffers.
 * The grid builders emit 101 rows of 101 vertices, and the grid and band index builders rely on
 * that numbering: vertex (r, c) is number 101 * r + c, so both sides must change together.
 * VN_FISHMODE_SET picks the builders for one model value and needs a current GL context.
 */
#include "FishMesh.h"

#include "FishParam.h"
#include "VNGLCommon.h"

#include <GL/glcorearb.h>

#include <cmath>

namespace {

constexpr double kRimStretch = 0.966; // stretches the 75-degree rim to radius 1
// Widths in grid cells. Their order fixes where each band starts in the index buffer, and
// FishRender.cpp addresses the bands by byte offset.
constexpr int kRangeThickness[4] = {1, 2, 6, 8};

void Push(std::vector<float>& out, float mx, float my, float mz, float px, float py, float pz)
{
    out.insert(out.end(), {mx, my, mz, px, py, pz});
}

template <typename T>
unsigned Upload(unsigned target, const std::vector<T>& data)
{
    // The size is in bytes: the 10201 vertices of a grid take 10201 * 6 * 4 = 244824.
    return VN_COMMON_CreateBuffer(target, long(data.size() * sizeof(T)), data.data());
}

} // namespace

std::vector<float> fishModNormal()
{
    std::vector<float> out;
    out.reserve(kFishGridSide * kFishGridSide * kFishFloatsPerVertex);
    for (int i = 0; i < kFishGridSide; ++i) {
        // The angle from the axis grows with the row from 0 to 75 degrees (90 * 5 / 6), so row 50
        // lies at 37.5. Columns run once round from -π to π; the first and the last coincide and
        // close the seam.
        const float alpha = float(i) / 100.0f * kFishPi * 0.5f * 5.0f / 6.0f;
        for (int j = 0; j < kFishGridSide; ++j) {
            const float beta = float(j - 50) * 2.0f / 100.0f * kFishPi;
            const float sa = std::sin(alpha);
            Push(out, float(std::sin(beta) * sa / kRimStretch), float(std::cos(beta) * sa / kRimStretch),
                 std::cos(alpha), alpha, beta, 0.0f);
        }
    }
    return out;
}

std::vector<float> fishModSphereRE()
{
    std::vector<float> out;
    out.reserve(kFishGridSide * kFishGridSide * kFishFloatsPerVertex);
    for (int i = 0; i < kFishGridSide; ++i) {
        const float a = float(i - 50) * 2.0f / 100.0f * 0.5f;
        for (int j = 0; j < kFishGridSide; ++j) {
            const float b = float(j - 50) * 2.0f / 100.0f * 0.5f;
            // The direction is (a, b, 1) scaled to length 1, while `Map` holds the grid point as
            // (b, a). Both values run from -0.5 to 0.5, so the middle of an edge lies atan(0.5),
            // about 26.6 degrees, off the axis.
            const float theta = std::atan2(std::sqrt(b * b + a * a), 1.0f);
            const float phi = std::atan2(b, a);
            Push(out, b, a, 0.0f, std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta),
                 std::cos(theta));
        }
    }
    return out;
}

std::vector<float> fishModRectRE()
{
    std::vector<float> out;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        Push(out, c[0], c[1], 0.0f, c[0], c[1], 0.0f);
    }
    return out;
}

std::vector<uint16_t> fishModIndexBuffer()
{
    std::vector<uint16_t> out;
    out.reserve(kFishGridIndices);
    // Rows are emitted in order, 600 indices each, so drawing just the first 59400 leaves out the
    // outermost ring. The highest index is 10200, which fits 16 bits.
    for (int r = 0; r < 100; ++r) {
        for (int c = 0; c < 100; ++c) {
            const int v = kFishGridSide * r + c;
            out.insert(out.end(), {uint16_t(v), uint16_t(v + 101), uint16_t(v + 102),
                                   uint16_t(v), uint16_t(v + 102), uint16_t(v + 1)});
        }
    }
    return out;
}

std::vector<uint16_t> fishModIndexBufferRange()
{
    std::vector<uint16_t> out;
    out.reserve(4 * kFishRangeGroupIndices);
    // The corners turn the same way as those of a grid cell, so face culling treats bands and
    // cells alike.
    auto quad = [&out](int a, int b, int c, int d) {
        out.insert(out.end(), {uint16_t(a), uint16_t(b), uint16_t(c), uint16_t(a), uint16_t(c), uint16_t(d)});
    };
    // Each thickness adds four sides of 100 quads, 4 * 100 * 6 = 2400 indices. With t = 2 the
    // first side spans rows 0 to 2 and the second rows 98 to 100; the other two do the same with
    // columns.
    for (const int t : kRangeThickness) {
        for (int j = 0; j < 100; ++j) {
            quad(j, 101 * t + j, 101 * t + j + 1, j + 1);
        }
        for (int j = 0; j < 100; ++j) {
            const int u = 101 * (100 - t) + j;
            quad(u, 10100 + j, 10101 + j, u + 1);
        }
        for (int r = 0; r < 100; ++r) {
            quad(101 * r, 101 * (r + 1), 101 * (r + 1) + t, 101 * r + t);
        }
        for (int r = 0; r < 100; ++r) {
            const int w = 101 * r + 100 - t;
            quad(w, w + 101, 101 * (r + 1) + 100, 101 * r + 100);
        }
    }
    return out;
}

std::vector<uint16_t> fishModIndexBufferRect()
{
    return {0, 1, 2, 3};
}

std::vector<uint16_t> fishModIndexBufferORG()
{
    return {0, 1, 2, 2, 3, 0};
}

void VN_FISHMODE_SET(vnFISHEYE_MODEL_E model, unsigned& vertexBuffer, unsigned& indexBuffer,
                     vnFISH_INTRIC_PARA_S*)
{
    switch (model) {
    case FISH_MODEL_PTZ:
    case FISH_MODEL_PANORAMA180:
    case FISH_MODEL_PANORAMA360:
    case FISH_MODEL_CYLINDER:
    case FISH_MODEL_VR:
        // The vertex slot is left as it was: VN_FISH_Render draws these views with the vertices of
        // FISH_MODEL_FISHEYE.
        indexBuffer = Upload(GL_ELEMENT_ARRAY_BUFFER, fishModIndexBuffer());
        break;
    case FISH_MODEL_FISHEYE:
        vertexBuffer = Upload(GL_ARRAY_BUFFER, fishModNormal());
        indexBuffer = Upload(GL_ELEMENT_ARRAY_BUFFER, fishModIndexBuffer());
        break;
    case FISH_MODEL_RANGE:
        vertexBuffer = Upload(GL_ARRAY_BUFFER, fishModSphereRE());
        indexBuffer = Upload(GL_ELEMENT_ARRAY_BUFFER, fishModIndexBufferRange());
        break;
    case FISH_MODEL_FRAME:
        vertexBuffer = Upload(GL_ARRAY_BUFFER, fishModRectRE());
        indexBuffer = Upload(GL_ELEMENT_ARRAY_BUFFER, fishModIndexBufferRect());
        break;
    case FISH_MODEL_FLAT:
    case FISH_MODEL_FLAT2:
        vertexBuffer = Upload(GL_ARRAY_BUFFER, fishModRectRE());
        indexBuffer = Upload(GL_ELEMENT_ARRAY_BUFFER, fishModIndexBufferORG());
        break;
    default:
        break;
    }
}
