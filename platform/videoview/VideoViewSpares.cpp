#include "VideoViewSpares.h"

#include <QVariant>
#include <QWidget>

#include "VideoGLWidget.h"

namespace vn::platform {

namespace {

const char* const kShelfName = "videoViewSpares";
// The widget a spare was the view of, as a property of the spare.
const char* const kSpareOf = "videoViewSpareOf";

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
}

} // namespace vn::platform
