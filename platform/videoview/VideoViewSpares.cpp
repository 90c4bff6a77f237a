#include "VideoViewSpares.h"

#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "VideoGLWidget.h"

namespace vn::platform {

namespace {

// Set on a view while it waits as a spare.
const char* const kSpare = "videoViewSpare";
// Which keeping of a spare its deletion timer belongs to: a spare taken back and kept again
// starts a new wait.
const char* const kKeptSerial = "videoViewSpareSerial";

int g_keepMs = VideoViewSpares::kDefaultKeepMs;
quint64 g_serial = 0;

bool IsSpare(const QObject* object)
{
    return object->property(kSpare).toBool();
}

VideoGLWidget* SpareOf(QWidget* parent)
{
    for (QObject* child : parent->children()) {
        auto* view = dynamic_cast<VideoGLWidget*>(child);
        if (view != nullptr && IsSpare(view)) {
            return view;
        }
    }
    return nullptr;
}

// Whether `parent` has a view besides `view`: a spare, or a view a new session made before
// the last one ended, which needs no spare beside it.
bool HasOtherView(QWidget* parent, VideoGLWidget* view)
{
    for (QObject* child : parent->children()) {
        if (child != view && dynamic_cast<VideoGLWidget*>(child) != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

VideoGLWidget* VideoViewSpares::Take(QWidget* parent)
{
    VideoGLWidget* view = SpareOf(parent);
    if (view != nullptr) {
        view->setProperty(kSpare, false);
    }
    return view;
}

void VideoViewSpares::Keep(VideoGLWidget* view)
{
    // The spare stays where it is, hidden: a view is often ended while its widget or window
    // is being torn down, when no widget may be made or moved there, and as a child it goes
    // with its widget like any other.
    QWidget* parent = view->parentWidget();
    if (parent == nullptr || HasOtherView(parent, view)) {
        delete view;
        return;
    }
    view->hide();
    view->setProperty(kSpare, true);
    const quint64 serial = ++g_serial;
    view->setProperty(kKeptSerial, serial);
    QPointer<VideoGLWidget> guarded(view);
    QTimer::singleShot(g_keepMs, view, [guarded, serial] {
        if (guarded && IsSpare(guarded.data()) && guarded->property(kKeptSerial).toULongLong() == serial) {
            delete guarded.data();
        }
    });
}

void VideoViewSpares::SetKeepMs(int ms)
{
    g_keepMs = ms;
}

} // namespace vn::platform
