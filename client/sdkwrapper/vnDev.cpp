/*
 * Runs one device of one vendor: each operation goes to the qt_ dispatch with the stored vendor
 * and device handle, and the reports of its jobs are turned into events for Qt receivers. A
 * session start makes a SessionRecord, enters it in m_previews, passes it as the user pointer and
 * then stores the returned handle, or frees the record if the start failed. Callbacks treat the
 * user pointer as a mere key until a table confirms it, so a late report for an ended job is
 * dropped. m_previews is guarded by m_mutex, the device and job tables by s_devMutex. A stop ends
 * the job first and frees its record afterwards.
 */
#include "vnDev.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QByteArray>
#include <QDebug>
#include <QHash>
#include <QJsonDocument>
#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "LoginRspObject.h"
#include "ParamRequestQueue.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "devRecordSearch.h"
#include "vnDevFaceJobs.h"

namespace {

// 2 MiB for one login reply, too much for a thread's stack, which is why getDevRsp takes it from
// the heap.
constexpr int kLoginRspBytes = 2 * 1024 * 1024;
// Sets the size of the member array in startSyncPlayback; handles beyond it are left out.
constexpr int kMaxSyncSessions = 16;
// Put into msg_type of both asynchronous JSON requests, replacing whatever the caller had there.
constexpr uint32_t kAsyncJsonMessage = 429;

// The session registry as the callbacks read it: under a shared hold only const access,
// which never detaches the map.
const QMap<SessionRecord*, void*>& registeredSessions()
{
    // Hands out a reference, not a copy, so the caller must hold m_mutex for as long as it uses
    // the result.
    return devBase::m_previews;
}

}  // namespace

// Used as a set: the keys are the records of running remote tests and upgrades, and the stored 1
// carries no meaning. Both kinds of record share the table, so a callback casts a key to the type
// its own start method made. Guarded by s_devMutex.
QMap<void*, int> vnDev::m_remotTest;

vnDev::vnDev(unsigned vendor, QObject* parent) : devBase(vendor, parent)
{
    // For a vendor without this operation the handle is null, and the later calls pass it on as it
    // is.
    device = qt_create_device(vendor);
}

vnDev::~vnDev()
{
    qt_destroy_device(vendor, device);
    // The device's jobs have ended with it, and none reports again: free the records of the
    // sessions nobody stopped (a search the device refused, a download left running), which
    // would otherwise stay in the table for the rest of the run.
    QList<SessionRecord*> gone;
    {
        // The exclusive hold waits until the session callbacks that are reading a record under the
        // shared hold have finished.
        std::unique_lock<WriterFirstLock> lock(m_mutex);
        for (auto it = m_previews.begin(); it != m_previews.end();) {
            // The table is shared by all devices, so only records owned by this one may go.
            if (it.key()->owner == this) {
                gone.append(it.key());
                // erase returns the iterator of the next entry, hence no step forward in this
                // branch; stepping as well would skip an entry.
                it = m_previews.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Once out of the table the records cannot be found by any callback, so freeing them needs no
    // lock.
    qDeleteAll(gone);
}

// ---------------------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------------------

void vnDev::connectcallback(const char* json, void* user)
{
    // user is the device that startConnect passed to the login. Until s_devMaps confirms it, the
    // pointer is only compared and not followed, because a report can arrive after the device has
    // gone. The lock stays held while connect runs.
    if (user == nullptr) return;
    auto* dev = static_cast<devBase*>(user);
    QMutexLocker lock(&s_devMutex);
    if (!s_devMaps.contains(dev)) return;
    dev->connect(json);
}

// Receives the raw reports of VENDOR_VN devices. The size is clamped before it becomes an int:
// 3,000,000,000 is passed on as 2,147,483,647, where a plain conversion would give a negative
// length.
void vnDev::alarmRptCallback(uint16_t kind, void* report, uint32_t size, void* user)
{
    if (user == nullptr) return;
    auto* dev = static_cast<devBase*>(user);
    // The event keeps at most its cap of a report; a size beyond int's range asks for all of it.
    const int bytes = size > uint32_t(INT_MAX) ? INT_MAX : int(size);
    QMutexLocker lock(&s_devMutex);
    if (!s_devMaps.contains(dev)) return;
    dev->alarmEvent(kind, report, bytes, dev);
}

void vnDev::alarmJsonRptCallback(const char* name, const char* json, void* user)
{
    if (user == nullptr) return;
    auto* dev = static_cast<devBase*>(user);
    QMutexLocker lock(&s_devMutex);
    if (!s_devMaps.contains(dev)) return;
    // The maker's devices report alarms only in their fixed layout.
    if (dev->vendor == VENDOR_VN || dev->receiver == nullptr) return;
    // The event must be on the heap, since postEvent takes ownership and Qt deletes it after
    // delivery. Posting also moves the report from the calling thread to the receiver's own
    // thread.
    auto* event = new QDevDataEvent(VNEvent::DevJsonAlarm, name, json, dev);
    event->setFacade(dev->serial);
    QCoreApplication::postEvent(dev->receiver, event);
}

void vnDev::sessionCallback(const char* json, void* user)
{
    if (user == nullptr) return;
    auto* record = static_cast<SessionRecord*>(user);
    // The shared hold lasts until sessionEvent returns. It lets callbacks of several sessions run
    // side by side and keeps the record from being freed meanwhile. Nothing called from here may
    // start or stop a session on the same thread, because that needs the exclusive hold on the
    // same lock.
    std::shared_lock<WriterFirstLock> lock(m_mutex);
    if (!registeredSessions().contains(record)) return;
    devBase::sessionEvent(record->kind, json, record->receiver, record->user);
}

void vnDev::upgradeCallBack(const char* json, void* /*session*/, void* user)
{
    if (user == nullptr) return;
    QMutexLocker lock(&s_devMutex);
    // A stopped upgrade has left the table, so its late reports end here. The session argument is
    // not needed: the record alone names the receiver and user, even while the start has not yet
    // returned a session.
    if (!m_remotTest.contains(user)) return;
    const auto* record = static_cast<const UpgradeRecord*>(user);
    devBase::sessionEvent(VNEvent::Upgrade, json, record->receiver, record->user);
}

void vnDev::remotTestCallback(unsigned kind, const char* json, void* user)
{
    qDebug() << "000 remotTestCallback:" << (json != nullptr ? json : "") << "addr:" << user;
    if (user == nullptr) return;
    QMutexLocker lock(&s_devMutex);
    // remoteTestStop takes the key out before it frees the record, so finding it under the lock
    // means the record is still alive, and it stays so until this callback returns.
    if (!m_remotTest.contains(user)) return;
    const auto* record = static_cast<const RemoteTestRecord*>(user);
    qDebug() << "111 remotTestCallback:" << (json != nullptr ? json : "");
    devBase::remotTestEvent(VNEvent::RemoteTest, int(kind), json, record->receiver, nullptr);
}

// ---------------------------------------------------------------------------------------
// Connection and device questions
// ---------------------------------------------------------------------------------------

int vnDev::startConnect(const _Connect_Params_& params)
{
    {
        // Set before the login, because the first report may come while qt_device_login is still
        // running. The lock is released before the call, as the login callbacks take the same
        // mutex and would otherwise have to wait for the login to end.
        QMutexLocker lock(&s_devMutex);
        receiver = params.receiver;
        user = params.user;
    }
    // Picks exactly one alarm path: vendor 0 gets the raw callback and a null JSON one, vendor 3
    // the reverse.
    const bool maker = vendor == VENDOR_VN;
    const int result = qt_device_login(vendor, device, params.json, &vnDev::connectcallback,
                                       maker ? nullptr : &vnDev::alarmJsonRptCallback,
                                       maker ? &vnDev::alarmRptCallback : nullptr, this);
    // A refused login posts nothing: the caller learns it from this result.
    return result;
}

// Logging out leaves the device handle and the session records in place; the handle is given up in
// the destructor.
int vnDev::stopConnect()
{
    return qt_device_logout(vendor, device);
}

int vnDev::resetConnect()
{
    return qt_reset_connection(vendor, device);
}

// Both outputs are written even when the result is false. Only the channel count decides: 8
// channels with an analogue count of -1 still return true, so the caller must check analog itself.
bool vnDev::getchNums(int& channels, int& analog)
{
    channels = qt_get_channel_number(vendor, device);
    analog = qt_get_analogy_channel_number(vendor, device);
    return channels != -1;
}

int vnDev::getDevType()
{
    return qt_get_device_type(vendor, device);
}

bool vnDev::getDevRsp(QJsonObject& out)
{
    // The trailing parentheses zero the buffer. loginRspObject is given the whole capacity, not
    // the length of the reply, so what follows the reply text is zeros and not leftover memory.
    // The unique_ptr frees it on both return paths.
    std::unique_ptr<char[]> buffer(new char[kLoginRspBytes]());
    if (qt_get_login_rsp(vendor, device, buffer.get(), kLoginRspBytes) != 0) return false;
    return vnfacade::loginRspObject(buffer.get(), kLoginRspBytes, out);
}

// Same question as getDevRsp, but the caller supplies the buffer and gets the text unparsed.
// Status 0 becomes true.
bool vnDev::getDevRspchar(char* buffer, int size)
{
    return qt_get_login_rsp(vendor, device, buffer, size) == 0;
}

int vnDev::ptzOperator(const char* json)
{
    return qt_ptz_control(vendor, device, json);
}

int vnDev::capturePictureByRemote(const char* json)
{
    return qt_capture_picture_from_device(vendor, device, json);
}

// The sub type comes first in the argument list, before the type.
void vnDev::sendSimpleCmd(unsigned subType, unsigned type, void* data, int size)
{
    simple_command_param param{};
    param.msg_type = type;
    param.sub_type = subType;
    // Only the address travels, as a 64-bit integer, not the bytes behind it. Going through
    // uintptr_t keeps a 32-bit pointer from being sign-extended.
    param.value = uint64_t(reinterpret_cast<uintptr_t>(data));
    param.value2 = uint32_t(size);
    qt_send_simple_command(vendor, device, &param);
}

// ---------------------------------------------------------------------------------------
// Sessions
// ---------------------------------------------------------------------------------------

SessionRecord* vnDev::registerBeforeStart(int kind, QObject* receiver, void* user)
{
    // The owner entry is what lets the destructor find the records this device has left over.
    return registerBeforeStart(new SessionRecord{receiver, user, this, kind, device});
}

SessionRecord* vnDev::registerBeforeStart(SessionRecord* record)
{
    // Registered before the start, so that what the job reports during its start is delivered.
    std::unique_lock<WriterFirstLock> lock(m_mutex);
    // A null handle marks a session whose start is still under way; finishStart replaces it or
    // removes the entry.
    m_previews.insert(record, nullptr);
    return record;
}

// Second half of every session start: takes the handle the start returned and settles what becomes
// of the record. Callers return this result directly and must not touch the record afterwards, as
// it may have been freed.
void* vnDev::finishStart(SessionRecord* record, void* handle)
{
    std::unique_lock<WriterFirstLock> lock(m_mutex);
    if (handle != nullptr) {
        qDebug() << "type:" << record->kind << "preview:" << static_cast<void*>(record) << "r:" << handle;
        // Inserting an existing key replaces its value, here null by the real handle, by which
        // sessionDestroy later finds the record.
        m_previews.insert(record, handle);
        return handle;
    }
    // Freed under the exclusive hold: no callback can be reading the record, and a later one no
    // longer finds it.
    m_previews.remove(record);
    delete record;
    return nullptr;
}

void* vnDev::playSessionCreate(int kind, const _Stream_Params_& params)
{
    // Checked before a record exists, so there is nothing to undo.
    if (kind != VNEvent::Preview && kind != VNEvent::RemotePlay) return nullptr;
    SessionRecord* record = registerBeforeStart(kind, params.receiver, params.user);
    void* handle = nullptr;
    if (kind == VNEvent::Preview) {
        // The braces zero every field, so those not set below reach the back end as null or 0.
        _preview_param_ param{};
        param.device = device;
        param.json = params.json;
        param.window = params.window;
        param.result_callback = &vnDev::sessionCallback;
        param.user = record;
        param.draw_callback = params.drawCallback;
        param.picture_callback = params.pictureCallback;
        param.picture = static_cast<const unsigned char*>(params.picture);
        // Without a picture, or with a size of 0 or less, the size sent is 0. A plain conversion
        // of -1 would announce 4,294,967,295 bytes.
        param.picture_size = params.picture != nullptr && params.pictureSize > 0 ? uint32_t(params.pictureSize) : 0;
        handle = qt_start_preview(vendor, &param);
    } else {
        remote_playback_param param{};
        param.device = device;
        param.json = params.json;
        param.window = params.window;
        param.status_callback = &vnDev::sessionCallback;
        param.user = record;
        param.draw_callback = params.drawCallback;
        handle = qt_start_remote_playback(vendor, &param);
    }
    return finishStart(record, handle);
}

void* vnDev::sessionCreate(int kind, const char* json, QObject* receiver, void* user)
{
    SessionRecord* record = registerBeforeStart(kind, receiver, user);
    void* handle = nullptr;
    switch (kind) {
    case VNEvent::DownloadByFile:
        handle = qt_start_download_by_file(vendor, device, json, &vnDev::sessionCallback, record);
        break;
    case VNEvent::DownloadByTime:
        handle = qt_start_download_by_time(vendor, device, json, &vnDev::sessionCallback, record);
        break;
    case VNEvent::TalkToDev:
        handle = qt_start_talk_to_device(vendor, device, json, &vnDev::sessionCallback, record);
        break;
    case VNEvent::TalkToChannel:
        handle = qt_start_talk_to_channel(vendor, device, json, &vnDev::sessionCallback, record);
        break;
    // An unknown kind starts nothing; the handle stays null and finishStart takes the record out
    // again.
    default:
        break;
    }
    return finishStart(record, handle);
}

// Frees the record of an ended session. The table is keyed by record, so the handle has to be
// searched for among the values. A handle that is not found, such as one stopped twice, leaves
// gone null, and deleting null does nothing. The caller must have stopped the job first.
void vnDev::sessionDestroy(void* handle)
{
    // Needed for more than speed: null is also the value of sessions still starting, and a search
    // for it would free one of their records.
    if (handle == nullptr) return;
    SessionRecord* gone = nullptr;
    {
        std::unique_lock<WriterFirstLock> lock(m_mutex);
        for (auto it = m_previews.begin(); it != m_previews.end(); ++it) {
            if (it.value() == handle) {
                gone = it.key();
                m_previews.erase(it);
                // The iterator is invalid after the erase, so the loop must end here.
                break;
            }
        }
    }
    delete gone;
}

void* vnDev::startPreview(const _Stream_Params_& params)
{
    return playSessionCreate(VNEvent::Preview, params);
}

void vnDev::stopPreview(void* handle)
{
    // The job ends before its record is freed.
    qt_stop_preview(vendor, handle);
    sessionDestroy(handle);
}

// Follows the same order as the other sessions, with devRecordSearch in place of a direct dispatch
// call. Registration is a statement of its own so that it is complete before the search begins.
void* vnDev::searchRecordByMonth(const _Record_Params_& params)
{
    SessionRecord* record = registerBeforeStart(VNEvent::RecordByMonth, params.receiver, params.user);
    return finishStart(record, devRecordSearch::startByMonth(vendor, device, params.json, record));
}

void* vnDev::searchRecordByDay(const _Record_Params_& params)
{
    SessionRecord* record = registerBeforeStart(VNEvent::RecordByDay, params.receiver, params.user);
    return finishStart(record, devRecordSearch::startByDay(vendor, device, params.json, record));
}

void vnDev::stopRecordSearch(void* handle)
{
    // Keeps null away from devRecordSearch::stop; the other stop methods forward it to the
    // dispatch.
    if (handle == nullptr) return;
    devRecordSearch::stop(vendor, handle);
    sessionDestroy(handle);
}

void* vnDev::startRemotePlay(const _Stream_Params_& params)
{
    return playSessionCreate(VNEvent::RemotePlay, params);
}

void vnDev::stopRemotePlay(void* handle)
{
    qt_stop_playback(vendor, handle);
    sessionDestroy(handle);
}

void* vnDev::startDownloadByFile(const _Stream_Params_& params)
{
    return sessionCreate(VNEvent::DownloadByFile, params.json, params.receiver, params.user);
}

void* vnDev::startDownloadByTime(const _Stream_Params_& params)
{
    return sessionCreate(VNEvent::DownloadByTime, params.json, params.receiver, params.user);
}

// Also needed for a download that has run to its end: no report removes the record, so it stays
// until this call or the destructor.
void vnDev::stopDownload(void* handle)
{
    qt_stop_download(vendor, handle);
    sessionDestroy(handle);
}

void* vnDev::startTalkToDev(const _Stream_Params_& params)
{
    return sessionCreate(VNEvent::TalkToDev, params.json, params.receiver, params.user);
}

void* vnDev::startTalkToCh(const _Stream_Params_& params)
{
    return sessionCreate(VNEvent::TalkToChannel, params.json, params.receiver, params.user);
}

void vnDev::stopTalk(void* handle)
{
    qt_stop_talk(vendor, handle);
    sessionDestroy(handle);
}

// Starts a common playback of sessions that already run and gives the group a record of its own,
// so that its status goes to the receiver in params.
void* vnDev::startSyncPlayback(QList<void*> sessions, _Stream_Params_ params)
{
    void* members[kMaxSyncSessions] = {};
    // With 20 handles the first 16 are used, with 4 all of them. The unused places of the array
    // stay null, and the array itself lives only until this method returns.
    const int count = std::min(sessions.size(), kMaxSyncSessions);
    for (int i = 0; i < count; ++i) members[i] = sessions.at(i);
    SessionRecord* record = registerBeforeStart(VNEvent::RemotePlay, params.receiver, params.user);
    sync_playback_param param{};
    param.sessions = members;
    param.count = count;
    param.status_callback = &vnDev::sessionCallback;
    param.user = record;
    return finishStart(record, qt_start_sync_playback(vendor, &param));
}

void* vnDev::startHumanFaceAlarmReport(QObject* receiver)
{
    // The face jobs keep a second receiver in the record's user field. Here one object fills both
    // places, whereas startHumanFaceParam puts two different ones there.
    SessionRecord* record =
        registerBeforeStart(new SessionRecord{receiver, receiver, this, VNEvent::FaceAlarm, nullptr});
    human_face_alarm_report_param param{};
    param.device = device;
    param.data_callback = &vnDevFaceJobs::FaceAlarmDataCallBack;
    param.status_callback = &vnDevFaceJobs::FaceAlarmStatusCallBack;
    param.user = record;
    return finishStart(record, qt_start_human_face_alarm_report(vendor, &param));
}

int vnDev::stopHumanFaceAlarmReport(void* handle)
{
    // The result is kept for the caller, but the record is freed whatever it says, so the handle
    // must not be used again even after a failure.
    const int result = qt_stop_human_face_alarm_report(vendor, handle);
    sessionDestroy(handle);
    return result;
}

// Data and status can go to different objects: dataReceiver is the record's receiver, and
// statusReceiver travels in its user field as void*, so it has to be cast back to QObject* and to
// no other type.
void* vnDev::startHumanFaceParam(QObject* dataReceiver, QObject* statusReceiver)
{
    // The channel may open, and say so, before the start returns: the client sends its face
    // requests only once it has heard that.
    SessionRecord* record =
        registerBeforeStart(new SessionRecord{dataReceiver, statusReceiver, this, VNEvent::FaceRequest, nullptr});
    human_face_param param{};
    param.device = device;
    param.data_callback = &vnDevFaceJobs::FaceOPDataCallBack;
    param.status_callback = &vnDevFaceJobs::FaceOPStatusCallBack;
    param.user = record;
    return finishStart(record, qt_start_human_face_param(vendor, &param));
}

int vnDev::sendHumanFaceParam(void* handle, const char* data, int size)
{
    return qt_send_human_face_param(vendor, handle, data, size);
}

int vnDev::stopHumanFaceParam(void* handle)
{
    const int result = qt_stop_human_face_param(vendor, handle);
    sessionDestroy(handle);
    return result;
}

// ---------------------------------------------------------------------------------------
// Remote test and upgrade jobs
// ---------------------------------------------------------------------------------------

void vnDev::registerJob(void* record)
{
    QMutexLocker lock(&s_devMutex);
    m_remotTest.insert(record, 1);
}

// For a start that failed: the key has to leave the table before the record is deleted, or a
// callback could still find it.
void vnDev::unregisterJob(void* record)
{
    QMutexLocker lock(&s_devMutex);
    m_remotTest.remove(record);
}

void* vnDev::remoteTestStart(_VNRemote_Test_& test)
{
    auto* record = new RemoteTestRecord{test.kind, test.json, test.receiver};
    // Holds the UTF-8 bytes during the call, since constData points into this object.
    const QByteArray json = test.json.toUtf8();
    // Registered before the request goes out: the answer may come before the call returns.
    registerJob(record);
    if (qt_remote_test(vendor, device, test.kind, json.constData(), &vnDev::remotTestCallback, record) != 0) {
        unregisterJob(record);
        delete record;
        return nullptr;
    }
    // The dispatch gives no handle for a test, so the record's address is the job the caller later
    // passes to remoteTestStop.
    return record;
}

void vnDev::remoteTestStop(void* job)
{
    if (job == nullptr) return;
    {
        QMutexLocker lock(&s_devMutex);
        // remove returns how many entries it took out. The first stop gets 1 and goes on to free
        // the record; a second one gets 0 and leaves, so nothing is freed twice.
        if (m_remotTest.remove(job) == 0) return;
    }
    // The test goes on in the wrapper; its later results find no record and are dropped.
    delete static_cast<RemoteTestRecord*>(job);
}

void* vnDev::upgradeStart(const _VNUpgrade_Test_& up)
{
    auto* record = new UpgradeRecord{up.receiver, up.user, nullptr};
    // Registered before the transfer starts: a transfer the device ends at once reports
    // before the start returns.
    registerJob(record);
    void* session = qt_start_upgrade(vendor, device, up.json, &vnDev::upgradeCallBack, record);
    if (session == nullptr) {
        unregisterJob(record);
        delete record;
        return nullptr;
    }
    // The record is already visible to callbacks, so its session is filled in under their lock.
    QMutexLocker lock(&s_devMutex);
    record->session = session;
    return record;
}

void vnDev::upgradeStop(void* job)
{
    if (job == nullptr) return;
    {
        QMutexLocker lock(&s_devMutex);
        // Whoever takes the key out owns the record from then on. The lock is released before the
        // stop below, because upgradeCallBack takes the same mutex and a report in progress would
        // have to wait.
        if (m_remotTest.remove(job) == 0) return;
    }
    auto* record = static_cast<UpgradeRecord*>(job);
    if (record->session != nullptr) qt_stop_upgrade(vendor, record->session);
    delete record;
}

// ---------------------------------------------------------------------------------------
// Operations on a session's play instance, and forwarded requests
// ---------------------------------------------------------------------------------------

int vnDev::startRecord(void* handle, const char* json)
{
    return qt_start_record(vendor, handle, json);
}

int vnDev::stopRecord(void* handle)
{
    // Null says that the start and end times are not wanted; stopRecordEx fetches them.
    return qt_stop_record(vendor, handle, nullptr);
}

int vnDev::stopRecordEx(void* handle, VNRecordParam& out)
{
    record_ex_param param{};
    // Every failure comes out as -1, whatever the back end returned, and out keeps its former
    // contents.
    if (qt_stop_record(vendor, handle, &param) != 0) return -1;
    out.startTime = param.start_time;
    out.endTime = param.end_time;
    return 0;
}

int vnDev::switchRecord(void* handle, const char* json)
{
    return qt_manual_switch_record(vendor, handle, json);
}

int vnDev::capturePictureByLocal(void* handle, const char* json)
{
    return qt_capture_picture(vendor, handle, json);
}

int vnDev::switchStreamType(void* handle, const char* json)
{
    return qt_switch_stream_type(vendor, handle, json);
}

int vnDev::setPlayMode(void* handle, const char* json)
{
    return qt_set_play_mode(vendor, handle, json);
}

int vnDev::soundControl(void* handle, int on)
{
    // Only exactly 1 opens the sound; 0, 2 and -1 all close it.
    return on == 1 ? qt_open_sound(vendor, handle) : qt_close_sound(vendor, handle);
}

int vnDev::setVolume(void* handle, int volume)
{
    return qt_set_volume(vendor, handle, volume);
}

int vnDev::getVolume(void* handle)
{
    return qt_get_volume(vendor, handle);
}

int vnDev::switchDispalyScale(void* handle, const char* json)
{
    return qt_set_video_proportion(vendor, handle, json);
}

uint64_t vnDev::getRemotePlayTimeMillisecond(void* handle)
{
    return qt_get_current_time_millisecond(vendor, handle);
}

int vnDev::switchRemotePlayTime(void* handle, const char* json)
{
    return qt_seek_by_time(vendor, handle, json);
}

int vnDev::getRemotePlayTime(void* handle, char* buffer, int size)
{
    return qt_get_current_time(vendor, handle, buffer, size);
}

// As in the other shape and text methods, the colour is set on the session first and the draw then
// uses it. These are two separate calls, so draws on one handle must not interleave, or a shape
// may take another's colour. The result is that of the draw alone.
int vnDev::drawRect(void* handle, vn_color color, const vn_rect* rects, int count)
{
    qt_set_color(vendor, handle, &color);
    return qt_draw_rect(vendor, handle, rects, count);
}

int vnDev::drawLine(void* handle, vn_color color, const vn_rect* rects, int count)
{
    qt_set_color(vendor, handle, &color);
    return qt_draw_line(vendor, handle, rects, count);
}

int vnDev::drawSolidRect(void* handle, vn_color color, const vn_rect* rects, int count, float alpha)
{
    qt_set_color(vendor, handle, &color);
    return qt_draw_solid_rect(vendor, handle, rects, count, alpha);
}

int vnDev::drawHollowCircle(void* handle, vn_color color, const vn_rect* rects, int count)
{
    qt_set_color(vendor, handle, &color);
    return qt_draw_hollow_circle(vendor, handle, rects, count);
}

int vnDev::drawText(void* handle, vn_color color, const char* text, const vn_rect* rect)
{
    qt_set_color(vendor, handle, &color);
    return qt_draw_text(vendor, handle, text, rect);
}

int vnDev::setFisheyeMode(void* handle, vnFISHEYE_COMB_TYPE_E mode)
{
    return qt_set_fishsye_mode(vendor, handle, mode);
}

int vnDev::mouseCtrFisheye(void* handle, const char* json)
{
    return qt_fisheye_mouse_control(vendor, handle, json);
}

int vnDev::ptzCtrFisheye(void* handle, const char* json)
{
    return qt_fisheye_ptz_control(vendor, handle, json);
}

int vnDev::setViewArea(void* handle, const vn_rect* rect)
{
    return qt_adjust_render_frame_rect(vendor, handle, rect);
}

// No sessionDestroy follows, because a conversion has no SessionRecord.
int vnDev::stopConvertFile(void* handle)
{
    return qt_stop_convert_file(vendor, handle);
}

// Unlike the sessions, nothing here filters late reports: callback and user must stay valid until
// the conversion has been stopped.
void* vnDev::startConvertFile(const char* json, void (*callback)(const char*, void*), void* user)
{
    // The caller's callback hears the progress directly.
    return qt_start_convert_file(vendor, json, callback, user);
}

namespace {

// The PNG bytes of a picture. Every live session uploads the same few overlay pictures, so
// each is encoded once per process (keyed by the picture's data) instead of once per cell.
QByteArray pngOf(const QImage& image)
{
    // Function statics, shared by all callers in the process, hence the lock around each access to
    // the table.
    static QMutex s_lock;
    static QHash<qint64, QByteArray> s_encoded;
    // Copies of a QImage share this key, and changing an image gives it a new one, so a stored
    // encoding cannot go out of date. Entries are not removed, which suits a small fixed set of
    // pictures but not images that keep changing.
    const qint64 key = image.cacheKey();
    {
        // Held for the lookup only, so that encoding one picture does not block the others. Two
        // threads may then encode the same picture at once; the later insert replaces the bytes
        // with equal ones.
        QMutexLocker lock(&s_lock);
        const auto it = s_encoded.constFind(key);
        if (it != s_encoded.constEnd()) {
            return it.value();
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QMutexLocker lock(&s_lock);
    s_encoded.insert(key, png);
    return png;
}

}  // namespace

// The result has one entry for each image, in the same order. An upload that fails leaves a null
// at its place, so the caller can still match pictures to images by index.
QList<void*> vnDev::uploadPictureFromMemory(void* handle, QList<QImage> images)
{
    QList<void*> pictures;
    for (const QImage& image : images) {
        const QByteArray png = pngOf(image);
        pictures.append(qt_upload_picture_from_memory(vendor, handle, png.constData(), png.size()));
    }
    return pictures;
}

int vnDev::deletePicture(void* handle, void* picture)
{
    return qt_delete_picture(vendor, handle, picture);
}

int vnDev::drawPicture(void* handle, void* picture, const vn_rect* rect, float alpha)
{
    return qt_draw_picture(vendor, handle, picture, rect, alpha);
}

// Returns before the device has answered, with no result: the request goes to the queue together
// with the receiver. Without an installed queue a warning is logged and the receiver hears
// nothing.
void vnDev::setParam(QString message, QString data, int type, QObject* receiver)
{
    ParamRequestQueue* queue = ParamRequestQueue::installed();
    if (queue == nullptr) {
        qWarning("vnDev: no parameter request queue; set %d dropped", type);
        return;
    }
    // The queue takes the type before the message, the other way round from this method's own
    // parameters.
    queue->postSetMsgToDev(int(vendor), device, type, message, data, receiver);
}

void vnDev::queryParam(QString message, int type, QObject* receiver)
{
    ParamRequestQueue* queue = ParamRequestQueue::installed();
    if (queue == nullptr) {
        qWarning("vnDev: no parameter request queue; query %d dropped", type);
        return;
    }
    queue->postQueryMsgToDev(int(vendor), device, type, message, receiver);
}

int vnDev::startAsyncQueryJson(async_query_json_param* param)
{
    if (param == nullptr) return 0;
    // Written into the caller's own block, which therefore comes back changed.
    param->msg_type = kAsyncJsonMessage;
    return qt_start_async_query_json(vendor, device, param);
}

int vnDev::startAsyncSetJson(async_set_json_param* param)
{
    if (param == nullptr) return 0;
    param->msg_type = kAsyncJsonMessage;
    return qt_start_async_set_json(vendor, device, param);
}

int vnDev::stopAsyncJson(void* request)
{
    // The pointer is only a carrier for a number and is not followed: request 7 arrives as the
    // pointer value 7. It goes through intptr_t because a 64-bit pointer cannot be cast to int
    // directly.
    return qt_stop_async_json(vendor, device, int(reinterpret_cast<intptr_t>(request)));
}
