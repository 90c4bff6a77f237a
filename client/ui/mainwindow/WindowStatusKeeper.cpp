/*
 * Translates between a host's open live pages and the window records that Widget_Status stores.
 * Saving goes from the host's page list through gatherWindowsStatus to the file; restoring goes
 * from the file through applyWindowsStatus to host calls that create windows, open pages and
 * select tabs. The overloads without a path look it up and hand over to those with one, where the
 * login type is checked. Page handles differ by direction: list positions when saving, values
 * returned by openLivePage when restoring.
 */
#include "WindowStatusKeeper.h"

#include "Model_ServiceLocator.h"
#include "Widget_Status.h"

#include <QHash>

#include <algorithm>

namespace {

bool isLocalLogin()
{
    return Model_ServiceLocator::vn_nLoginType == 0;
}

// Cells outside the largest grid cannot be restored into; dropping them here keeps a corrupt
// index away from the live page's cell lookup.
MainViewStatus withValidCells(MainViewStatus status)
{
    QList<StreamStatus> streams;
    for (const StreamStatus& stream : status.streams) {
        // Indices 0 to 127 pass; -1 or 128 drops that stream alone, and the others keep their
        // order.
        if (stream.videoIndex >= 0 && stream.videoIndex < Widget_Status::kMaxStreams) {
            streams.append(stream);
        }
    }
    status.streams = streams;
    return status;
}

} // namespace

QString WindowStatusKeeper::livePageKey()
{
    return QStringLiteral("Mainview");
}

QList<WindowStatus> WindowStatusKeeper::gatherWindowsStatus(WindowStatusHost& host)
{
    QList<WindowStatus> list;
    // Maps a window's handle to its position in list, since the host is free to choose its
    // handles.
    QHash<int, int> entryOfWindow;
    const QList<WindowStatusHost::OpenPage> pages = host.openPages();
    // The first pass makes the window entries, the second fills in their views. Live pages at
    // positions 0 and 3 in window 0 and at 2 in window 5 give two entries: window 0 with orders 0
    // and 3, window 5 with order 2.
    for (const WindowStatusHost::OpenPage& page : pages) {
        if (page.key != livePageKey() || entryOfWindow.contains(page.window)) {
            continue;
        }
        const WindowStatusHost::OpenWindow state = host.windowState(page.window);
        WindowStatus window;
        window.windowGeometry = state.normalGeometry;
        window.isFullScreen = state.maximised;
        window.isCurWindow = state.active;
        window.isMainWindow = state.mainWindow;
        window.maxTabIndex = state.tabCount - 1;
        // Inserted before the append, so list.size() is the index the new entry is about to get.
        entryOfWindow.insert(page.window, list.size());
        list.append(window);
    }
    for (int i = 0; i < pages.size(); ++i) {
        const WindowStatusHost::OpenPage& page = pages.at(i);
        if (page.key != livePageKey()) {
            continue;
        }
        ViewStatus view;
        view.viewType = ViewStatus::kLiveView;
        view.isCurView = page.current;
        // Counts all open pages, not just live ones, so the orders within a window may have gaps.
        view.order = i;
        MainViewStatus main;
        host.fillLiveStatus(i, main);
        view.mainViews.append(main);
        // The lookup finds an entry because the first pass went over the same page list and made
        // one for each window with a live page.
        list[entryOfWindow.value(page.window)].views.append(view);
    }
    return list;
}

bool WindowStatusKeeper::saveWindowsStatus(WindowStatusHost& host)
{
    const QString path = Widget_Status::statusFilePath();
    return !path.isEmpty() && saveWindowsStatus(host, path);
}

bool WindowStatusKeeper::saveWindowsStatus(WindowStatusHost& host, const QString& path)
{
    if (!isLocalLogin()) {
        return false;
    }
    const QList<WindowStatus> list = gatherWindowsStatus(host);
    // Stops here because saveWidgetsStatus clears the file before writing, so an empty list would
    // wipe the earlier arrangement.
    if (list.isEmpty()) {
        return false;
    }
    return Widget_Status::saveWidgetsStatus(list, path);
}

int WindowStatusKeeper::restoreWindowsStatus(WindowStatusHost& host)
{
    const QString path = Widget_Status::statusFilePath();
    return path.isEmpty() ? 0 : restoreWindowsStatus(host, path);
}

int WindowStatusKeeper::restoreWindowsStatus(WindowStatusHost& host, const QString& path)
{
    if (!isLocalLogin()) {
        return 0;
    }
    return applyWindowsStatus(host, Widget_Status::readWidgetsStatus(path));
}

int WindowStatusKeeper::applyWindowsStatus(WindowStatusHost& host, const QList<WindowStatus>& list)
{
    if (list.isEmpty()) {
        return 0;
    }
    const QList<QRect> screens = host.availableScreens();
    int opened = 0;
    for (const WindowStatus& entry : list) {
        const bool hasLiveViews = std::any_of(entry.views.begin(), entry.views.end(),
                                              [](const ViewStatus& v) { return v.viewType == ViewStatus::kLiveView; });
        int window = WindowStatusHost::kMainWindow;
        if (!entry.isMainWindow) {
            // The count runs across all entries. Testing it before the window is created avoids a
            // sub-window whose live pages could not be opened.
            if (hasLiveViews && opened >= kMaxLivePages) {
                continue;
            }
            window = host.createSubWindow(fitOnScreen(entry.windowGeometry, screens), entry.isFullScreen);
            if (window < 0) {
                continue;
            }
        }
        int current = -1;
        for (const ViewStatus& view : entry.views) {
            // Tested again for each view: with 3 pages already open, an entry with two live views
            // gets only its first.
            if (view.viewType != ViewStatus::kLiveView || opened >= kMaxLivePages) {
                continue;
            }
            const int page = host.openLivePage(window);
            if (page < 0) {
                // A page that failed to open is not counted, so a later view can still use its
                // place.
                continue;
            }
            ++opened;
            for (const MainViewStatus& main : view.mainViews) {
                // A filtered copy, needed also because restoreLiveStatus takes a non-const
                // reference while the list is const.
                MainViewStatus status = withValidCells(main);
                host.restoreLiveStatus(page, status);
            }
            if (view.isCurView) {
                // If several views are marked current, the last one opened wins; if the marked one
                // failed to open, the value stays -1 and the first tab is chosen.
                current = page;
            }
        }
        host.setCurrentPage(window, current);
    }
    return opened;
}

QRect WindowStatusKeeper::fitOnScreen(const QRect& geometry, const QList<QRect>& screens)
{
    // Sizes in 64 bits: a rectangle read from a file may span more than an int can hold.
    const qint64 width = qint64(geometry.right()) - geometry.left() + 1;
    const qint64 height = qint64(geometry.bottom()) - geometry.top() + 1;
    const bool empty = width <= 0 || height <= 0;

    // Stands in as the screen when the list holds no valid rectangle, so there is an area to fit
    // into in any case.
    QRect screen(0, 0, kDefaultWindowWidth, kDefaultWindowHeight);
    for (const QRect& candidate : screens) {
        if (candidate.isValid()) {
            screen = candidate;
            break;
        }
    }
    if (!empty) {
        // The window belongs to the screen under its centre, so one that overlaps two screens goes
        // to the one holding its middle.
        const qint64 cx = geometry.left() + width / 2;
        const qint64 cy = geometry.top() + height / 2;
        for (const QRect& candidate : screens) {
            if (candidate.isValid() && cx >= candidate.left() && cx <= candidate.right() && cy >= candidate.top() &&
                cy <= candidate.bottom()) {
                screen = candidate;
                break;
            }
        }
    }

    const qint64 w = std::min<qint64>(empty ? kDefaultWindowWidth : width, screen.width());
    const qint64 h = std::min<qint64>(empty ? kDefaultWindowHeight : height, screen.height());
    qint64 x = screen.left() + (screen.width() - w) / 2;
    qint64 y = screen.top() + (screen.height() - h) / 2;
    if (!empty) {
        // The upper bound cannot fall below the lower one, as clamp requires, because w and h were
        // cut to the screen first. On a single 1920 x 1080 screen, an 800 x 600 window saved at
        // 1800, 100 moves to 1120, 100.
        x = std::clamp<qint64>(geometry.left(), screen.left(), screen.left() + screen.width() - w);
        y = std::clamp<qint64>(geometry.top(), screen.top(), screen.top() + screen.height() - h);
    }
    return QRect(int(x), int(y), int(w), int(h));
}
