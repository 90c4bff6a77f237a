#pragma once

#include <QWidget>

#include <memory>

#include "PlayWindowButtonBar.h"

class QCursor;
class Widget_Playback_Video;

// The button strip of one playback window (capture, local record, digital zoom): shown at
// the bottom of its window while the mouse is over a window that plays, it runs the window's
// operations and mirrors the window's state in its pictures, enabled states and the cursor.
// The bar object itself is never shown. Each window owns one; the page keeps one more that it
// only informs of page-wide state. GUI thread only.
class Widget_Playback_Controlbar : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_Playback_Controlbar(QWidget* parent);
    ~Widget_Playback_Controlbar() override;

    void setCurVideoWidget(Widget_Playback_Video* window) { m_pCurVideo = window; }
    QWidget* getVideoControlbar() const;
    void setParent1(QWidget* grid) { m_pParent = grid; }
    void setSyncPlay(bool sync) { m_bSyncPlay = sync; }

    void hideControlbar(bool hide);
    void updateControlBar(Widget_Playback_Video* window);
    void updateBtnZoomState();
    void updateRecordState(bool recording);
    void setControlbarhide();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Makes the cursor the application's override cursor, replacing the one set before.
    static void overrideCursor(const QCursor& cursor);

    bool m_bSyncPlay = false;

private:
    void runOnWindow(void (Widget_Playback_Video::*operation)());
    PlayWindowButtonBar::WindowState stateOf(Widget_Playback_Video* window) const;

    std::unique_ptr<PlayWindowButtonBar> m_buttons;
    QWidget* m_pParent = nullptr;
    Widget_Playback_Video* m_pCurVideo = nullptr;
};
