/*
 * Supplies the GLSL text that bends the fisheye picture into its views, draws outlines and markers
 * over them, and draws the flat picture. Macros paste the shared YUV conversion and the shared
 * outline body into string literals, so variants differ only in the pasted parts. Two tables then
 * pair a vertex with a fragment source under one program number, and both sources of a pair must
 * use the same varying name.
 */
#include "FishShaders.h"

namespace {

// Postion places the vertex and Map picks the texel. fVec4Para holds two placement types, the
// blend weight between them (0 shows the first, 1 the second) and a zoom-like value that fMagK
// maps from 1..4 to 0..1. With type 3, fMagK 0 gives a cylinder and 1 its unrolled flat strip.
// Type 4 skips mRotPos in place() because vMod has already been through it.
const char* const kDewarpVertex = R"(#version 150
in vec3 Map;
in vec3 Postion;
uniform mat4 mRotPos;
uniform mat4 mRotText;
uniform mat4 mRotMod;
uniform vec4 fVec4Para;
uniform float fCylindPara;
uniform float fMountMode;
out vec2 TexCoord;

vec4 place(float type, float alpha, float beta, vec3 s, float fMagK, float alphaSp, float betaSp)
{
    if (type == 0.0) {
        return mRotPos * vec4(2.0 * tan(alpha) * cos(beta), 2.0 * tan(alpha) * sin(beta), 0.0, 1.0);
    }
    if (type == 1.0) {
        return mRotPos * vec4(s.x / sqrt(1.0 - s.y * s.y), s.y, s.z, 1.0);
    }
    if (type == 2.0) {
        return mRotPos * vec4(fCylindPara * beta / 3.14, -(2.0 * sin(alpha) - 1.0), 0.0, 1.0);
    }
    if (type == 3.0) {
        return mRotPos * vec4((1.0 - fMagK) * sin(-beta - 3.14) + fMagK * beta / 3.14,
                              -(2.0 * sin(alpha) - 1.0), (1.0 - fMagK) * cos(-beta - 3.14), 1.0);
    }
    if (type == 4.0) {
        return vec4((fMagK + 1.0) * tan(alphaSp) * cos(betaSp), (fMagK + 1.0) * tan(alphaSp) * sin(betaSp),
                    cos(alphaSp), 1.0);
    }
    return mRotPos * vec4(s, 1.0);
}

void main()
{
    float alpha = Postion[0]*1.2;
    float beta = Postion[1];
    vec3 s = vec3(sin(alpha) * sin(beta), sin(alpha) * cos(beta), cos(alpha));
    vec4 vMod = mRotPos * vec4(Map.x, Map.y, Map.z - 0.259, 1.0);
    float alphaS = asin(sqrt(pow(abs(vMod[0]),2.0)/1.1  + pow(abs(vMod[1]),2.0))/1.1);
    float alphaT = atan(sqrt(vMod.x * vMod.x + vMod.y * vMod.y));
    float betaSp = atan(vMod.y, vMod.x);
    float fMagK = (fVec4Para[3] - 1.0) / 3.0;
    float alphaSp = alphaS * fMagK + alphaT * (1.0 - fMagK);
    vec4 p0 = place(fVec4Para[0], alpha, beta, s, fMagK, alphaSp, betaSp);
    vec4 p1 = place(fVec4Para[1], alpha, beta, s, fMagK, alphaSp, betaSp);
    gl_Position = p0 * (1.0 - fVec4Para[2]) + p1 * fVec4Para[2];
    vec4 vMap = mRotText * vec4(Map, 1.0);
    if (fMountMode == 0.0) {
        TexCoord = vec2((vMap[0]+1.0)/2.0,1.0 -(vMap[1]+1.0)/2.0);
    } else {
        TexCoord = vec2((vMap[0] + 1.0) / 2.0, (vMap[1] + 1.0) / 2.0);
    }
}
)";

// YUV to RGB of the host's three planes, sampled at COORD.
#define VN_FISH_YUV_FRAGMENT(COORD) \
    "#version 150\n" \
    "precision mediump float;\n" \
    "in vec2 " COORD ";\n" \
    "uniform sampler2D gSamplerY;\n" \
    "uniform sampler2D gSamplerU;\n" \
    "uniform sampler2D gSamplerV;\n" \
    "out vec4 fragColor;\n" \
    "void main()\n" \
    "{\n" \
    "    vec3 yuv = vec3(texture(gSamplerY, " COORD ").r, texture(gSamplerU, " COORD ").r - 0.5,\n" \
    "                    texture(gSamplerV, " COORD ").r - 0.5);\n" \
    "    vec3 rgb = mat3(1.0, 1.0, 1.0, 0.0, -0.39465, 2.03211, 1.13983, -0.58060, 0.0) * yuv;\n" \
    "    fragColor = vec4(rgb, 1.0);\n" \
    "}\n"

// The pasted name must match the vertex shader's output. Chroma is centred by subtracting 0.5, so
// Y = U = V = 0.5 comes out as mid grey.
const char* const kDewarpFragment = VN_FISH_YUV_FRAGMENT("TexCoord");

// The outline programs share one body; each places the outline (q) and the marker (c) its way.
#define VN_FISH_RANGE_VERTEX(OUTLINE, MARKER) \
    "#version 150\n" \
    "in vec3 Map;\n" \
    "in vec3 Postion;\n" \
    "uniform mat4 mRotPos;\n" \
    "uniform float fMount;\n" \
    "uniform float fK;\n" \
    "uniform float fRangeType;\n" \
    "void main()\n" \
    "{\n" \
    "    if (fRangeType == 0.0) {\n" \
    "        vec3 p0 = vec3(Postion.x / fK, Postion.y / fK, Postion.z);\n" \
    "        float s = sqrt(p0.x * p0.x + p0.y * p0.y);\n" \
    "        vec4 q = mRotPos * vec4(p0.x, p0.y, cos(asin(s)), 1.0);\n" \
    "        " OUTLINE "\n" \
    "    } else {\n" \
    "        vec4 c = mRotPos * vec4(0.0, 0.0, 1.0, 1.0);\n" \
    "        " MARKER "\n" \
    "    }\n" \
    "}\n"

// The marker is a quarter-size Map centred where the rotated view axis (0, 0, 1) lands.
const char* const kRangeFisheyeVertex = VN_FISH_RANGE_VERTEX(
    "gl_Position = q;",
    "gl_Position = vec4(c.x + Map.x / 4.0, c.y + Map.y / 4.0, 0.0, 1.0);");

// Recovers the angles from the rotated point and unrolls them as placement type 2 of the dewarp
// shader does, so the outline follows that panorama. The centre (alpha 0) lands at height 1 and
// the rim (alpha 90 degrees) at -1, times fMount.
const char* const kRangePanorama360Vertex = VN_FISH_RANGE_VERTEX(
    "float beta = atan(q.x, q.y); float alpha = acos(q.z);"
    " gl_Position = vec4(beta / 3.14, fMount * (1.0 - 2.0 * sin(alpha)), 0.0, 1.0);",
    "float beta = atan(c.x, c.y); float alpha = acos(c.z);"
    " gl_Position = vec4(beta / 3.14 + Map.x / 4.0, fMount * (1.0 - 2.0 * sin(alpha)) + fMount * Map.y / 4.0,"
    " 0.0, 1.0);");

// Uses the stretch of placement type 1: a rim point (0.6, 0.8) moves to x = 0.6 / 0.6 = 1, the
// edge of the view.
const char* const kRangePanorama180Vertex = VN_FISH_RANGE_VERTEX(
    "gl_Position = vec4(q.x / sqrt(1.0 - q.y * q.y), q.y, 0.0, 1.0);",
    "vec3 d = vec3(c.x, c.y, cos(asin(sqrt(c.x * c.x + c.y * c.y))));"
    " gl_Position = vec4(d.x / sqrt(1.0 - d.y * d.y) + Map.x / 4.0, d.y + Map.y / 4.0, 0.0, 1.0);");

// Here the second branch ignores the rotated axis and draws Map itself, scaled by 0.998 so that a
// line at 1 stays just inside the clip edge.
const char* const kFrameVertex = VN_FISH_RANGE_VERTEX(
    "gl_Position = q;",
    "gl_Position = vec4(Map.x * 0.998, Map.y * 0.998, 0.0, 1.0);");

const char* const kColourFragment = R"(#version 150
precision mediump float;
uniform vec4 vColor;
out vec4 fragColor;
void main()
{
    fragColor = vColor;
}
)";

// The inputs swap roles compared with the dewarp shader: Map is the position and Postion the
// texture source. Postion (-1, 1) samples (0, 0), the start of the first row.
const char* const kFlatVertex = R"(#version 150
in vec3 Map;
in vec3 Postion;
uniform mat4 mRotPos;
out vec2 vTextureCoord;
void main()
{
    gl_Position = mRotPos * vec4(Map, 1.0);
    // Picture rows run top down, so y turns over; x keeps its direction (not mirrored).
    vTextureCoord = vec2((Postion.x + 1.0) / 2.0, 1.0 - (Postion.y + 1.0) / 2.0);
}
)";

const char* const kFlatFragment = VN_FISH_YUV_FRAGMENT("vTextureCoord");

// Entries follow the order of vnFISH_PROGRAM_E, as the program number is the index.
const char* const kVertexSources[kFishBuiltPrograms] = {
    kDewarpVertex, kRangeFisheyeVertex, kRangePanorama360Vertex, kRangePanorama180Vertex, kFrameVertex, kFlatVertex};
const char* const kFragmentSources[kFishBuiltPrograms] = {
    kDewarpFragment, kColourFragment, kColourFragment, kColourFragment, kColourFragment, kFlatFragment};

} // namespace

// Answers null outside 0 to 5, which includes FISH_PROGRAM_FLAT_EXTERNAL, so a loop up to
// FISH_PROGRAM_COUNT has to expect null.
const char* fishVertexShaderSource(int program)
{
    return program >= 0 && program < kFishBuiltPrograms ? kVertexSources[program] : nullptr;
}

const char* fishFragmentShaderSource(int program)
{
    return program >= 0 && program < kFishBuiltPrograms ? kFragmentSources[program] : nullptr;
}
