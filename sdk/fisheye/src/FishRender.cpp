/*
 * Draws one frame of a view combination with OpenGL from the host's Y, U and V textures.
 * VN_GL_Build fills a set with programs, buffers and locations, VN_FISH_Render or VN_FISH_Flip
 * draws with it, and VN_GL_Release empties it. VN_FISH_Render sends its views through
 * VN_FISH_ROTMATRIX, which turns pan, tilt and zoom into matrices, and then lays the outlines of
 * the PTZ views on top. It also writes to the attribute record, which carries morph progress and
 * outline visibility from frame to frame. Drawing relies on the set's vertex array being bound,
 * which FishGlStateGuard does.
 */
#include "FishRender.h"

#include "FishMesh.h"
#include "VNGLCommon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Indexed by view, so the frame around the active view and its outline on the big view share one
// colour.
constexpr float kOutlineColours[FISH_VIEW_MAX][4] = {
    {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1},
    {0, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 1, 0, 1}, {0.5f, 0, 1, 1},
};
// Added once per view processed while a morph runs, so a combination with a single view needs
// about fifty frames.
constexpr float kMorphStep = 0.02f;
constexpr int64_t kOutlineShowSeconds = 10;
constexpr int kVertexStride = kFishFloatsPerVertex * int(sizeof(float));
// Byte offsets of the outline bands of thickness 1, 2, 6 and 8.
constexpr uintptr_t kBandThin = 0;
// One band holds 2400 indices of 2 bytes, so each starts 4800 bytes after the one before. A change
// to the band layout in FishMesh.cpp has to be repeated here.
constexpr uintptr_t kBandActive = 4800;
constexpr uintptr_t kMarkerThin = 9600;
constexpr uintptr_t kMarkerActive = 14400;
constexpr float kMaxPixels = 1.0e6f;

// A pixel value of the viewport: truncated, and kept where an int holds it.
GLint Pixels(float value)
{
    // Converting a float that an int cannot hold is undefined in C++. NaN and the infinities
    // therefore become 0, and large values stop at a million either side.
    if (!std::isfinite(value)) {
        return 0;
    }
    return GLint(std::max(-kMaxPixels, std::min(kMaxPixels, value)));
}

float Blend(float t, float to, float from)
{
    // The target comes before the start in the argument list: Blend(0.25, 10, 2) gives 2.5 + 1.5 =
    // 4.
    return t * to + (1.0f - t) * from;
}

void SetBox(Pipeline& p, float left, float right, float bottom, float top, float zNear, float zFar)
{
    p.ortho = {left, right, bottom, top, zNear, zFar};
}

void StartPipeline(Pipeline& p)
{
    // Sets position and camera only; rotation and scale are up to the caller.
    p.position = Vector3f(0, 0, 0);
    p.cameraPos = Vector3f(0, 0, 1);
    p.cameraTarget = Vector3f(0, 0, 1);
    p.cameraUp = Vector3f(0, 1, 0);
}

void UploadMatrix(const GlApi& gl, GLint location, Matrix4f m)
{
    // The transpose flag stays GL_FALSE because the values are already handed over in column-major
    // order.
    gl.UniformMatrix4fv(location, 1, GL_FALSE, m.ToColumnMajor());
}

void BindMesh(const GlApi& gl, const vnFISH_SAHDER_S* set, const FishProgramLocations& loc, int model)
{
    // The attribute pointers below refer to whatever is bound to GL_ARRAY_BUFFER when they are
    // set, so the buffers must be bound first. All meshes share one vertex array, which is why
    // this is repeated before a different mesh is drawn.
    gl.BindBuffer(GL_ARRAY_BUFFER, set->vertexBuffers[model]);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, set->indexBuffers[model]);
    // GL reports -1 for an attribute that the linked program does not use; as an unsigned index
    // that would be invalid.
    if (loc.map >= 0) {
        gl.EnableVertexAttribArray(GLuint(loc.map));
        gl.VertexAttribPointer(GLuint(loc.map), 3, GL_FLOAT, GL_FALSE, kVertexStride, nullptr);
    }
    if (loc.postion >= 0) {
        gl.EnableVertexAttribArray(GLuint(loc.postion));
        // `Postion` follows the three floats of `Map`, 12 bytes into the 24-byte vertex.
        gl.VertexAttribPointer(GLuint(loc.postion), 3, GL_FLOAT, GL_FALSE, kVertexStride,
                               reinterpret_cast<const void*>(uintptr_t(3 * sizeof(float))));
    }
}

// The host's Y, U and V textures are on units 0, 1 and 2.
void SetSamplers(const GlApi& gl, const FishProgramLocations& loc)
{
    // Uniform calls act on the program in use, so the caller has to select the program of `loc`
    // beforehand.
    for (int unit = 0; unit < 3; ++unit) {
        gl.Uniform1i(loc.samplers[unit], unit);
    }
}

void ViewportOf(const GlApi& gl, const vnEGL_INFO_S& egl, const vnFISHEYE_VIEW_S& v)
{
    // Scales the fractions of the view to pixels and moves them by the origin of the render area:
    // rectY 0.34 on a height of 900 starts 306 pixels above egl.y.
    const float w = float(egl.width);
    const float h = float(egl.height);
    gl.Viewport(Pixels(float(egl.x) + v.rectX * w), Pixels(float(egl.y) + v.rectY * h), Pixels(v.rectW * w),
                Pixels(v.rectH * h));
}

void DrawTriangles(const GlApi& gl, int count, uintptr_t offset = 0)
{
    // With an element buffer bound, GL reads the pointer argument as a byte offset into that
    // buffer.
    gl.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
}

int MaximisedView(const vnFISHEYE_ATTR_S& attr, int count)
{
    // The first marked view wins; -1 tells the callers that the normal layout applies.
    for (int i = 0; i < count; ++i) {
        if (attr.views[i].maximised != 0) {
            return i;
        }
    }
    return -1;
}

void DrawInitAngleView(const GlApi& gl, vnFISH_SAHDER_S* set, const vnEGL_INFO_S& egl,
                       const vnFISHEYE_INITANGLE_S& initAngle)
{
    const FishProgramLocations& loc = set->locations[FISH_PROGRAM_DEWARP];
    // VN_FISH_ROTMATRIX takes model and box from a record's morph ends, so a temporary record is
    // filled with one plain fisheye view at both ends. The handle's own views stay untouched.
    vnFISHEYE_ATTR_S dynamic{};
    vnFISHEYE_VIEW_S& view = dynamic.morphFrom;
    view.model = FISH_MODEL_FISHEYE;
    view.zoom = 1.0f;
    view.worldRotX = 180.0f;
    view.orthoLeft = view.orthoBottom = -1.0f;
    view.orthoRight = view.orthoTop = 1.0f;
    view.orthoNear = -10.0f;
    view.orthoFar = 100.0f;
    dynamic.morphTo = view;
    Pipeline pipeline;
    Matrix4f texture;
    // A type outside the known mountings falls back to the ceiling. With the ceiling and desktop
    // mountings the angle has no effect on this view, since VN_FISH_ROTMATRIX uses pan in its
    // place.
    const vnFISHEYE_MOUNT_MODE_E mount =
        initAngle.type >= FISH_MOUNT_CEIL && initAngle.type < FISH_MOUNT_INVALID ? initAngle.type : FISH_MOUNT_CEIL;
    VN_FISH_ROTMATRIX(pipeline, texture, view, dynamic, mount, initAngle.angle);
    gl.Uniform4f(loc.fVec4Para, FISH_MODEL_FISHEYE, FISH_MODEL_FISHEYE, 0.0f, 1.0f);
    gl.Uniform1f(loc.fCylindPara, 1.0f);
    gl.Uniform1f(loc.fMountMode, 1.0f);
    SetSamplers(gl, loc);
    BindMesh(gl, set, loc, FISH_MODEL_FISHEYE);
    UploadMatrix(gl, loc.mRotPos, pipeline.GetWVOrthoPTrans());
    UploadMatrix(gl, loc.mRotText, texture);
    // The rectangle is measured from the top of the render area.
    gl.Viewport(Pixels(float(egl.x) + initAngle.x),
                Pixels(float(egl.y) + float(egl.height) - initAngle.y - initAngle.h), Pixels(initAngle.w),
                Pixels(initAngle.h));
    DrawTriangles(gl, kFishGridIndicesInner);
    gl.Flush();
}

} // namespace

FishGlStateGuard::FishGlStateGuard(const GlApi& gl, unsigned vertexArray) : m_gl(gl)
{
    // The old bindings must be read before the set's vertex array replaces them. Viewport, clear
    // colour and cull mode are not among the saved values.
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &m_program);
    gl.GetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_vertexArray);
    gl.GetIntegerv(GL_ACTIVE_TEXTURE, &m_activeTexture);
    gl.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
    gl.GetIntegerv(GL_CULL_FACE, &m_cull);
    gl.BindVertexArray(vertexArray);
}

FishGlStateGuard::~FishGlStateGuard()
{
    if (m_cull != 0) {
        m_gl.Enable(GL_CULL_FACE);
    } else {
        m_gl.Disable(GL_CULL_FACE);
    }
    // The element buffer needs no line of its own, since its binding belongs to the vertex array
    // restored next.
    m_gl.BindBuffer(GL_ARRAY_BUFFER, GLuint(m_arrayBuffer));
    m_gl.BindVertexArray(GLuint(m_vertexArray));
    m_gl.ActiveTexture(GLenum(m_activeTexture));
    m_gl.UseProgram(GLuint(m_program));
}

void VN_GL_Build(const GlApi& gl, vnFISH_SAHDER_S* set, vnFISH_INTRIC_PARA_S* para)
{
    gl.GenVertexArrays(1, &set->vertexArray);
    // With its own vertex array bound, the set's element buffer bindings stay out of the host's
    // vertex array. The guard also puts the active texture unit back after the loop over the
    // units.
    FishGlStateGuard guard(gl, set->vertexArray);
    // Vertex shaders first, then fragment shaders, in the programs' traditional order.
    constexpr int kOrder[kFishBuiltPrograms] = {0, 2, 1, 3, 4, 5};
    for (const int p : kOrder) {
        // Vertex shaders fill the first FISH_PROGRAM_COUNT slots and fragment shaders the same
        // positions in the second half, so program p links slots p and FISH_PROGRAM_COUNT + p.
        set->shaders[p] = VN_COMMON_CreateShader(fishVertexShaderSource(p), GL_VERTEX_SHADER);
    }
    for (const int p : kOrder) {
        set->shaders[FISH_PROGRAM_COUNT + p] = VN_COMMON_CreateShader(fishFragmentShaderSource(p), GL_FRAGMENT_SHADER);
    }
    for (int p = 0; p < kFishBuiltPrograms; ++p) {
        set->programs[p] = VN_COMMON_CreateProgram(set->shaders[p], set->shaders[FISH_PROGRAM_COUNT + p]);
    }
    // Three textures of its own that nothing draws with; the host's bindings on units 0 to 2
    // are put back, since the host samples them there.
    for (int unit = 0; unit < 3; ++unit) {
        GLint bound = 0;
        gl.ActiveTexture(GL_TEXTURE0 + GLenum(unit));
        // The 2D binding belongs to the active unit, so the unit is selected before the query.
        gl.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        set->textures[unit] = VN_COMMON_CreateTexture(GL_TEXTURE0 + unit, GL_TEXTURE_2D, GL_CLAMP_TO_EDGE, GL_LINEAR);
        gl.BindTexture(GL_TEXTURE_2D, GLuint(bound));
    }
    static const char* const kSamplers[3] = {"gSamplerY", "gSamplerU", "gSamplerV"};
    for (int p = 0; p < kFishBuiltPrograms; ++p) {
        const GLuint program = set->programs[p];
        FishProgramLocations& loc = set->locations[p];
        // Without a program there is nothing to query, so the locations keep their initial values.
        if (program == 0) {
            continue;
        }
        loc.map = gl.GetAttribLocation(program, "Map");
        loc.postion = gl.GetAttribLocation(program, "Postion");
        loc.mRotPos = gl.GetUniformLocation(program, "mRotPos");
        // Only the uniforms that this kind of program is drawn with are looked up: matrices and
        // view parameters for the dewarp program, colour and range values for the outline
        // programs.
        if (p == FISH_PROGRAM_DEWARP) {
            loc.mRotText = gl.GetUniformLocation(program, "mRotText");
            loc.fVec4Para = gl.GetUniformLocation(program, "fVec4Para");
            loc.fCylindPara = gl.GetUniformLocation(program, "fCylindPara");
            loc.fMountMode = gl.GetUniformLocation(program, "fMountMode");
        } else if (p != FISH_PROGRAM_FLAT) {
            loc.vColor = gl.GetUniformLocation(program, "vColor");
            loc.fMount = gl.GetUniformLocation(program, "fMount");
            loc.fK = gl.GetUniformLocation(program, "fK");
            loc.fRangeType = gl.GetUniformLocation(program, "fRangeType");
        }
        if (p == FISH_PROGRAM_DEWARP || p == FISH_PROGRAM_FLAT) {
            for (int s = 0; s < 3; ++s) {
                loc.samplers[s] = gl.GetUniformLocation(program, kSamplers[s]);
            }
        }
    }
    // Runs for all model values; one without a mesh leaves its two slots unchanged.
    for (int model = 0; model < FISH_MODEL_COUNT; ++model) {
        VN_FISHMODE_SET(model, set->vertexBuffers[model], set->indexBuffers[model], para);
    }
    set->built = true;
}

void VN_GL_Release(const GlApi& gl, vnFISH_SAHDER_S* set)
{
    for (int model = 0; model < FISH_MODEL_COUNT; ++model) {
        VN_COMMON_DestroyBuffer(set->vertexBuffers[model]);
        VN_COMMON_DestroyBuffer(set->indexBuffers[model]);
    }
    for (const unsigned texture : set->textures) {
        VN_COMMON_DestroyTexture(texture);
    }
    for (const unsigned shader : set->shaders) {
        VN_COMMON_DestroyShader(shader);
    }
    for (const unsigned program : set->programs) {
        VN_COMMON_DestroyProgram(program);
    }
    // Vertex arrays are not shared between contexts, so the context of VN_GL_Build has to be
    // current. The reset that follows forgets the deleted names, and VN_GL_Build must run again
    // before the next drawing.
    if (set->vertexArray != 0) {
        gl.DeleteVertexArrays(1, &set->vertexArray);
    }
    *set = vnFISH_SAHDER_S();
    std::printf("GL Release End!\n");
    std::fflush(stdout);
}

bool VN_FISH_ROTMATRIX(Pipeline& pipeline, Matrix4f& textureMatrix, vnFISHEYE_VIEW_S& view,
                       vnFISHEYE_ATTR_S& dynamic, vnFISHEYE_MOUNT_MODE_E mount, float angle)
{
    // Fills the pipeline and the texture matrix for one view and returns whether back faces are to
    // be culled. The caller must have set morphFrom and morphTo, because start box and model come
    // from there and not from `view`. During a morph the blended pan, tilt and zoom are written
    // back into `view`.
    StartPipeline(pipeline);
    const vnFISHEYE_VIEW_S& from = dynamic.morphFrom;
    const vnFISHEYE_VIEW_S& to = dynamic.morphTo;
    float w = from.worldRotX;
    SetBox(pipeline, from.orthoLeft, from.orthoRight, from.orthoBottom, from.orthoTop, from.orthoNear, from.orthoFar);
    if (dynamic.morphActive != 0) {
        const float t = dynamic.morphProgress;
        view.pan = Blend(t, to.pan, from.pan);
        view.tilt = Blend(t, to.tilt, from.tilt);
        view.zoom = Blend(t, to.zoom, from.zoom);
        SetBox(pipeline, Blend(t, to.orthoLeft, from.orthoLeft), Blend(t, to.orthoRight, from.orthoRight),
               Blend(t, to.orthoBottom, from.orthoBottom), Blend(t, to.orthoTop, from.orthoTop), -10.0f, 100.0f);
        w = Blend(t, to.worldRotX, from.worldRotX);
    }
    // The starting model decides the kind of rotation for the whole morph; the target model
    // reaches the shader separately.
    const int32_t model = from.model;
    if (model < FISH_MODEL_PTZ || model > FISH_MODEL_FISHEYE) {
        // The texture matrix has not been touched at this point, so the caller's initial value
        // stays in force.
        return false;
    }
    const float pan = view.pan;
    const float tilt = view.tilt;
    float scale = 1.0f;
    bool cull = false;
    switch (model) {
    case FISH_MODEL_PANORAMA360:
        pipeline.rotation = Vector3f(w, 0, 0);
        textureMatrix.InitRotateTransform(0, tilt, -pan);
        break;
    case FISH_MODEL_CYLINDER:
        if (dynamic.morphActive == 0) {
            // The tilt (-40 to 0) blends the cylinder towards its flat panorama.
            const float t = tilt / -40.0f;
            // At tilt -20, t is 0.5: the zoom becomes 2.5, orthoLeft goes from -1.5 to -1.25 and a
            // ceiling rotation from 210 to 195. The progress is stored because VN_FISH_Render
            // passes it on to the shader. During a real morph the values are already blended
            // above.
            dynamic.morphProgress = t;
            view.zoom = 1.0f - 3.0f * tilt / 40.0f;
            SetBox(pipeline, Blend(t, to.orthoLeft, from.orthoLeft), Blend(t, to.orthoRight, from.orthoRight),
                   Blend(t, to.orthoBottom, from.orthoBottom), Blend(t, to.orthoTop, from.orthoTop),
                   Blend(t, to.orthoNear, from.orthoNear), Blend(t, to.orthoFar, from.orthoFar));
            w = Blend(t, to.worldRotX, from.worldRotX);
        }
        pipeline.rotation = Vector3f(w, 0, 0);
        textureMatrix.InitRotateTransform(0, 0, pan);
        break;
    case FISH_MODEL_VR:
        switch (mount) {
        case FISH_MOUNT_CEIL:
            pipeline.rotation = Vector3f(w - tilt, 0, 0);
            textureMatrix.InitRotateTransform(180, 0, -pan);
            break;
        case FISH_MOUNT_DESKTOP:
            pipeline.rotation = Vector3f(w - tilt, 0, 0);
            textureMatrix.InitRotateTransform(0, 0, pan);
            break;
        case FISH_MOUNT_WALL:
            pipeline.rotation = Vector3f(w - tilt, pan, 0);
            textureMatrix.InitRotateTransform(0, 0, angle);
            break;
        default:
            pipeline.rotation = Vector3f(w - tilt, pan, 0);
            // On the remaining mountings half the pan is taken off the roll: angle 0 with pan 40
            // rolls by -20.
            textureMatrix.InitRotateTransform(0, 0, angle - 0.5f * pan);
            break;
        }
        // Culling is limited to the upright mountings and stays off while morphFlag is 1.
        cull = (mount == FISH_MOUNT_CEIL || mount == FISH_MOUNT_DESKTOP) && dynamic.morphFlag != 1;
        break;
    default: // PTZ, 180 panorama, fisheye
        // Only these models put the zoom into the matrix. For the others the scale stays 1 and the
        // zoom reaches the shader through fVec4Para alone.
        scale = view.zoom;
        if (mount == FISH_MOUNT_CEIL || mount == FISH_MOUNT_DESKTOP) {
            pipeline.rotation = Vector3f(w, 0, 0);
            textureMatrix.InitRotateTransform(0, tilt, pan);
        } else if (model != FISH_MODEL_PTZ) {
            // Panorama and fisheye views keep a fixed half turn here and ignore pan; w, blended or
            // not, is not used.
            pipeline.rotation = Vector3f(180, 0, 0);
            textureMatrix.InitRotateTransform(0, tilt, angle);
        } else if (mount == FISH_MOUNT_WALL) {
            pipeline.rotation = Vector3f(0, 0, 0);
            textureMatrix.InitRotateTransform(pan, tilt, angle - 90.0f);
        } else {
            pipeline.rotation = Vector3f(0, 0, 0);
            textureMatrix.InitRotateTransform(pan, tilt, angle - 90.0f - 0.5f * pan);
        }
        break;
    }
    pipeline.scale = Vector3f(scale, scale, scale);
    pipeline.GetWVOrthoPTrans();
    return cull;
}

void VN_FISH_ROTMATRIX_RANGE(Pipeline& pipeline, const vnFISHEYE_VIEW_S& view, vnFISHEYE_MOUNT_MODE_E mount,
                             int program)
{
    // Places the outline of one PTZ view on the big view by turning the camera-direction grid with
    // that view's pan and tilt. The order and signs of the angles depend on the big view's program
    // and the mounting.
    StartPipeline(pipeline);
    const float pan = view.pan;
    const float tilt = view.tilt;
    switch (program) {
    case FISH_PROGRAM_RANGE_PANORAMA360:
        // Mountings other than the ceiling turn the outline by 180 degrees about x and add 180 to
        // the pan, so pan 30 becomes 210.
        pipeline.rotation = mount == FISH_MOUNT_CEIL ? Vector3f(0, tilt, pan) : Vector3f(180, tilt, pan + 180);
        break;
    case FISH_PROGRAM_RANGE_FISHEYE:
    case FISH_PROGRAM_FRAME:
        if (mount == FISH_MOUNT_CEIL) {
            pipeline.rotation = Vector3f(0, tilt, pan);
        } else if (mount == FISH_MOUNT_DESKTOP) {
            pipeline.rotation = Vector3f(0, tilt, -pan);
        } else {
            pipeline.rotation = Vector3f(pan, -tilt, -90);
        }
        break;
    case FISH_PROGRAM_RANGE_PANORAMA180:
        pipeline.rotation = Vector3f(pan, -tilt, -90);
        break;
    default:
        return;
    }
    pipeline.GetWorldTrans();
}

Matrix4f fishFlatWorld(const vnFISHEYE_ATTR_S& attr, const vnEGL_INFO_S& egl)
{
    // The last view holds zoom and shift for the whole picture; without views the result is zoom 1
    // and no shift.
    const int count = std::min<int>(attr.viewCount, FISH_VIEW_MAX);
    const vnFISHEYE_VIEW_S* last = count > 0 ? &attr.views[count - 1] : nullptr;
    const float z = last != nullptr ? last->zoom : 1.0f;
    const float p = last != nullptr ? last->pan : 0.0f;
    const float t = last != nullptr ? last->tilt : 0.0f;
    Matrix4f translation, scale;
    // Dividing by the size turns the stored shift into clip units: pan 96 on a width of 1920 gives
    // 0.05. Tilt is negated, so a positive value moves the picture down.
    translation.InitTranslationTransform(p / float(egl.width), -t / float(egl.height), 0.0f);
    scale.InitScaleTransform(z, z, z);
    // With column vectors the right-hand factor acts first, so the zoom does not enlarge the
    // shift.
    return translation * scale;
}

void VN_FISH_Render(const GlApi& gl, vnFISH_SAHDER_S* set, const vnEGL_INFO_S& egl, vnFISHEYE_ATTR_S& attr,
                    const vnFISHEYE_INITANGLE_S& initAngle, int64_t nowSeconds)
{
    const GLint x0 = egl.x;
    const GLint y0 = egl.y;
    const GLint width = egl.width;
    const GLint height = egl.height;
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Disable(GL_CULL_FACE);
    // Counted from the last recorded activity; at exactly 10 seconds the outlines still show.
    if (nowSeconds - attr.lastActivity > kOutlineShowSeconds) {
        attr.rangeVisible = 0;
    }
    const FishProgramLocations& loc = set->locations[FISH_PROGRAM_DEWARP];
    gl.UseProgram(set->programs[FISH_PROGRAM_DEWARP]);
    const int count = std::min<int>(attr.viewCount, FISH_VIEW_MAX);
    const int maximised = MaximisedView(attr, count);
    // While this mode is on, its single view is the whole frame: neither the combination's views
    // nor the outlines are drawn, and no morph advances.
    if (initAngle.enabled == 1) {
        DrawInitAngleView(gl, set, egl, initAngle);
        return;
    }
    const bool doublePanorama =
        attr.combination == FISH_COMB_CEIL_DOUBLE_PANORAMA || attr.combination == FISH_COMB_DESK_DOUBLE_PANORAMA;
    for (int i = 0; i < count; ++i) {
        vnFISHEYE_VIEW_S& view = attr.views[i];
        if (attr.morphActive != 0) {
            attr.morphProgress += kMorphStep;
            // The morph is over: its target becomes view 0, and both ends are set equal so that
            // this frame is already drawn at rest.
            if (attr.morphProgress > 1.0f) {
                attr.ptz.inertia = 0;
                attr.morphProgress = 0.0f;
                attr.morphFlag = 0;
                attr.morphActive = 0;
                attr.views[0] = attr.morphTo;
                attr.morphFrom = attr.morphTo;
            }
        } else {
            // At rest both ends are the view itself, refreshed each frame so that gestures show at
            // once. The cylinder is the exception: its far end is the flat panorama, 30 degrees
            // less rotation (210 becomes 180) and a box from -1 to 1.
            attr.morphFrom = view;
            attr.morphTo = view;
            if (view.model == FISH_MODEL_CYLINDER) {
                attr.morphTo.worldRotX -= 30.0f;
                attr.morphTo.orthoLeft = attr.morphTo.orthoBottom = -1.0f;
                attr.morphTo.orthoRight = attr.morphTo.orthoTop = 1.0f;
            }
        }
        Pipeline pipeline;
        Matrix4f texture;
        // VN_FISH_ROTMATRIX leaves this matrix alone for a model it does not handle, so it needs a
        // defined value.
        texture.InitIdentity();
        if (VN_FISH_ROTMATRIX(pipeline, texture, view, attr, attr.mount, initAngle.angle)) {
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_BACK);
        }
        gl.Uniform4f(loc.fVec4Para, float(attr.morphFrom.model), float(attr.morphTo.model), attr.morphProgress,
                     view.zoom);
        gl.Uniform1f(loc.fCylindPara, doublePanorama ? 2.0f : 1.0f);
        gl.Uniform1f(loc.fMountMode,
                     (attr.mount != FISH_MOUNT_CEIL || attr.morphFrom.model == FISH_MODEL_FISHEYE) ? 1.0f : 0.0f);
        SetSamplers(gl, loc);
        BindMesh(gl, set, loc, FISH_MODEL_FISHEYE);
        UploadMatrix(gl, loc.mRotPos, pipeline.GetWVOrthoPTrans());
        if (doublePanorama) {
            UploadMatrix(gl, loc.mRotText, texture);
            gl.Viewport(x0, y0, width, height / 2);
            DrawTriangles(gl, kFishGridIndices);
            // The second half shows the opposite side: pan 30 is drawn as 210. The view's pan is
            // borrowed for the calculation and put back at once, otherwise it would move on with
            // each frame. Only the texture matrix changes; the position matrix of the first half
            // stays loaded.
            const float pan = view.pan;
            view.pan = pan + 180.0f;
            VN_FISH_ROTMATRIX(pipeline, texture, view, attr, attr.mount, initAngle.angle);
            view.pan = pan;
            UploadMatrix(gl, loc.mRotText, texture);
            gl.Viewport(x0, y0 + height / 2, width, height / 2);
            DrawTriangles(gl, kFishGridIndices);
            continue;
        }
        UploadMatrix(gl, loc.mRotText, texture);
        // With a maximised view the others are not drawn, and the loop ends once that view has
        // filled the render area.
        if (maximised < 0) {
            ViewportOf(gl, egl, view);
            DrawTriangles(gl, kFishGridIndicesInner);
        } else if (maximised == i) {
            gl.Viewport(x0, y0, width, height);
            DrawTriangles(gl, kFishGridIndicesInner);
            break;
        }
    }

    const int active = attr.activeView;
    const int big = attr.bigViewIndex;
    // A view other than the big one is active. With the outlines hidden nothing is left to draw.
    if (active != big) {
        if (attr.rangeVisible == 0) {
            gl.Finish();
            return;
        }
        // The frame is drawn for combinations with a big view and for four views. The last test
        // keeps `active` inside the drawn views before it indexes colours and views.
        if (maximised < 0 && (attr.hasBigView == 1 || count == 4) && active < count) {
            const FishProgramLocations& frame = set->locations[FISH_PROGRAM_FRAME];
            gl.UseProgram(set->programs[FISH_PROGRAM_FRAME]);
            BindMesh(gl, set, frame, FISH_MODEL_FRAME);
            // The square already spans -1 to 1, so an untouched pipeline puts the frame on the
            // edge of the view's own viewport.
            Pipeline identity;
            UploadMatrix(gl, frame.mRotPos, identity.GetWorldTrans());
            gl.Uniform4fv(frame.vColor, 1, kOutlineColours[active]);
            gl.Uniform1f(frame.fMount, 1.0f);
            gl.Uniform1f(frame.fK, attr.views[active].zoom);
            gl.Uniform1f(frame.fRangeType, 1.0f);
            ViewportOf(gl, egl, attr.views[active]);
            gl.DrawElements(GL_LINE_LOOP, 4, GL_UNSIGNED_SHORT, nullptr);
        }
    }

    const int program = attr.rangeProgram;
    // `big` and `program` both serve as indices below, so they are checked here. With another view
    // maximised the big view is not on screen and its outlines are skipped.
    if (attr.rangeVisible == 1 && attr.hasBigView == 1 && big < count && (maximised < 0 || maximised == big)
        && program >= FISH_PROGRAM_RANGE_FISHEYE && program <= FISH_PROGRAM_RANGE_PANORAMA180) {
        // Nine views use the thicker bands, 6 and 8 cells instead of 1 and 2, and tell the shader
        // so through fRangeType.
        const bool nine = count == 9;
        float mountSign = 1.0f;
        if (program == FISH_PROGRAM_RANGE_PANORAMA360) {
            if (attr.mount == FISH_MOUNT_CEIL) {
                gl.Enable(GL_CULL_FACE);
                mountSign = -1.0f;
            } else if (!nine) {
                gl.Enable(GL_CULL_FACE);
            }
        }
        const FishProgramLocations& range = set->locations[program];
        gl.UseProgram(set->programs[program]);
        BindMesh(gl, set, range, FISH_MODEL_RANGE);
        // The outlines use the same viewport as the big view, so that they lie exactly over its
        // picture.
        if (maximised == big) {
            gl.Viewport(x0, y0, width, height);
        } else {
            ViewportOf(gl, egl, attr.views[big]);
        }
        for (int i = 0; i < count; ++i) {
            const vnFISHEYE_VIEW_S& view = attr.views[i];
            // The big view itself has no outline; the index still counts it, which keeps colours
            // matched to views.
            if (view.model != FISH_MODEL_PTZ) {
                continue;
            }
            Pipeline pipeline;
            VN_FISH_ROTMATRIX_RANGE(pipeline, view, attr.mount, program);
            UploadMatrix(gl, range.mRotPos, pipeline.GetWorldTrans());
            gl.Uniform4fv(range.vColor, 1, kOutlineColours[i]);
            gl.Uniform1f(range.fMount, mountSign);
            gl.Uniform1f(range.fK, view.zoom);
            gl.Uniform1f(range.fRangeType, nine ? 1.0f : 0.0f);
            const bool isActive = i == active;
            // In a layout of four views the active one starts at byte 4800 (thickness 2) and the
            // others at 0 (thickness 1).
            const uintptr_t offset = nine ? (isActive ? kMarkerActive : kMarkerThin) : (isActive ? kBandActive : kBandThin);
            DrawTriangles(gl, kFishRangeGroupIndices, offset);
        }
    }
    // Returns only after GL has completed the frame, whereas the initial-angle view just flushes.
    gl.Finish();
}

void VN_FISH_Flip(const GlApi& gl, vnFISH_SAHDER_S* set, const vnEGL_INFO_S& egl, const vnFISHEYE_ATTR_S& attr,
                  bool logLocations)
{
    // Draws the whole picture as one flat square with no dewarping. The record is only read here,
    // so morphs and the outline timer do not advance.
    const FishProgramLocations& loc = set->locations[FISH_PROGRAM_FLAT];
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Disable(GL_CULL_FACE);
    // Must come before the samplers and the matrix, which are stored in the program in use.
    gl.UseProgram(set->programs[FISH_PROGRAM_FLAT]);
    SetSamplers(gl, loc);
    BindMesh(gl, set, loc, FISH_MODEL_FLAT);
    if (logLocations) {
        std::printf("(s32Location[0],s32Location[1]) is (%d,%d)\n", loc.map, loc.postion);
        std::fflush(stdout);
    }
    UploadMatrix(gl, loc.mRotPos, fishFlatWorld(attr, egl));
    gl.Viewport(egl.x, egl.y, egl.width, egl.height);
    // The flat square has six indices, two triangles over its four corners.
    DrawTriangles(gl, 6);
    gl.Finish();
}
