#pragma once

#include <QList>

class QStackedWidget;
class QWidget;
class VNVideoScreenLayout;

// What the window grids of both playback pages share: placing the play windows in the cells
// of a screen layout, and moving the grid between its place in the page's stack and a
// full-screen window of its own. GUI thread only.
class PlayWindowGrid
{
public:
    // Hides every window, moves the widgets of grid's old layout to holder and deletes that
    // layout; then lays windows from position first on into the cells of layout (null: one
    // cell), row by row, each shown, in a new grid layout with the given margin and spacing
    // whose rows and columns stretch alike. Gives how many windows were placed: none for a
    // first outside the list.
    static int placeWindows(QWidget* grid, const QList<QWidget*>& windows, const VNVideoScreenLayout* layout,
                            int first, QWidget* holder, int margin, int spacing);

    // The stack grid sits in, looked up once: null while grid's parent is no stack.
    static QStackedWidget* homeOf(QWidget* grid, QStackedWidget*& home);
    // Takes grid out of home into a top-level window in the window system's full-screen
    // state on the primary screen, which the window manager gives the keyboard focus so that
    // Escape reaches it, and hides the window that holds home.
    static void enterFullScreen(QWidget* grid, QStackedWidget* home);
    // Puts grid back into home (the page makes it current) and shows home's window again.
    static void leaveFullScreen(QWidget* grid, QStackedWidget* home);
};
