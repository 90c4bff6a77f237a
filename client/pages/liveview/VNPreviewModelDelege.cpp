/*
 * Paints a row in two steps: paint() takes the focus state off a copy of the option, then the base
 * class's painting calls initStyleOption(), which swaps the ordinary decoration for the data under
 * kLiveIconRole.
 */
#include "VNPreviewModelDelege.h"

#include "VnItemDelegate.h"

#include <QStyle>

VNPreviewModelDelege::VNPreviewModelDelege(QObject* parent) : QStyledItemDelegate(parent) {}

void VNPreviewModelDelege::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}

void VNPreviewModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->version < 4) {
        return;
    }
    option->index = index;
    VnItemDelegate::setDecoration(option, index.data(kLiveIconRole));
}
