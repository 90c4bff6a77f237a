/*
 * Connects a shared button bar to the playback window held in m_pCurVideo. Button clicks run an
 * operation on that window through runOnWindow, and in the other direction the window's channel
 * and its playing, recording and zoom flags are packed by stateOf for the bar to display. While no
 * window is set, clicks do nothing.
 */
#include "Widget_Playback_Controlbar.h"

#include <QCursor>

#include "SSToolButton.h"
#include "Widget_Playback_Video.h"
#include "Widget_Video_Controlbar.h"

// The button bar is created on the same parent as this widget, not on this widget itself.
Widget_Playback_Controlbar::Widget_Playback_Controlbar(QWidget* parent)
    : QWidget(parent), m_buttons(std::make_unique<PlayWindowButtonBar>(parent))
{
    connect(m_buttons->captureButton(), &QToolButton::clicked, this,
            [this] { runOnWindow(&Widget_Playback_Video::capture); });
    connect(m_buttons->recordButton(), &QToolButton::clicked, this, [this] {
        runOnWindow(&Widget_Playback_Video::record);
        // The flag is read after record() has run, so the button shows the state the window
        // actually reached, not merely that it was clicked.
        if (m_pCurVideo != nullptr) {
            updateRecordState(m_pCurVideo->m_bRecording);
        }
    });
    connect(m_buttons->zoomButton(), &QToolButton::clicked, this,
            [this] { runOnWindow(&Widget_Playback_Video::videoZoom); });
}

Widget_Playback_Controlbar::~Widget_Playback_Controlbar() = default;

void Widget_Playback_Controlbar::overrideCursor(const QCursor& cursor)
{
    PlayWindowButtonBar::overrideCursor(cursor);
}

void Widget_Playback_Controlbar::runOnWindow(void (Widget_Playback_Video::*operation)())
{
    if (m_pCurVideo == nullptr) {
        return;
    }
    // Selects the window before the operation runs, so a click on its bar also makes it the
    // selected window.
    m_pCurVideo->setSelected(true);
    (m_pCurVideo->*operation)();
}

// Takes a snapshot, so it has to be built again after each change. The window must not be null;
// callers check that first.
PlayWindowButtonBar::WindowState Widget_Playback_Controlbar::stateOf(Widget_Playback_Video* window) const
{
    PlayWindowButtonBar::WindowState state;
    state.channel = window->getChannel();
    state.playing = window->m_bPlaying;
    state.recording = window->m_bRecording;
    state.zoom = window->m_bZoom;
    return state;
}

QWidget* Widget_Playback_Controlbar::getVideoControlbar() const
{
    return m_buttons->bar();
}

void Widget_Playback_Controlbar::hideControlbar(bool hide)
{
    PlayWindowButtonBar::WindowState state;
    if (m_pCurVideo != nullptr) {
        state = stateOf(m_pCurVideo);
    }
    m_buttons->hideFor(hide, m_pCurVideo != nullptr ? &state : nullptr,
                       [this](bool shown, int height) { m_pCurVideo->controlBarEnter(shown, height); });
}

// Draws the state of the window passed in, which need not be m_pCurVideo; null leaves the bar as
// it is.
void Widget_Playback_Controlbar::updateControlBar(Widget_Playback_Video* window)
{
    if (window != nullptr) {
        m_buttons->update(stateOf(window));
    }
}

// Refreshes the zoom button alone, from the current window's channel.
void Widget_Playback_Controlbar::updateBtnZoomState()
{
    if (m_pCurVideo != nullptr) {
        m_buttons->updateZoomButton(m_pCurVideo->getChannel());
    }
}

void Widget_Playback_Controlbar::updateRecordState(bool recording)
{
    m_buttons->updateRecordState(recording);
}

void Widget_Playback_Controlbar::setControlbarhide()
{
    m_buttons->hide();
}

bool Widget_Playback_Controlbar::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
