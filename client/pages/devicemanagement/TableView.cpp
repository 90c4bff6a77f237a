/*
 * Follows the pointer over the table rows and starts row drags. Moves, wheel turns, leaving the
 * view and header events all end in updateRow, which keeps the view's and the model's hover row
 * equal. A press stores the cell, and a later move onto another cell starts the drag, which
 * carries the address of the current row's node.
 */
#include "TableView.h"

#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include "vnDevTableModel.h"
#include "vnItemData.h"

namespace {
constexpr int kDragPictureTop = 27;
constexpr int kDragPictureBottom = 54;
constexpr int kDragHotSpotX = 20;
constexpr int kDragHotSpotY = 13;
}  // namespace

TableView::TableView(QWidget* parent) : QTableView(parent)
{
    setMouseTracking(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAlternatingRowColors(true);
    setSortingEnabled(true);
    horizontalHeader()->setStretchLastSection(true);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(false);
}

// The bytes are the pointer value itself, not the node's content, so the node must outlive any use
// of the payload.
QByteArray TableView::dragPayload(const vnItemData* node)
{
    const quintptr address = quintptr(node);
    return QByteArray(reinterpret_cast<const char*>(&address), int(sizeof(address)));
}

void TableView::updateRow(int row)
{
    vnDevTableModel* table = vnDevTableModel::getProxySourceModel(model());
    if (row == m_nHoverRow || table == nullptr) {
        return;
    }
    // The model gets the new row before the repaints are requested, so they are drawn with it. The
    // view's own field still holds the old row, which the loop needs.
    table->m_nHoverRow = row;
    for (int column = model()->columnCount() - 1; column >= 0; --column) {
        if (m_nHoverRow != -1) {
            update(model()->index(m_nHoverRow, column));
        }
        if (row != -1) {
            update(model()->index(row, column));
        }
    }
    m_nHoverRow = row;
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    m_pressedIndex = indexAt(event->pos());
    if (!m_pressedIndex.isValid()) {
        // A press below the last row hits no cell and drops the selection instead of arming a
        // drag.
        clearSelection();
    } else {
        m_bPressed = true;
    }
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedIndex = QModelIndex();
    m_bPressed = false;
    QTableView::mouseReleaseEvent(event);
}

void TableView::mouseMoveEvent(QMouseEvent* event)
{
    updateRow(rowAt(event->pos().y()));
    // Compares cells, not rows, so moving to the neighbouring column of the same row is enough.
    if (m_bPressed && dragEnabled() && indexAt(event->pos()) != m_pressedIndex) {
        startRowDrag();
    }
    QTableView::mouseMoveEvent(event);
}

void TableView::startRowDrag()
{
    vnDevTableModel* table = vnDevTableModel::getProxySourceModel(model());
    vnItemData* node = table != nullptr ? table->objectPointFromIndex(currentIndex()) : nullptr;
    if (node == nullptr) {
        return;
    }
    auto* data = new QMimeData;
    // The drag object takes ownership of the data once it is set.
    data->setData(QLatin1String(kDragMimeType), dragPayload(node));
    m_pDrag = new QDrag(this);
    m_pDrag->setMimeData(data);
    const int top = visualRect(currentIndex()).top();
    // With the row's top at 60, the picture starts at y = 87 and is 54 - 27 = 27 pixels high,
    // across the full width.
    m_pDrag->setPixmap(grab(QRect(0, top + kDragPictureTop, width(), kDragPictureBottom - kDragPictureTop)));
    m_pDrag->setHotSpot(QPoint(kDragHotSpotX, kDragHotSpotY));
    // Blocks until the drag ends, with events still being processed.
    m_pDrag->exec(Qt::MoveAction);
    m_pDrag = nullptr;
    setState(QAbstractItemView::NoState);
}

void TableView::wheelEvent(QWheelEvent* event)
{
    updateRow(rowAt(int(event->position().y())));
    QTableView::wheelEvent(event);
}

void TableView::leaveEvent(QEvent* event)
{
    updateRow(-1);
    m_bPressed = false;
    QTableView::leaveEvent(event);
}

bool TableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader() &&
        (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove || event->type() == QEvent::HoverEnter)) {
        updateRow(-1);
    }
    // The event is passed on, so the header keeps its own hover and click handling.
    return QTableView::eventFilter(watched, event);
}
