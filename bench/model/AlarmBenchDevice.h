#pragma once

// What the alarm benchmarks stand on: a silent alarm sound and a device of the device list
// (id 7, "Door") whose channels (ids from 100, "Cam0"...) are in the tree, installed in the
// service locator for a local-account login.

#include <memory>
#include <string>
#include <vector>

#include "AlarmSound.h"
#include "DeviceIteminfo.h"
#include "VNEquipmentModel.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace alarmbench {

class SilentSound : public vn::audio::IAlarmSound
{
public:
    void Play(const std::string&) override {}
    bool HasOutputDevice() override { return true; }
};

struct Device {
    explicit Device(int channelCount);

    VNEquipmentModel devices;
    vnTreeModel tree;
    DeviceIteminfo* device = nullptr;
    std::vector<std::unique_ptr<vnChannelData>> channels;
};

}  // namespace alarmbench
