#pragma once

#include "WindowStatusHost.h"

#include <QList>
#include <QMap>
#include <QRect>
#include <QString>

// A window side made of plain records: saving reads the pages and windows set up by a test,
// restoring records what would have been built. Handles: the main window is 0, sub-windows
// count up from 1; restored pages count up from 100.
class RecordingStatusHost : public WindowStatusHost
{
public:
    struct SubWindow
    {
        QRect geometry;
        bool maximised = false;
    };
    struct RestoredPage
    {
        int window = -1;
        QList<MainViewStatus> statuses;
    };

    // Saving side.
    QList<OpenPage> pages;
    QMap<int, OpenWindow> windows;
    QMap<int, MainViewStatus> liveStatus; // by page position

    // Restoring side.
    QList<QRect> screens{QRect(0, 0, 1440, 877)};
    QList<SubWindow> subWindows;
    QMap<int, RestoredPage> restored;
    QMap<int, int> currentPage;       // window -> page given to setCurrentPage
    int refuseLivePagesAfter = 1000;  // the window side's own limit

    QList<OpenPage> openPages() const override { return pages; }
    OpenWindow windowState(int window) const override { return windows.value(window); }
    void fillLiveStatus(int page, MainViewStatus& status) override { status = liveStatus.value(page); }

    int createSubWindow(const QRect& geometry, bool maximised) override
    {
        subWindows.append({geometry, maximised});
        return subWindows.size();
    }
    int openLivePage(int window) override
    {
        if (restored.size() >= refuseLivePagesAfter) {
            return -1;
        }
        const int page = 100 + restored.size();
        restored.insert(page, {window, {}});
        return page;
    }
    void restoreLiveStatus(int page, MainViewStatus& status) override { restored[page].statuses.append(status); }
    void setCurrentPage(int window, int page) override { currentPage.insert(window, page); }
    QList<QRect> availableScreens() const override { return screens; }

    QList<int> pagesOf(int window) const
    {
        QList<int> result;
        for (auto it = restored.begin(); it != restored.end(); ++it) {
            if (it->window == window) {
                result.append(it.key());
            }
        }
        return result;
    }
};
