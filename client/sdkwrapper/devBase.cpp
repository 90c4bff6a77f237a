/*
 * Creates and destroys device facades, keeps the process-wide maps that SDK callbacks check, and
 * turns SDK reports into Qt events. The posting functions use postEvent, which moves a report from
 * an SDK thread to the thread of its receiver. A facade is registered as soon as it is made, and
 * is ended in the order unregister, log out, delete. Local play is forwarded to devLocalPlay, and
 * LAN search works through the map and mutex of searchBase. The virtual functions defined here are
 * the answers of a back end that does not override them.
 */
#include "devBase.h"

#include "vnDevSearch.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <atomic>

#include "EventBurst.h"
#include "QAlaramEvent.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "VNNet.h"
#include "devLocalPlay.h"
#include "vendor_adapters.h"
#include "vnDev.h"

QMap<devBase*, int> devBase::s_devMaps;
QMutex devBase::s_devMutex;
QMap<SessionRecord*, void*> devBase::m_previews;
WriterFirstLock devBase::m_mutex;
QObject* devBase::s_p2pNetObj = nullptr;

namespace {

// Counts up before returning, so the first facade gets 1 and 0 stays free to mean no facade.
// Atomic, so two threads making facades at once still get different numbers.
quint64 nextFacadeSerial()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

}  // namespace

devBase::devBase(unsigned vendor, QObject* parent) : QObject(parent), vendor(vendor), serial(nextFacadeSerial()) {}

devBase::~devBase() = default;

// The facade has no QObject parent that would delete it: the caller owns it and ends it with
// destroyDev.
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
    // Done after s_devMutex is released, because the logout waits for the connection thread, which
    // may itself be waiting for that mutex in a callback. The delete has to come after the logout,
    // when that thread no longer uses the facade.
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
        // The exclusive hold waits for callbacks that are posting under their shared hold. Once it
        // is released, none of them posts to the earlier receiver any more, so a page can pass
        // null here before it goes away.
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
    // The receiver is taken from the guarded static and not from the user argument, which still
    // holds the pointer given at registration and may be out of date.
    QCoreApplication::postEvent(s_p2pNetObj, new QDevDataEvent(VNEvent::P2PStatus, json, nullptr, nullptr));
}

void devBase::sessionEvent(int type, const char* json, QObject* receiver, void* user)
{
    // Tested before the event is made: Qt deletes an event once it is posted, so one made for a
    // null receiver would be left over.
    if (receiver == nullptr) return;
    auto* event = new QDevDataEvent(QEvent::Type(type), json, user);
    if (type == VNEvent::RecordByMonth) {
        // A month search hands on its days one text at a time, the run ended by a null
        // text: the receiver's thread is woken once a run instead of once a text. A day
        // search's replies come whole, through devRecordSearch::batchCallback.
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
    return devLocalPlay::playTime(factoryType, filePath, out, outSize);
}

void* devBase::startLocalPlay(unsigned vendor, long long type, _Stream_Params_ params)
{
    return devLocalPlay::start(vendor, type, params);
}

int devBase::stopLocalPlay(unsigned vendor, void* handle)
{
    return devLocalPlay::stop(vendor, handle);
}

// Fits the statusCallback of startLocalPlay: the player is given the session record as its user
// value, and that record is what devLocalPlay::status looks up.
void devBase::localPlayStatus(const char* json, void* user)
{
    devLocalPlay::status(json, user);
}

QString devBase::localPlayStatusOf(const QEvent* event, void* handle)
{
    return devLocalPlay::statusOf(event, handle);
}

QByteArray devBase::localPlayModeRequest(const QString& operation)
{
    return devLocalPlay::modeRequest(operation);
}

bool devBase::whileLocalPlayRegistered(void* record, const std::function<void(const SessionRecord&, void*)>& draw)
{
    return devLocalPlay::whileRegistered(record, draw);
}

int devBase::startLocalRecord(unsigned vendor, void* handle, const char* json)
{
    return devLocalPlay::startRecord(vendor, handle, json);
}

int devBase::stopLocalRecord(unsigned vendor, void* handle)
{
    return devLocalPlay::stopRecord(vendor, handle);
}

int devBase::setLocalVolume(unsigned vendor, void* handle, int volume)
{
    return devLocalPlay::setVolume(vendor, handle, volume);
}

int devBase::switchLocalPlayTime(unsigned vendor, void* handle, const char* json)
{
    return devLocalPlay::seekTime(vendor, handle, json);
}

int devBase::nextLocalFilePlay(unsigned vendor, void* handle)
{
    return devLocalPlay::nextFile(vendor, handle);
}

int devBase::setLoaclPlayZoomRect(unsigned vendor, void* handle, const vn_rect* rect)
{
    return devLocalPlay::setZoomRect(vendor, handle, rect);
}

int devBase::setLocalPlaySound(unsigned vendor, void* handle, bool on)
{
    return devLocalPlay::setSound(vendor, handle, on);
}

int devBase::setLocalPlayMode(unsigned vendor, void* handle, const char* json)
{
    return devLocalPlay::setMode(vendor, handle, json);
}

int devBase::getLocalPlayCapture(unsigned vendor, void* handle, const char* json)
{
    return devLocalPlay::capture(vendor, handle, json);
}

int devBase::drawLoaclPlayZoomRect(int vendor, void* handle, vn_color color, const vn_rect* rects, int count)
{
    return devLocalPlay::drawZoomRect(vendor, handle, color, rects, count);
}

int devBase::setLocalmouseCtrFisheye(unsigned vendor, void* handle, const char* json)
{
    return devLocalPlay::fisheyeMouse(vendor, handle, json);
}

int devBase::setLocalFisheyeMode(unsigned vendor, void* handle, vnFISHEYE_COMB_TYPE_E mode)
{
    return devLocalPlay::setFisheyeMode(vendor, handle, mode);
}

// Posts a login report with the facade's own receiver and user. The name hides QObject::connect
// inside this class and its subclasses, so signal connections there must be written with the
// QObject:: prefix.
void devBase::connect(const char* json)
{
    if (receiver == nullptr) return;
    auto* event = new QDevDataEvent(VNEvent::DevConnect, json, user);
    // Set before the post: afterwards the event belongs to Qt, and the receiver's thread may
    // already have handled and deleted it.
    event->setFacade(serial);
    QCoreApplication::postEvent(receiver, event);
}

// The user parameter hides the member of the same name, so the event carries the caller's value,
// while the receiver is the facade's own.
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
    // The receiver also goes in as the event's user value, as this kind of report has no user
    // pointer of its own.
    QCoreApplication::postEvent(receiver, new QDevDataEvent(VNEvent::FaceAlarm, data, size, receiver));
}

void devBase::faceOpEvent(const char* data, int size, QObject* receiver, void* user)
{
    if (receiver == nullptr) return;
    QCoreApplication::postEvent(receiver, new QDevDataEvent(VNEvent::FaceRequest, data, size, user));
}

// inUse is only ever raised, so one flag can be passed through several facades: a true value ends
// the call at once, and without a match it stays as it was.
void devBase::delChannel(bool& inUse)
{
    if (inUse || device == nullptr) return;
    std::shared_lock<WriterFirstLock> lock(m_mutex);
    // Read through a const reference, because other threads may hold the shared lock too and a
    // non-const access could detach the map. The loop looks at the records and not at the handles,
    // so a session registered with a null handle counts as well.
    const QMap<SessionRecord*, void*>& sessions = m_previews;
    for (auto it = sessions.keyBegin(); it != sessions.keyEnd(); ++it) {
        const SessionRecord* record = *it;
        if (record->device == device && (record->kind == VNEvent::Preview || record->kind == VNEvent::RemotePlay)) {
            inUse = true;
            return;
        }
    }
}

// Reports success without doing anything; the other defaults below answer with -1, false or null,
// or do nothing.
int devBase::resetConnect()
{
    return 0;
}

std::function<int(const char*)> devBase::ptzSender() const
{
    // Both values are copied into locals so that the lambda captures them and not `this`, which
    // may be deleted before the function is called.
    const unsigned kind = vendor;
    void* const handle = device;
    return [kind, handle](const char* json) { return qt_ptz_control(kind, handle, json); };
}

int devBase::capturePictureToBuffer(void* handle, vn_capture_buf_callback callback, void* user)
{
    if (handle == nullptr || callback == nullptr) return -1;
    // Value-initialised, so fields not set here are zero. It lives on this stack frame, which is
    // enough because the picture is delivered during the call.
    capture_picture_buf_param param{};
    param.callback = callback;
    param.user = user;
    return qt_capture_picture_to_buf(vendor, handle, &param);
}

// Leaves `out` untouched, so a caller must check for -1 before reading it.
int devBase::stopRecordEx(void* /*handle*/, VNRecordParam& /*out*/)
{
    return -1;
}

bool devBase::getDevRspchar(char* /*buffer*/, int /*size*/)
{
    // The buffer is not written, not even with a terminating zero: on false its content must not
    // be read as text.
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

// No event is posted from here or from queryParam, so a caller must not wait for a reply from a
// back end that keeps these defaults.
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
    // The pointer serves only as a map key until it is found. value() gives 0 for a search that is
    // not registered, and -1 is returned without touching the object.
    if (searchBase::s_searchMaps.value(running, 0) != 1) return -1;
    // Still under the lock, so searchDevStop cannot delete the search during the call.
    return running->modefyDev(json);
}

void devBase::searchDevStop(void** search)
{
    if (search == nullptr || *search == nullptr) return;
    QMutexLocker lock(&searchBase::s_searchMutex);
    auto* running = static_cast<searchBase*>(*search);
    // Removal, stop and delete happen under one hold of the mutex: modifyDev either finishes
    // before them or no longer finds the search.
    searchBase::s_searchMaps.remove(running);
    running->searchStop();
    *search = nullptr;
    delete running;
}
