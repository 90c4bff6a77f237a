#ifndef VN_PLATFORM_VIDEO_VIEW_SPARES_H
#define VN_PLATFORM_VIDEO_VIEW_SPARES_H

class QWidget;

namespace vn::platform {

class VideoGLWidget;

// Views whose session ended, kept hidden for the next session over the same widget: making
// a view's OpenGL context and its first draw costs more than the rest of a player's start,
// and a grid stops and opens its cells again and again. A spare waits on a hidden shelf of
// its widget's window (in the same window its context stays valid, and it is no child of
// the widget while it is not showing), at most one for a widget, and is deleted with that
// widget. GUI thread only.
class VideoViewSpares {
public:
    // The spare kept for `parent`, taken back as its child (still hidden), or null.
    static VideoGLWidget* Take(QWidget* parent);
    // Keeps `view`, whose session ended, as the spare of its parent; deletes it when that
    // parent already has one.
    static void Keep(VideoGLWidget* view);
};

} // namespace vn::platform

#endif
