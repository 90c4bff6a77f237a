/*
 * Links the snapshot, record and zoom buttons to the play window last given to setCurVideoWidget.
 * A click passes through runOnWindow to that window's own operation; the other way, stateOf copies
 * channel, playing, recording and zoom out of the window for the button bar to show. No copy is
 * kept between calls, so the buttons change only when one of the update or show calls is made.
 */
#include "Widget_LocalPlayback_Controlbar.h"

#include "SSToolButton.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_Video_Controlbar.h"

Widget_LocalPlayback_Controlbar::Widget_LocalPlayback_Controlbar(QWidget* parent)
    : QWidget(parent), m_buttons(std::make_unique<PlayWindowButtonBar>(parent))
{
    connect(m_buttons->captureButton(), &QToolButton::clicked, this,
            [this] { runOnWindow(&Widget_LocalPlayback_Video::capture); });
    connect(m_buttons->recordButton(), &QToolButton::clicked, this, [this] {
        runOnWindow(&Widget_LocalPlayback_Video::record);
        // The flag is read after record() has run, so the button shows what the window ended up
        // doing; the null test is repeated because runOnWindow returns silently without a window.
        if (m_pCurVideo != nullptr) {
            updateRecordState(m_pCurVideo->m_bRecording);
        }
    });
    connect(m_buttons->zoomButton(), &QToolButton::clicked, this,
            [this] { runOnWindow(&Widget_LocalPlayback_Video::zoom); });
}

Widget_LocalPlayback_Controlbar::~Widget_LocalPlayback_Controlbar() = default;

void Widget_LocalPlayback_Controlbar::runOnWindow(void (Widget_LocalPlayback_Video::*operation)())
{
    if (m_pCurVideo == nullptr) {
        return;
    }
    m_pCurVideo->setSelected(true);
    (m_pCurVideo->*operation)();
}

PlayWindowButtonBar::WindowState Widget_LocalPlayback_Controlbar::stateOf(Widget_LocalPlayback_Video* window)
{
    PlayWindowButtonBar::WindowState state;
    state.channel = window->getChannel();
    state.playing = window->m_bPlaying;
    state.recording = window->m_bRecording;
    state.zoom = window->isZoomMode();
    return state;
}

QWidget* Widget_LocalPlayback_Controlbar::getVideoControlbar() const
{
    return m_buttons->bar();
}

void Widget_LocalPlayback_Controlbar::hideControlbar(bool hide)
{
    PlayWindowButtonBar::WindowState state;
    if (m_pCurVideo != nullptr) {
        state = stateOf(m_pCurVideo);
    }
    // Without a window the bar gets a null state, not a default-filled one that would look like an
    // idle window.
    m_buttons->hideFor(hide, m_pCurVideo != nullptr ? &state : nullptr,
                       [this](bool shown, int height) { m_pCurVideo->controlBarEnter(shown, height); });
}

void Widget_LocalPlayback_Controlbar::updateControlBar(Widget_LocalPlayback_Video* window)
{
    if (window != nullptr) {
        m_buttons->update(stateOf(window));
    }
}

void Widget_LocalPlayback_Controlbar::updateRecordState(bool recording)
{
    m_buttons->updateRecordState(recording);
}

bool Widget_LocalPlayback_Controlbar::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
