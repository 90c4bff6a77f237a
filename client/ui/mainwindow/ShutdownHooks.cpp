/*
 * Binds each shut-down step to the client's real services and returns them as a set of callables.
 * Building the set stops nothing: the services are looked up when a hook runs, not when defaults()
 * does. The order of the steps is left to the caller. Several hooks test their service for null
 * first, so a step whose service does not exist does nothing.
 */
#include "ShutdownHooks.h"

#include "DataBaseWrap.h"
#include "DevMsgDistributor.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "DiskThreadWrap.h"
#include "LocalRecOperatModel.h"
#include "MainWindow.h"
#include "VNLog.h"
#include "VNWindBase.h"
#include "VnCloseFlash.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "VNNet.h"
#include "VNOnvif.h"
#include "VNPlay.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "alarm_tablemodel.h"
#include "vnDiskWorkThreadWrap.h"
#include "vnLocalDiskMng.h"

namespace {
constexpr int kCloseQuestionTextId = 206;
constexpr int kCloseTitleTextId = 1032;  // "Exit"
}

ShutdownHooks ShutdownHooks::defaults()
{
    ShutdownHooks hooks;
    hooks.confirmClose = [] {
        auto* box = new Widget_ConfirmBox(LoadStringFromID(kCloseQuestionTextId));
        Dialog_Base dialog(box, LoadStringFromID(kCloseTitleTextId), VNWindBase::s_mainwindow, true, 0);
        dialog.activateWindow();
        // Runs modally, so the dialog on the stack outlives the question and its result goes
        // straight back to the caller.
        return VNWindBase::runDialog(dialog);
    };
    hooks.saveStatus = [](MainWindow& window) { window.saveWindowsStatus(); };
    hooks.showClosingSplash = [](std::function<void()> closeMain) {
        auto* splash = new VnCloseFlash(nullptr);
        // The splash has no parent, so closing it is what frees it.
        splash->setAttribute(Qt::WA_DeleteOnClose);
        // closeMain is copied into the lambda because the hook returns while the splash is still
        // up. Using the splash as context drops the connection when it is destroyed.
        QObject::connect(splash, &VnCloseFlash::closeMain, splash, [closeMain] { closeMain(); });
        splash->show();
    };
    hooks.stopAlarmTimer = [] {
        if (DevMsgDistributor* distributor = Model_ServiceLocator::getMsgDistributor()) distributor->StopTimer();
    };
    hooks.stopCheckedRecord = [] { LocalRecOperatModel::getLocalReModel()->StopCheckedRecord(true); };
    hooks.logoutDevices = [] {
        if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) devices->LogoutAllDevice();
    };
    hooks.logoutLoginDevice = [] {
        if (DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin()) device->logout();
    };
    hooks.recordLogoff = [] { VNLog::UserLogoff(); };
    hooks.stopAlarmPictures = [] { alarm_tablemodel::getATModel()->StopAlarmPic(); };
    hooks.stopDiskRotation = [] {
        if (vnLocalDiskMng::m_pThreadWrap != nullptr) vnLocalDiskMng::m_pThreadWrap->stopWork();
    };
    hooks.stopFaceDisk = [] {
        // May give null, in which case there is no disk work to stop.
        if (DiskThreadWrap* disk = DiskThreadWrap::getDkWrap(false)) disk->stopDiskWork();
    };
    hooks.stopDatabase = [] { DataBaseWrap::getDbWrap()->stopWaitSql(nullptr); };
    hooks.stopDatabaseNoWait = [] { DataBaseWrap::getDbWrap()->stopSqlnoWait(); };
    hooks.releasePlayer = [] { VNPlayDeinitPlayLib(); };
    hooks.releaseNet = [] { VNNetRelease(); };
    hooks.releaseOnvif = [] { VNOnvifRelease(); };
    hooks.scriptContext = [](bool relaunch) { return ExitScripts::currentContext(relaunch); };
    hooks.startScript = &ExitScripts::startDetached;
    return hooks;
}
