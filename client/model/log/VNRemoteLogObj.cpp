/*
 * Fetches the log a device keeps itself and turns it into VNLogBaseClass records for a receiver.
 * OnSearchLog picks one of two routes: a JSON query whose parts arrive through LogDataCallBack and
 * gather in a LogJob, or a parameter query answered by one event. Both routes end in customEvent,
 * which passes the records on as a kLogEvent. Jobs are shared between threads through a locked
 * table keyed by number, and stopJob cuts the tie between a job and its search object. initOpert
 * has to fill the operation names before entries are parsed, or their detail texts stay empty.
 */
#include "VNRemoteLogObj.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "QDevDataEvent.h"
#include "QlogEvent.h"
#include "VNDevParamWrap.h"
#include "VNLogBaseClass.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnDevWrap.h"

// The position in the list is the operation number, so order matters; empty until initOpert runs.
QStringList VNRemoteLogObj::s_operationNames;

namespace {

// One JSON query job. Its parts arrive on the network SDK's thread and only ever touch the
// job; the search object reaches it through the job table, and the job reaches the object
// only while `target` is set, under the job's lock.
struct LogJob {
    QMutex lock;
    QObject* target = nullptr;  // null once the job has been stopped
    void* receiver = nullptr;   // named in the result event
    QString deviceName;
    QList<VNLogBaseClass*> logs;
    int total = 0;
    bool over = false;  // the last part has been handled; later parts are dropped

    ~LogJob() { qDeleteAll(logs); }
};

QMutex& jobTableLock()
{
    static QMutex lock;
    return lock;
}

// Use the returned reference only while jobTableLock is held; the SDK's thread and the search
// object both reach the table.
QHash<quint64, std::shared_ptr<LogJob>>& jobTable()
{
    static QHash<quint64, std::shared_ptr<LogJob>> table;
    return table;
}

// Starts at 1 because 0 means no job in m_jobId and would reach the callback as a null user
// pointer.
std::atomic<quint64> s_nextJobId{1};

// Returns a shared pointer, so the job outlives its removal from the table while a part is still
// working on it. The table lock is released before the caller takes the job's own lock, so the two
// are not held together.
std::shared_ptr<LogJob> findJob(quint64 id)
{
    QMutexLocker locker(&jobTableLock());
    return jobTable().value(id);
}

std::shared_ptr<LogJob> takeJob(quint64 id)
{
    QMutexLocker locker(&jobTableLock());
    return jobTable().take(id);
}

// A whole number that fits an int; anything else (missing, another type, a fraction, out of
// range) reads as `fallback`.
int jsonInt(const QJsonValue& v, int fallback = 0)
{
    if (!v.isDouble()) return fallback;
    const double d = v.toDouble();
    // Written as a negated range test so that NaN also fails it. The range is checked before the
    // cast because converting a double outside int is undefined. 7.0 gives 7, while 3.5 and
    // 3000000000 give the fallback.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::floor(d)) {
        return fallback;
    }
    return int(d);
}

QJsonObject objectAt(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toObject();
}

int intAt(const QJsonObject& o, const char* key)
{
    return jsonInt(o.value(QLatin1String(key)));
}

// An operation number: a number outside int reads as one outside the name list.
QString operationName(const QJsonObject& entry)
{
    const QJsonValue v = entry.value(QLatin1String("Operation"));
    // A missing or non-numeric Operation counts as 0 and gets the first name; a fraction becomes
    // -1 and gets an empty one.
    return VNRemoteLogObj::getOpert(v.isDouble() ? jsonInt(v, -1) : 0);
}

// ChnID counts from 0 and the text from 1, so ChnID 3 gives CH4 and a missing one CH1. The sum is
// made in 64 bits so that the largest int does not overflow.
QString channelText(const QJsonObject& holder, const char* key)
{
    return QStringLiteral("CH%1").arg(qint64(intAt(objectAt(holder, key), "ChnID")) + 1);
}

QJsonObject timeObject(const QDateTime& t)
{
    const QDateTime local = t.toLocalTime();
    const QDate d = local.date();
    const QTime c = local.time();
    QJsonObject time;
    time.insert(QStringLiteral("year"), d.year());
    time.insert(QStringLiteral("month"), d.month());
    time.insert(QStringLiteral("day"), d.day());
    time.insert(QStringLiteral("hour"), c.hour());
    time.insert(QStringLiteral("minute"), c.minute());
    time.insert(QStringLiteral("second"), c.second());
    return time;
}

// Flattens a time into the object with a suffix on each key, which lets two times share it: year1
// to second1 for the start, year2 to second2 for the end.
void insertTime(QJsonObject& out, const QDateTime& t, const QString& suffix)
{
    const QJsonObject time = timeObject(t);
    for (auto it = time.begin(); it != time.end(); ++it) out.insert(it.key() + suffix, it.value());
}

// The device's name for the records of a search.
QString deviceNameOf(const DeviceIteminfo* device)
{
    return device != nullptr ? device->Name : QString();
}

}  // namespace

// The parent is also the receiver of the results; without one, the records of a parameter answer
// are freed in customEvent.
VNRemoteLogObj::VNRemoteLogObj(QObject* parent) : QObject(parent), m_receiver(parent) {}

VNRemoteLogObj::~VNRemoteLogObj()
{
    stopJob();
    // Only a front that exists can hold an answer for this object.
    if (auto* front = dynamic_cast<vnDevWrap*>(ParamRequestQueue::installed())) front->RemoveWebRemoteMap(this);
}

// Can be called at any time, also twice or with nothing running. The order matters: the job leaves
// the table so that new parts do not find it, then loses its target under its lock, which waits
// for a part in progress, and only then are posted results removed. Removing them earlier would
// let that part post one more.
void VNRemoteLogObj::stopJob()
{
    if (m_jobId != 0) {
        // Once the job has no target, no part can post to this object any more.
        const std::shared_ptr<LogJob> job = takeJob(m_jobId);
        if (job) {
            QMutexLocker locker(&job->lock);
            job->target = nullptr;
        }
        m_jobId = 0;
    }
    // The job's lock is already released here, so a part waiting for it can go on while the query
    // is stopped.
    if (m_asyncHandle != nullptr && m_device != nullptr && m_device->m_dev != nullptr) {
        m_device->m_dev->stopAsyncJson(m_asyncHandle);
    }
    m_asyncHandle = nullptr;
    // A result the stopped job posted before it lost its target is dropped with its records.
    QCoreApplication::removePostedEvents(this, kLogEvent);
}

bool VNRemoteLogObj::OnSearchLog(const QDateTime& start, const QDateTime& end, int mainType,
                                 DeviceIteminfo* device)
{
    // Has to come before m_device is replaced, because stopJob stops the old query on the old
    // device.
    stopJob();
    m_total = 0;
    m_device = device;
    if (device == nullptr || device->m_dev == nullptr) return false;
    if (device->m_paramWrap != nullptr && device->m_paramWrap->isSupportJsonQueryRemoteLog()) {
        return SearchLogByAsyn(start, end, mainType);
    }
    // This route reports true once the request is handed over, whatever the answer will be. It
    // does not set m_total, which stays 0.
    SearchLogByBlock(start, end, mainType);
    return true;
}

QByteArray VNRemoteLogObj::jsonQueryRequest(const QDateTime& start, const QDateTime& end, int mainType)
{
    QJsonObject data;
    data.insert(QStringLiteral("StartTime"), QJsonObject{{QStringLiteral("time"), timeObject(start)}});
    data.insert(QStringLiteral("EndTime"), QJsonObject{{QStringLiteral("time"), timeObject(end)}});
    data.insert(QStringLiteral("MainType"), mainType);
    data.insert(QStringLiteral("SubType"), 0);
    QJsonObject request;
    request.insert(QStringLiteral("msgType"), QStringLiteral("LOG_getlogInfo"));
    request.insert(QStringLiteral("data"), data);
    return QJsonDocument(request).toJson(QJsonDocument::Indented);
}

// Unlike jsonQueryRequest, data goes in as a string holding JSON text, not as a nested object, so
// the document is serialised twice.
QString VNRemoteLogObj::paramQueryRequest(const QDateTime& start, const QDateTime& end, int mainType)
{
    QJsonObject data;
    insertTime(data, start, QStringLiteral("1"));
    insertTime(data, end, QStringLiteral("2"));
    data.insert(QStringLiteral("MainType"), mainType);
    data.insert(QStringLiteral("SubType"), 0);
    QJsonObject request;
    request.insert(QStringLiteral("message"), kQueryMessage);
    request.insert(QStringLiteral("type"), kQueryRequestType);
    request.insert(QStringLiteral("data"),
                   QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented)));
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Indented));
}

// Registers the job before starting the query, because the first part can arrive on the SDK's
// thread before startAsyncQueryJson returns. False means that no result will follow.
bool VNRemoteLogObj::SearchLogByAsyn(const QDateTime& start, const QDateTime& end, int mainType)
{
    if (m_device == nullptr || m_device->m_dev == nullptr) return false;
    const QByteArray text = jsonQueryRequest(start, end, mainType);
    const quint64 id = s_nextJobId.fetch_add(1);
    auto job = std::make_shared<LogJob>();
    job->target = this;
    job->receiver = m_receiver;
    job->deviceName = deviceNameOf(m_device);
    {
        QMutexLocker locker(&jobTableLock());
        jobTable().insert(id, job);
    }
    m_jobId = id;
    async_query_json_param param;
    // Fields not set below are handed over as zero.
    std::memset(&param, 0, sizeof param);
    param.json = text.constData();
    param.value = uint32_t(text.size());
    param.callback = &VNRemoteLogObj::LogDataCallBack;
    // The job's number travels as the pointer value and is not dereferenced. A part that arrives
    // after the job is gone finds no entry in the table instead of a dead object.
    param.user = reinterpret_cast<void*>(quintptr(id));
    const int request = m_device->m_dev->startAsyncQueryJson(&param);
    // A return of 0 means not started. m_asyncHandle is still null after the stopJob in
    // OnSearchLog, so this stopJob only withdraws the job.
    if (request == 0) {
        stopJob();
        return false;
    }
    m_asyncHandle = reinterpret_cast<void*>(intptr_t(request));
    return true;
}

void VNRemoteLogObj::SearchLogByBlock(const QDateTime& start, const QDateTime& end, int mainType)
{
    if (m_device == nullptr || m_device->m_dev == nullptr) return;
    // The answer is expected in customEvent as a kParamAnswerEvent carrying kQueryMessage.
    m_device->m_dev->queryParam(paramQueryRequest(start, end, mainType), kQueryMessage, this);
}

void VNRemoteLogObj::LogDataCallBack(const char* text, uint32_t length, void* user)
{
    // The upper limit keeps length + 2 within int for the copy below.
    if (user == nullptr || text == nullptr || length == 0 || length > uint32_t(std::numeric_limits<int>::max() - 2)) {
        return;
    }
    const std::shared_ptr<LogJob> job = findJob(quint64(reinterpret_cast<quintptr>(user)));
    if (!job) return;
    // Held to the end of the function: parts of one job are parsed one at a time, and the target
    // cannot be cleared between this check and the post.
    QMutexLocker locker(&job->lock);
    if (job->target == nullptr || job->over) return;
    // The part as its own text with two NULs after it.
    QByteArray copy(int(length) + 2, '\0');
    std::memcpy(copy.data(), text, length);
    // False covers both a part that is not the last and one that cannot be parsed; either way the
    // job keeps waiting for more.
    if (!ParseLogJsonData(copy.constData(), int(length), job->deviceName, job->logs, job->total)) return;
    job->over = true;
    QCoreApplication::postEvent(job->target, new QlogEvent(kLogEvent, job->logs, job->receiver));
}

// Adds the entries of one part to the front of the list, so the result runs against arrival order:
// parts a, b and then c give c, b, a. Each parsed part overwrites total, and entries of unknown
// type are skipped, so total can exceed the list's size. Returns true only for the part that ends
// the answer.
bool VNRemoteLogObj::ParseLogJsonData(const char* text, int length, const QString& deviceName,
                                      QList<VNLogBaseClass*>& list, int& total)
{
    if (text == nullptr || length <= 0) return false;
    // Wraps the caller's buffer without copying and stops at the first NUL, so the buffer has to
    // outlive the parsing.
    const QByteArray bytes = QByteArray::fromRawData(text, int(qstrnlen(text, uint(length))));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject data = objectAt(doc.object(), "data");
    total = intAt(data, "Total");
    const QJsonArray entries = data.value(QLatin1String("logInfo")).toArray();
    for (const QJsonValue& value : entries) {
        // An element that is not an object is no entry.
        if (!value.isObject()) continue;
        if (VNLogBaseClass* record = ParseLogJsonObj(value.toObject(), deviceName)) list.prepend(record);
    }
    const QJsonValue over = data.value(QLatin1String("SendOver"));
    // SendOver has to be the number 1; a JSON true is not a number and reads as 0.
    return jsonInt(over) == 1;
}

VNLogBaseClass* VNRemoteLogObj::ParseLogJsonObj(const QJsonObject& entry, const QString& deviceName)
{
    QString channel;
    const QString type = getLogTypeStr(entry, channel, true);
    // Checked before the record is made, so an entry without a type text allocates nothing.
    if (type.isEmpty()) return nullptr;
    auto* record = new VNLogBaseClass;
    if (intAt(entry, "MainType") == 7) {
        ParseLogJsonObj4Intelligent(objectAt(entry, "SubInfo"), record->HappenTime, record->DetailText);
    } else {
        const QJsonObject t = objectAt(objectAt(entry, "time"), "time");
        record->HappenTime = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", intAt(t, "year"), intAt(t, "month"),
                                               intAt(t, "day"), intAt(t, "hour"), intAt(t, "minute"),
                                               intAt(t, "second"));
        record->DetailText = operationName(entry);
    }
    record->DeviceName = deviceName;
    record->ChannelName = channel;
    record->TypeText = type;
    return record;
}

// For entries of the parameter answer, where the time is already a finished string and the channel
// sits under LogInfo instead of SubInfo.
VNLogBaseClass* VNRemoteLogObj::ParseLogJsonObjEx(const QJsonObject& entry, const QString& deviceName)
{
    QString channel;
    const QString type = getLogTypeStr(entry, channel, false);
    if (type.isEmpty()) return nullptr;
    auto* record = new VNLogBaseClass;
    record->HappenTime = entry.value(QLatin1String("time")).toString();
    record->DetailText = operationName(entry);
    record->DeviceName = deviceName;
    record->ChannelName = channel;
    record->TypeText = type;
    return record;
}

QList<VNLogBaseClass*> VNRemoteLogObj::ParseLogAnswer(const QByteArray& answer, const QString& deviceName)
{
    QList<VNLogBaseClass*> list;
    // An answer that is not valid JSON gives an empty object and so an empty list, not an error.
    const QJsonObject root = QJsonDocument::fromJson(answer).object();
    const QJsonArray entries = root.value(QLatin1String("logArr")).toArray();
    for (const QJsonValue& value : entries) {
        if (!value.isObject()) continue;
        if (VNLogBaseClass* record = ParseLogJsonObjEx(value.toObject(), deviceName)) list.prepend(record);
    }
    return list;
}

void VNRemoteLogObj::ParseLogJsonObj4Intelligent(const QJsonObject& subInfo, QString& time, QString& detail)
{
    const QJsonObject info = objectAt(subInfo, "IntelligentInfo");
    const QJsonObject s = objectAt(info, "StartTime");
    const QJsonObject e = objectAt(info, "EndTime");
    // The device sends the year counted from 2000, so 24 becomes 2024. The result is a span such
    // as [2024-03-05] 08:01:02-08:01:09; the end's date is not shown.
    time = QString::asprintf("[%04lld-%02d-%02d] %02d:%02d:%02d-%02d:%02d:%02d", qint64(intAt(s, "year")) + 2000,
                             intAt(s, "month"), intAt(s, "day"), intAt(s, "hour"), intAt(s, "minute"),
                             intAt(s, "second"), intAt(e, "hour"), intAt(e, "minute"), intAt(e, "second"));
    switch (intAt(subInfo, "IntelligentType")) {
    case 0: {
        const QString face = info.value(QLatin1String("FaceName")).toString();
        // The stranger flag wins over any name sent along. For a known face the presence of
        // GroupName decides, so an empty group still gives empty brackets.
        if (intAt(info, "bStranger") != 0) {
            detail = LoadStringFromID(1009);
        } else if (info.contains(QLatin1String("GroupName"))) {
            // Both texts go in with one arg call, so a %2 inside the face name is not taken for a
            // placeholder.
            detail = QStringLiteral("%1 [%2]").arg(face, info.value(QLatin1String("GroupName")).toString());
        } else {
            detail = face;
        }
        break;
    }
    case 1: detail = LoadStringFromID(intAt(info, "type") == 1 ? 1006 : 1007); break;
    default: break;
    }
}

// Returns the type text, empty for an unknown main type, which makes the callers drop the entry.
// The channel is written only for main types 2 and 7 and otherwise left as passed in. A missing
// MainType reads as 0 and gets text 474.
QString VNRemoteLogObj::getLogTypeStr(const QJsonObject& entry, QString& channel, bool fromSubInfo)
{
    // Type texts of main types 0 to 6.
    static const int kTypeText[] = {474, 475, 472, 476, 477, 478, 479};
    const int mainType = intAt(entry, "MainType");
    if (mainType == 7) return getLogTypeStr4Intelligent(objectAt(entry, "SubInfo"), channel);
    if (mainType < 0 || mainType > 6) return QString();
    if (mainType == 2) channel = channelText(entry, fromSubInfo ? "SubInfo" : "LogInfo");
    return LoadStringFromID(kTypeText[mainType]);
}

QString VNRemoteLogObj::getLogTypeStr4Intelligent(const QJsonObject& subInfo, QString& channel)
{
    const int kind = intAt(subInfo, "IntelligentType");
    // Tested before the channel is written, so an unknown kind leaves it untouched.
    if (kind != 0 && kind != 1) return QString();
    channel = QStringLiteral("CH%1").arg(qint64(intAt(subInfo, "ChnID")) + 1);
    return LoadStringFromID(kind == 0 ? 1008 : 1005);
}

void VNRemoteLogObj::customEvent(QEvent* event)
{
    if (event->type() == kLogEvent) {
        // The total has to be read before stopJob, which takes the job out of the table.
        if (const std::shared_ptr<LogJob> job = findJob(m_jobId)) {
            QMutexLocker locker(&job->lock);
            m_total = job->total;
        }
        // The event being delivered has already left the queue, so stopJob does not remove it.
        stopJob();
        // Delivered directly, so the receiver handles the event before this returns and finds
        // m_total already set.
        if (m_receiver != nullptr) QCoreApplication::sendEvent(m_receiver, event);
        return;
    }
    if (event->type() != kParamAnswerEvent) return;
    // Relies on kParamAnswerEvent being sent only with a QDevDataEvent.
    auto* answer = static_cast<QDevDataEvent*>(event);
    if (answer->value1() != kQueryMessage) return;
    // The raw bytes are preferred and cut at the first NUL; the text form is used when there are
    // none.
    const QByteArray text = answer->data() != nullptr && answer->len() > 0
                                ? QByteArray(answer->data(), int(qstrnlen(answer->data(), uint(answer->len()))))
                                : answer->text().toUtf8();
    QList<VNLogBaseClass*> logs = ParseLogAnswer(text, deviceNameOf(m_device));
    if (m_receiver == nullptr) {
        qDeleteAll(logs);
        return;
    }
    QCoreApplication::postEvent(m_receiver, new QlogEvent(kLogEvent, logs, m_receiver));
}

void VNRemoteLogObj::initOpert()
{
    // Cleared first so that a second call, for example after a language change, replaces the names
    // instead of appending a second set.
    s_operationNames.clear();
    for (int id = kFirstTextId; id <= kLastTextId; ++id) {
        s_operationNames.append(LoadStringFromID(id));
    }
    // These two follow the id range directly, so they take the last two operation numbers.
    s_operationNames.append(LoadStringFromID(1255));
    s_operationNames.append(LoadStringFromID(1256));
}

QString VNRemoteLogObj::getOpert(int code)
{
    return code >= 0 && code < s_operationNames.size() ? s_operationNames.at(code) : QString();
}

const QStringList& VNRemoteLogObj::operationNames()
{
    return s_operationNames;
}
