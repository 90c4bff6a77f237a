/*
 * Fills a device list and channel tree by direct insertion and points the global service locator
 * at both, so the Device must outlive every lookup made through it.
 */
#include "AlarmBenchDevice.h"

#include "Model_ServiceLocator.h"

namespace alarmbench {

Device::Device(int channelCount)
{
    vn::audio::InstallAlarmSound(std::make_shared<SilentSound>());
    Model_ServiceLocator::vn_nLoginType = 0;
    Model_ServiceLocator::vn_equipmentModel = &devices;
    Model_ServiceLocator::vn_treeModel = &tree;
    device = new DeviceIteminfo(false, nullptr);
    device->ID = 7;
    device->Name = QStringLiteral("Door");
    devices.m_devMap.insert(device->ID, device);
    devices.m_devList.append(device);
    for (int no = 0; no < channelCount; ++no) {
        auto ch = std::make_unique<vnChannelData>(nullptr);
        ch->m_nID = quint64(100 + no);
        ch->m_nDeviceID = device->ID;
        ch->m_nChannelNo = quint64(no);
        ch->m_strName = QStringLiteral("Cam%1").arg(no);
        // The tree gets a bare pointer and channels keeps ownership, so this insert must precede
        // the move that empties ch.
        tree.m_channelMap.insert(ch->m_nID, ch.get());
        channels.push_back(std::move(ch));
    }
}

}  // namespace alarmbench
