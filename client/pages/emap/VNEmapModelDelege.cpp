/*
 * Adapts the styled item delegate by changing the style option before drawing and by trying the
 * name tip before the default help. The base paint calls the virtual initStyleOption itself, so
 * the icon and the elision set there reach the drawing.
 */
#include "VNEmapModelDelege.h"

#include "ItemNameTip.h"
#include "VnItemDelegate.h"

VNEmapModelDelege::VNEmapModelDelege(QObject* parent) : QStyledItemDelegate(parent)
{
}

void VNEmapModelDelege::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem noFocus(option);
    // The caller's option is const, so the focus flag is cleared in a copy.
    noFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, noFocus, index);
}

void VNEmapModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option == nullptr) {
        return;
    }
    // The e-map icon takes the decoration's place, read the way the styled delegate reads the
    // decoration role.
    VnItemDelegate::setDecoration(option, index.data(kEmapDecorationRole));
    option->textElideMode = Qt::ElideMiddle;
}

bool VNEmapModelDelege::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    return itemNameTip::show(event, view, index) || QStyledItemDelegate::helpEvent(event, view, option, index);
}
