/*
 * Fills the table of OpenGL entry points by name; a missing one does not stop the lookup of the
 * rest.
 */
#include "GlApi.h"

#include "VNGLCommon.h"

bool GlApi::Resolve()
{
    bool complete = true;
#define VN_FISH_GL_RESOLVE(type, name) \
    name = reinterpret_cast<type>(VN_COMMON_GetProcAddress("gl" #name)); \
    complete = complete && name != nullptr;
    VN_FISH_GL_FUNCTIONS(VN_FISH_GL_RESOLVE)
#undef VN_FISH_GL_RESOLVE
    return complete;
}

bool GlApi::HasCurrentContext()
{
    return VN_COMMON_GetProcAddress("glGetIntegerv") != nullptr;
}
