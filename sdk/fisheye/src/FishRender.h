#ifndef VN_FISH_RENDER_H
#define VN_FISH_RENDER_H

// Programs, meshes and the drawing of one frame, in the context current on the caller.

#include "FishShaders.h"
#include "GlApi.h"
#include "Pipeline.h"
#include "VNFishEye.h"

#include <cstdint>

struct FishProgramLocations {
    GLint map = -1;
    GLint postion = -1;
    GLint mRotPos = -1;
    GLint mRotText = -1;
    GLint fVec4Para = -1;
    GLint fCylindPara = -1;
    GLint fMountMode = -1;
    GLint vColor = -1;
    GLint fMount = -1;
    GLint fK = -1;
    GLint fRangeType = -1;
    GLint samplers[3] = {-1, -1, -1};
};

// The graphics objects of one handle; built by VN_GL_Build and deleted by VN_GL_Release.
struct vnFISH_SAHDER_S {
    unsigned programs[FISH_PROGRAM_COUNT] = {};
    FishProgramLocations locations[FISH_PROGRAM_COUNT];
    unsigned textures[3] = {};
    unsigned vertexBuffers[FISH_MODEL_COUNT] = {};
    unsigned indexBuffers[FISH_MODEL_COUNT] = {};
    unsigned shaders[2 * FISH_PROGRAM_COUNT] = {};
    unsigned vertexArray = 0; // the library's own, bound around its draws
    bool built = false;
};

// Draws with the library's vertex array and puts the host's program, vertex array, active
// texture unit, array buffer and culling back when it goes.
class FishGlStateGuard {
public:
    FishGlStateGuard(const GlApi& gl, unsigned vertexArray);
    ~FishGlStateGuard();
    FishGlStateGuard(const FishGlStateGuard&) = delete;
    FishGlStateGuard& operator=(const FishGlStateGuard&) = delete;

private:
    const GlApi& m_gl;
    GLint m_program = 0;
    GLint m_vertexArray = 0;
    GLint m_activeTexture = GL_TEXTURE0;
    GLint m_arrayBuffer = 0;
    GLint m_cull = 0;
};

void VN_GL_Build(const GlApi& gl, vnFISH_SAHDER_S* set, vnFISH_INTRIC_PARA_S* para);
void VN_GL_Release(const GlApi& gl, vnFISH_SAHDER_S* set);

// Fills `pipeline` and `textureMatrix` for one view: `view` holds its pan, tilt and zoom (written
// back while a morph runs), `dynamic` the morph fields. Answers whether back faces are culled.
bool VN_FISH_ROTMATRIX(Pipeline& pipeline, Matrix4f& textureMatrix, vnFISHEYE_VIEW_S& view,
                       vnFISHEYE_ATTR_S& dynamic, vnFISHEYE_MOUNT_MODE_E mount, float angle);
// Fills `pipeline` for the outline of a PTZ view drawn by `program` (1 to 4).
void VN_FISH_ROTMATRIX_RANGE(Pipeline& pipeline, const vnFISHEYE_VIEW_S& view, vnFISHEYE_MOUNT_MODE_E mount,
                             int program);
// World matrix of the flat picture of a plain combination.
Matrix4f fishFlatWorld(const vnFISHEYE_ATTR_S& attr, const vnEGL_INFO_S& egl);

// Draws a non-plain combination; `nowSeconds` hides the outlines ten seconds after the last
// gesture.
void VN_FISH_Render(const GlApi& gl, vnFISH_SAHDER_S* set, const vnEGL_INFO_S& egl, vnFISHEYE_ATTR_S& attr,
                    const vnFISHEYE_INITANGLE_S& initAngle, int64_t nowSeconds);
// Draws a plain combination flat; `logLocations` writes the attribute locations.
void VN_FISH_Flip(const GlApi& gl, vnFISH_SAHDER_S* set, const vnEGL_INFO_S& egl, const vnFISHEYE_ATTR_S& attr,
                  bool logLocations);

#endif
