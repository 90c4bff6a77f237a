/*
 * Drives a grid's context menu, its move between the page's stack and a top-level window, and the
 * question asked before it closes. Play, stop, capture, record and fisheye act on the window in
 * m_pCurSelWnd and do nothing while it is null. A right press works out anew which actions are
 * enabled, from that window's state, the user's rights, the sync mode and m_bFullScreen. The menu
 * and the Escape key both change screen mode through doFullscreen(), which keeps the stack in
 * m_pHome so that the grid can find its way back.
 */
#include "Widget_Playback_Videos.h"

#include <QGuiApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VNCurUserRight.h"
#include "VNVideoScreen.h"
#include "VNWidgetAction.h"
#include "Widget_Playback_Video.h"
#include "XmlLanguage.h"

namespace {

constexpr int kMenuTextPlay = 827;
constexpr int kMenuTextStop = 828;
constexpr int kMenuTextCapture = 30;
// Shown only until showRecordState() first runs; from then on the record action switches between
// the next two texts.
constexpr int kMenuTextRecordFirst = 207;
constexpr int kMenuTextRecord = 263;
constexpr int kMenuTextRecording = 272;
constexpr int kMenuTextFisheye = 88;
constexpr int kMenuTextFullScreen = 99;
constexpr int kMenuTextExitFullScreen = 205;
constexpr int kActionWidth = 240;
constexpr int kActionHeight = 40;
constexpr int kMenuOffset = 2;

const char* const kPictureRecord = "preview/action_record";
const char* const kPictureRecording = "preview/action_record_rec";

} // namespace

Widget_Playback_Videos::Widget_Playback_Videos(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    // Actions appear in the order they are added here. The separator goes in afterwards because
    // insertSeparator() needs the action it is to stand before.
    m_pMenu = new QMenu(this);
    m_pActPlay = addAction("preview/action_play", kMenuTextPlay);
    m_pActStop = addAction("preview/action_stop", kMenuTextStop);
    m_pActCapture = addAction("preview/action_snap", kMenuTextCapture);
    m_pActRecord = addAction(kPictureRecord, kMenuTextRecordFirst);
    m_pActFisheye = addAction("preview/action_fisheye", kMenuTextFisheye);
    m_pActFullScreen = addAction("preview/action_fullscreen", kMenuTextFullScreen);
    m_pMenu->insertSeparator(m_pActFullScreen);
    // The setting is read once, at construction. The later setEnabled() calls do not bring a
    // hidden action back.
    m_pActFisheye->setVisible(Model_ServiceLocator::getSettings()->m_bPlaybackFisheye);

    connect(m_pActPlay, &QAction::triggered, this, &Widget_Playback_Videos::onPlay);
    connect(m_pActStop, &QAction::triggered, this, &Widget_Playback_Videos::onStop);
    connect(m_pActCapture, &QAction::triggered, this, [this] {
        if (m_pCurSelWnd != nullptr) {
            m_pCurSelWnd->capture();
        }
    });
    connect(m_pActRecord, &QAction::triggered, this, &Widget_Playback_Videos::onRecord);
    connect(m_pActFisheye, &QAction::triggered, this, [this] {
        if (m_pCurSelWnd != nullptr) {
            emit openFisheyeRequest();
        }
    });
    // doFullscreen() has already flipped m_bFullScreen when the signal goes out, so it carries the
    // new mode: true after entering, false after leaving. If the grid is not in a stack, nothing
    // flips and the old value is sent.
    connect(m_pActFullScreen, &QAction::triggered, this, [this] {
        doFullscreen();
        emit openFullscreenRequest(m_bFullScreen);
    });
}

Widget_Playback_Videos::~Widget_Playback_Videos() = default;

// Creates the action with the menu as its parent and appends it. This hides QWidget::addAction(),
// so within this class the name means a menu entry.
VNWidgetAction* Widget_Playback_Videos::addAction(const char* picture, int text)
{
    auto* action = new VNWidgetAction(m_pMenu);
    action->setActionSize(QSize(kActionWidth, kActionHeight));
    setActionLook(action, picture, text);
    m_pMenu->addAction(action);
    return action;
}

void Widget_Playback_Videos::setActionLook(VNWidgetAction* action, const char* picture, int text)
{
    action->setIcon(QIcon(ResFun::GetPngResUrlByName(QString::fromLatin1(picture), true, QStringLiteral("svg"))));
    action->setText(LoadStringFromID(text));
}

// Having no selected window counts as not recording.
void Widget_Playback_Videos::showRecordState()
{
    const bool recording = m_pCurSelWnd != nullptr && m_pCurSelWnd->m_bRecording;
    setActionLook(m_pActRecord, recording ? kPictureRecording : kPictureRecord, recording ? kMenuTextRecording : kMenuTextRecord);
}

// The buttons follow m_bPlaying as play() leaves it, while the signal always carries true for the
// request itself. onStop() works the same way with false.
void Widget_Playback_Videos::onPlay()
{
    if (m_pCurSelWnd == nullptr) {
        return;
    }
    m_pCurSelWnd->play();
    updateAllBtnState(m_pCurSelWnd->m_bPlaying);
    emit onVideoPlayStateChange(true);
}

void Widget_Playback_Videos::onStop()
{
    if (m_pCurSelWnd == nullptr) {
        return;
    }
    m_pCurSelWnd->stop();
    updateAllBtnState(m_pCurSelWnd->m_bPlaying);
    emit onVideoPlayStateChange(false);
}

void Widget_Playback_Videos::onRecord()
{
    if (m_pCurSelWnd == nullptr) {
        return;
    }
    m_pCurSelWnd->record();
    showRecordState();
}

// Sets the states that follow from playing alone, so mousePressEvent() must call it before
// narrowing them by rights and sync mode. Fisheye also needs the grid to be out of full screen.
void Widget_Playback_Videos::updateAllBtnState(bool playing)
{
    m_pActPlay->setEnabled(!playing);
    m_pActStop->setEnabled(playing);
    m_pActRecord->setEnabled(playing);
    m_pActCapture->setEnabled(playing);
    m_pActFisheye->setEnabled(playing && !m_bFullScreen);
}

void Widget_Playback_Videos::updateFisheyeState(bool enable)
{
    m_pActFisheye->setEnabled(enable && !m_bFullScreen);
}

void Widget_Playback_Videos::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        Widget_Playback_Video* window = m_pCurSelWnd;
        // A window without a channel, or with m_bShowCtrlBar unset, gets the menu with the five
        // playback actions greyed; full screen stays available.
        if (window != nullptr && window->getChannel() != nullptr && window->m_bShowCtrlBar) {
            updateAllBtnState(window->m_bPlaying);
            showRecordState();
            if (window->m_bPlaying) {
                // Overrides what updateAllBtnState() just set: capture and record each need their
                // own right on this channel, and without a rights object both stay off. For
                // example, a playing window with only the capture right offers capture but not
                // record.
                VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
                vnChannelData* channel = window->getChannel();
                m_pActCapture->setEnabled(rights != nullptr && rights->isPermissionChannelCapture(channel));
                m_pActRecord->setEnabled(rights != nullptr && rights->isPermissionChannelRecord(channel));
            } else {
                m_pActCapture->setEnabled(false);
                m_pActRecord->setEnabled(false);
            }
            // In sync mode a single window can be neither started nor stopped from here, whatever
            // its own state.
            if (m_bSyncPlay) {
                m_pActPlay->setEnabled(false);
                m_pActStop->setEnabled(false);
            }
        } else {
            for (QAction* action : {m_pActPlay, m_pActStop, m_pActRecord, m_pActCapture, m_pActFisheye}) {
                action->setEnabled(false);
            }
        }
        m_pActFullScreen->setText(LoadStringFromID(m_bFullScreen ? kMenuTextExitFullScreen : kMenuTextFullScreen));
        // popup() returns at once, so the base handler below runs while the menu is open.
        m_pMenu->popup(mapToGlobal(event->pos()) + QPoint(kMenuOffset, kMenuOffset));
    }
    QWidget::mousePressEvent(event);
}

void Widget_Playback_Videos::doFullscreen()
{
    // Must be looked up before the first switch, since the grid has no parent while in full
    // screen. A parent that is not a stacked widget leaves the grid where it is.
    if (m_pHome == nullptr) {
        m_pHome = qobject_cast<QStackedWidget*>(parentWidget());
        if (m_pHome == nullptr) {
            return;
        }
    }
    if (m_bFullScreen) {
        showNormal();
        setParent(m_pHome);
        m_pHome->addWidget(this);
        m_pHome->window()->show();
        // Cleared before the signal, so that slots reading m_bFullScreen see the new mode.
        m_bFullScreen = false;
        emit exitFullscreen();
        return;
    }
    // removeWidget() takes the grid out of the stack but leaves its parent set; setParent(nullptr)
    // is what makes it a top-level window that can stay visible once the page's window is hidden.
    m_pHome->removeWidget(this);
    setParent(nullptr);
    setWindowFlags(Qt::BypassWindowManagerHint);
    m_pHome->window()->hide();
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary != nullptr ? primary->geometry() : QRect();
    setGeometry(QRect(0, 0, screen.width(), screen.height()));
    move(0, 0);
    showMaximized();
    show();
    // A window that bypasses the window manager may not be given keyboard input by itself.
    // Activation and focus are requested so that Escape reaches keyPressEvent().
    activateWindow();
    raise();
    setFocus(Qt::OtherFocusReason);
    m_bFullScreen = true;
}

void Widget_Playback_Videos::keyPressEvent(QKeyEvent* event)
{
    // Leaving this way emits exitFullscreen() from doFullscreen(), but not
    // openFullscreenRequest(), which belongs to the menu action. Other keys are ignored and so
    // pass on to the parent.
    if (event->key() == Qt::Key_Escape) {
        doFullscreen();
        event->accept();
        return;
    }
    event->ignore();
}

void Widget_Playback_Videos::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open when the confirmation returns false.
    if (!VNVideoScreen::confirmCloseAndLogout()) {
        event->ignore();
        return;
    }
    event->accept();
    QWidget::closeEvent(event);
}
