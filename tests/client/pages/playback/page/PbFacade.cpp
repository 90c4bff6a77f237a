/*
 * Stands in for a device: each overridden call is written to the shared PbLog, and its result
 * comes from that log or from a counter of made-up handles. Search answers are posted as events,
 * so they reach the requester after the search call has returned. Requests are logged before a
 * refusal is looked at, so refused ones count in the log too. A test therefore scripts the log
 * before it makes the page act, and runs the event queue before it checks what arrived.
 */
#include "PbFacade.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstring>
#include <vector>

#include "QDevDataBatchEvent.h"
#include "QDevDataEvent.h"

namespace pbtest {

namespace {

// A null, empty or malformed text gives an empty object, so a bad request is still logged as an
// entry without keys.
QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json != nullptr ? json : "")).object();
}

void post(QObject* receiver, int type, const QString& text, void* user)
{
    QCoreApplication::postEvent(receiver, new QDevDataEvent(QEvent::Type(type), text.toUtf8().constData(), user));
}

quintptr g_nextHandle = 0x1000;

}  // namespace

// Handles are plain numbers cast to pointers and are not to be dereferenced. The counter is shared
// by all facades of the process and moves before use, so the first handle is 0x1010 and no two
// sessions share one.
void* PbFacade::next()
{
    g_nextHandle += 0x10;
    return reinterpret_cast<void*>(g_nextHandle);
}

void* PbFacade::searchRecordByMonth(const _Record_Params_& params)
{
    const QJsonObject request = parse(params.json);
    m_log->monthSearches.push_back(request);
    if (m_log->refuseSearch) {
        return nullptr;
    }
    if (m_log->answerMonths) {
        // Each scripted day is its own answer, such as {"day":13}, and an empty text ends the
        // search. A channel without a script gets the end alone.
        for (int day : m_log->monthDays.value(request.value("channel").toInt())) {
            post(params.receiver, 1005, QStringLiteral("{\"day\":%1}").arg(day), params.user);
        }
        post(params.receiver, 1005, QString(), params.user);
    }
    return next();
}

void* PbFacade::searchRecordByDay(const _Record_Params_& params)
{
    const QJsonObject request = parse(params.json);
    m_log->daySearches.push_back(request);
    if (m_log->refuseSearch) {
        return nullptr;
    }
    // One reply: its records and its end, in one batch as the facade hands them on.
    QList<QByteArray> texts;
    for (const QString& text : m_log->dayAnswers.value(request.value("channel").toInt())) {
        texts.push_back(text.toUtf8());
    }
    texts.push_back(QByteArray(""));
    std::vector<const char*> pointers;
    // The event takes an array of C strings, and `texts` must stay alive until it is constructed.
    // Two scripted files make three entries, the last one empty.
    for (const QByteArray& text : qAsConst(texts)) {
        pointers.push_back(text.constData());
    }
    QCoreApplication::postEvent(params.receiver,
                                new QDevDataBatchEvent(QEvent::Type(1004), pointers.data(), pointers.size(), params.user));
    return next();
}

int PbFacade::startRecord(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->recordStarts.push_back(parse(json));
    return m_log->recordStartResult;
}

int PbFacade::stopRecord(void* handle)
{
    Q_UNUSED(handle);
    ++m_log->recordStops;
    return m_log->recordStopResult;
}

int PbFacade::capturePictureByLocal(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->captures.push_back(parse(json));
    return m_log->captureResult;
}

int PbFacade::setViewArea(void* handle, const vn_rect* rect)
{
    Q_UNUSED(handle);
    // The edges are stored raw, so a rectangle from 10 to 110 logs a width of 110, not 100.
    m_log->viewAreas.emplace_back(rect->left, rect->top, rect->right, rect->bottom);
    return 0;
}

int PbFacade::drawRect(void* handle, vn_color color, const vn_rect* rects, int count)
{
    Q_UNUSED(handle);
    Q_UNUSED(color);
    for (int i = 0; i < count; ++i) {
        m_log->drawnRects.emplace_back(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom);
    }
    return 0;
}

int PbFacade::mouseCtrFisheye(void* handle, const char* json)
{
    Q_UNUSED(handle);
    m_log->fisheyeMice.push_back(parse(json));
    return 0;
}

int PbFacade::setFisheyeMode(void* handle, vnFISHEYE_COMB_TYPE_E mode)
{
    Q_UNUSED(handle);
    m_log->fisheyeModes << int(mode);
    return 0;
}

void PbFacade::stopRecordSearch(void* handle)
{
    m_log->searchStops.push_back(handle);
}

void* PbFacade::startRemotePlay(const _Stream_Params_& params)
{
    m_log->plays.push_back(parse(params.json));
    return next();
}

void PbFacade::stopRemotePlay(void* handle)
{
    m_log->playStops.push_back(handle);
}

int PbFacade::setPlayMode(void* handle, const char* json)
{
    // Both lists grow together, so entry i of one belongs to entry i of the other, even when the
    // order is refused.
    m_log->playModes << parse(json).value("operation type").toString();
    m_log->playModeHandles.push_back(handle);
    return m_log->playModeResult;
}

void* PbFacade::startSyncPlayback(QList<void*> sessions, _Stream_Params_)
{
    m_log->syncStarts.push_back(sessions);
    m_log->syncFacades.push_back(this);
    return m_log->refuseSync ? nullptr : next();
}

int PbFacade::getRemotePlayTime(void* handle, char* buffer, int size)
{
    m_log->timeReads.push_back(handle);
    const QByteArray text = m_log->playTime.toUtf8();
    // The terminating zero needs room as well: the default time has 19 characters, so a size of 19
    // fails and 20 is enough. On failure the buffer is left untouched.
    if (size <= text.size()) {
        return -1;
    }
    std::memcpy(buffer, text.constData(), size_t(text.size()) + 1);
    return 0;
}

int PbFacade::switchRemotePlayTime(void*, const char* json)
{
    m_log->seeks << QString::fromUtf8(json);
    return 0;
}

QString fileAnswer(const QString& begin, const QString& end, int type, int index)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"index", index},
                                                       {"time", begin + " - " + end},
                                                       {"size", 1048576},
                                                       {"type", type}})
                                 .toJson(QJsonDocument::Compact));
}

}  // namespace pbtest
