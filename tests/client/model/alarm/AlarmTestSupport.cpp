/*
 * Builds the surroundings the alarm tests run in and takes them down again. An AlarmBench fills
 * its own device list and channel tree, points the service locator at them, and gives its device a
 * FakeFacade that writes requests into the bench's FacadeLog. Alarm reports then go through the
 * shared distributor to the shared alarm list, whose rows the bench reads back. List, distributor,
 * locator and linkage rows belong to the whole process, so two benches must not be alive at once,
 * and the destructor has to undo what the constructor installed.
 */
#include "AlarmTestSupport.h"

#include <QJsonDocument>
#include <QStandardItemModel>

#include "CoreTestSupport.h"
#include "DevMsgDistributor.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNChannelAlarmConfig.h"
#include "alarm_tablemodel.h"
#include "vnChannelAlarm.h"
#include "vnChannelData.h"

namespace alarmtest {

namespace {

constexpr quint64 kDeviceId = 7;
constexpr quint64 kFirstChannelId = 20;

}  // namespace

void* FakeFacade::startPreview(const _Stream_Params_& params)
{
    // Text that does not parse is logged as an empty object, so the number of entries still equals
    // the number of calls.
    m_log->previews.push_back(QJsonDocument::fromJson(params.json).object());
    // Handles are plain numbers, 0x1010 for the first preview and 0x1020 for the next: non-null,
    // distinct and not to be dereferenced.
    return reinterpret_cast<void*>(m_next += 0x10);
}

void FakeFacade::stopPreview(void*)
{
    ++m_log->previewStops;
}

int FakeFacade::startRecord(void*, const char* json)
{
    m_log->recordStarts.push_back(QJsonDocument::fromJson(json).object());
    // The request is logged even when the test has set a failing result.
    return m_log->recordStartResult;
}

int FakeFacade::stopRecord(void*)
{
    ++m_log->recordStops;
    return 0;
}

vn::audio::CapturingAlarmSound& Sound()
{
    // The object lives until the process ends, so a state set in one test carries over into the
    // next.
    static vn::audio::CapturingAlarmSound sound(true);
    return sound;
}

DateTime At(int hour, int minute, int second)
{
    // The braces zero whatever is not set below. The date is fixed, so At(1, 0, 3) shows in the
    // list as 2026-03-04 01:00:03.
    DateTime t{};
    t.year = 2026;
    t.month = 3;
    t.day = 4;
    t.hour = uint8_t(hour);
    t.minute = uint8_t(minute);
    t.second = uint8_t(second);
    return t;
}

AlarmCache Entry(ALARM_TYPE type, qulonglong chNo, int state)
{
    AlarmCache entry;
    entry.type = type;
    entry.chNo = chNo;
    entry.state = state;
    entry.alarmTime = At(10, 0, 5);
    return entry;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return coretest::waitUntil(done, timeoutMs);
}

AlarmBench::AlarmBench(int channelCount, int loginType)
{
    Model_ServiceLocator::vn_nLoginType = loginType;
    Model_ServiceLocator::vn_equipmentModel = &m_devices;
    Model_ServiceLocator::vn_treeModel = &m_tree;
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    settings->filePicture.setValue(home.path() + QStringLiteral("/pictures"));
    settings->fileVideo.setValue(home.path() + QStringLiteral("/videos"));
    settings->fileRecordType.setValue(2);
    device = new DeviceIteminfo(false, nullptr);
    device->ID = kDeviceId;
    device->Name = QStringLiteral("Door");
    device->m_isOnline = true;
    device->m_dev = new FakeFacade(&log);
    // The list asks for pictures by the facade's handle on its worker; this device answers.
    FacadeLog* captures = &log;
    // The capture call below keeps this handle and a raw pointer to the bench's log, so it must
    // not outlive the bench.
    void* const handle = device->m_dev->device;
    alarm_tablemodel::setCaptureCall([captures, handle](unsigned, void* asked, const QByteArray& json) {
        // A request for another device's handle is refused and leaves no entry in the log.
        if (asked != handle) return -4;
        captures->captures.push_back(QJsonDocument::fromJson(json).object());
        return captures->captureResult;
    });
    // IDs start at 20 and numbers at 0, so channel 3 has ID 23 and the name Cam3; code that mixes
    // up the two finds no channel.
    for (int no = 0; no < channelCount; ++no) {
        auto ch = std::make_unique<vnChannelData>(nullptr);
        ch->m_nID = kFirstChannelId + quint64(no);
        ch->m_nDeviceID = kDeviceId;
        ch->m_nChannelNo = quint64(no);
        ch->m_strName = QStringLiteral("Cam%1").arg(no);
        // Login type 0 finds channels through the tree, any other type through the device's own
        // list. Both hold raw pointers, while m_channels keeps the ownership.
        if (loginType == 0) m_tree.m_channelMap.insert(ch->m_nID, ch.get());
        else device->m_channels.append(ch.get());
        m_channels.push_back(std::move(ch));
    }
    if (loginType == 0) {
        m_devices.m_devMap.insert(device->ID, device);
        m_devices.m_devList.append(device);
    } else {
        Model_ServiceLocator::vn_DevForDevLogin = device;
    }
    DevMsgDistributor* distributor = DevMsgDistributor::getmsgDistributor();
    distributor->alarmSoundControl(true);
    distributor->alarmPopupControl(true);
    alarm_tablemodel* list = alarm_tablemodel::getATModel();
    list->setLinkageInterval(300);
    list->setSoundDelay(100);
    list->refresh();
}

AlarmBench::~AlarmBench()
{
    alarm_tablemodel* list = alarm_tablemodel::getATModel();
    // The list and the distributor let go of the device first, then the containers and the locator
    // are emptied, and the device is deleted last, when none of them refers to it any more.
    list->processDelRealDev(device);
    list->clearList();
    alarm_tablemodel::setCaptureCall({});
    list->setShowAlarmType({ALARM_MOTION, ALARM_IO, ALARM_VIDEO_LOSS, ALARM_INTELLIGENT, ALARM_COVER, ALARM_PID,
                            ALARM_PIR});
    // Spins the event loop so that a delayed sound of this test does not run into the next one.
    // The result is not looked at: after the timeout the teardown goes on.
    WaitUntil([list] { return !list->isSoundPending(); });
    DevMsgDistributor::getmsgDistributor()->removeAlarmDev(device);
    vnChannelAlarm::clearRows();
    m_tree.m_channelMap.clear();
    device->m_channels.clear();
    m_devices.m_devMap.clear();
    m_devices.m_devList.clear();
    Model_ServiceLocator::vn_equipmentModel = nullptr;
    Model_ServiceLocator::vn_treeModel = nullptr;
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    Model_ServiceLocator::vn_nLoginType = 0;
    Model_ServiceLocator::m_hMainWnd = nullptr;
    delete device;
}

VNChannelAlarmConfig* AlarmBench::link(int number, ALARM_TYPE type, bool capture, bool record, bool popup, bool sound,
                                       int intelligentBits)
{
    auto* row = new VNChannelAlarmConfig(channel(number)->m_nID, type);
    row->TriggerCapture = capture;
    row->TriggerRecord = record;
    row->TriggerPopup = popup;
    row->TriggerSound = sound;
    row->IntelligentBit = intelligentBits;
    // The store may be a temporary because the rows sit in a static map, which keeps the row after
    // this function returns.
    vnChannelAlarm store;
    store.addChnConfigRes(row);
    return row;
}

QString AlarmBench::cell(int row, int column) const
{
    QStandardItemModel* model = alarm_tablemodel::getATModel()->model();
    // A row or column that does not exist gives an empty string and no error, so check rows()
    // first where that matters.
    return model->index(row, column).data().toString();
}

int AlarmBench::rows() const
{
    return alarm_tablemodel::getATModel()->model()->rowCount();
}

}  // namespace alarmtest
