#pragma once

#include <QWidget>

#include <memory>

#include "PlayWindowButtonBar.h"

class Widget_LocalPlayback_Video;

// The snapshot, record and zoom bar of one local play window, shown under the picture while
// the mouse is over a playing window with record files. It reads the window's state each time
// it is shown and acts through the window's own operations. Each play window owns one; the
// page keeps one more that it only tells of synchronised play and never shows. GUI thread only.
class Widget_LocalPlayback_Controlbar : public QWidget
{
    Q_OBJECT

public:
    // The bar widget is made with parent (none for a play window's bar, which its layout takes).
    explicit Widget_LocalPlayback_Controlbar(QWidget* parent = nullptr);
    ~Widget_LocalPlayback_Controlbar() override;

    void setCurVideoWidget(Widget_LocalPlayback_Video* window) { m_pCurVideo = window; }
    QWidget* getVideoControlbar() const;
    // hide true hides the bar and tells the window when it was shown; false refreshes the
    // buttons from the window, shows the bar and tells the window its height.
    void hideControlbar(bool hide);
    void updateControlBar(Widget_LocalPlayback_Video* window);
    void updateRecordState(bool recording);
    void setSyncPlay(bool sync) { m_bSyncPlay = sync; }
    bool isSyncPlay() const { return m_bSyncPlay; }
    void setParent1(QWidget* parent) { m_pParent = parent; }
    // The bar is laid out by the play window's layout.
    void locateControlBar(Widget_LocalPlayback_Video* window) { Q_UNUSED(window); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runOnWindow(void (Widget_LocalPlayback_Video::*operation)());
    static PlayWindowButtonBar::WindowState stateOf(Widget_LocalPlayback_Video* window);

    std::unique_ptr<PlayWindowButtonBar> m_buttons;
    Widget_LocalPlayback_Video* m_pCurVideo = nullptr;
    QWidget* m_pParent = nullptr;
    bool m_bSyncPlay = false;
};
