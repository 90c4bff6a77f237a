// The exported functions: each checks its handle and hands the call to the CFishCorrect.
#include "VNFishEye.h"

#include "FishCorrect.h"
#include "FishParam.h"
#include "GlApi.h"

#include <new>

namespace {

CFishCorrect* Of(void* handle)
{
    return static_cast<CFishCorrect*>(handle);
}

} // namespace

extern "C" {

// Returns null both when memory runs out and when the controller's thread did not start, so a
// caller has a single failure to test for.
void* fishEyeCreate(void)
{
    CFishCorrect* handle = new (std::nothrow) CFishCorrect();
    if (handle != nullptr && !handle->Started()) {
        delete handle;
        return nullptr;
    }
    return handle;
}

// Graphics objects go first, while the object that holds them still exists, so call this with
// their context current. *handle keeps its old value and must not be used again after a return of
// 1.
int fishEyeRealese(void** handle)
{
    if (handle == nullptr || *handle == nullptr) {
        return 0;
    }
    CFishCorrect* fish = Of(*handle);
    fish->ReleaseGl();
    delete fish;
    return 1;
}

// A null handle stops the expression before the call and gives 0, the same result as a refusal by
// Init.
int fishEyeInit(void* handle, vnFISH_INTRIC_PARA_S* para, vnFISHEYE_COMB_TYPE_E comb)
{
    return handle != nullptr && Of(handle)->Init(para, comb) ? 1 : 0;
}

int fishEyeSetMode(void* handle, vnFISHEYE_COMB_TYPE_E comb)
{
    return handle != nullptr && Of(handle)->SetMode(comb) ? 1 : 0;
}

int fishEyeGetParam(void* handle, vnFISHEYE_ATTR_S* out)
{
    return handle != nullptr && Of(handle)->GetParam(out) ? 1 : 0;
}

int fishEyeSetParam(void* handle, vnFISHEYE_ATTR_S* in)
{
    return handle != nullptr && Of(handle)->SetParam(in) ? 1 : 0;
}

// Only the range reaches Correct; the image and output arguments are ignored.
int fishEyeCorrect(void* handle, vnIMAGE_S*, vnFISH_OUT_INFO_S*, vnFISH_RENDER_RANGE_S* range)
{
    return handle != nullptr && Of(handle)->Correct(range) ? 1 : 0;
}

int fishGetImage(void* handle, vnIMAGE_S*)
{
    return handle != nullptr ? 1 : 0;
}

int fishSetInitAngle(void* handle, vnFISHEYE_INITANGLE_S* angle)
{
    return handle != nullptr && Of(handle)->SetInitAngle(angle) ? 1 : 0;
}

int fishGetInitAngle(void* handle, vnFISHEYE_INITANGLE_S* angle)
{
    return handle != nullptr && Of(handle)->GetInitAngle(angle) ? 1 : 0;
}

int32_t fishEyeGetChn(vnFISHEYE_COMB_TYPE_E comb)
{
    return fishGetChn(comb);
}

int fishEyeUIControl(void* handle, _FISH_CONTROL_REQ_S_& req)
{
    return handle != nullptr && Of(handle)->UIControl(req) ? 1 : 0;
}

// On a return of 0 the caller's view is left as it was.
int ChnSelectEvent(void* handle, uint8_t& view)
{
    if (handle == nullptr) {
        return 0;
    }
    view = Of(handle)->CurrentView();
    return 1;
}

int SnapShotEvent(void* handle, int view, char* path, vnFISH_SNAPSHOT_E kind)
{
    return handle != nullptr && Of(handle)->SnapShot(view, path, kind) ? 1 : 0;
}

// Both unnamed arguments are ignored, so a caller cannot ask for a particular state through them.
int PreivewControlEvent(void* handle, int, bool)
{
    return handle != nullptr && Of(handle)->PreviewToggle() ? 1 : 0;
}

// Needs a current context. Returns a shader that the caller owns, or 0 when the entry points, the
// creation or the compilation fail.
unsigned int CreateShader(unsigned int type, const char* source)
{
    GlApi gl;
    if (source == nullptr || !gl.Resolve()) {
        return 0;
    }
    const GLuint shader = gl.CreateShader(type);
    if (shader == 0) {
        return 0;
    }
    // The null length array makes GL read the source up to its terminating zero.
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    // Preset to failure, so a query that writes nothing counts as a failed compilation.
    GLint status = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Both shaders stay the caller's to delete, whatever the result; a failed link deletes just the
// program made here.
unsigned int CreateProgram(unsigned int vertexShader, unsigned int fragmentShader)
{
    GlApi gl;
    if (vertexShader == 0 || fragmentShader == 0 || !gl.Resolve()) {
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    if (program == 0) {
        return 0;
    }
    gl.AttachShader(program, vertexShader);
    gl.AttachShader(program, fragmentShader);
    gl.LinkProgram(program);
    GLint status = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

} // extern "C"
