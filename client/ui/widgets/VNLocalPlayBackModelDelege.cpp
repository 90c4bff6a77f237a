/*
 * Paints channel rows with a check box and an icon, and writes the check value to the model when
 * the box is pressed. Left button events then continue to the standard delegate, so toggling does
 * not stop the row's usual handling.
 */
#include "VNLocalPlayBackModelDelege.h"

#include <QMouseEvent>

#include "ItemNameTip.h"
#include "VnItemDelegate.h"

VNLocalPlayBackModelDelege::VNLocalPlayBackModelDelege(QObject* parent) : VNCheckBoxDelegate(parent) {}

void VNLocalPlayBackModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (option == nullptr || !index.isValid()) {
        return;
    }
    // The base call fills the option from the model, so it comes first; the check box, icon and
    // elide mode set below would otherwise risk being overwritten.
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->version < 4) {
        return;
    }
    option->index = index;
    addCheckIndicator(option, index);
    VnItemDelegate::setDecoration(option, index.model()->data(index, kLocalPlaybackIconRole));
    // The tree is narrow: a long channel name keeps its start and its end.
    option->textElideMode = Qt::ElideMiddle;
}

bool VNLocalPlayBackModelDelege::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                           const QStyleOptionViewItem& option, const QModelIndex& index)
{
    return itemNameTip::show(event, view, index) || VNCheckBoxDelegate::helpEvent(event, view, option, index);
}

bool VNLocalPlayBackModelDelege::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event == nullptr || !takesChecks(model, index)) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            // Other buttons change nothing here and are left to the view.
            return false;
        }
        // Only the press toggles. A quick double click arrives as press, release, double click,
        // release and so changes the value once. Any value other than 0 goes to 0, and 0 goes to
        // 2.
        if (type == QEvent::MouseButtonPress && checkBoxRect(option, index).contains(mouse->localPos().toPoint())) {
            model->setData(index, index.data(checkRole()).toInt() == 0 ? 2 : 0, checkRole());
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
