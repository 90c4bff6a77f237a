#pragma once

#include <QPen>
#include <QStyledItemDelegate>

class QTableView;

// Draws the cells of the log table without a focus frame and with one line under each
// cell, so that a table without its own grid shows rows separated by lines only.
class QLineDelegate : public QStyledItemDelegate
{
public:
    explicit QLineDelegate(QTableView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPen m_pen;
    QTableView* m_view;
};
