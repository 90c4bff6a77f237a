#pragma once

#include <QPoint>

class QMenu;
class QWidget;
class VNWidgetAction;
class vnChannelData;

// The right-click menu of a playback page's window grid: play, stop, snapshot, record,
// fisheye and, after a separator, full screen. The grid connects the entries to its selected
// window; the menu only keeps their looks and which of them may be used. The fisheye entry is
// hidden for good unless the edition offers fisheye playback. GUI thread only.
class PlayGridMenu
{
public:
    // What the menu reads of the selected window before it opens.
    struct WindowState {
        vnChannelData* channel = nullptr;
        bool hasRecords = false;
        bool playing = false;
        bool recording = false;
    };

    // The menu is made as a child of grid.
    explicit PlayGridMenu(QWidget* grid);
    PlayGridMenu(const PlayGridMenu&) = delete;
    PlayGridMenu& operator=(const PlayGridMenu&) = delete;

    QMenu* menu() const { return m_pMenu; }
    VNWidgetAction* play() const { return m_pActPlay; }
    VNWidgetAction* stop() const { return m_pActStop; }
    VNWidgetAction* capture() const { return m_pActCapture; }
    VNWidgetAction* record() const { return m_pActRecord; }
    VNWidgetAction* fisheye() const { return m_pActFisheye; }
    VNWidgetAction* fullScreen() const { return m_pActFullScreen; }

    // Playing: play off, the others on (fisheye only outside full screen); stopped: play on,
    // the others off.
    void updateAllBtnState(bool playing, bool fullScreen);
    // The record entry's text and picture for a window that records or not.
    void showRecordState(bool recording);
    // Enables the entries for the selected window (null: none) and the page's synchronised
    // play, names the full-screen entry by the grid's state and pops the menu up next to
    // globalPos.
    void popup(const WindowState* window, bool syncPlay, bool fullScreen, const QPoint& globalPos);

private:
    VNWidgetAction* addAction(const char* picture, int text);

    QMenu* m_pMenu = nullptr;
    VNWidgetAction* m_pActPlay = nullptr;
    VNWidgetAction* m_pActStop = nullptr;
    VNWidgetAction* m_pActCapture = nullptr;
    VNWidgetAction* m_pActRecord = nullptr;
    VNWidgetAction* m_pActFisheye = nullptr;
    VNWidgetAction* m_pActFullScreen = nullptr;
};
