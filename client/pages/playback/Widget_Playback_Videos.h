#pragma once

#include <QWidget>

#include <memory>

class PlayGridMenu;
class QStackedWidget;
class Widget_Playback_Video;

// The grid that shows the playback windows of the remote playback page. The page fills its
// layout with the windows; the grid adds the context menu of the selected window, full
// screen (the grid leaves the page's stack, covers the screen and comes back) and the exit
// confirmation when that full-screen window is closed. GUI thread only.
class Widget_Playback_Videos : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_Playback_Videos(QWidget* parent);
    ~Widget_Playback_Videos() override;

    void doFullscreen();
    void updateAllBtnState(bool playing);
    void updateFisheyeState(bool enable);
    void setCurSelWnd(Widget_Playback_Video* window) { m_pCurSelWnd = window; }
    void setCurPlayMode(bool sync) { m_bSyncPlay = sync; }

    bool m_bFullScreen = false;
    bool m_bSyncPlay = false;
    QStackedWidget* m_pHome = nullptr;
    Widget_Playback_Video* m_pCurSelWnd = nullptr;

signals:
    void exitFullscreen();
    void openFisheyeRequest();
    void openFullscreenRequest(bool fullScreen);
    void onVideoPlayStateChange(bool play);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onPlay();
    void onStop();
    void onRecord();

    std::unique_ptr<PlayGridMenu> m_menu;
};
