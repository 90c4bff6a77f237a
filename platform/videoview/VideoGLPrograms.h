#ifndef VN_PLATFORM_VIDEO_GL_PROGRAMS_H
#define VN_PLATFORM_VIDEO_GL_PROGRAMS_H

#include <QtGui/qopengl.h>

#include <functional>

namespace vn::platform {

// The video views' shader programs, kept once per group of OpenGL contexts that share their
// objects: every view of a window is in its window's group, so a grid of many views compiles
// and links its programs once instead of once per view. A program object is never deleted by
// a view; it goes with the last context of its group. GUI thread only.
class VideoGLPrograms {
public:
    struct Set {
        GLuint yuv = 0;
        GLuint rgba = 0;
        GLuint solid = 0;
        bool Ready() const { return yuv != 0 && rgba != 0 && solid != 0; }
    };

    // The programs of the current context's group, made with `build` (in the current
    // context) when the group has none yet; a set that failed to build is not kept.
    static Set ForCurrentContext(const std::function<Set()>& build);
    // How many sets were built so far, for tests.
    static int BuiltSets();
};

} // namespace vn::platform

#endif
