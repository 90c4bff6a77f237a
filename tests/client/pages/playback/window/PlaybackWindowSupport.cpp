/*
 * Lets a playback window run without a recorder: a fake facade writes the window's requests into a
 * FacadeLog and takes its answers from there. World builds the device, user, channel, timeline and
 * window around it and also sets fields that are global to the process, so two worlds must not
 * exist at the same time. A test acts on the window, or feeds it a session report that is posted
 * and delivered at once, and then reads the log and the title labels.
 */
#include "PlaybackWindowSupport.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <cstring>

#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "PlaybackRecordLists.h"
#include "QDevDataEvent.h"
#include "VNDevParamWrap.h"
#include "VNUser.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "vnChannelData.h"

namespace pbtest {

namespace {

constexpr quint64 kDeviceId = 7;
constexpr int kRecorderType = 3;
constexpr int kPlaybackWindows = 16;
constexpr int kReverseBit = 2;  // bit 1 of "ControlBit2"

}  // namespace

// With no event loop running, the general call holds back deferred deletions. The second call asks
// for them by type, so that objects released with deleteLater() are really gone.
void Drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Handles are made-up numbers that must not be dereferenced: 0x1010 for the first start, 0x1020
// for the second. They differ so that a stop can be matched to its start. A refused start is not
// logged.
void* PlaybackFacade::startRemotePlay(const _Stream_Params_& params)
{
    if (m_log->refuseStart) {
        return nullptr;
    }
    m_log->starts << QString::fromUtf8(params.json);
    m_log->views.push_back(params.window);
    m_next += 0x10;
    return reinterpret_cast<void*>(m_next);
}

void PlaybackFacade::stopRemotePlay(void* handle)
{
    m_log->stops.push_back(handle);
}

// The request is logged before the answer is chosen, so refused requests show up in `modes` too.
// Text that is not a JSON object is logged as an empty string.
int PlaybackFacade::setPlayMode(void* handle, const char* json)
{
    Q_UNUSED(handle);
    const QJsonObject request = QJsonDocument::fromJson(QByteArray(json)).object();
    m_log->modes << request.value(QStringLiteral("operation type")).toString();
    return m_log->modeResults.isEmpty() ? 0 : m_log->modeResults.takeFirst();
}

int PlaybackFacade::switchRemotePlayTime(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->seeks << QString::fromUtf8(json);
    return 0;
}

// A negative result leaves the buffer untouched. Otherwise the time is cut to size - 1 characters
// and terminated, so `size` must be at least 1.
int PlaybackFacade::getRemotePlayTime(void* handle, char* buffer, int size)
{
    Q_UNUSED(handle);
    if (m_log->timeResult < 0) {
        return m_log->timeResult;
    }
    std::strncpy(buffer, m_log->playTime.constData(), size_t(size) - 1);
    buffer[size - 1] = '\0';
    return m_log->timeResult;
}

int PlaybackFacade::soundControl(void* handle, int on)
{
    Q_UNUSED(handle);
    m_log->sounds.push_back(on);
    return 0;
}

World::World(bool reverse)
{
    *GlobalArg::supportPlayBackWnd() = kPlaybackWindows;
    device = std::make_unique<DeviceIteminfo>(false, nullptr);
    device->ID = kDeviceId;
    device->m_devType = kRecorderType;
    device->m_connState = DeviceIteminfo::kConnLoggedIn;
    device->m_isOnline = true;
    QJsonObject rsp{{QStringLiteral("ChannelNum"), 1}, {QStringLiteral("ControlBit2"), reverse ? kReverseBit : 0}};
    device->m_paramWrap = new VNDevParamWrap(device.get());
    device->m_paramWrap->init(kRecorderType, rsp, 0);
    // The facade keeps a plain pointer to `log`. The log is the first member of World and is
    // therefore destroyed last.
    device->m_dev = new PlaybackFacade(&log);
    // The account may play back every channel of the device.
    device->m_loginRsp = QJsonObject{{QStringLiteral("UserPlayBack"), true}, {QStringLiteral("PlayBackChannel"), 0xFFFF}};
    Model_ServiceLocator::vn_nLoginType = 1;
    Model_ServiceLocator::vn_DevForDevLogin = device.get();
    auto* user = new VNUser;
    user->m_nType = VNUser::kTypeSuper;
    Model_ServiceLocator::setCurUser(user);

    channel = std::make_unique<vnChannelData>(nullptr);
    channel->m_nDeviceID = kDeviceId;
    channel->m_nChannelNo = 0;
    timeline = std::make_unique<Widget_Playback_TimeCtrl>(nullptr);
    AddRecordFile(timeline.get(), 0, "2026-12-12 10:00:00", "2026-12-12 11:00:00");
    // Made last, because makeWindow() hands out the timeline and the channel created above.
    window = makeWindow(0);
}

// The window goes before the timeline and channel it points to. The global device pointer is
// cleared before the device is deleted, so that nothing can look up a dead one. The final Drain()
// carries out deletions that were put off meanwhile.
World::~World()
{
    window.reset();
    timeline.reset();
    channel.reset();
    Model_ServiceLocator::setCurUser(nullptr);
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    Model_ServiceLocator::vn_nLoginType = 0;
    device.reset();
    Drain();
}

// The caller owns the window and must destroy it before the World, whose slot, timeline and
// channel it points to. Only window 0 has a record file from the start; another index needs its
// own AddRecordFile().
std::unique_ptr<Widget_Playback_Video> World::makeWindow(int index)
{
    auto made = std::make_unique<Widget_Playback_Video>(nullptr, &slot);
    made->setWndIndex(index);
    made->setTimeControl(timeline.get());
    made->setChannel(channel.get());
    made->setStartRecoedInfo(QStringLiteral("2026-12-12 00:00:00"), QStringLiteral("2026-12-12 23:59:59"),
                             QStringLiteral("main stream"), 1);
    return made;
}

QStringList World::takeModes()
{
    const QStringList modes = log.modes;
    log.modes.clear();
    return modes;
}

void AddRecordFile(Widget_Playback_TimeCtrl* timeline, int index, const char* begin, const char* end)
{
    _recfile_info_t file;
    file.fileInfo.StructSize = kRecordDetailStructSize;
    file.fileInfo.begin = Model_ServiceLocator::getDateTime(QString::fromLatin1(begin));
    file.fileInfo.end = Model_ServiceLocator::getDateTime(QString::fromLatin1(end));
    file.fileInfo.recordType = 1;
    timeline->AddWndRecTime(index, file);
}

// Draining delivers whatever else is queued as well, not just this report.
void Report(Widget_Playback_Video* window, const QByteArray& text)
{
    QCoreApplication::postEvent(window, new QDevDataEvent(QEvent::Type(Widget_Playback_Video::kPlayStatusEvent),
                                                          text.constData(), window));
    Drain();
}

// The position and speed labels share the object name "datetime" and are told apart by their order
// among the window's children: position first, speed last.
QString TitleTime(Widget_Playback_Video* window)
{
    const QList<QLabel*> labels = window->findChildren<QLabel*>(QStringLiteral("datetime"));
    return labels.isEmpty() ? QString() : labels.first()->text();
}

QString TitleSpeed(Widget_Playback_Video* window)
{
    const QList<QLabel*> labels = window->findChildren<QLabel*>(QStringLiteral("datetime"));
    // With fewer than two labels the last one would be the position, so the result is empty
    // instead. Normal speed also reads as empty.
    return labels.size() < 2 ? QString() : labels.last()->text();
}

}  // namespace pbtest
