/*
 * Keeps one hover row and repaints its cells when the pointer leaves, wheels or enters the header.
 * Each of these paths ends in updateRow(), which marks the old and the new row for repainting and
 * then stores the new one; -1 stands for no row. The class handles no mouse move itself, so
 * whoever tracks the pointer calls updateRow().
 */
#include "VNAccountTableView.h"

#include <QAbstractProxyModel>
#include <QEvent>
#include <QHeaderView>
#include <QWheelEvent>

VNAccountTableView::VNAccountTableView(QWidget* parent) : QTableView(parent)
{
    setMouseTracking(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setSortingEnabled(true);
    horizontalHeader()->setStretchLastSection(true);
}

void VNAccountTableView::updateRow(int row)
{
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model());
    if (row == m_nHoverRow || proxy == nullptr || proxy->sourceModel() == nullptr) {
        return;
    }
    for (int column = proxy->columnCount() - 1; column >= 0; --column) {
        if (m_nHoverRow != -1) {
            update(proxy->index(m_nHoverRow, column));
        }
        if (row != -1) {
            update(proxy->index(row, column));
        }
    }
    // Stored last, because the loop still needs the old row.
    m_nHoverRow = row;
}

void VNAccountTableView::leaveEvent(QEvent* event)
{
    updateRow(-1);
    QTableView::leaveEvent(event);
}

void VNAccountTableView::wheelEvent(QWheelEvent* event)
{
    // rowAt() gives -1 below the last row, which clears the hover.
    updateRow(rowAt(event->position().toPoint().y()));
    QTableView::wheelEvent(event);
}

bool VNAccountTableView::eventFilter(QObject* watched, QEvent* event)
{
    // The pointer entering the header has left the rows.
    if (watched == horizontalHeader() && event->type() == QEvent::Enter) {
        leaveEvent(event);
    }
    return QTableView::eventFilter(watched, event);
}
