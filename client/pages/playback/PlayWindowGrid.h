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

    // What a full-screen toggle did.
    enum class Toggle { None, Entered, Left };
    // Embedded → full screen → embedded, the flag following. The stack is grid's parent,
    // looked up on the first call and kept in home; while there is none, nothing happens.
    // Entering takes grid out of the stack into a top-level window in the window system's
    // full-screen state on the primary screen, which the window manager gives the keyboard
    // focus so that Escape reaches it, and hides the window that holds the stack. Leaving
    // puts grid back into the stack (the page makes it current) and shows that window again.
    static Toggle toggleFullScreen(QWidget* grid, QStackedWidget*& home, bool& fullScreen);
};
