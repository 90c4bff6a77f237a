#pragma once

#include "MainViewStatus.h"

#include <QList>
#include <QRect>
#include <QString>

// What saving and restoring the window status needs of the running windows. The main window
// implements it over its window bases and pages and hands itself to WindowStatusKeeper when it
// saves at shut-down and restores while it is built; tests implement it with plain records.
// Windows and pages are named by handles the host chooses; the main window is kMainWindow.
class WindowStatusHost
{
public:
    static constexpr int kMainWindow = 0;

    // An open page, as listed among all open pages of all windows.
    struct OpenPage
    {
        QString key;            // the page's object name ("Mainview" for a live page)
        int window = -1;        // handle of the window holding it
        bool current = false;   // the page is its window's current tab
    };

    // What a window holding a live page was like.
    struct OpenWindow
    {
        QRect normalGeometry;   // geometry when not maximised
        bool maximised = false;
        bool active = false;
        bool mainWindow = false;
        int tabCount = 0;       // tabs of its title bar
    };

    virtual ~WindowStatusHost();

    // Saving. Every open page in list order; a page's handle is its position in that list.
    virtual QList<OpenPage> openPages() const = 0;
    virtual OpenWindow windowState(int window) const = 0;
    // Asks the live page at that position for its state.
    virtual void fillLiveStatus(int page, MainViewStatus& status) = 0;

    // Restoring. Creates a hidden, stay-on-top sub-window of the main window at geometry,
    // maximised when asked; returns its handle, or -1 when none could be made.
    virtual int createSubWindow(const QRect& geometry, bool maximised) = 0;
    // Opens a live page as the next tab of the window and notes that a live page is open;
    // returns the page's handle, or -1 when the page was not opened.
    virtual int openLivePage(int window) = 0;
    virtual void restoreLiveStatus(int page, MainViewStatus& status) = 0;
    // Makes the page the window's current tab; -1 makes the window's first tab current.
    virtual void setCurrentPage(int window, int page) = 0;

    // Available geometry of each screen, the primary one first. Restored windows are placed
    // inside them.
    virtual QList<QRect> availableScreens() const;
};
