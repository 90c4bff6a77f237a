#include "AlarmBarActions.h"

#include "DevMsgDistributor.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNDevParamWrap.h"
#include "alarm_tablemodel.h"
#include "alarm_widget.h"

AlarmBarActions::AlarmBarActions(alarm_widget& list, QObject* parent) : QObject(parent), m_list(list) {}

void AlarmBarActions::hideMissingAlarmKinds()
{
    if (Model_ServiceLocator::vn_nLoginType == 0) return;
    DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    VNDevParamWrap* params = device != nullptr ? device->m_paramWrap : nullptr;
    if (params == nullptr) return;
    if (!params->isSupportIOAlarm()) m_list.SetHideIoAlarm();
    if (!params->isSupportPir()) m_list.SetHidePirAlarm();
}

void AlarmBarActions::showFirstTab()
{
    m_list.setCurrentIndex(0);
}

void AlarmBarActions::clearList()
{
    alarm_tablemodel::getATModel()->clearList();
    m_list.setColumnWidth();
}

void AlarmBarActions::switchSound(bool on)
{
    if (DevMsgDistributor* distributor = Model_ServiceLocator::getMsgDistributor()) distributor->alarmSoundControl(on);
}

void AlarmBarActions::switchPopups(bool on)
{
    if (DevMsgDistributor* distributor = Model_ServiceLocator::getMsgDistributor()) distributor->alarmPopupControl(on);
}
