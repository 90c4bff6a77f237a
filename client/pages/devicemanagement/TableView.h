#pragma once

#include <QModelIndex>
#include <QTableView>

class QDrag;
class vnItemData;

// Table of the device management window that tracks the row under the pointer (also in the
// channel table model, whose rows are repainted as it moves), remembers the pressed cell, and,
// when dragging is enabled, drags the current row's channel as "table-item-drag": the node's
// address as 8 raw bytes, meaningful only inside this process.
class TableView : public QTableView
{
    Q_OBJECT
public:
    static constexpr const char* kDragMimeType = "table-item-drag";

    explicit TableView(QWidget* parent = nullptr);

    // Makes row (-1: none) the hover row and repaints the old and the new one.
    void updateRow(int row);
    int hoverRow() const { return m_nHoverRow; }
    // The "table-item-drag" bytes that name a node.
    static QByteArray dragPayload(const vnItemData* node);

signals:
    void pressHandCursorItem(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Installed on the header: the pointer entering it leaves every row.
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_bRowButtons = false;
    int m_nRowButtonValue = -1;

private:
    void startRowDrag();

    int m_nHoverRow = -1;
    bool m_bPressed = false;
    QModelIndex m_pressedIndex;
    QDrag* m_pDrag = nullptr;
};
