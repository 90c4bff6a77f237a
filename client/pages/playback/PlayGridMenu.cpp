/*
 * Builds the grid's context menu once and adjusts its entries each time it opens. The constructor
 * creates the actions; popup then takes the selected window's state, sets the entries by playing
 * state, narrows them by user rights and synchronised play, and shows the menu. The later steps
 * override the earlier ones, so their order matters.
 */
#include "PlayGridMenu.h"

#include <QIcon>
#include <QMenu>

#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VNCurUserRight.h"
#include "VNWidgetAction.h"
#include "XmlLanguage.h"

namespace {

constexpr int kMenuTextPlay = 827;
constexpr int kMenuTextStop = 828;
constexpr int kMenuTextCapture = 30;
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

void setLook(VNWidgetAction* action, const char* picture, int text)
{
    action->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QString::fromLatin1(picture), true, QStringLiteral("svg"))));
    action->setText(LoadStringFromID(text));
}

}  // namespace

PlayGridMenu::PlayGridMenu(QWidget* grid)
{
    // The grid is the menu's Qt parent and deletes it, so the pointers kept here are valid no
    // longer than the grid.
    m_pMenu = new QMenu(grid);
    m_pActPlay = addAction("preview/action_play", kMenuTextPlay);
    m_pActStop = addAction("preview/action_stop", kMenuTextStop);
    m_pActCapture = addAction("preview/action_snap", kMenuTextCapture);
    m_pActRecord = addAction(kPictureRecord, kMenuTextRecordFirst);
    m_pActFisheye = addAction("preview/action_fisheye", kMenuTextFisheye);
    m_pActFullScreen = addAction("preview/action_fullscreen", kMenuTextFullScreen);
    // The separator goes in before an existing action, so the full-screen entry must have been
    // added by now.
    m_pMenu->insertSeparator(m_pActFullScreen);
    m_pActFisheye->setVisible(Model_ServiceLocator::getSettings()->m_bPlaybackFisheye);
}

VNWidgetAction* PlayGridMenu::addAction(const char* picture, int text)
{
    auto* action = new VNWidgetAction(m_pMenu);
    action->setActionSize(QSize(kActionWidth, kActionHeight));
    setLook(action, picture, text);
    m_pMenu->addAction(action);
    return action;
}

// Goes by playing state alone and knows nothing of rights; popup applies those afterwards. A
// window playing in full screen, for example, gets stop, record and capture but neither play nor
// fisheye.
void PlayGridMenu::updateAllBtnState(bool playing, bool fullScreen)
{
    m_pActPlay->setEnabled(!playing);
    m_pActStop->setEnabled(playing);
    m_pActRecord->setEnabled(playing);
    m_pActCapture->setEnabled(playing);
    m_pActFisheye->setEnabled(playing && !fullScreen);
}

void PlayGridMenu::showRecordState(bool recording)
{
    setLook(m_pActRecord, recording ? kPictureRecording : kPictureRecord,
            recording ? kMenuTextRecording : kMenuTextRecord);
}

void PlayGridMenu::popup(const WindowState* window, bool syncPlay, bool fullScreen, const QPoint& globalPos)
{
    // A window without a channel or without records is treated like no window: every entry but
    // full screen is disabled.
    if (window != nullptr && window->channel != nullptr && window->hasRecords) {
        updateAllBtnState(window->playing, fullScreen);
        showRecordState(window->recording);
        if (window->playing) {
            // Overrides what updateAllBtnState has just enabled: each of the two needs its own
            // right on this channel, and without a rights object both stay off.
            VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
            m_pActCapture->setEnabled(rights != nullptr && rights->isPermissionChannelCapture(window->channel));
            m_pActRecord->setEnabled(rights != nullptr && rights->isPermissionChannelRecord(window->channel));
        } else {
            m_pActCapture->setEnabled(false);
            m_pActRecord->setEnabled(false);
        }
        // Synchronised play takes away play and stop for the single window, but leaves capture,
        // record and fisheye as set above.
        if (syncPlay) {
            m_pActPlay->setEnabled(false);
            m_pActStop->setEnabled(false);
        }
    } else {
        for (VNWidgetAction* action : {m_pActPlay, m_pActStop, m_pActRecord, m_pActCapture, m_pActFisheye}) {
            action->setEnabled(false);
        }
    }
    m_pActFullScreen->setText(LoadStringFromID(fullScreen ? kMenuTextExitFullScreen : kMenuTextFullScreen));
    // Opens slightly off the given point, so (100, 200) becomes (102, 202). QMenu::popup returns
    // at once, without waiting for a choice.
    m_pMenu->popup(globalPos + QPoint(kMenuOffset, kMenuOffset));
}
