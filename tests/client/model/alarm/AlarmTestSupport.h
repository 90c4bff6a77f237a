#pragma once

// The alarm tests' bench: a device of the device list with a fake facade and channels in the
// tree, the process's distributor and alarm list with short intervals, a capturing alarm
// sound, and picture and record folders in a temporary home.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "AlarmCache.h"
#include "CapturingAlarmSound.h"
#include "DeviceIteminfo.h"
#include "VNEquipmentModel.h"
#include "vnDev.h"
#include "vnTreeModel.h"

class VNChannelAlarmConfig;
class alarm_modelitem;
class vnChannelData;

namespace alarmtest {

// What the alarm list asked of the device; answers set by the test.
struct FacadeLog {
    std::vector<QJsonObject> previews;
    std::vector<QJsonObject> recordStarts;
    std::vector<QJsonObject> captures;
    int previewStops = 0;
    int recordStops = 0;
    int recordStartResult = 0;
    int captureResult = 0;
};

class FakeFacade : public vnDev
{
public:
    explicit FakeFacade(FacadeLog* log) : vnDev(0, nullptr), m_log(log) {}
    void* startPreview(const _Stream_Params_& params) override;
    void stopPreview(void* handle) override;
    int startRecord(void* handle, const char* json) override;
    int stopRecord(void* handle) override;

private:
    FacadeLog* m_log;
    quintptr m_next = 0x1000;
};

// The capturing alarm sound every test of the program hears through.
vn::audio::CapturingAlarmSound& Sound();

// A device time stamp.
DateTime At(int hour, int minute, int second);
AlarmCache Entry(ALARM_TYPE type, qulonglong chNo, int state);

// Spins the event loop until done() holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// One bench per test: installs itself in the service locator and takes everything out again
// at its end (rows, linkage rows, processes, cached alarms).
class AlarmBench
{
public:
    explicit AlarmBench(int channelCount = 4, int loginType = 0);
    ~AlarmBench();

    vnChannelData* channel(int number) const { return m_channels.at(size_t(number)).get(); }
    // A linkage row of the channel in the shared map.
    VNChannelAlarmConfig* link(int number, ALARM_TYPE type, bool capture, bool record, bool popup, bool sound,
                               int intelligentBits = 0);
    // The text of a cell of the alarm list's row.
    QString cell(int row, int column) const;
    int rows() const;
    vnTreeModel& tree() { return m_tree; }

    QTemporaryDir home;
    FacadeLog log;
    DeviceIteminfo* device = nullptr;

private:
    VNEquipmentModel m_devices;
    vnTreeModel m_tree;
    std::vector<std::unique_ptr<vnChannelData>> m_channels;
};

}  // namespace alarmtest
