#pragma once

#include <functional>

class QCursor;
class QWidget;
class SSToolButton;
class Widget_Video_Controlbar;
class vnChannelData;

// The hover bar of a play window (remote or local playback): the snapshot, record and zoom
// buttons in a Widget_Video_Controlbar, their pictures, the rights that enable them and the
// zoom check of the channel's device. The control bar objects of both playback pages own one
// and connect the buttons to their window; the bar widget goes into the window's layout.
// GUI thread only.
class PlayWindowButtonBar
{
public:
    // What the bar reads of its window each time it is refreshed.
    struct WindowState {
        vnChannelData* channel = nullptr;
        bool playing = false;
        bool recording = false;
        bool zoom = false;
    };

    // The bar is made with barParent (none when the window's layout takes it) and hidden.
    explicit PlayWindowButtonBar(QWidget* barParent);
    PlayWindowButtonBar(const PlayWindowButtonBar&) = delete;
    PlayWindowButtonBar& operator=(const PlayWindowButtonBar&) = delete;

    SSToolButton* captureButton() const { return m_pBtnCapture; }
    SSToolButton* recordButton() const { return m_pBtnRecord; }
    SSToolButton* zoomButton() const { return m_pBtnZoom; }
    Widget_Video_Controlbar* bar() const { return m_pBar; }

    // What the bar tells its window: it showed (true) or hid its bar of that height.
    using Entered = std::function<void(bool shown, int barHeight)>;
    // The control bar's hideControlbar for its window (null: none). hide true: hides the bar
    // and closes its overflow menu, telling the window only when the bar was shown. hide
    // false, with a window: refreshes the buttons, shows the bar, tells the window its height,
    // then shows the zoom button only for a channel whose device zooms.
    void hideFor(bool hide, const WindowState* window, const Entered& entered);
    // Hides the bar and closes its overflow menu; false when it was hidden already.
    bool hide();
    // Cursor by zoom mode, record picture, and the buttons enabled by the play state and the
    // current user's rights of the channel.
    void update(const WindowState& window);
    void updateRecordState(bool recording);
    // The zoom button is shown only when the channel's device supports zoom; otherwise the
    // cursor becomes the arrow.
    void updateZoomButton(vnChannelData* channel);

    // Makes the cursor the application's override cursor, replacing the one set before.
    static void overrideCursor(const QCursor& cursor);

private:
    SSToolButton* m_pBtnCapture = nullptr;
    SSToolButton* m_pBtnRecord = nullptr;
    SSToolButton* m_pBtnZoom = nullptr;
    Widget_Video_Controlbar* m_pBar = nullptr;
    // The last zoom check's answer; none before the first.
    bool m_bZoomAllowed = false;
};
