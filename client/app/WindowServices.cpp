#include "WindowServices.h"

#include "DevMsgDistributor.h"
#include "Dialog_Base.h"
#include "FisheyeWidget.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "TitleBar.h"
#include "VNDeviceUpdateWidget.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"
#include "Widget_Account_Lock.h"
#include "Widget_Device_Add.h"
#include "Widget_UserLogin.h"
#include "vnAccountTableModel.h"
#include "vnTreeModel.h"

void WindowServices::install()
{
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
    PreviewVideo::setFisheyeHook(&WindowServices::runFisheye);
    vnAccountTableModel::setStopPreviews(&WindowServices::stopPreviews);
    FirmwareNoticeButton::setDialogRunner(&WindowServices::runFirmwareDialog);
}

void WindowServices::runFirmwareDialog(const FirmwareNoticeButton::Dialog& dialog)
{
    auto* content = new VNDeviceUpdateWidget(dialog.ftp);
    if (dialog.offer) {
        const QStringList& l = dialog.lines;
        content->SetLabel(l.value(0), l.value(1), l.value(2), l.value(3));
    } else {
        content->SetInfo(dialog.info);
    }
    Dialog_Base frame(content, dialog.title);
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

void WindowServices::runFisheye(PreviewVideo* cell, vnChannelData* ch, btnStatus_s& status)
{
    constexpr int kFisheyeTitle = 88;
    auto* content = new FisheyeWidget(ch, nullptr);
    content->setBtnStatus(status);
    cell->stopVideo(true);
    Dialog_Base frame(content, LoadStringFromID(kFisheyeTitle));
    frame.setMaxOrMinEnable(true);
    frame.activateWindow();
    frame.raise();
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
