/*
 * Puts a pretend recording device, one strategy and a hand-set clock in front of the record
 * engine, so a test can run scheduling passes itself and check the outcome. The constructor hooks
 * the bench's members into process-wide objects (the service locator, the channel model and the
 * engine) and the destructor unhooks them, so two benches must not live at once. In between, a
 * test adds channels, moves the clock or the plan and calls pass(). Device calls end up in
 * FacadeLog, reported states in m_states and index paths in inserted.
 */
#include "EngineTestSupport.h"

#include <QJsonDocument>
#include <QMutexLocker>

#include "LocalRecOperatModel.h"
#include "LocalRecShowModel.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNLocalRecordOperator.h"
#include "VNLocalRecordStrategy.h"
#include "vnChannelData.h"

namespace lrectest {

namespace {
constexpr int kIpCameraType = 4;
}

void* FakeFacade::startPreview(const _Stream_Params_& params)
{
    m_log->previews.push_back(QJsonDocument::fromJson(params.json).object());
    // The request is logged first, so a refused preview still counts in previews.
    if (m_log->refusePreview) return nullptr;
    // m_next is raised before use, so the handles are distinct and not null: 0x1010, then 0x1020.
    // They are only tokens and must not be dereferenced.
    return reinterpret_cast<void*>(m_next += 0x10);
}

void FakeFacade::stopPreview(void*)
{
    ++m_log->previewStops;
}

int FakeFacade::startRecord(void*, const char* json)
{
    m_log->recordStarts.push_back(QJsonDocument::fromJson(json).object());
    return m_log->recordStartResult;
}

int FakeFacade::stopRecordEx(void*, VNRecordParam& out)
{
    ++m_log->recordStops;
    out.startTime = m_log->stopBegin;
    out.endTime = m_log->stopEnd;
    return m_log->recordStopResult;
}

EngineBench::EngineBench()
{
    Model_ServiceLocator::vn_nLoginType = 0;
    Model_ServiceLocator::vn_equipmentModel = &m_devices;
    Model_ServiceLocator::vn_LocalrecSchMng = &strategies;
    Model_ServiceLocator::getSettings()->fileRecordType.setValue(2);
    device = new DeviceIteminfo(false, nullptr);
    device->ID = 7;
    device->Name = QStringLiteral("Door");
    device->m_devType = kIpCameraType;
    device->m_isOnline = true;
    device->FactoryType = 0;
    device->m_dev = new FakeFacade(&log);
    m_devices.m_devMap.insert(device->ID, device);
    m_devices.m_devList.append(device);
    strategy = new VNLocalRecordStrategy();
    strategy->ID = 3;
    strategy->switchFileTime = 30;
    strategies.m_strategies.append(strategy);
    fillPlan(1);
    clock = QDateTime(QDate(2026, 3, 4), QTime(10, 0, 5));
    LocalRecOperatModel::getLocalReModel()->m_recordDir = folder();
    VNLocalRecordOperator* engine = VNLocalRecordOperator::getLocalRecOperator();
    engine->setClock([this] { return clock; });
    engine->setIndexInsert([this](vnChannelData*, const QString& path) {
        inserted << path;
        // One result is used up per insert: with {false} the first insert fails and the later ones
        // succeed.
        return insertResults.isEmpty() ? true : insertResults.takeFirst();
    });
    // strategies is the context object, so Qt drops the connection when the bench goes and the
    // engine does not keep a lambda with a dead this.
    QObject::connect(engine, &VNLocalRecordOperator::localRecordStatusChanegeReq, &strategies,
                     [this](vnChannelData* ch, int state) { m_states.emplace_back(ch, state); });
}

EngineBench::~EngineBench()
{
    VNLocalRecordOperator* engine = VNLocalRecordOperator::getLocalRecOperator();
    LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
    {
        QMutexLocker lock(&model->m_mutex);
        for (auto& ch : m_channels) {
            // Recording has to stop while the channel and the fake facade still exist; both are
            // freed later.
            engine->stopRecord(ch.get(), 2, true, false);
            model->removeitem(ch.get());
        }
        model->m_recordDir.clear();
    }
    for (auto& ch : m_channels) LocalRecShowModel::getRecShowModel()->removeitem(ch.get());
    engine->setClock({});
    engine->setIndexInsert({});
    Model_ServiceLocator::vn_equipmentModel = nullptr;
    Model_ServiceLocator::vn_LocalrecSchMng = nullptr;
    delete device->m_dev;
    device->m_dev = nullptr;
    // The device sits in both the list and the map, so it is deleted through the list alone.
    qDeleteAll(m_devices.m_devList);
    m_devices.m_devList.clear();
    m_devices.m_devMap.clear();
}

vnChannelData* EngineBench::addChannel(quint64 id, const QString& name, quint64 number)
{
    auto channel = std::make_unique<vnChannelData>();
    channel->m_nID = id;
    channel->m_strName = name;
    channel->m_nDeviceID = device->ID;
    channel->m_nChannelNo = number;
    channel->m_nLocalRecordStrategy = int(strategy->ID);
    channel->m_localRecCheckState = 2;
    channel->m_localRecStarted = true;
    // Only the unique_ptr moves when m_channels grows, so the returned pointer stays valid until
    // the bench ends.
    vnChannelData* raw = channel.get();
    m_channels.push_back(std::move(channel));
    LocalRecOperatModel::getLocalReModel()->insertNewRow(raw, 10);
    return raw;
}

void EngineBench::pass()
{
    QMutexLocker lock(&LocalRecOperatModel::getLocalReModel()->m_mutex);
    VNLocalRecordOperator::getLocalRecOperator()->RecordScheManger();
}

void EngineBench::fillPlan(unsigned char bits)
{
    memset(strategy->plan(), bits, VNLocalRecordStrategy::kPlanSize);
}

QList<int> EngineBench::states(vnChannelData* channel) const
{
    QList<int> out;
    for (const auto& s : m_states)
        if (s.first == channel) out << s.second;
    return out;
}

int EngineBench::lastState(vnChannelData* channel) const
{
    const QList<int> all = states(channel);
    // -1 means that no state was reported.
    return all.isEmpty() ? -1 : all.last();
}

}  // namespace lrectest
