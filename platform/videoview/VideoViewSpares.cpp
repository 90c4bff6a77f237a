#include "VideoViewSpares.h"

#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "VideoGLWidget.h"

namespace vn::platform {

namespace {

const char* const kShelfName = "videoViewSpares";
// The widget a spare was the view of, as a property of the spare.
const char* const kSpareOf = "videoViewSpareOf";
// Which keeping of a spare its deletion timer belongs to: a spare taken back and kept again
// starts a new wait.
const char* const kKeptSerial = "videoViewSpareSerial";

int g_keepMs = VideoViewSpares::kDefaultKeepMs;
quint64 g_serial = 0;

QWidget* Shelf(QWidget* parent, bool make)
{
    QWidget* window = parent->window();
    auto* shelf = window->findChild<QWidget*>(QLatin1String(kShelfName), Qt::FindDirectChildrenOnly);
    if (shelf == nullptr && make) {
        shelf = new QWidget(window);
        shelf->setObjectName(QLatin1String(kShelfName));
        shelf->hide();
    }
    return shelf;
}

VideoGLWidget* SpareOf(QWidget* shelf, QWidget* parent)
{
    for (QObject* child : shelf->children()) {
        auto* view = dynamic_cast<VideoGLWidget*>(child);
        if (view != nullptr && view->property(kSpareOf).value<QObject*>() == parent) {
            return view;
        }
    }
    return nullptr;
}

} // namespace

VideoGLWidget* VideoViewSpares::Take(QWidget* parent)
{
    QWidget* shelf = Shelf(parent, false);
    VideoGLWidget* view = shelf != nullptr ? SpareOf(shelf, parent) : nullptr;
    if (view == nullptr) {
        return nullptr;
    }
    QObject::disconnect(parent, &QObject::destroyed, view, nullptr);
    view->setProperty(kSpareOf, QVariant());
    view->setParent(parent);
    return view;
}

void VideoViewSpares::Keep(VideoGLWidget* view)
{
    QWidget* parent = view->parentWidget();
    if (parent == nullptr || SpareOf(Shelf(parent, true), parent) != nullptr) {
        delete view;
        return;
    }
    view->hide();
    view->setProperty(kSpareOf, QVariant::fromValue<QObject*>(parent));
    view->setParent(Shelf(parent, true));
    QObject::connect(parent, &QObject::destroyed, view, [view] { delete view; });
    const quint64 serial = ++g_serial;
    view->setProperty(kKeptSerial, serial);
    QPointer<VideoGLWidget> guarded(view);
    QTimer::singleShot(g_keepMs, view, [guarded, serial] {
        if (guarded && guarded->property(kSpareOf).isValid()
            && guarded->property(kKeptSerial).toULongLong() == serial) {
            delete guarded.data();
        }
    });
}

void VideoViewSpares::SetKeepMs(int ms)
{
    g_keepMs = ms;
}

} // namespace vn::platform
