/*
 * Paints a cell through the base class and then rules a line along its bottom edge, with a pen
 * built once from the table's style.
 */
#include "QLineDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTableView>

QLineDelegate::QLineDelegate(QTableView* view) : QStyledItemDelegate(nullptr), m_view(view)
{
    QStyleOptionViewItem defaults;
    const int colour = view->style()->styleHint(QStyle::SH_Table_GridLineColor, &defaults, nullptr);
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scaling.
    m_pen = QPen(QColor::fromRgba(QRgb(colour)), 0, view->gridStyle(), Qt::SquareCap, Qt::BevelJoin);
}

void QLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
    const QPen previous = painter->pen();
    painter->setPen(m_pen);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->setPen(previous);
}
