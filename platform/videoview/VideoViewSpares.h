#ifndef VN_PLATFORM_VIDEO_VIEW_SPARES_H
#define VN_PLATFORM_VIDEO_VIEW_SPARES_H

class QWidget;

namespace vn::platform {

class VideoGLWidget;

// Views whose session ended, kept hidden for the next session over the same widget: making
// a view's OpenGL context and its first draw costs more than the rest of a player's start,
// and a grid stops and opens its cells again and again. A spare waits as a hidden child of
// its widget, at most one for a widget, and is deleted with that widget, or when it has
// waited a minute unused: a grid stopped for good hands back the memory of its contexts.
// GUI thread only.
class VideoViewSpares {
public:
    static constexpr int kDefaultKeepMs = 60000;

    // The spare kept for `parent`, taken back (still hidden), or null.
    static VideoGLWidget* Take(QWidget* parent);
    // Keeps `view`, whose session ended, as the spare of its parent; deletes it when that
    // parent already has another view.
    static void Keep(VideoGLWidget* view);
    // How long a spare waits unused before it is deleted; for tests.
    static void SetKeepMs(int ms);
};

} // namespace vn::platform

#endif
