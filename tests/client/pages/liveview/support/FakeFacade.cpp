/*
 * Answers facade calls from memory: requests go into the borrowed FacadeLog, which must outlive
 * the facade, and replies come from values the test set there or from a counter. Previews,
 * pictures, talks, searches and playbacks draw their handles from that one counter, so they stay
 * distinct within one facade. A start is logged before its refusal is decided, so refused ones
 * show up too.
 */
#include "FakeFacade.h"

#include <QJsonDocument>

#include <cstring>

namespace livetest {

void* FakeFacade::startPreview(const _Stream_Params_& params)
{
    const QByteArray json(params.json != nullptr ? params.json : "");
    m_log->starts.push_back(QJsonDocument::fromJson(json).object());
    m_log->startTexts << QString::fromUtf8(json);
    // The copied record keeps the caller's json pointer, which may not outlive this call; read the
    // text from startTexts.
    m_log->params.push_back(params);
    if (m_log->refuse) return nullptr;
    // The counter moves before use: from 0x1000 the first handle is 0x1010, the next 0x1020.
    m_next += 0x10;
    return reinterpret_cast<void*>(m_next);
}

void FakeFacade::stopPreview(void* handle)
{
    m_log->stops.push_back(handle);
}

int FakeFacade::switchStreamType(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->switches << QString::fromUtf8(json != nullptr ? json : "");
    return 0;
}

QList<void*> FakeFacade::uploadPictureFromMemory(void* handle, QList<QImage> images)
{
    Q_UNUSED(handle);
    ++m_log->uploads;
    QList<void*> out;
    // One handle per image, in order; an empty list still counts as an upload but returns no
    // handles.
    for (int i = 0; i < images.size(); ++i) {
        m_next += 0x10;
        out << reinterpret_cast<void*>(m_next);
    }
    return out;
}

int FakeFacade::deletePicture(void* handle, void* picture)
{
    Q_UNUSED(handle);
    m_log->deleted.push_back(picture);
    return 0;
}

int FakeFacade::getRemotePlayTime(void* handle, char* buffer, int size)
{
    Q_UNUSED(handle);
    ++m_log->remoteTimeReads;
    const QByteArray text = m_log->playTime.toLatin1();
    // The size must leave room for a terminator: the default 19-character time fails with 19 and
    // passes with 20. Only the characters are copied, so the ending zero has to be in the buffer
    // already.
    if (size <= text.size()) return -1;
    std::memcpy(buffer, text.constData(), size_t(text.size()));
    return 0;
}

int FakeFacade::drawRect(void* handle, vn_color color, const vn_rect* rects, int count)
{
    Q_UNUSED(handle);
    for (int i = 0; i < count; ++i) {
        m_log->rects.push_back(rects[i]);
        // The colour is repeated for each rectangle, so the same index in rects and colours
        // belongs together.
        m_log->colours.push_back(color);
    }
    return 0;
}

// The receiver gets no answer from here, so a test has to deliver one itself.
void FakeFacade::queryParam(QString message, int type, QObject*)
{
    m_log->paramQueries.push_back({message, QString(), type});
}

void FakeFacade::setParam(QString message, QString data, int type, QObject*)
{
    m_log->paramSets.push_back({message, data, type});
}

int FakeFacade::startAsyncQueryJson(async_query_json_param* param)
{
    // value is the length of the text in bytes, so json needs no terminating zero.
    m_log->queries << QString::fromUtf8(param->json, int(param->value));
    return 0;
}

int FakeFacade::setViewArea(void* handle, const vn_rect* rect)
{
    Q_UNUSED(handle);
    if (rect != nullptr) m_log->viewAreas.push_back(*rect);
    return 0;
}

int FakeFacade::switchDispalyScale(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->scales << QString::fromUtf8(json != nullptr ? json : "");
    return 0;
}

int FakeFacade::drawPicture(void* handle, void* picture, const vn_rect* rect, float alpha)
{
    Q_UNUSED(handle);
    Q_UNUSED(alpha);
    if (rect != nullptr) m_log->pictures.push_back({picture, *rect});
    return 0;
}

int FakeFacade::startRecord(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->recordStarts << QString::fromUtf8(json != nullptr ? json : "");
    return m_log->recordStartResult;
}

int FakeFacade::stopRecord(void* handle)
{
    Q_UNUSED(handle);
    // Stores how many previews had been stopped by now: 0 means the recording ended before any
    // preview did, 1 that one preview stop came first.
    m_log->recordStops.push_back(m_log->stops.size());
    return m_log->recordStopResult;
}

int FakeFacade::capturePictureByLocal(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->captures << QString::fromUtf8(json != nullptr ? json : "");
    return m_log->captureResult;
}

int FakeFacade::capturePictureToBuffer(void* handle, vn_capture_buf_callback callback, void* user)
{
    m_log->bufferCaptures.push_back(handle);
    if (m_log->bufferPicture.isEmpty()) return -1;
    // The callback runs before this returns and gets a copy that dies with the call, so it must
    // copy what it wants to keep.
    QByteArray bytes = m_log->bufferPicture;
    callback(reinterpret_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), 0, user);
    return 0;
}

int FakeFacade::soundControl(void* handle, int on)
{
    Q_UNUSED(handle);
    m_log->sounds.push_back(on);
    return 0;
}

int FakeFacade::setVolume(void* handle, int volume)
{
    Q_UNUSED(handle);
    m_log->volumes.push_back(volume);
    // Kept apart from the history so getVolume returns the last value set, or the one the test put
    // in the log.
    m_log->volume = volume;
    return 0;
}

int FakeFacade::getVolume(void* handle)
{
    Q_UNUSED(handle);
    return m_log->volume;
}

void* FakeFacade::talk(QStringList& into, const _Stream_Params_& params)
{
    into << QString::fromUtf8(params.json != nullptr ? params.json : "");
    if (m_log->refuseTalk) return nullptr;
    m_next += 0x10;
    return reinterpret_cast<void*>(m_next);
}

void* FakeFacade::startTalkToDev(const _Stream_Params_& params)
{
    return talk(m_log->talksToDev, params);
}

void* FakeFacade::startTalkToCh(const _Stream_Params_& params)
{
    return talk(m_log->talksToCh, params);
}

void FakeFacade::stopTalk(void* handle)
{
    m_log->talkStops.push_back(handle);
}

int FakeFacade::ptzOperator(const char* json)
{
    m_log->ptz << QString::fromUtf8(json);
    return m_log->ptzResult;
}

std::function<int(const char*)> FakeFacade::ptzSender() const
{
    // Capture the log and not this, so the returned function stays usable after the facade is
    // gone, as long as the log lives.
    FacadeLog* log = m_log;
    return [log](const char* json) {
        log->ptz << QString::fromUtf8(json);
        return log->ptzResult;
    };
}

// Callers log their request first and pass their own refuse flag; a refusal returns null and uses
// up no handle.
void* FakeFacade::nextHandle(bool refuse)
{
    if (refuse) return nullptr;
    m_next += 0x10;
    return reinterpret_cast<void*>(m_next);
}

void* FakeFacade::searchRecordByDay(const _Record_Params_& params)
{
    m_log->searches.push_back(QJsonDocument::fromJson(QByteArray(params.json != nullptr ? params.json : "")).object());
    return nextHandle(m_log->refuseSearch);
}

void FakeFacade::stopRecordSearch(void* handle)
{
    m_log->searchStops.push_back(handle);
}

void* FakeFacade::startRemotePlay(const _Stream_Params_& params)
{
    m_log->remotePlays.push_back(QJsonDocument::fromJson(QByteArray(params.json != nullptr ? params.json : "")).object());
    m_log->remotePlayWindows.push_back(params.window);
    return nextHandle(m_log->refuseRemotePlay);
}

void FakeFacade::stopRemotePlay(void* handle)
{
    m_log->remotePlayStops.push_back(handle);
}

int FakeFacade::setPlayMode(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->playModes << QString::fromUtf8(json != nullptr ? json : "");
    return m_log->playModeResult;
}

int FakeFacade::switchRemotePlayTime(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->seeks << QString::fromUtf8(json != nullptr ? json : "");
    return 0;
}

}  // namespace livetest
