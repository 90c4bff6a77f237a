/*
 * Passes mouse presses, releases and double clicks on to the shared check box handling and reports
 * other events as unhandled, so a key press such as Space does not toggle a box through this
 * delegate.
 */
#include "VNRepeatVisitorsDelegate.h"

#include <QEvent>

#include "FaceCheckClick.h"

VNRepeatVisitorsDelegate::VNRepeatVisitorsDelegate(QObject* parent) : VNCheckBoxDelegate(parent) {}

bool VNRepeatVisitorsDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                           const QModelIndex& index)
{
    if (event == nullptr) return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
        return false;
    }
    return facecheck::handleClick(*this, event, model, option, index);
}
