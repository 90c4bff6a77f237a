/*
 * Plays local record files through the vendor dispatch and reports their status as Qt events.
 * start registers a SessionRecord, which the player gets as its user value; status and
 * whileRegistered use that pointer only as a key until it is found in s_plays. The caller works
 * with the player's handle instead, and stop uses it to find and free the record. Reports that
 * come before the handle is known wait in s_early and are posted by start. The remaining
 * operations pass the handle straight to the dispatch and take no lock.
 */
#include "devLocalPlay.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <cstring>

#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "vendor_adapters.h"

// Guards both maps below. It is not recursive and is not held during a dispatch call, since the
// player may report its status from within one.
QMutex devLocalPlay::s_mutex;
// Maps each record to its play handle; a null handle means that the play is still starting.
QMap<SessionRecord*, void*> devLocalPlay::s_plays;
// Holds reports of plays still starting. start takes the entry out whether it succeeds or fails,
// so none is left for a freed record.
QMap<SessionRecord*, QList<QByteArray>> devLocalPlay::s_early;

namespace {

// ONVIF recordings are written in the maker's formats: they play as the maker's own.
unsigned localVendor(unsigned vendor)
{
    return vendor == VENDOR_ONVIF ? unsigned(VENDOR_VN) : vendor;
}

// Both callers hold s_mutex, which keeps the record alive until the event is posted. The handle is
// set first because statusOf uses it to tell one play from another.
void postStatus(const SessionRecord& record, void* handle, const char* json)
{
    if (record.receiver == nullptr) return;
    auto* event = new QDevDataEvent(QEvent::Type(record.kind), json, record.user);
    event->setSession(handle);
    QCoreApplication::postEvent(record.receiver, event);
}

}  // namespace

int devLocalPlay::playTime(unsigned factoryType, const char* filePath, char* out, int outSize)
{
    if (filePath == nullptr || out == nullptr || outSize <= 0) return -1;
    return qt_get_file_time(factoryType, filePath, out, outSize);
}

void* devLocalPlay::start(unsigned vendor, long long type, _Stream_Params_ params)
{
    // The type becomes the type of the posted events; statusOf reads only those of type
    // VNEvent::LocalPlay.
    auto* record = new SessionRecord{params.receiver, params.user, nullptr, int(type), nullptr};
    {
        // Registered before the start, so that what the player reports while it starts is kept.
        QMutexLocker lock(&s_mutex);
        s_plays.insert(record, nullptr);
    }
    _local_playback_param_ param;
    std::memset(&param, 0, sizeof param);
    param.json = params.json;
    param.window = params.window;
    param.status_callback = params.statusCallback;
    param.user = record;
    param.draw_callback = params.drawCallback;
    void* handle = qt_start_local_playback(localVendor(vendor), &param);

    QMutexLocker lock(&s_mutex);
    // Taken under the same hold that stores the handle, so no report can slip in between. With two
    // reports during the start and one after it, the receiver gets all three in that order, each
    // naming the handle.
    const QList<QByteArray> early = s_early.take(record);
    if (handle == nullptr) {
        s_plays.remove(record);
        // Once the record is out of the map no callback can find it, so it can be freed without
        // the lock. The early reports are dropped with it, and the caller learns of the failure
        // from the null result.
        lock.unlock();
        delete record;
        return nullptr;
    }
    s_plays.insert(record, handle);
    // Posted under the lock, before any later status of the play can be.
    for (const QByteArray& json : early) postStatus(*record, handle, json.constData());
    return handle;
}

int devLocalPlay::stop(unsigned vendor, void* handle)
{
    // The play stops first, so that none of its callbacks can reach the record freed below.
    qt_stop_playback(localVendor(vendor), handle);
    if (handle == nullptr) return -1;  // never the record of a play still starting
    SessionRecord* gone = nullptr;
    {
        QMutexLocker lock(&s_mutex);
        // The map is keyed by record, so the handle has to be searched for among the values. The
        // loop ends right after the erase, which invalidates the iterator; for an unknown handle
        // `gone` stays null and the delete does nothing.
        for (auto it = s_plays.begin(); it != s_plays.end(); ++it) {
            if (it.value() == handle) {
                gone = it.key();
                s_plays.erase(it);
                break;
            }
        }
    }
    delete gone;
    return -1;
}

bool devLocalPlay::whileRegistered(void* record, const std::function<void(const SessionRecord&, void*)>& draw)
{
    if (record == nullptr) return false;
    QMutexLocker lock(&s_mutex);
    auto* key = static_cast<SessionRecord*>(record);
    const auto it = s_plays.constFind(key);
    // A play still starting counts as not registered, since there is no handle yet to draw on.
    if (it == s_plays.constEnd() || it.value() == nullptr) return false;
    // Runs under s_mutex, so the play's record cannot be freed while drawing. The function must
    // not call start, stop or status, which would lock the mutex again.
    if (draw) draw(*key, it.value());
    return true;
}

QString devLocalPlay::statusOf(const QEvent* event, void* handle)
{
    // The type is tested before the cast below, which is valid only for a QDevDataEvent.
    if (event == nullptr || handle == nullptr || event->type() != VNEvent::LocalPlay) {
        return QString();
    }
    const auto* report = static_cast<const QDevDataEvent*>(event);
    if (report->session() != handle || report->data() == nullptr || report->len() <= 0) {
        return QString();
    }
    // Text that is not a JSON object gives an empty object, and so an undefined value. That ends
    // in an empty string, as does a status that is not text, such as {"status": 5}.
    const QJsonValue status =
        QJsonDocument::fromJson(QByteArray(report->data(), report->len())).object().value(QStringLiteral("status"));
    return status.isString() ? status.toString() : QString();
}

QByteArray devLocalPlay::modeRequest(const QString& operation)
{
    // The operation "pause" gives {"operation type":"pause"}.
    return QJsonDocument(QJsonObject{{QStringLiteral("operation type"), operation}}).toJson(QJsonDocument::Compact);
}

void devLocalPlay::status(const char* json, void* user)
{
    if (user == nullptr) return;
    // Posted under s_mutex: a stop on the GUI thread cannot free the record between the
    // look-up and the post.
    QMutexLocker lock(&s_mutex);
    auto* record = static_cast<SessionRecord*>(user);
    // Looked up without being dereferenced, as a late report may carry a record that has been
    // freed.
    const auto it = s_plays.constFind(record);
    if (it == s_plays.constEnd()) return;
    if (it.value() == nullptr) {
        // The play is still starting: its handle, which the event must name, is not known yet.
        s_early[record].append(QByteArray(json != nullptr ? json : ""));
        return;
    }
    postStatus(*record, it.value(), json);
}

int devLocalPlay::startRecord(unsigned vendor, void* handle, const char* json)
{
    return qt_start_record(localVendor(vendor), handle, json);
}

int devLocalPlay::stopRecord(unsigned vendor, void* handle)
{
    return qt_stop_record(localVendor(vendor), handle, nullptr);
}

int devLocalPlay::setVolume(unsigned vendor, void* handle, int volume)
{
    return qt_set_volume(localVendor(vendor), handle, volume);
}

int devLocalPlay::seekTime(unsigned vendor, void* handle, const char* json)
{
    return qt_seek_by_time(localVendor(vendor), handle, json);
}

// Does nothing for other vendors and still returns 0, so the result does not tell whether a file
// was skipped.
int devLocalPlay::nextFile(unsigned vendor, void* handle)
{
    // The maker's player moves to the next file of its list by itself.
    if (vendor == VENDOR_DH) {
        dh_localplay_nextfile(handle);
    } else if (vendor == VENDOR_HIK) {
        hik_localplay_nextfile(handle);
    }
    return 0;
}

int devLocalPlay::setZoomRect(unsigned vendor, void* handle, const vn_rect* rect)
{
    return qt_adjust_render_frame_rect(localVendor(vendor), handle, rect);
}

int devLocalPlay::setSound(unsigned vendor, void* handle, bool on)
{
    return on ? qt_open_sound(localVendor(vendor), handle) : qt_close_sound(localVendor(vendor), handle);
}

int devLocalPlay::setMode(unsigned vendor, void* handle, const char* json)
{
    return qt_set_play_mode(localVendor(vendor), handle, json);
}

int devLocalPlay::capture(unsigned vendor, void* handle, const char* json)
{
    return qt_capture_picture(localVendor(vendor), handle, json);
}

int devLocalPlay::drawZoomRect(int vendor, void* handle, vn_color color, const vn_rect* rects, int count)
{
    const unsigned kind = localVendor(unsigned(vendor));
    // The colour is set first because the draw call takes none and uses the one set for the
    // handle.
    qt_set_color(kind, handle, &color);
    return qt_draw_rect(kind, handle, rects, count);
}

int devLocalPlay::fisheyeMouse(unsigned vendor, void* handle, const char* json)
{
    return qt_fisheye_mouse_control(vendor, handle, json);
}

int devLocalPlay::setFisheyeMode(unsigned vendor, void* handle, vnFISHEYE_COMB_TYPE_E mode)
{
    return qt_set_fishsye_mode(vendor, handle, mode);
}
