#ifndef VN_FISH_SHADERS_H
#define VN_FISH_SHADERS_H

// GLSL 150 sources of the dewarping programs, indexed by vnFISH_PROGRAM_E.

enum vnFISH_PROGRAM_E {
    FISH_PROGRAM_DEWARP = 0,
    FISH_PROGRAM_RANGE_FISHEYE = 1,
    FISH_PROGRAM_RANGE_PANORAMA360 = 2,
    FISH_PROGRAM_RANGE_PANORAMA180 = 3,
    FISH_PROGRAM_FRAME = 4,
    FISH_PROGRAM_FLAT = 5,
    FISH_PROGRAM_FLAT_EXTERNAL = 6, // needs an external-image sampler: not built here
    FISH_PROGRAM_COUNT = 7
};

// The programs this platform builds (all but the external-image one).
constexpr int kFishBuiltPrograms = 6;

const char* fishVertexShaderSource(int program);
const char* fishFragmentShaderSource(int program);

#endif
