/*
 * Builds the hover buttons and their bar widget, then keeps pictures, enabled states and cursor in
 * step with a play window. A page passes a WindowState to hideFor, which runs update, the show and
 * the zoom check in that order; the result of hide decides whether the window hears of a hiding.
 * The last zoom answer stays in m_bZoomAllowed because the bar's layout passes bring the button
 * back between refreshes.
 */
#include "PlayWindowButtonBar.h"

#include <QCursor>
#include <QGuiApplication>
#include <QList>

#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNCurUserRight.h"
#include "VNPlayMouseControl.h"
#include "Widget_Video_Controlbar.h"
#include "XmlLanguage.h"

namespace {

constexpr int kTextCapture = 30;
constexpr int kTextRecord = 207;
constexpr int kTextZoom = 318;
constexpr int kSpriteDirection = 3;
constexpr int kSpriteSlice = 32;
constexpr int kPlainButton = 6;
constexpr int kToggleButton = 7;
constexpr int kIconSize = 24;

QString barPicture(const char* name)
{
    return ResFun::GetPngResUrlByName(QString::fromLatin1(name), true, QStringLiteral("svg"));
}

SSToolButton* makeButton(int tooltip, const char* picture, int stateSet)
{
    auto* button = new SSToolButton(nullptr);
    button->setToolTip(LoadStringFromID(tooltip));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setObjectName(QStringLiteral("previewCtrBtn"));
    button->setCheckable(false);
    button->setBorderImage(barPicture(picture), kSpriteDirection, kSpriteSlice, stateSet, 0);
    return button;
}

} // namespace

PlayWindowButtonBar::PlayWindowButtonBar(QWidget* barParent)
{
    m_pBtnCapture = makeButton(kTextCapture, "preview/CtrBar_snap", kPlainButton);
    m_pBtnRecord = makeButton(kTextRecord, "playback/Controlbar_record", kPlainButton);
    m_pBtnZoom = makeButton(kTextZoom, "preview/CtrBar_zoom", kToggleButton);
    QList<SSToolButton*> buttons{m_pBtnCapture, m_pBtnRecord, m_pBtnZoom};
    m_pBar = new Widget_Video_Controlbar(barParent, buttons, true);
    m_pBar->setObjectName(QStringLiteral("previewControlBar"));
    m_pBar->hide();
    // Every layout pass of the bar shows the buttons that fit: a zoom button the device
    // cannot use must stay hidden through them.
    QObject::connect(m_pBar, &Widget_Video_Controlbar::updateBtnStatus, m_pBar, [this] {
        // Runs inside the bar's emit. The connection ends with the bar, not with this object,
        // whose members the lambda reads, so this object must live as long as the bar can lay
        // itself out.
        if (!m_bZoomAllowed) {
            m_pBtnZoom->hide();
        }
    }, Qt::DirectConnection);
}

void PlayWindowButtonBar::overrideCursor(const QCursor& cursor)
{
    // One override at a time: a second set would stack on the first.
    if (QGuiApplication::overrideCursor() != nullptr) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
    }
}

bool PlayWindowButtonBar::hide()
{
    // isHidden gives the bar's own state, not whether it is on screen: a bar shown inside an
    // invisible window still counts as shown and is hidden here.
    if (m_pBar->isHidden()) {
        return false;
    }
    m_pBar->hide();
    if (m_pBar->isShowMenu()) {
        m_pBar->setMenuHide();
    }
    return true;
}

void PlayWindowButtonBar::hideFor(bool hideBar, const WindowState* window, const Entered& entered)
{
    if (hideBar) {
        // hide() stands first so that the bar goes even without a window to tell. A hidden widget
        // keeps its size, so height() still holds.
        if (hide() && window != nullptr) {
            entered(false, m_pBar->height());
        }
        return;
    }
    if (window == nullptr) {
        return;
    }
    update(*window);
    m_pBar->show();
    entered(true, m_pBar->height());
    // After the show, which lays out every button that fits: a zoom button the device
    // cannot use must end up hidden.
    updateZoomButton(window->channel);
}

void PlayWindowButtonBar::update(const WindowState& window)
{
    if (window.zoom) {
        VNPlayMouseControl::setMagnifierCursor();
    } else {
        VNPlayMouseControl::setArrowCursor();
    }
    updateRecordState(window.recording);
    m_pBtnZoom->setEnabled(window.playing);
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    // Without playback no right is asked for; a null rights object counts as no right.
    m_pBtnCapture->setEnabled(window.playing && rights != nullptr && rights->isPermissionChannelCapture(window.channel));
    m_pBtnRecord->setEnabled(window.playing && rights != nullptr && rights->isPermissionChannelRecord(window.channel));
}

void PlayWindowButtonBar::updateZoomButton(vnChannelData* channel)
{
    // Stored before the visibility changes, since a layout pass set off by them reads it. In
    // hideFor the arrow cursor set below also replaces a magnifier that update chose.
    m_bZoomAllowed = Model_ServiceLocator::isSupportVideoZoom(channel);
    if (m_bZoomAllowed) {
        m_pBtnZoom->setVisible(true);
    } else {
        m_pBtnZoom->setVisible(false);
        VNPlayMouseControl::setArrowCursor();
    }
}

void PlayWindowButtonBar::updateRecordState(bool recording)
{
    m_pBtnRecord->setBorderImage(barPicture(recording ? "playback/Controlbar_recording" : "playback/Controlbar_record"),
                                 kSpriteDirection, kSpriteSlice, kPlainButton, 0);
}
