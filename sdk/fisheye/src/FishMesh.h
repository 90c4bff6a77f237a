#ifndef VN_FISH_MESH_H
#define VN_FISH_MESH_H

// Vertex and index data of the display models. Every vertex is six floats: `Map` (x, y, z)
// then `Postion` (x, y, z); indices are 16-bit.

#include "VNFishEye.h"

#include <cstdint>
#include <vector>

constexpr int kFishGridSide = 101;
constexpr int kFishGridIndices = 60000;
constexpr int kFishGridIndicesInner = 59400; // without the outermost ring
constexpr int kFishRangeGroupIndices = 2400;
constexpr int kFishFloatsPerVertex = 6;

std::vector<float> fishModNormal();    // hemisphere grid, model 5
std::vector<float> fishModSphereRE();  // camera-direction grid, model 6
std::vector<float> fishModRectRE();    // square, models 7, 9, 10
std::vector<uint16_t> fishModIndexBuffer();      // two triangles per grid cell
std::vector<uint16_t> fishModIndexBufferRange(); // outline bands of thickness 1, 2, 6, 8
std::vector<uint16_t> fishModIndexBufferRect();  // line loop
std::vector<uint16_t> fishModIndexBufferORG();   // two triangles

// Builds and uploads the buffers of one model value into the two slots (0 when it has none)
// in the current context; `para` is not used.
void VN_FISHMODE_SET(vnFISHEYE_MODEL_E model, unsigned& vertexBuffer, unsigned& indexBuffer,
                     vnFISH_INTRIC_PARA_S* para);

#endif
