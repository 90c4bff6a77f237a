/*
 * Fills the hooks through which other layers reach windows they do not build themselves, and holds
 * the functions behind those hooks. install() hands out factories and function addresses; a later
 * event in the device tree, the alarm list or a live cell then calls back into one of them. The
 * functions for a channel's live cells ask PreviewMap afresh at each call, so no cell pointer is
 * kept between events. The alarm popup is lasting state: a dialog and its screen, built on first
 * use and held by two static guarded pointers.
 */
#include "WindowServices.h"

#include <QPointer>

#include "AlarmVideoScreen.h"
#include "DevMsgDistributor.h"
#include "Dialog_Base.h"
#include "FisheyeWidget.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "TitleBar.h"
#include "UrgentAlarmBridge.h"
#include "VNDeviceUpdateWidget.h"
#include "VNVideoScreenLayout.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"
#include "Widget_Account_Lock.h"
#include "Widget_Device_Add.h"
#include "Widget_UserLogin.h"
#include "alarm_tablemodel.h"
#include "vnAccountTableModel.h"
#include "vnTreeModel.h"

void WindowServices::install()
{
    // The returned callbacks hold the lock widget as a plain pointer, so they may be called only
    // while that widget lives.
    VNWindBase::setLockWindowFactory([](QWidget* parent) {
        auto* lock = new Widget_Account_Lock(parent);
        return VNWindBase::LockWindow{lock, [lock] { lock->ClearPwd(); },
                                      [lock] { lock->ShowPicOnly(); }};
    });
    TitleBar::setSwitchUserFactory([] {
        auto* form = new Widget_UserLogin(nullptr, true);
        return TitleBar::SwitchUserForm{form, [form] { form->setDefaultFouce(); }};
    });
    Model_ServiceLocator::setDeviceLoginTypeRule(&Widget_Device_Add::setDeviceLoginType);
    vnTreeModel::setOpenPreviewHook(&WindowServices::restartPreviews);
    DevMsgDistributor::setPreviewPicHook(&WindowServices::showAlarmOnPreviews);
    DevMsgDistributor::setVideoLossHook(&WindowServices::showVideoLossOnPreviews);
    alarm_tablemodel::setPopupHooks({&WindowServices::showAlarmPopup, &WindowServices::stopAlarmPopup,
                                     &WindowServices::closeAlarmPopup});
    PreviewVideo::setFisheyeHook(&WindowServices::runFisheye);
    vnAccountTableModel::setStopPreviews(&WindowServices::stopPreviews);
    FirmwareNoticeButton::setDialogRunner(&WindowServices::runFirmwareDialog);
    // Static because the bridge is handed over by address and must outlive this call.
    static UrgentAlarmBridge urgentAlarms;
    VNMainWindowBridge::install(&urgentAlarms);
}

void WindowServices::runFirmwareDialog(const FirmwareNoticeButton::Dialog& dialog)
{
    auto* content = new VNDeviceUpdateWidget(dialog.ftp);
    if (dialog.offer) {
        // value() gives an empty string for an index past the end, so a list of fewer than four
        // lines still fills the labels.
        const QStringList& l = dialog.lines;
        content->SetLabel(l.value(0), l.value(1), l.value(2), l.value(3));
    } else {
        content->SetInfo(dialog.info);
    }
    Dialog_Base frame(content, dialog.title, VNWindBase::s_mainwindow);
    frame.exec();
}

void WindowServices::restartPreviews(vnChannelData* ch)
{
    for (PreviewVideo* video : PreviewMap::getPreviewVideo(ch)) {
        if (video != nullptr) {
            video->startPreview();
        }
    }
}

void WindowServices::showAlarmOnPreviews(vnChannelData* ch, int code, int state)
{
    for (PreviewVideo* video : PreviewMap::getPreviewVideo(ch)) {
        if (video != nullptr) {
            video->updatePreviewPic(code, state);
        }
    }
}

void WindowServices::showVideoLossOnPreviews(quint64 deviceId, int chNo, bool lost)
{
    // The hook brings a device ID and a channel number but no channel node, so the cells are
    // looked up by a key made of the two, with the number narrowed to 16 bits.
    devch_index key;
    key.devID = deviceId;
    key.chNo = quint16(chNo);
    for (PreviewVideo* video : PreviewMap::getPreviewVideo(key)) {
        if (video != nullptr) {
            video->videoLostForVideoScreen(lost);
        }
    }
}

namespace {

constexpr int kAlarmPopupTitle = 683;
const QPoint kAlarmPopupPos(200, 100);

// QPointer turns null when its object is destroyed, so once the main window has taken the dialog
// down, callers find null and not a stale address.
QPointer<Dialog_Base>& alarmPopup()
{
    static QPointer<Dialog_Base> dialog;
    return dialog;
}

QPointer<AlarmVideoScreen>& alarmScreen()
{
    static QPointer<AlarmVideoScreen> screen;
    return screen;
}

// The popup dialog, made hidden at (200, 100) on first use. Uncounted: it must not keep the
// alarm list from popping up further channels, which it does while a counted dialog is open.
void makeAlarmPopup()
{
    if (alarmPopup() != nullptr) return;
    auto* screen = new AlarmVideoScreen(nullptr);
    if (VNVideoScreenLayout* four = screen->fourCellLayout()) screen->setLayout(*four);
    auto* dialog = new Dialog_Base(screen, LoadStringFromID(kAlarmPopupTitle), nullptr, false);
    dialog->move(kAlarmPopupPos);
    dialog->hide();
    // A close request stops the cells first; the screen's allPreviewStop signal then hides the
    // dialog if it is still visible.
    QObject::connect(dialog, &Dialog_Base::sendCloseReq, screen, &AlarmVideoScreen::stopAllPreview);
    QObject::connect(screen, &AlarmVideoScreen::allPreviewStop, dialog, [dialog] {
        if (dialog->isVisible()) dialog->hide();
    });
    // The cells close their sessions (and log the stops) while the devices still exist.
    if (QWidget* window = VNWindBase::s_mainwindow) {
        // The dialog has no parent to delete it, hence this connection. With the dialog as
        // context, Qt drops the connection if the dialog goes first, so it is not deleted twice.
        QObject::connect(window, &QObject::destroyed, dialog, [dialog] { delete dialog; });
    }
    alarmPopup() = dialog;
    alarmScreen() = screen;
}

}  // namespace

Dialog_Base* WindowServices::alarmPopupDialog()
{
    return alarmPopup().data();
}

AlarmVideoScreen* WindowServices::alarmVideoScreen()
{
    return alarmScreen().data();
}

void WindowServices::showAlarmPopup(vnChannelData* ch, alarm_modelitem* row)
{
    makeAlarmPopup();
    Dialog_Base* dialog = alarmPopup().data();
    AlarmVideoScreen* screen = alarmScreen().data();
    if (dialog == nullptr || screen == nullptr) return;
    // Layout and position are reset only while the dialog is hidden; a visible one keeps its place
    // and layout when a further channel is added.
    if (dialog->isHidden()) {
        if (VNVideoScreenLayout* four = screen->fourCellLayout()) screen->setLayout(*four);
        dialog->move(kAlarmPopupPos);
        dialog->show();
    }
    screen->setChannlePreview(ch, row);
}

void WindowServices::stopAlarmPopup(vnChannelData* ch)
{
    // Does not build the popup: a stop that comes before the first popup finds null and does
    // nothing.
    if (AlarmVideoScreen* screen = alarmScreen().data()) screen->stopChPreview(ch);
}

void WindowServices::closeAlarmPopup(vnChannelData* ch)
{
    if (AlarmVideoScreen* screen = alarmScreen().data()) emit screen->longOutClosedChannel(ch);
}

void WindowServices::runFisheye(PreviewVideo* cell, vnChannelData* ch, btnStatus_s& status)
{
    constexpr int kFisheyeTitle = 88;
    auto* content = new FisheyeWidget(ch, nullptr);
    // status works both ways: it sets the window's buttons before the window opens and takes their
    // final state after it closes.
    content->setBtnStatus(status);
    cell->stopVideo(true);
    Dialog_Base frame(content, LoadStringFromID(kFisheyeTitle), cell->window());
    frame.setMaxOrMinEnable(true);
    frame.activateWindow();
    frame.raise();
    // Blocks until the window is closed. content is used again afterwards, so closing the frame
    // must not delete it.
    frame.exec();
    content->stopPreview();
    content->getBtnStatus(status);
}

void WindowServices::stopPreviews(const QList<vnChannelData*>& previewed)
{
    for (vnChannelData* ch : previewed) {
        // Each stop takes its cell out of the map; the list walked is a copy.
        for (PreviewVideo* video : PreviewMap::getPreviewVideo(ch)) {
            if (video != nullptr && video->m_pFrame != nullptr) {
                video->m_pFrame->stopPreview(true);
            }
        }
    }
}
