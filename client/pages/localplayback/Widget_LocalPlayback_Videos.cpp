/*
 * Forwards the entries of the right-click menu to the selected play window and moves the grid
 * between its stack and full screen. A right press copies the selected window's state into the
 * menu; a triggered entry then runs a slot or lambda here, which acts on m_pCurSelWnd or on the
 * grid and reports through signals where the page needs to know. The selection is a plain pointer
 * set from outside, so whoever deletes a play window must change the selection first.
 */
#include "Widget_LocalPlayback_Videos.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "PlayGridMenu.h"
#include "PlayWindowGrid.h"
#include "VNWidgetAction.h"
#include "Widget_LocalPlayback_Video.h"

Widget_LocalPlayback_Videos::Widget_LocalPlayback_Videos(QWidget* parent)
    : QWidget(parent), m_menu(std::make_unique<PlayGridMenu>(this))
{
    setAcceptDrops(true);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    connect(m_menu->play(), &QAction::triggered, this, &Widget_LocalPlayback_Videos::onPlay);
    connect(m_menu->stop(), &QAction::triggered, this, &Widget_LocalPlayback_Videos::onStop);
    connect(m_menu->capture(), &QAction::triggered, this, [this] {
        if (m_pCurSelWnd != nullptr) {
            m_pCurSelWnd->capture();
        }
    });
    connect(m_menu->record(), &QAction::triggered, this, [this] {
        if (m_pCurSelWnd != nullptr) {
            m_pCurSelWnd->record();
            // Read after record() so that the menu shows the state the call left behind, not the
            // one that was asked for.
            m_menu->showRecordState(m_pCurSelWnd->m_bRecording);
        }
    });
    connect(m_menu->fisheye(), &QAction::triggered, this, [this] {
        if (m_pCurSelWnd != nullptr) {
            emit openFisheyeRequest();
        }
    });
    connect(m_menu->fullScreen(), &QAction::triggered, this, [this] {
        // The flag is switched before the signal, so openFullscreenRequest carries the new mode.
        // On leaving, exitFullscreen has already been emitted from inside doFullscreen.
        doFullscreen();
        emit openFullscreenRequest(m_bFullScreen);
    });
}

// Defined here because deleting through unique_ptr needs the complete PlayGridMenu, which the
// header only declares.
Widget_LocalPlayback_Videos::~Widget_LocalPlayback_Videos() = default;

void Widget_LocalPlayback_Videos::onPlay()
{
    if (m_pCurSelWnd == nullptr) {
        return;
    }
    m_pCurSelWnd->play(false);
    updateAllBtnState(m_pCurSelWnd->m_bPlaying);
    emit onVideoPlayStateChange(true);
}

void Widget_LocalPlayback_Videos::onStop()
{
    if (m_pCurSelWnd == nullptr) {
        return;
    }
    m_pCurSelWnd->stop();
    updateAllBtnState(m_pCurSelWnd->m_bPlaying);
    emit onVideoPlayStateChange(false);
}

void Widget_LocalPlayback_Videos::updateAllBtnState(bool playing)
{
    m_menu->updateAllBtnState(playing, m_bFullScreen);
}

int Widget_LocalPlayback_Videos::placeWindows(const QList<Widget_LocalPlayback_Video*>& windows,
                                              const VNVideoScreenLayout* layout, int first, QWidget* holder,
                                              int margin, int spacing)
{
    // A QList of the derived pointer does not convert to QList<QWidget*>, so the pointers are
    // copied one by one. The order is kept, which lets first count in both lists alike.
    QList<QWidget*> widgets;
    widgets.reserve(windows.size());
    for (Widget_LocalPlayback_Video* window : windows) {
        widgets.append(window);
    }
    return PlayWindowGrid::placeWindows(this, widgets, layout, first, holder, margin, spacing);
}

void Widget_LocalPlayback_Videos::doFullscreen()
{
    QStackedWidget* home = PlayWindowGrid::homeOf(this, m_pHome);
    if (home == nullptr) {
        return;
    }
    if (!m_bFullScreen) {
        PlayWindowGrid::enterFullScreen(this, home);
        m_bFullScreen = true;
        return;
    }
    PlayWindowGrid::leaveFullScreen(this, home);
    m_bFullScreen = false;
    emit exitFullscreen();
}

void Widget_LocalPlayback_Videos::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        PlayGridMenu::WindowState state;
        // The menu describes the selected window, not the one under the cursor. Without a
        // selection it gets a null state.
        if (m_pCurSelWnd != nullptr) {
            state.channel = m_pCurSelWnd->getChannel();
            state.hasRecords = m_pCurSelWnd->m_bHasFiles;
            state.playing = m_pCurSelWnd->m_bPlaying;
            state.recording = m_pCurSelWnd->m_bRecording;
        }
        m_menu->popup(m_pCurSelWnd != nullptr ? &state : nullptr, m_bSyncPlay, m_bFullScreen,
                      mapToGlobal(event->pos()));
    }
    QWidget::mousePressEvent(event);
}

void Widget_LocalPlayback_Videos::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        doFullscreen();
    }
    QWidget::keyPressEvent(event);
}

void Widget_LocalPlayback_Videos::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
}
