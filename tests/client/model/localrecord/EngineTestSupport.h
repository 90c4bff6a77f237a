#pragma once

// The record engine's test bench: a device of the device list with a fake facade, channels
// in the channel model, a strategy manager with one strategy, a clock of the test's own and
// the states the engine reports, in a temporary home.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

#include "DeviceIteminfo.h"
#include "VNEquipmentModel.h"
#include "localrecordscheduleModelMng.h"
#include "vnDev.h"

class vnChannelData;
class VNLocalRecordStrategy;

namespace lrectest {

// What the engine asked of the device; answers set by the test.
struct FacadeLog {
    std::vector<QJsonObject> previews;
    std::vector<QJsonObject> recordStarts;
    int recordStops = 0;
    int previewStops = 0;
    bool refusePreview = false;
    int recordStartResult = 0;
    int recordStopResult = 0;
    quint64 stopBegin = 0;
    quint64 stopEnd = 0;
};

class FakeFacade : public vnDev
{
public:
    explicit FakeFacade(FacadeLog* log) : vnDev(0, nullptr), m_log(log) {}
    void* startPreview(const _Stream_Params_& params) override;
    void stopPreview(void* handle) override;
    int startRecord(void* handle, const char* json) override;
    int stopRecordEx(void* handle, VNRecordParam& out) override;

private:
    FacadeLog* m_log;
    quintptr m_next = 0x1000;
};

// One bench per test: installs itself in the service locator and the engine, and takes
// everything out again at its end.
class EngineBench
{
public:
    EngineBench();
    ~EngineBench();

    // A started, checked channel of the online device on the bench's strategy.
    vnChannelData* addChannel(quint64 id, const QString& name, quint64 number);
    // Runs one pass as the worker does (under the channel model's mutex).
    void pass();
    // Sets every cell of the strategy's week plan to bits.
    void fillPlan(unsigned char bits);
    // The states reported for a channel so far, in order.
    QList<int> states(vnChannelData* channel) const;
    int lastState(vnChannelData* channel) const;

    QString folder() const { return m_home.path() + QStringLiteral("/rec"); }

    QTemporaryDir m_home;
    FacadeLog log;
    DeviceIteminfo* device = nullptr;
    VNLocalRecordStrategy* strategy = nullptr;
    localrecordscheduleModelMng strategies;
    QDateTime clock;
    // Results of the index insert, in order; true once they run out. The paths inserted.
    QList<bool> insertResults;
    QStringList inserted;

private:
    VNEquipmentModel m_devices;
    std::vector<std::unique_ptr<vnChannelData>> m_channels;
    std::vector<std::pair<vnChannelData*, int>> m_states;
};

}  // namespace lrectest
