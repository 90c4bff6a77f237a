/*
 * Decides whether a mouse event on a tree cell hits its check box and, if so, writes the new state
 * to the model under the delegate's check role. The result tells whether the event was taken, not
 * whether the state changed.
 */
#include "FaceCheckClick.h"

#include <QAbstractItemModel>
#include <QMouseEvent>

#include "VNCheckBoxDelegate.h"

namespace facecheck {

bool handleClick(const VNCheckBoxDelegate& delegate, QEvent* event, QAbstractItemModel* model,
                 const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event == nullptr || model == nullptr || !index.isValid()) {
        return false;
    }
    const Qt::ItemFlags needed = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    if ((model->flags(index) & needed) != needed || !(option.state & QStyle::State_Enabled)) {
        return false;
    }
    const int role = delegate.checkRole();
    const QVariant value = model->data(index, role);
    if (!value.isValid()) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick) {
        return true;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The box test comes before the release test, so a release outside the box is refused as well.
    if (mouse->button() != Qt::LeftButton ||
        !delegate.checkBoxRect(option, index).contains(mouse->localPos().toPoint())) {
        return false;
    }
    // A double click arrives as press, release, double click, release: an unchecked box is checked
    // by the press and unchecked again by the double click.
    if (type != QEvent::MouseButtonRelease) {
        const int state = value.toInt();
        if (state == Qt::Unchecked || state == Qt::PartiallyChecked) {
            model->setData(index, int(Qt::Checked), role);
        } else if (state == Qt::Checked) {
            model->setData(index, int(Qt::Unchecked), role);
        }
    }
    return true;
}

}  // namespace facecheck
