#pragma once

#include <QTableView>

class VnTableModel;

// Table view that follows the mouse and tells its VnTableModel which row is under it,
// repainting the rows that gain and lose the highlight.
class VnTableView : public QTableView
{
    Q_OBJECT

public:
    explicit VnTableView(QWidget* parent = nullptr);

    // Makes row the hovered row of the view and its model; -1 clears the highlight.
    void updateRow(int row);

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void repaintRow(int row);
    VnTableModel* hoverModel() const;

    int m_hoverRow = -1;
};
