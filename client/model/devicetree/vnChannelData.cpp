#include "vnChannelData.h"

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"

vnChannelData::vnChannelData(QObject* parent) : vnItemData(parent) {}

DeviceIteminfo* vnChannelData::getDevice() const
{
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        return Model_ServiceLocator::getDevForDevLogin();
    }
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    return devices ? devices->getDevItemByID(m_nDeviceID) : nullptr;
}

void vnChannelData::syncStatusWithDevice(int state)
{
    m_nPreviewStatus = state;
    emit videoStateChanged(state);
}

void vnChannelData::synChnAndRecordStatus(int state, int recordState)
{
    m_bOnline = state == 0;
    m_nRecordState = state == 0 ? recordState : 0;
}
