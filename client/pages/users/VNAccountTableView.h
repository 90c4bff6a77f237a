#pragma once

#include <QTableView>

// The table of the account page: whole-row single selection, shaded alternate rows, sorting,
// and a hover row whose cells it repaints when the pointer moves to another row, so that the
// row buttons can show their hover look. Owned by its page; GUI thread only.
class VNAccountTableView : public QTableView
{
    Q_OBJECT
public:
    explicit VNAccountTableView(QWidget* parent = nullptr);

    // Repaints the cells of the old and the new hover row; nothing while the view shows no
    // proxy over a source model.
    void updateRow(int row);
    int hoverRow() const { return m_nHoverRow; }

protected:
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nHoverRow = -1;
};
