#pragma once

#include <QWidget>

class QKeyEvent;
class QStackedWidget;
class Widget_LocalPlayback_Video;

// The area of the local playback page that holds the play windows. The page lays the windows
// out in it; the area itself switches between its place in the page's stack and full screen.
// GUI thread only.
class Widget_LocalPlayback_Videos : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_LocalPlayback_Videos(QWidget* parent = nullptr);

    void setCurSelWnd(Widget_LocalPlayback_Video* window) { m_pCurSelWnd = window; }
    void setCurPlayMode(bool sync) { m_bSyncPlay = sync; }
    bool isSyncPlay() const { return m_bSyncPlay; }
    bool isFullScreen() const { return m_bFullScreen; }
    // Takes the area out of the page's stack into a full-screen window, or puts it back.
    void doFullscreen();

signals:
    void onVideoPlayStateChange(bool playing);
    void exitFullscreen();
    void openFisheyeRequest();
    void openFullscreenRequest(bool fullScreen);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStackedWidget* m_pStack = nullptr;
    Widget_LocalPlayback_Video* m_pCurSelWnd = nullptr;
    bool m_bFullScreen = false;
    bool m_bSyncPlay = false;
};
