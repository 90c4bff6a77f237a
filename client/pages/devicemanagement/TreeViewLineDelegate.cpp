/*
 * Paints a tree item without its focus frame and adds a drop line when the item's kRoleDropAllowed
 * value is valid: along the top edge for true, along the bottom for false.
 */
#include "TreeViewLineDelegate.h"

#include <QPainter>

#include "vnItemData.h"

TreeViewLineDelegate::TreeViewLineDelegate() : QStyledItemDelegate(nullptr) {}

void TreeViewLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    const QVariant above = index.data(vnItemData::kRoleDropAllowed);
    if (!above.isValid()) {
        return;
    }
    const QPen previous = painter->pen();
    painter->setPen(QPen(QColor(0, 0, 0, 255), kLineWidth));
    const QRect& r = option.rect;
    if (above.toBool()) {
        painter->drawLine(r.topLeft(), r.topRight());
    } else {
        painter->drawLine(r.bottomLeft(), r.bottomRight());
    }
    // The view uses the same painter for further items, so the pen must be put back.
    painter->setPen(previous);
}
