// Alarm rows built from arbitrary cached alarms: any kind, state and channel number, and any
// text as a JSON alarm message. Never a crash; an unknown channel invalidates every kind but
// the disk alarm, and a started row always has a text.
#include <QByteArray>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardItem>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "alarm_modelitem.h"
#include "vnChannelData.h"

namespace {

constexpr int kChannels = 4;
constexpr int kIpCameraType = 4;

DeviceIteminfo* Device()
{
    // Channels of a device login: the device's own list, no tree and no database.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static DeviceIteminfo* device = [] {
        // Channel nodes draw icons: they need the GUI types.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        if (QCoreApplication::instance() == nullptr) new QGuiApplication(argc, argv);
        Model_ServiceLocator::vn_nLoginType = 1;
        auto* dev = new DeviceIteminfo(false, nullptr);
        dev->ID = 3;
        dev->Name = QStringLiteral("Gate");
        for (int no = 0; no < kChannels; ++no) {
            auto* ch = new vnChannelData(nullptr);
            ch->m_nDeviceID = dev->ID;
            ch->m_nChannelNo = quint64(no);
            dev->m_channels.append(ch);
        }
        Model_ServiceLocator::vn_DevForDevLogin = dev;
        return dev;
    }();
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    DeviceIteminfo* device = Device();
    device->m_devType = (data[3] & 1) != 0 ? kIpCameraType : 0;
    AlarmCache entry;
    entry.type = ALARM_TYPE(data[0] % 18);
    entry.state = int(int8_t(data[1]));
    entry.chNo = data[2] >= 0xF0 ? ~qulonglong(0) - data[2] : data[2] % 8;
    std::memcpy(&entry.alarmTime, data + 3, std::min(size - 3, sizeof(entry.alarmTime)));
    entry.jsonData = QByteArray(reinterpret_cast<const char*>(data + 4), int(size - 4));

    alarm_modelitem row(device, entry);
    const bool known = entry.chNo < kChannels;
    if (entry.type != ALARM_JSON && entry.type != ALARM_HDD && entry.type <= ALARM_JSON && row.valid != known) {
        __builtin_trap();
    }
    if (row.valid && row.state == 1 && entry.type != ALARM_JSON && row.text.isEmpty()) __builtin_trap();
    if (row.valid) {
        const QList<QStandardItem*> cells = row.toRowItems();
        if (cells.size() != 4) __builtin_trap();
        qDeleteAll(cells);
    }
    return 0;
}
