/*
 * Forwards the alarm bar's actions to the alarm list, the shared table model and the message
 * distributor. The list, the device and the distributor are looked up at each call and skipped
 * when null.
 */
#include "AlarmBarActions.h"

#include "DevMsgDistributor.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNDevParamWrap.h"
#include "alarm_tablemodel.h"
#include "alarm_widget.h"

AlarmBarActions::AlarmBarActions(ListSource list, QObject* parent) : QObject(parent), m_list(std::move(list)) {}

void AlarmBarActions::hideMissingAlarmKinds()
{
    // Login type 0 keeps all tabs. Tabs are only hidden here, not brought back, so unknown
    // capabilities leave the list untouched.
    if (Model_ServiceLocator::vn_nLoginType == 0) return;
    DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    VNDevParamWrap* params = device != nullptr ? device->m_paramWrap : nullptr;
    alarm_widget* list = m_list();
    if (params == nullptr || list == nullptr) return;
    if (!params->isSupportIOAlarm()) list->SetHideIoAlarm();
    if (!params->isSupportPir()) list->SetHidePirAlarm();
}

void AlarmBarActions::showFirstTab()
{
    // A list built later starts on its first tab.
    if (alarm_widget* list = m_list()) list->setCurrentIndex(0);
}

void AlarmBarActions::clearList()
{
    // The rows live in the shared model, so they go even while no list widget exists.
    alarm_tablemodel::getATModel()->clearList();
    if (alarm_widget* list = m_list()) list->setColumnWidth();
}

void AlarmBarActions::switchSound(bool on)
{
    if (DevMsgDistributor* distributor = Model_ServiceLocator::getMsgDistributor()) distributor->alarmSoundControl(on);
}

void AlarmBarActions::switchPopups(bool on)
{
    if (DevMsgDistributor* distributor = Model_ServiceLocator::getMsgDistributor()) distributor->alarmPopupControl(on);
}
