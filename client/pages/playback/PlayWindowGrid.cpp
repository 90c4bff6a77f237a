/*
 * Lays play windows into a fresh grid layout and moves the whole grid between its page stack and a
 * full-screen window. The page keeps the state: the stack found by homeOf has to be looked up
 * before enterFullScreen, which leaves the grid without a parent, and is needed again by
 * leaveFullScreen.
 */
#include "PlayWindowGrid.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QWidget>

#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutWalk.h"

int PlayWindowGrid::placeWindows(QWidget* grid, const QList<QWidget*>& windows, const VNVideoScreenLayout* layout,
                                 int first, QWidget* holder, int margin, int spacing)
{
    for (QWidget* window : windows) {
        if (window != nullptr) {
            window->hide();
        }
    }
    if (QLayout* old = grid->layout()) {
        while (QLayoutItem* item = old->takeAt(0)) {
            if (QWidget* widget = item->widget(); widget != nullptr && widget->parentWidget() != holder) {
                widget->setParent(holder);
            }
            // Deletes only the layout item; the widget lives on in holder. The old layout must be
            // gone before the new one, as a widget takes one layout.
            delete item;
        }
        delete old;
    }
    // Installed first: a window added then is the grid's child at once and shows now.
    auto* cells = new QGridLayout(grid);
    cells->setContentsMargins(margin, margin, margin, margin);
    cells->setSpacing(spacing);
    QVector<QRect> placements = VNVideoScreenLayoutWalk::windows(layout);
    if (layout == nullptr) {
        placements.append(QRect(0, 0, 1, 1));
    }
    int placed = 0;
    int rows = 0;
    int columns = 0;
    for (const QRect& cell : qAsConst(placements)) {
        rows = std::max(rows, cell.bottom() + 1);
        columns = std::max(columns, cell.right() + 1);
        const int position = first + placed;
        // Only a placed window advances the position: with first 4, four cells and six windows,
        // cells one and two get windows 4 and 5, the rest stay empty and 2 is returned. Empty
        // cells still count towards rows and columns, so the windows keep their proportions.
        if (first < 0 || position >= windows.size() || windows.at(position) == nullptr) {
            continue;
        }
        QWidget* window = windows.at(position);
        ++placed;
        cells->addWidget(window, cell.y(), cell.x(), cell.height(), cell.width());
        window->show();
    }
    for (int row = 0; row < rows; ++row) {
        cells->setRowStretch(row, 1);
    }
    for (int column = 0; column < columns; ++column) {
        cells->setColumnStretch(column, 1);
    }
    return placed;
}

QStackedWidget* PlayWindowGrid::homeOf(QWidget* grid, QStackedWidget*& home)
{
    if (home == nullptr) {
        home = qobject_cast<QStackedWidget*>(grid->parentWidget());
    }
    return home;
}

void PlayWindowGrid::enterFullScreen(QWidget* grid, QStackedWidget* home)
{
    home->removeWidget(grid);
    // A normal top-level window: one that bypasses the window manager never gets the
    // keyboard focus on X11, so Escape could never bring it back.
    grid->setParent(nullptr, Qt::Window);
    home->window()->hide();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        grid->setGeometry(primary->geometry());
    }
    grid->showFullScreen();
    grid->activateWindow();
    grid->raise();
    grid->setFocus(Qt::OtherFocusReason);
}

void PlayWindowGrid::leaveFullScreen(QWidget* grid, QStackedWidget* home)
{
    grid->showNormal();
    grid->setParent(home, Qt::Widget);
    grid->setWindowState(Qt::WindowNoState);
    // Appended as the last page, so the grid's index in the stack may differ from before.
    home->addWidget(grid);
    home->window()->show();
}
