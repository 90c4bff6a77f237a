#pragma once

// A table view as the face database page and its dialogs set theirs up (offscreen, shown,
// mouse tracking on, no edit triggers), and the points an operator clicks inside a cell: the
// middle of its check box, a spot of the first column away from it, and the middles of the
// two row buttons.

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <memory>

namespace facedbview {

// A mouse event of the given type at a point of the viewport, for what QTest cannot send
// alone (a double click without its press, a move with a button).
inline std::unique_ptr<QMouseEvent> Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
{
    return std::make_unique<QMouseEvent>(type, QPointF(at), QPointF(at), QPointF(at), button,
                                         type == QEvent::MouseMove ? Qt::MouseButtons(Qt::NoButton) : Qt::MouseButtons(button),
                                         Qt::NoModifier);
}

struct View {
    View(QAbstractItemModel* model, QAbstractItemDelegate* delegate)
    {
        table.setModel(model);
        table.setItemDelegate(delegate);
        table.setEditTriggers(QAbstractItemView::NoEditTriggers);
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setMouseTracking(true);
        table.verticalHeader()->hide();
        table.verticalHeader()->setDefaultSectionSize(40);
        table.horizontalHeader()->setDefaultSectionSize(160);
        table.resize(900, 400);
        table.show();
        QTest::qWaitForWindowExposed(&table);
    }

    QRect cell(int row, int column) const { return table.visualRect(table.model()->index(row, column)); }
    QWidget* viewport() { return table.viewport(); }

    void press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton) { QTest::mousePress(viewport(), button, {}, at); }
    void release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(viewport(), button, {}, at);
    }
    void click(const QPoint& at, Qt::MouseButton button = Qt::LeftButton)
    {
        press(at, button);
        release(at, button);
    }

    // The option the view gives its delegate for a cell.
    QStyleOptionViewItem option(int row, int column) const
    {
        QStyleOptionViewItem opt;
        opt.rect = cell(row, column);
        opt.widget = &table;
        opt.state = QStyle::State_Enabled;
        return opt;
    }
    // Hands the delegate a mouse event on a cell directly and returns whether it took it.
    bool send(QEvent::Type type, const QPoint& at, int row, int column, Qt::MouseButton button = Qt::LeftButton)
    {
        auto event = Mouse(type, at, button);
        QAbstractItemModel* model = table.model();
        return table.itemDelegate()->editorEvent(event.get(), model, option(row, column), model->index(row, column));
    }

    QTableView table;
};

// The middle of the check box: a quarter across the cell, half way down.
inline QPoint CheckBoxMiddle(const QRect& cell)
{
    return QPoint(cell.x() + cell.width() / 4, cell.y() + cell.height() / 2);
}

// Three quarters across the cell: clear of the check box and of the row number's first digit.
inline QPoint AwayFromCheckBox(const QRect& cell)
{
    return QPoint(cell.x() + cell.width() * 7 / 8, cell.y() + cell.height() / 2);
}

// The middle of button i (0 left, 1 right) of the 25 + 5 + 25 pixel pair centred in the cell.
inline QPoint ButtonMiddle(const QRect& cell, int i)
{
    const int left = cell.x() + (cell.width() - 55) / 2 + i * 30;
    return QPoint(left + 12, cell.y() + (cell.height() - 25) / 2 + 12);
}

// Between the two buttons, in the 5-pixel gap.
inline QPoint BetweenButtons(const QRect& cell)
{
    return QPoint(cell.x() + (cell.width() - 55) / 2 + 27, cell.y() + cell.height() / 2);
}

}  // namespace facedbview
