/*
 * Tracks the row under the pointer and keeps the view's and the model's copies of it in step.
 * Mouse moves and wheel turns go through updateRow(), while leaving the view or entering its
 * header clears both copies. Only the affected rows are scheduled for repainting.
 */
#include "VnTableView.h"

#include "VnTableModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QWheelEvent>

VnTableView::VnTableView(QWidget* parent) : QTableView(parent)
{
    // Without mouse tracking, moves arrive only while a button is held.
    setAttribute(Qt::WA_MouseTracking, true);
    horizontalHeader()->setAttribute(Qt::WA_MouseTracking, true);
    horizontalHeader()->installEventFilter(this);
}

VnTableModel* VnTableView::hoverModel() const
{
    return qobject_cast<VnTableModel*>(model());
}

void VnTableView::repaintRow(int row)
{
    QAbstractItemModel* m = model();
    // Row -1 stands for no row, so callers can pass the old or new hover row unchecked.
    if (m == nullptr || row < 0) {
        return;
    }
    for (int column = m->columnCount(rootIndex()) - 1; column >= 0; --column) {
        update(m->index(row, column, rootIndex()));
    }
}

void VnTableView::updateRow(int row)
{
    if (row == m_hoverRow || model() == nullptr) {
        return;
    }
    // A model that is not a VnTableModel has nowhere to keep the row; the view still tracks it.
    if (VnTableModel* m = hoverModel()) {
        m->m_hoverRow = row;
    }
    // The old row must be repainted before m_hoverRow is overwritten. Going from row 2 to row 5
    // repaints both and then stores 5.
    repaintRow(m_hoverRow);
    repaintRow(row);
    m_hoverRow = row;
}

void VnTableView::mouseMoveEvent(QMouseEvent* event)
{
    const int row = indexAt(event->pos()).row();
    if (row == -1) {
        // Below the last row the last highlight stays.
        return;
    }
    updateRow(row);
    QAbstractItemView::mouseMoveEvent(event);
}

void VnTableView::wheelEvent(QWheelEvent* event)
{
    QAbstractScrollArea::wheelEvent(event);
    // Scrolling moves the rows under a still pointer, so the row is looked up only afterwards;
    // with no row there, -1 clears the highlight.
    updateRow(indexAt(event->position().toPoint()).row());
}

void VnTableView::leaveEvent(QEvent* event)
{
    if (model() == nullptr) {
        return;
    }
    if (VnTableModel* m = hoverModel()) {
        m->m_hoverRow = -1;
    }
    repaintRow(m_hoverRow);
    m_hoverRow = -1;
    QWidget::leaveEvent(event);
}

bool VnTableView::eventFilter(QObject* watched, QEvent* event)
{
    // The header is a child of the view, so moving onto it does not count as leaving the view; the
    // highlight is cleared by hand.
    if (watched == horizontalHeader() && event->type() == QEvent::Enter) {
        leaveEvent(event);
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
