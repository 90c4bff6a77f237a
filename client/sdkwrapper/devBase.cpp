#include "devBase.h"

#include "vnDevSearch.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <atomic>
#include <cstring>

#include "EventBurst.h"
#include "QAlaramEvent.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "VNNet.h"
#include "vendor_adapters.h"
#include "vnDev.h"

QMap<devBase*, int> devBase::s_devMaps;
QMutex devBase::s_devMutex;
QMap<SessionRecord*, void*> devBase::m_preview_local;
QMap<SessionRecord*, void*> devBase::m_previews;
WriterFirstLock devBase::m_mutex;
QObject* devBase::s_p2pNetObj = nullptr;

namespace {

// ONVIF recordings are written in the maker's formats: the local-play statics play them as
// the maker's own.
unsigned localVendor(unsigned vendor)
{
    return vendor == VENDOR_ONVIF ? unsigned(VENDOR_VN) : vendor;
}

quint64 nextFacadeSerial()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

}  // namespace

devBase::devBase(unsigned vendor, QObject* parent) : QObject(parent), vendor(vendor), serial(nextFacadeSerial()) {}

devBase::~devBase() = default;

devBase* devBase::createDev(unsigned vendor)
{
    devBase* dev = new vnDev(vendor, nullptr);
    QMutexLocker lock(&s_devMutex);
    s_devMaps.insert(dev, 1);
    return dev;
}

void devBase::destroyDev(devBase** dev)
{
    if (dev == nullptr || *dev == nullptr) return;
    devBase* gone = *dev;
    {
        // From here on the connection and alarm callbacks of this facade are dropped.
        QMutexLocker lock(&s_devMutex);
        s_devMaps.remove(gone);
    }
    gone->stopConnect();
    *dev = nullptr;
    delete gone;
}

void devBase::destroyDevs()
{
    // A logout waits for the connection thread, whose callbacks wait for s_devMutex: stop
    // outside the lock. Only the GUI thread destroys facades, so the copy stays valid.
    QList<devBase*> devs;
    {
        QMutexLocker lock(&s_devMutex);
        devs = s_devMaps.keys();
    }
    for (devBase* dev : devs) dev->stopConnect();
}

int devBase::initDravoNetParam(const char* json)
{
    return qt_sdk_wrapper_init(VENDOR_VN, json);
}

void devBase::registP2PNetStatus(QObject* receiver)
{
    {
        std::unique_lock<WriterFirstLock> lock(m_mutex);
        s_p2pNetObj = receiver;
    }
    // The SDK holds its own lock while it calls the callback, which takes m_mutex: register
    // outside m_mutex so the two are never taken in the other order.
    if (receiver != nullptr) VNNetRegisterP2PProcessCallback(&devBase::P2PNetStatusCallback, receiver);
}

void devBase::P2PNetStatusCallback(const char* json, void* /*user*/)
{
    std::shared_lock<WriterFirstLock> lock(m_mutex);
    if (s_p2pNetObj == nullptr) return;
    QCoreApplication::postEvent(s_p2pNetObj, new QDevDataEvent(VNEvent::P2PStatus, json, nullptr, nullptr));
}

void devBase::sessionEvent(int type, const char* json, QObject* receiver, void* user)
{
    if (receiver == nullptr) return;
    auto* event = new QDevDataEvent(QEvent::Type(type), json, user);
    if (type == VNEvent::RecordByDay || type == VNEvent::RecordByMonth) {
        // A search hands on thousands of answers at once, each batch ended by a null text:
        // the receiver's thread is woken once a batch instead of once an answer.
        EventBurst::post(receiver, event, json == nullptr);
        return;
    }
    QCoreApplication::postEvent(receiver, event);
}

void devBase::remotTestEvent(int type, int value, const char* json, QObject* receiver, void* user)
{
    if (receiver == nullptr) return;
    QCoreApplication::postEvent(receiver, new QDevDataEvent(QEvent::Type(type), value, 0, json, user));
}

int devBase::getLocalPlayTime(unsigned int factoryType, const char* filePath, char* out, int outSize)
{
    if (filePath == nullptr || out == nullptr || outSize <= 0) return -1;
    return qt_get_file_time(factoryType, filePath, out, outSize);
}

void* devBase::startLocalPlay(unsigned vendor, long long type, _Stream_Params_ params)
{
    auto* record = new SessionRecord{params.receiver, params.user, nullptr, int(type), nullptr};
    _local_playback_param_ param;
    std::memset(&param, 0, sizeof param);
    param.json = params.json;
    param.window = params.window;
    param.status_callback = params.statusCallback;
    param.user = record;
    param.draw_callback = params.drawCallback;
    void* handle = qt_start_local_playback(localVendor(vendor), &param);
    if (handle == nullptr) {
        delete record;
        return nullptr;
    }
    QMutexLocker lock(&s_devMutex);
    m_preview_local.insert(record, handle);
    return handle;
}

int devBase::stopLocalPlay(unsigned vendor, void* handle)
{
    // The play stops first, so that none of its callbacks can reach the record freed below.
    qt_stop_playback(localVendor(vendor), handle);
    SessionRecord* gone = nullptr;
    {
        QMutexLocker lock(&s_devMutex);
        for (auto it = m_preview_local.begin(); it != m_preview_local.end(); ++it) {
            if (it.value() == handle) {
                gone = it.key();
                m_preview_local.erase(it);
                break;
            }
        }
    }
    delete gone;
    return -1;
}

bool devBase::whileLocalPlayRegistered(void* record, const std::function<void(const SessionRecord&, void*)>& draw)
{
    if (record == nullptr) return false;
    QMutexLocker lock(&s_devMutex);
    auto* key = static_cast<SessionRecord*>(record);
    const auto it = m_preview_local.constFind(key);
    if (it == m_preview_local.constEnd() || it.value() == nullptr) return false;
    if (draw) draw(*key, it.value());
    return true;
}

QString devBase::localPlayStatusOf(const QEvent* event, void* handle)
{
    if (event == nullptr || handle == nullptr || event->type() != VNEvent::LocalPlay) {
        return QString();
    }
    const auto* report = static_cast<const QDevDataEvent*>(event);
    if (report->session() != handle || report->data() == nullptr || report->len() <= 0) {
        return QString();
    }
    const QJsonValue status =
        QJsonDocument::fromJson(QByteArray(report->data(), report->len())).object().value(QStringLiteral("status"));
    return status.isString() ? status.toString() : QString();
}

QByteArray devBase::localPlayModeRequest(const QString& operation)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("operation type"), operation}}).toJson(QJsonDocument::Compact);
}

void devBase::localPlayStatus(const char* json, void* user)
{
    // Posted under s_devMutex: a stop on the GUI thread cannot free the record between the
    // look-up and the post.
    whileLocalPlayRegistered(user, [json](const SessionRecord& record, void* handle) {
        if (record.receiver == nullptr) return;
        auto* event = new QDevDataEvent(QEvent::Type(record.kind), json, record.user);
        event->setSession(handle);
        QCoreApplication::postEvent(record.receiver, event);
    });
}

int devBase::startLocalRecord(unsigned vendor, void* handle, const char* json)
{
    return qt_start_record(localVendor(vendor), handle, json);
}

int devBase::stopLocalRecord(unsigned vendor, void* handle)
{
    return qt_stop_record(localVendor(vendor), handle, nullptr);
}

int devBase::setLocalVolume(unsigned vendor, void* handle, int volume)
{
    return qt_set_volume(localVendor(vendor), handle, volume);
}

int devBase::switchLocalPlayTime(unsigned vendor, void* handle, const char* json)
{
    return qt_seek_by_time(localVendor(vendor), handle, json);
}

int devBase::nextLocalFilePlay(unsigned vendor, void* handle)
{
    // The maker's player moves to the next file of its list by itself.
    if (vendor == VENDOR_DH) {
        dh_localplay_nextfile(handle);
    } else if (vendor == VENDOR_HIK) {
        hik_localplay_nextfile(handle);
    }
    return 0;
}

int devBase::setLoaclPlayZoomRect(unsigned vendor, void* handle, const vn_rect* rect)
{
    return qt_adjust_render_frame_rect(localVendor(vendor), handle, rect);
}

int devBase::setLocalPlaySound(unsigned vendor, void* handle, bool on)
{
    return on ? qt_open_sound(localVendor(vendor), handle) : qt_close_sound(localVendor(vendor), handle);
}

int devBase::setLocalPlayMode(unsigned vendor, void* handle, const char* json)
{
    return qt_set_play_mode(localVendor(vendor), handle, json);
}

int devBase::getLocalPlayCapture(unsigned vendor, void* handle, const char* json)
{
    return qt_capture_picture(localVendor(vendor), handle, json);
}

int devBase::drawLoaclPlayZoomRect(int vendor, void* handle, vn_color color, const vn_rect* rects, int count)
{
    const unsigned kind = localVendor(unsigned(vendor));
    qt_set_color(kind, handle, &color);
    return qt_draw_rect(kind, handle, rects, count);
}

int devBase::setLocalmouseCtrFisheye(unsigned vendor, void* handle, const char* json)
{
    return qt_fisheye_mouse_control(vendor, handle, json);
}

int devBase::setLocalFisheyeMode(unsigned vendor, void* handle, vnFISHEYE_COMB_TYPE_E mode)
{
    return qt_set_fishsye_mode(vendor, handle, mode);
}

void devBase::connect(const char* json)
{
    if (receiver == nullptr) return;
    auto* event = new QDevDataEvent(VNEvent::DevConnect, json, user);
    event->setFacade(serial);
    QCoreApplication::postEvent(receiver, event);
}

void devBase::alarmEvent(int kind, void* report, int size, void* user)
{
    if (receiver == nullptr) return;
    auto* event = new QAlaramEvent(VNEvent::DevAlarm, kind, static_cast<char*>(report), size, user);
    event->setFacade(serial);
    QCoreApplication::postEvent(receiver, event);
}

void devBase::faceAlarmEvent(const char* data, int size, QObject* receiver)
{
    if (receiver == nullptr) return;
    QCoreApplication::postEvent(receiver, new QDevDataEvent(VNEvent::FaceAlarm, data, size, receiver));
}

void devBase::faceOpEvent(const char* data, int size, QObject* receiver, void* user)
{
    if (receiver == nullptr) return;
    QCoreApplication::postEvent(receiver, new QDevDataEvent(VNEvent::FaceRequest, data, size, user));
}

void devBase::delChannel(bool& inUse)
{
    if (inUse || device == nullptr) return;
    std::shared_lock<WriterFirstLock> lock(m_mutex);
    const QMap<SessionRecord*, void*>& sessions = m_previews;
    for (auto it = sessions.keyBegin(); it != sessions.keyEnd(); ++it) {
        const SessionRecord* record = *it;
        if (record->device == device && (record->kind == VNEvent::Preview || record->kind == VNEvent::RemotePlay)) {
            inUse = true;
            return;
        }
    }
}

int devBase::resetConnect()
{
    return 0;
}

std::function<int(const char*)> devBase::ptzSender() const
{
    const unsigned kind = vendor;
    void* const handle = device;
    return [kind, handle](const char* json) { return qt_ptz_control(kind, handle, json); };
}

int devBase::stopRecordEx(void* /*handle*/, VNRecordParam& /*out*/)
{
    return -1;
}

bool devBase::getDevRspchar(char* /*buffer*/, int /*size*/)
{
    return false;
}

void* devBase::remoteTestStart(_VNRemote_Test_& /*test*/)
{
    return nullptr;
}

void devBase::remoteTestStop(void* /*job*/) {}

void* devBase::upgradeStart(const _VNUpgrade_Test_& /*up*/)
{
    return nullptr;
}

void devBase::upgradeStop(void* /*job*/) {}

void devBase::setParam(QString /*message*/, QString /*data*/, int /*type*/, QObject* /*receiver*/) {}

void devBase::queryParam(QString /*message*/, int /*type*/, QObject* /*receiver*/) {}

void* devBase::searchDev(const _Search_Params_* params)
{
    if (params == nullptr) return nullptr;
    auto* search = new vnDevSearch(params, nullptr);
    // Held while starting, so that a result arriving meanwhile finds the search registered.
    QMutexLocker lock(&searchBase::s_searchMutex);
    searchBase::s_searchMaps.insert(search, 1);
    search->searchStart(params->json);
    return search;
}

int devBase::modifyDev(void* search, const char* json)
{
    QMutexLocker lock(&searchBase::s_searchMutex);
    auto* running = static_cast<searchBase*>(search);
    if (searchBase::s_searchMaps.value(running, 0) != 1) return -1;
    return running->modefyDev(json);
}

void devBase::searchDevStop(void** search)
{
    if (search == nullptr || *search == nullptr) return;
    QMutexLocker lock(&searchBase::s_searchMutex);
    auto* running = static_cast<searchBase*>(*search);
    searchBase::s_searchMaps.remove(running);
    running->searchStop();
    *search = nullptr;
    delete running;
}
