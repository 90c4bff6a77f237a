#pragma once

#include <QList>
#include <QWidget>

#include <memory>

class PlayGridMenu;
class QStackedWidget;
class VNVideoScreenLayout;
class Widget_LocalPlayback_Video;

// The area of the local playback page that holds its play windows. The page creates the
// windows and chooses the screen layout; the grid places them in its cells, offers the
// right-click menu of the selected window, and switches between its place in the page's stack
// and a full-screen window of its own. It draws nothing itself. GUI thread only.
class Widget_LocalPlayback_Videos : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_LocalPlayback_Videos(QWidget* parent = nullptr);
    ~Widget_LocalPlayback_Videos() override;

    // The selected play window (not owned; null for none); no other effect.
    void setCurSelWnd(Widget_LocalPlayback_Video* window) { m_pCurSelWnd = window; }
    Widget_LocalPlayback_Video* curSelWnd() const { return m_pCurSelWnd; }
    // The page's synchronised play is on.
    void setCurPlayMode(bool sync) { m_bSyncPlay = sync; }
    // Menu entries by the selected window's play state.
    void updateAllBtnState(bool playing);
    // Embedded → full screen → embedded. Nothing while the grid is not in a QStackedWidget.
    void doFullscreen();
    bool isFullScreenMode() const { return m_bFullScreen; }

    // Lays windows from position first on into the cells of layout (null: one cell), with
    // the given margin and spacing, each shown; every window is hidden first, and the widgets
    // of the old layout go to holder. Gives how many windows were placed; first outside the
    // list places none.
    int placeWindows(const QList<Widget_LocalPlayback_Video*>& windows, const VNVideoScreenLayout* layout, int first,
                     QWidget* holder, int margin = 1, int spacing = 1);

signals:
    // A play or stop from the menu.
    void onVideoPlayStateChange(bool playing);
    void exitFullscreen();
    void openFisheyeRequest();
    void openFullscreenRequest(bool fullScreen);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onPlay();
    void onStop();

    bool m_bFullScreen = false;
    bool m_bSyncPlay = false;
    QStackedWidget* m_pHome = nullptr;
    Widget_LocalPlayback_Video* m_pCurSelWnd = nullptr;
    std::unique_ptr<PlayGridMenu> m_menu;
};
