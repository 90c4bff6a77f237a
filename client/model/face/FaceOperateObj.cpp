/*
 * Builds the JSON requests of a face session, sends them to a device, and turns the replies into
 * cached lists and signals. A reply enters through customEvent, is sorted by type and tag in
 * ParseJsonData, and its handler either asks for the next batch or page or tells the user
 * interface that the data is ready. An engine not owned by a device also shows face alarms: each
 * record goes to the disk thread, and a timer later reads the written files back in small batches.
 * The last part keeps the comparison pictures and an index of their slots.
 */
#include "FaceOperateObj.h"

#include <QDebug>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <climits>
#include <limits>
#include <cstring>

#include "DeviceIteminfo.h"
#include "DiskThreadWrap.h"
#include "FaceMessages.h"
#include "FaceRecordCount.h"
#include "JsonInt64.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNAttendanceTableModel.h"
#include "devBase.h"
#include "vnTreeModel.h"

using namespace FaceMsg;

// Shared by all engines. With 0, whole records are cached and pages are served from them; with
// another value only ids are kept and the Ex lists and signals are used. It is read again when a
// reply arrives, so changing it between request and reply puts the reply into the other set of
// lists.
int FaceOperateObj::s_EngineType = 0;
// Shared by all engines and sent as "MatchedFaces" when snapshots are listed and when attendance
// batches are fetched.
int FaceOperateObj::s_SearchType = 0;
// A function rather than a model pointer, so the model is looked up anew for each attendance
// batch; both the function and its result may be null.
FaceOperateObj::AttendModelSource FaceOperateObj::s_attendModelSource = nullptr;

namespace {

// Must match the type with which the session posts its data events, since customEvent casts on
// this number alone. It lies above QEvent::User (1000), which is what makes Qt deliver it to
// customEvent.
constexpr int kFaceDataEvent = 1034;

// Allocates a new string on each call, which is why loops fetch their keys beforehand or use
// QLatin1String.
QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Ids are 64-bit; a device may write them as numbers or numeric strings.
qint64 idOf(const QJsonValue& value)
{
    return vnjson::int64Of(value);
}

qint64 idOf(const QJsonObject& record, const char* name)
{
    return idOf(record.value(key(name)));
}

// "Count" of a reply: what the device says it describes, never below 0.
int countOf(const QJsonObject& data)
{
    return FaceRecordCount::declared(data);
}

// The first element of "Result" (0 when missing or empty). A bare number is taken as the
// result too, so that a device that reports a failure that way is not read as successful.
int resultOf(const QJsonObject& data)
{
    const QJsonValue result = data.value(key(kResult));
    if (result.isArray()) {
        const QJsonArray array = result.toArray();
        // Clamped rather than cut to int: a code of 4294967296 would lose its upper bits and
        // become 0, which reads as success, whereas the clamp gives 2147483647.
        return array.isEmpty() ? 0 : int(std::clamp<qint64>(idOf(array.at(0)), INT_MIN, INT_MAX));
    }
    if (result.isDouble() || result.isString()) {
        return int(std::clamp<qint64>(idOf(result), INT_MIN, INT_MAX));
    }
    // A missing, null, boolean or object value ends here and counts as success.
    return 0;
}

// A missing field, or one that is not an array, gives an empty array, so callers can loop without
// testing first.
QJsonArray arrayOf(const QJsonObject& data, const char* name)
{
    return data.value(key(name)).toArray();
}

// The "UUId" of each record, by which a walk tells records apart.
QVector<qint64> uuidsOf(const QJsonArray& records)
{
    // One id per element in the same order, because the flags returned by a walk's take() are
    // matched to the records by position. An element that is not an object still takes up its
    // place.
    QVector<qint64> ids;
    ids.reserve(records.size());
    for (const QJsonValue& record : records) ids.append(idOf(record.toObject(), kUUId));
    return ids;
}

// Returns the frame of a message with the tag already inside its data object. Callers take that
// object out, add their fields and put it back with setData; starting from an empty object instead
// would drop the tag, and the reply could not be assigned to its page.
QJsonObject request(const char* type, const char* tag)
{
    QJsonObject data;
    data.insert(key(kMsgId), key(tag));
    return QJsonObject{{key(kMsgType), key(type)}, {key(kData), data}};
}

// Needed because value().toObject() hands out a copy: fields added to the copy do not reach the
// message until it is inserted again.
void setData(QJsonObject& message, const QJsonObject& data)
{
    message.insert(key(kData), data);
}

}  // namespace

// Joins the engine to read callbacks waiting on the disk thread. Callbacks share ownership of the
// relay, so it outlives the engine, and the mutex makes testing the pointer and emitting through
// it one step that the destructor cannot interrupt.
struct FaceOperateObj::AlarmRelay
{
    QMutex mutex;
    FaceOperateObj* engine = nullptr;  // null once the engine is going
};

FaceOperateObj::FaceOperateObj(QObject* owner) : QObject(owner), m_owner(owner)
{
    qRegisterMetaType<QList<QJsonObject>>("facePicData");
    // The timer and the relay are created below this return, and the alarm methods test them to
    // tell the two kinds of engine apart.
    if (qobject_cast<DeviceIteminfo*>(owner) != nullptr) {
        return;  // a device's own engine has no part in the face-alarm display
    }
    m_alarmRelay = std::make_shared<AlarmRelay>();
    m_alarmRelay->engine = this;
    // Queued explicitly, so that DiskReadFinish runs from the engine's own event loop whichever
    // thread emits, and not inside the callback that holds the relay's lock.
    connect(this, &FaceOperateObj::sendDiskReadPic, this, &FaceOperateObj::DiskReadFinish, Qt::QueuedConnection);
    m_faceShowTimer = new QTimer(this);
    m_faceShowTimer->setInterval(kFaceShowIntervalMs);
    connect(m_faceShowTimer, &QTimer::timeout, this, &FaceOperateObj::onFacePicShow);
    m_faceShowTimer->start();
}

FaceOperateObj::~FaceOperateObj()
{
    if (m_alarmRelay) {
        QMutexLocker lock(&m_alarmRelay->mutex);
        // Once the lock is taken, a callback has either finished posting its event or will find
        // null. Events already posted are discarded by Qt when the QObject is destroyed.
        m_alarmRelay->engine = nullptr;
    }
}

void FaceOperateObj::setAttendModelSource(AttendModelSource source)
{
    s_attendModelSource = source;
}

// Chooses the receiver of requests the engine sends by itself, such as the next batch. A device's
// own engine uses its owner; any other uses the device of the latest OnOperateRsp call, which need
// not be the one whose reply is being handled.
DeviceIteminfo* FaceOperateObj::followUpDevice() const
{
    if (auto* own = qobject_cast<DeviceIteminfo*>(m_owner)) {
        return own;
    }
    return m_pDev;
}

void FaceOperateObj::send(const QJsonObject& data)
{
    OnOperateRsp(data, followUpDevice());
}

void FaceOperateObj::OnOperateRsp(QJsonObject data, DeviceIteminfo* dev)
{
    // Stored before the checks, so a call that sends nothing still changes where the follow-up
    // requests go.
    m_pDev = dev;
    if (!dev || !dev->m_faceParamHandle || !dev->m_dev) {
        return;
    }
    const QByteArray bytes = vnjson::compact(data);
    // The send's result is not looked at: the page's own wait timer covers a lost request.
    dev->m_dev->sendHumanFaceParam(dev->m_faceParamHandle, bytes.constData(), bytes.size());
}

void FaceOperateObj::OnOperateRsp(QJsonObject data)
{
    OnOperateRsp(data, nullptr);
}

void FaceOperateObj::customEvent(QEvent* event)
{
    // The cast below is valid only for this event type, so other custom events must leave here.
    if (event->type() != QEvent::Type(kFaceDataEvent)) {
        return;
    }
    auto* e = static_cast<QDevDataEvent*>(event);
    // The face session's user pointer is the device object that opened it.
    auto* dev = qobject_cast<DeviceIteminfo*>(static_cast<QObject*>(e->user()));
    // Qt deletes a posted event after delivery, so the reply is parsed and handled completely
    // within this call.
    ParseJsonData(e->data(), e->len(), dev);
}

// ---- reply dispatch ----

void FaceOperateObj::ParseJsonData(const char* text, int length, DeviceIteminfo* dev)
{
    if (!text || length <= 0) {
        return;
    }
    // Replies of a page of faces run to megabytes: the end is found with memchr rather than a
    // byte loop, and the parser reads the text in place (it copies what it keeps).
    const void* nul = std::memchr(text, '\0', std::size_t(length));
    // The text ends at the first zero byte or at the given length, whichever comes first: a length
    // of 100 with a zero at offset 80 gives 80. The result cannot exceed length, so the cast to
    // int loses nothing.
    const int size = nul ? int(static_cast<const char*>(nul) - text) : length;
    const QByteArray bytes = QByteArray::fromRawData(text, size);
    QJsonParseError error{};
    const QJsonDocument doc = vnjson::parse(bytes, &error);
    // An unreadable reply is dropped without a signal, and the cached lists stay as they were.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        return;
    }
    const QJsonObject message = doc.object();
    if (!message.contains(key(kMsgType))) {
        return;
    }
    const QString type = message.value(key(kMsgType)).toString();
    const QJsonObject data = message.value(key(kData)).toObject();
    const QString tag = data.value(key(kMsgId)).toString();
    const int result = resultOf(data);

    // A device may refuse a step of the repeat-visitor search without echoing its tag; the
    // refusal still ends the search (which ignores it when none runs).
    if (tag.isEmpty() && result != 0 &&
        (type == key(kGetSnapedFeaturesId) || type == key(kFilterSnapedFaces) || type == key(kMatchAddedFaces))) {
        emit SearchFail();
        return;
    }
    if (type == key(kSearchSnapedFaces)) {
        onSearchSnapedFaces(data, tag, result);
    } else if (type == key(kGetSnapedFeaturesId)) {
        onGetSnapedFeaturesId(data, tag, result);
    } else if (type == key(kFilterSnapedFaces)) {
        if (tag != key(kTagRepeatVisitorsSearch)) return;
        if (result != 0) {
            emit SearchFail();
            return;
        }
        // Results are stored before the signal is emitted, because a directly connected slot runs
        // inside the emit and reads them from the engine. The other branches and handlers keep to
        // the same order.
        m_filterMatchedIds = arrayOf(data, kMatchedIds);
        m_filterCounting = arrayOf(data, kCounting);
        emit FilterFinish(countOf(data));
    } else if (type == key(kMatchAddedFaces)) {
        if (tag != key(kTagRepeatVisitorsSearch)) return;
        if (result != 0) {
            emit SearchFail();
            return;
        }
        m_matchedFaceIds = arrayOf(data, kFaceIds);
        emit MatchedFinish();
    } else if (type == key(kGetSnapedFaces)) {
        onGetSnapedFaces(data, tag);
    } else if (type == key(kGetSnapedFacesById)) {
        // A failure ends only the repeat-visitor search here; under other tags the handler goes on
        // with whatever records came along.
        if (result != 0 && tag == key(kTagRepeatVisitorsSearch)) {
            emit SearchFail();
            return;
        }
        onGetSnapedFacesById(data, tag);
    } else if (type == key(kAddCompareFaces)) {
        onAddCompareFaces(data, tag);
    } else if (type == key(kGetAddedFacesId)) {
        onGetAddedFacesId(message, data, tag);
    } else if (type == key(kGetGroupConfig)) {
        onGetGroupConfig(data, dev);
    } else if (type == key(kSearchAddedFaces)) {
        // Attendance needs just the number for its paging; under other tags the faces are listed
        // straight away.
        if (tag == key(kTagAttendance)) {
            emit updatePageCountAttend(countOf(data));
        } else {
            if (countOf(data) < 1) emit updatePageCountReqEx(0);
            // Also called with 0. The listing is then still requested, and its reply empties the
            // ids of the previous result.
            getAllAddedFace(countOf(data));
        }
    } else if (type == key(kGetAddedFaces)) {
        onGetAddedFaces(data, dev);
    } else if (type == key(kGetAddedFacesById)) {
        onGetAddedFacesById(message, data, tag);
    } else if (type == key(kSearchSnapedObjects)) {
        // Emptied at the search reply because the listing reply appends to this list and would
        // otherwise mix two searches.
        m_snapedObjects.clear();
        if (countOf(data) < 1) emit updateHVPageCountReq(0);
        getAllHVPicUUID(countOf(data));
    } else if (type == key(kGetSnapedObjects)) {
        const QJsonArray records = arrayOf(data, kSnapedObjInfo);
        m_recordCount.received(type, data, records);
        for (const QJsonValue& record : records) {
            m_snapedObjects.append(record.toObject());
        }
        // The total is announced before the first page is requested, since getHVPicForPage may
        // emit the page signal within the call when no picture has to be fetched.
        emit updateHVPageCountReq(int(m_snapedObjects.size()));
        getHVPicForPage(0);
    } else if (type == key(kGetSnapedObjectsById)) {
        onGetSnapedObjectsById(data);
    } else if (type == key(kGetExtraFaces)) {
        onGetExtraFaces(message, data, tag);
    } else if (type == key(kDeleteExtraFaces)) {
        // Under this tag both signals are emitted, first the specific one and then the general
        // one.
        if (tag == key(kTagRepeatDelAddFace)) emit DelFaceFinish(data);
        emit DelExtraFaceFinish(data);
    } else if (type == key(kAddExtraFaces)) {
        if (tag == key(kTagRepeatAddExtra)) {
            emit OnRepeatAddExtraFaceFinish(data);
        } else {
            emit AddExtraFaceFinish(data);
        }
    } else if (type == key(kAddGroup)) {
        if (dev) {
            const QJsonArray groups = arrayOf(data, kGroup);
            for (const QJsonValue& value : groups) {
                const QJsonObject group = value.toObject();
                // New groups join those already known; the list is emptied only by a full group
                // configuration reply.
                dev->m_faceGroups.insert(idOf(group, kId), group);
            }
        }
        emit AddGroupFinish(result);
    } else if (type == key(kAddFaces)) {
        // Reset first, so that a refused reply or one without ids does not leave the id of an
        // earlier face behind. Of several returned ids the first is kept, and it is in place
        // before addFaceResult is emitted.
        m_addedFaceId = -1;
        if (result == 0) {
            const QJsonArray ids = arrayOf(data, kId);
            if (!ids.isEmpty()) m_addedFaceId = idOf(ids.at(0));
        }
        emit addFaceResult(result);
        emit FaceConfigFaceReq(message);
    } else if (type == key(kModifyFaces)) {
        if (tag == key(kTagRepeatModifyFaces)) {
            emit modifyFaceFinish(result);
        } else {
            emit modFaceResult(result);
        }
    } else if (type == key(kMaintainDB)) {
        emit DBOperatRespondProcess(data);
    } else if (type == key(kDeleteFaces)) {
        emit FaceConfigFaceReq(message);
    }
}

// Reply to a snapshot search: the count it declares sets up the walk or listing that belongs to
// the tag. The records themselves come later, through onGetSnapedFeaturesId or onGetSnapedFaces.
void FaceOperateObj::onSearchSnapedFaces(const QJsonObject& data, const QString& tag, int result)
{
    const int count = countOf(data);
    if (tag == key(kTagAttendanceSearch)) {
        m_attendWalk.begin(count);
        // With nothing found no batch is requested, so no later reply could report the end; it has
        // to be reported here.
        if (m_attendWalk.ended()) {
            emit AttendanceSearchPicFinish();
        } else {
            getSnapFacePics();
        }
        return;
    }
    if (tag == key(kTagRepeatVisitorsSearch)) {
        // Two parallel lists: the feature id at position i belongs to the picture id at the same
        // position. They must be emptied and filled together.
        m_repeatUUIds.clear();
        m_repeatFtIds.clear();
        // A count sent along with a failure is not walked; the walk begins at 0 instead.
        m_featureWalk.begin(result != 0 ? 0 : count);
        if (result != 0) {
            emit SearchFail();
            return;
        }
        if (m_featureWalk.ended()) {
            emit SearchNothing();
            return;
        }
        getSnapedFeaturesId();
    } else if (tag == key(kTagRepeatVisitors)) {
        m_pickerSnapedFaces.clear();
        m_pickerWalk.begin(count);
        if (m_pickerWalk.ended()) {
            emit RepeatSearchFinish();
            return;
        }
        getSnapedFaceByPage();
    }
    // The index holds positions in m_snapedFaces, so the two are emptied together. The listing
    // reply appends, so anything left here would show up among the new results.
    m_snapedFaces.clear();
    m_snapedIndex.clear();
    m_snapedUUIds.clear();
    // The pages count what the listing brings, not what the search says it found.
    if (count < 1) {
        if (s_EngineType != 0) {
            emit updatePageCountReqEx(0);
        } else {
            emit updatePageCountReq(0);
        }
    }
    // Called with 0 as well: getAllPicUUID then sends nothing but empties the page and signals it,
    // so the old pictures disappear.
    getAllPicUUID(count);
}

// One turn of a loop driven by replies: take the batch, then request the next or report the end.
// The next batch is not requested until this one has been taken, so the walk's position is up to
// date when the request is built.
void FaceOperateObj::onGetSnapedFeaturesId(const QJsonObject& data, const QString& tag, int result)
{
    if (tag != key(kTagRepeatVisitorsSearch)) return;
    if (result != 0) {
        m_featureWalk.stop();
        emit SearchFail();
        return;
    }
    const QJsonArray uuids = arrayOf(data, kUUIds);
    const QJsonArray ftIds = arrayOf(data, kFtIds);
    m_recordCount.received(key(kGetSnapedFeaturesId), data, uuids);
    QVector<qint64> ids;
    ids.reserve(uuids.size());
    for (const QJsonValue& uuid : uuids) ids.append(idOf(uuid));
    // Gives one flag per id, false for an id the walk has seen before: if 7 was already taken, a
    // batch of 7 and 8 adds only 8.
    const QVector<bool> kept = m_featureWalk.take(ids);
    for (int i = 0; i < ids.size(); ++i) {
        if (!kept.at(i)) continue;
        m_repeatUUIds.append(ids.at(i));
        // QJsonArray::at gives an undefined value past the end, so a feature array that is too
        // short causes no bad read. An entry is still appended, which keeps the two lists equally
        // long.
        m_repeatFtIds.append(idOf(ftIds.at(i)));
    }
    if (m_featureWalk.ended()) {
        emit TotalSearchFinish();
    } else {
        getSnapedFeaturesId();
    }
}

void FaceOperateObj::onGetSnapedFaces(const QJsonObject& data, const QString& tag)
{
    const QJsonArray records = arrayOf(data, kSnapedFaceInfo);
    m_recordCount.received(key(kGetSnapedFaces), data, records);
    if (tag == key(kTagAttendanceGet)) {
        // Every record of the batch counts, whatever its "Count" says, so the next batch
        // starts after all of them; a record seen before is not taken twice.
        const QVector<bool> kept = m_attendWalk.take(uuidsOf(records));
        // Holds just this batch's new records: the model is given the batch, while
        // m_attendSnapedFaces gathers the whole walk.
        QJsonArray fresh;
        for (int i = 0; i < records.size(); ++i) {
            if (kept.at(i)) fresh.append(records.at(i));
        }
        // With another engine type the records are not kept, but the walk still runs to its end
        // and reports it.
        if (s_EngineType == 0) {
            for (const QJsonValue& record : qAsConst(fresh)) m_attendSnapedFaces.append(record.toObject());
            if (s_attendModelSource) {
                if (VNAttendanceTableModel* model = s_attendModelSource()) model->setInfo(fresh);
            }
        }
        if (m_attendWalk.ended()) {
            emit AttendanceSearchPicFinish();
        } else {
            getSnapFacePics();
        }
        return;
    }
    if (tag == key(kTagRepeatVisitors)) {
        const QVector<bool> kept = m_pickerWalk.take(uuidsOf(records));
        // Same rule as for attendance: the engine type decides whether records are kept, not
        // whether the walk continues.
        if (s_EngineType == 0) {
            for (int i = 0; i < records.size(); ++i) {
                if (kept.at(i)) m_pickerSnapedFaces.append(records.at(i).toObject());
            }
        }
        if (m_pickerWalk.ended()) {
            emit RepeatSearchFinish();
        } else {
            getSnapedFaceByPage();
        }
        return;
    }
    if (s_EngineType == 0) {
        for (const QJsonValue& record : records) m_snapedFaces.append(record.toObject());
        // The new records have no index entries yet, and onGetSnapedFacesById finds its records
        // through the index.
        reindexSnapedFaces();
        emit updatePageCountReq(int(m_snapedFaces.size()));
    } else {
        // Here ids are enough, because getPicForPage fetches each page by id and does not look for
        // cached pictures.
        for (const QJsonValue& record : records) m_snapedUUIds.append(idOf(record.toObject(), kUUId));
        emit updatePageCountReqEx(int(m_snapedUUIds.size()));
    }
    // Must follow the filling of the list: the page is cut from it, and an empty list would be
    // shown as an empty page.
    getPicForPage(0);
}

void FaceOperateObj::reindexSnapedFaces()
{
    m_snapedIndex.clear();
    m_snapedIndex.reserve(m_snapedFaces.size());
    // Runs from the end so that, among records with the same UUId, the lowest position is inserted
    // last and is the one a single lookup finds.
    for (int i = m_snapedFaces.size() - 1; i >= 0; --i) {
        m_snapedIndex.insert(idOf(m_snapedFaces.at(i), kUUId), i);
    }
}

void FaceOperateObj::onGetSnapedFacesById(const QJsonObject& data, const QString& tag)
{
    const QJsonArray records = arrayOf(data, kSnapedFaceInfo);
    if (tag == key(kTagRepeatVisitorsSearch) || tag == key(kTagRepeatVisitorsGetInfo) ||
        tag == key(kTagRepeatVisitorsDoubleClicked) || tag == key(kTagReadyDownLoad)) {
        // Four tags share this list and each reply replaces it, so a receiver has to take what it
        // needs before the next of these replies arrives.
        m_repeatSnapedFaces = records;
        if (tag == key(kTagRepeatVisitorsSearch)) {
            emit GetSnapedFaceFinish(countOf(data));
        } else if (tag == key(kTagRepeatVisitorsGetInfo)) {
            emit GetPersonSnapedFace();
        } else if (tag == key(kTagRepeatVisitorsDoubleClicked)) {
            emit GetFaceDoubleClicked();
        } else {
            emit GetReadyDownLoad();
        }
        return;
    }
    const QString similarity = key(kSimilarity);
    const QString matchedId = key(kMatchedId);
    for (const QJsonValue& value : records) {
        QJsonObject record = value.toObject();
        const qint64 uuid = idOf(record, kUUId);
        if (s_EngineType != 0) {
            // Ids outside the current listing match nothing and are dropped, while an id listed
            // twice puts the record on the page twice.
            for (qint64 known : qAsConst(m_snapedUUIds)) {
                if (known == uuid) m_pageFacesEx.append(record);
            }
            continue;
        }
        // A difference in size shows that the list has changed since it was indexed. Replacing an
        // entry below does not disturb the index, because the new record has the same UUId.
        if (m_snapedIndex.size() != m_snapedFaces.size()) reindexSnapedFaces();
        QList<int> positions = m_snapedIndex.values(uuid);
        // Brings duplicates into list order, so the page shows them in the order of the listing.
        std::sort(positions.begin(), positions.end());
        for (int position : qAsConst(positions)) {
            if (position >= m_snapedFaces.size()) continue;
            // Refers into the list, so it must not be used after the entry is overwritten below.
            const QJsonObject& cached = m_snapedFaces.at(position);
            // The search's similarity and match stand in the listed record. They are copied to the
            // fetched one, replacing its own values, because that record takes the listed one's
            // place.
            if (cached.contains(similarity)) record.insert(similarity, cached.value(similarity).toDouble());
            // The id is handed over as stored and not turned into a double, which represents whole
            // numbers exactly only up to 2^53.
            if (cached.contains(matchedId)) record = vnjson::withValue(record, matchedId, cached.value(matchedId));
            // Caching the record with its picture lets getPicForPage serve it without a request
            // when the page is opened again.
            m_snapedFaces[position] = record;
            m_pageFaces.append(record);
        }
    }
    if (s_EngineType != 0) {
        emit updatePicForPageReqEx();
    } else {
        emit updatePicForPageReq();
    }
}

// Joins three lists by position: result i and face i answer the picture uploaded at place i. This
// works only if m_uploadComparePics still holds the pictures in the order in which they were sent.
void FaceOperateObj::onAddCompareFaces(const QJsonObject& data, const QString& tag)
{
    const QJsonArray results = arrayOf(data, kResult);
    const QJsonArray faces = arrayOf(data, kFaceInfo);
    m_uploadedPics.clear();
    m_repeatCompareFaces.clear();
    // The repeat-visitor page keeps its faces in a list of its own; returning here leaves the
    // strip and the pictures waiting for their reply untouched.
    if (tag == key(kTagRepeatVisitors)) {
        for (const QJsonValue& face : faces) m_repeatCompareFaces.append(face.toObject());
        emit RepeatAddCompareFaceFinish();
        return;
    }
    // Limits the loop to pairs that exist on both sides: 3 results for 5 pictures give 3 rounds.
    const int n = std::min<int>(results.size(), m_uploadComparePics.size());
    const QString uiId = key(kUIid);
    for (int i = 0; i < n; ++i) {
        const QJsonObject& uploaded = m_uploadComparePics.at(i);
        // Without the device's record of a face its stored id is unknown: the picture as it
        // was sent is kept, marked not uploaded, so that the strip shows it and can send it
        // again rather than lose it.
        const bool described = faces.at(i).isObject();
        QJsonObject record = described ? faces.at(i).toObject() : uploaded;
        // Slots are written as int, the same form in which compareKey reads them.
        if (uploaded.contains(uiId)) record.insert(uiId, uploaded.value(uiId).toInt());
        // Needs both the device's record and a result of 0; a result of 0 without a record still
        // gives false, since the stored id is not known.
        record.insert(key(kUpload), described && idOf(results.at(i)) == 0);
        record.insert(key(kSelOnUi), false);
        // The index is not updated here: the list's size changes, and indexComparePics rebuilds on
        // the next lookup.
        m_comparePics.append(record);
        m_uploadedPics.append(record);
    }
    // Emptied so that a later reply is not paired with these pictures.
    m_uploadComparePics.clear();
    if (tag == key(kTagAddComparePic)) {
        emit addComparePicFinish(0);
    } else if (tag == key(kTagManualCompare)) {
        emit addComparePicFinishEx();
    }
}

void FaceOperateObj::onGetAddedFacesId(const QJsonObject& message, const QJsonObject& data, const QString& tag)
{
    // The configuration page gets the whole message and reads it itself; m_groupFaceIds keeps the
    // ids of the other pages.
    if (tag == key(kTagFaceConfig)) {
        emit FaceConfigFaceReq(message);
        return;
    }
    m_groupFaceIds = arrayOf(data, kFaceIds);
    if (tag == key(kTagByPerson)) {
        emit getIdsOKByPerson();
    } else if (tag == key(kTagRepeatVisitors)) {
        emit getFaceIdsOk();
    } else if (tag == key(kTagAddGroupPic)) {
        emit getAttendanceOk();
    }
}

void FaceOperateObj::onGetGroupConfig(const QJsonObject& data, DeviceIteminfo* dev)
{
    // The groups belong to the device that answered, which comes with the event; the follow-up
    // device could be a different one.
    if (!dev) return;
    // Set even when the reply lists no groups, so a device without groups can be told from one
    // that has not answered yet.
    dev->m_faceGroupsReceived = true;
    dev->m_faceGroups.clear();
    const QJsonArray groups = arrayOf(data, kGroup);
    for (const QJsonValue& value : groups) {
        const QJsonObject group = value.toObject();
        dev->m_faceGroups.insert(idOf(group, kId), group);
    }
    emit updateAlarmGrpReq(dev->ID);
}

void FaceOperateObj::onGetAddedFaces(const QJsonObject& data, DeviceIteminfo* dev)
{
    m_libFaceIds.clear();
    if (dev) dev->m_faceGroupNames.clear();
    const QJsonArray faces = arrayOf(data, kFaceInfo);
    const int n = m_recordCount.received(key(kGetAddedFaces), data, faces);
    for (int i = 0; i < n; ++i) {
        const QJsonObject face = faces.at(i).toObject();
        const qint64 id = idOf(face, kId);
        if (dev) dev->m_faceGroupNames.insert(face.value(key(kName)).toString(), id);
        // Keeps the ids in the device's order; getGrpFacePicForPage cuts its pages from this list
        // by position.
        m_libFaceIds.append(id);
    }
    emit updatePageCountReqEx(n);
    getGrpFacePicForPage(0);
}

void FaceOperateObj::onGetAddedFacesById(const QJsonObject& message, const QJsonObject& data, const QString& tag)
{
    const QJsonArray array = arrayOf(data, kFaceInfo);
    const int n = m_recordCount.received(key(kGetAddedFacesById), data, array);
    QList<QJsonObject> faces;
    faces.reserve(n);
    for (int i = 0; i < n; ++i) faces.append(array.at(i).toObject());
    // This branch leaves m_libFacesById alone, so fetching attendance faces does not disturb the
    // faces of the library page.
    if (tag == key(kTagAddGroupPic)) {
        m_attendLibFaces = faces;
        emit sendAttendanceReq();
        emit FaceConfigFaceReq(message);
        return;
    }
    // The signals of these two branches are sent before m_libFacesById is replaced: their
    // receivers must read the list filled in the branch, not the general one.
    if (tag == key(kTagAddRepeatVisitorGroupPic)) {
        m_repeatGroupFaces = faces;
        emit RepeatVisitorsFaceInfo();
    } else if (tag == key(kTagByPerson)) {
        m_attendLibFaces = faces;
        emit sendAttendancePageReq();
    }
    // Must come before the two signals below, as this is the list their replies fill.
    m_libFacesById = faces;
    if (tag == key(kTagSelDev)) {
        emit sendCompareByNameReq();
    } else if (tag == key(kTagGetOneFace)) {
        emit sendGetFaceByIdReq();
    }
}

void FaceOperateObj::onGetSnapedObjectsById(const QJsonObject& data)
{
    // The page request already emptied the page and put the cached records of its window
    // in it; the fetched ones follow them, so a window that is partly cached loses nothing.
    const QJsonArray records = arrayOf(data, kSnapedObjInfo);
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        const qint64 uuid = idOf(record, kUUId);
        // The reference is not const because the fetched record replaces the cached one; with its
        // picture stored, getHVPicForPage need not request it again. A UUId not in the list is
        // ignored, and duplicates each get their own place on the page.
        for (QJsonObject& known : m_snapedObjects) {
            if (idOf(known, kUUId) != uuid) continue;
            known = record;
            m_pageObjects.append(record);
        }
    }
    emit updateHVPicForPageReq();
}

void FaceOperateObj::onGetExtraFaces(const QJsonObject& message, const QJsonObject& data, const QString& tag)
{
    // Both lists are emptied whatever the tag, so a reply for one page also clears the pictures
    // kept for the other.
    m_extraFaces.clear();
    m_repeatExtraFaces.clear();
    // Every picture the device sent, whatever its "Count" says: a count below the array
    // would hide pictures the person has, and one above it adds nothing.
    const QJsonArray faces = arrayOf(data, kExtFaceInfo);
    const bool repeat = tag == key(kTagRepeatSearch);
    for (const QJsonValue& face : faces) {
        (repeat ? m_repeatExtraFaces : m_extraFaces).append(face.toObject());
    }
    if (repeat || tag == key(kTagFaceConfig)) {
        emit getExtraFinish();
    } else {
        emit FillExtraFace();
        emit FaceConfigFaceReq(message);
    }
}

// ---- paged and batch retrieval ----

bool FaceOperateObj::getPicForPage(int start)
{
    // True means that a request was sent and the page signal will follow with the reply. False
    // means that the signal has already been emitted inside this call, so a caller must be ready
    // to handle it before the return.
    if (s_EngineType != 0) {
        m_pageFacesEx.clear();
        if (m_snapedUUIds.isEmpty()) {
            emit updatePicForPageReqEx();
            return false;
        }
        // The start is a position, not a page number: with 65 ids, 30 gives positions 30 to 59 and
        // 60 gives the last five. A negative start is taken as 0, and one beyond the end gives an
        // empty list.
        const QJsonArray ids = vnjson::int64Array(m_snapedUUIds.mid(std::max(0, start), kPageSize));
        QJsonObject message = request(kGetSnapedFacesById, kTagVms);
        QJsonObject data = message.value(key(kData)).toObject();
        data.insert(key(kEngine), 1);
        data.insert(key(kUUIds), ids);
        data.insert(key(kWithFaceImage), 1);
        data.insert(key(kWithBodyImage), 0);
        data.insert(key(kWithBackgroud), 0);
        data.insert(key(kWithFeature), 1);
        setData(message, data);
        send(message);
        return true;
    }
    m_pageFaces.clear();
    if (m_snapedFaces.isEmpty()) {
        emit updatePicForPageReq();
        return false;
    }
    // The window depends on the sort order as well as the start, so changing the order changes
    // which records a page shows. Its last position is exclusive.
    const FaceRecordCount::Window window = FaceRecordCount::pageWindow(m_snapedFaces.size(), start, m_faceSortOrder, kPageSize);
    QList<qint64> wanted;
    const QString faceImage = key(kFaceImage);
    for (int i = window.first; i < window.last; ++i) {
        const QJsonObject& record = m_snapedFaces.at(i);
        // A record that already has its picture goes straight to the page and the rest are
        // requested: if 12 of 30 are cached, 18 ids are sent. The reply is added behind the cached
        // ones, so the page is in two parts and not strictly in list order.
        if (record.contains(faceImage)) {
            m_pageFaces.append(record);
        } else {
            wanted.append(idOf(record, kUUId));
        }
    }
    const QJsonArray ids = vnjson::int64Array(wanted);
    // The whole window was cached, so no reply will come to trigger the signal.
    if (ids.isEmpty()) {
        emit updatePicForPageReq();
        return false;
    }
    QJsonObject message = request(kGetSnapedFacesById, kTagVms);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kEngine), 0);
    data.insert(key(kUUIds), ids);
    data.insert(key(kWithFaceImage), 1);
    data.insert(key(kWithBodyImage), 0);
    data.insert(key(kWithBackgroud), 1);
    data.insert(key(kWithFeature), 1);
    setData(message, data);
    send(message);
    return true;
}

// Works like the record-caching branch of getPicForPage, with the object list and its own sort
// order: cached objects are put on the page at once, the others are requested, and the return
// value tells whether a reply is to be expected.
bool FaceOperateObj::getHVPicForPage(int start)
{
    m_pageObjects.clear();
    if (m_snapedObjects.isEmpty()) {
        emit updateHVPicForPageReq();
        return false;
    }
    const FaceRecordCount::Window window = FaceRecordCount::pageWindow(m_snapedObjects.size(), start, m_objectSortOrder, kPageSize);
    QList<qint64> wanted;
    const QString objectImage = key(kObjectImage);
    for (int i = window.first; i < window.last; ++i) {
        const QJsonObject& record = m_snapedObjects.at(i);
        if (record.contains(objectImage)) {
            m_pageObjects.append(record);
        } else {
            wanted.append(idOf(record, kUUId));
        }
    }
    const QJsonArray ids = vnjson::int64Array(wanted);
    if (ids.isEmpty()) {
        emit updateHVPicForPageReq();
        return false;
    }
    QJsonObject message = request(kGetSnapedObjectsById, kTagVms);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kUUIds), ids);
    data.insert(key(kEngine), 0);
    data.insert(key(kWithObjectImage), 1);
    data.insert(key(kWithBackgroud), 1);
    setData(message, data);
    send(message);
    return true;
}

void FaceOperateObj::getGrpFacePicForPage(int start)
{
    // Empty until the reply arrives, so faces of the previous page cannot be taken for the new
    // one.
    m_libFacesById.clear();
    const QJsonArray ids = vnjson::int64Array(m_libFaceIds.mid(std::max(0, start), kPageSize));
    // The tag decides what follows: the reply fills m_libFacesById and then emits
    // sendCompareByNameReq.
    QJsonObject message = request(kGetAddedFacesById, kTagSelDev);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kFacesId), ids);
    data.insert(key(kSimpleInfo), 0);
    data.insert(key(kWithImage), 1);
    data.insert(key(kWithFeature), 1);
    setData(message, data);
    send(message);
}

void FaceOperateObj::getAllPicUUID(int count)
{
    // Without results there is no reply to wait for, so the page is emptied and signalled here, on
    // the list that matches the engine type.
    if (count < 1) {
        if (s_EngineType != 0) {
            m_pageFacesEx.clear();
            emit updatePicForPageReqEx();
        } else {
            m_pageFaces.clear();
            emit updatePicForPageReq();
        }
        return;
    }
    QJsonObject message = request(kGetSnapedFaces, kTagVms);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kEngine), s_EngineType);
    data.insert(key(kMatchedFaces), s_SearchType);
    data.insert(key(kStartIndex), 0);
    // The whole listing is requested at once, unlike the walks. That is bearable because the
    // records are short and carry no face image; getPicForPage fetches the pictures later.
    data.insert(key(kCount), count);
    data.insert(key(kSimpleInfo), 1);
    data.insert(key(kWithFaceImage), 0);
    data.insert(key(kWithBodyImage), 0);
    data.insert(key(kWithBackgroud), s_EngineType == 0 ? 1 : 0);
    data.insert(key(kWithFeature), 0);
    setData(message, data);
    send(message);
}

void FaceOperateObj::getAllHVPicUUID(int count)
{
    if (count < 1) {
        m_pageObjects.clear();
        emit updateHVPicForPageReq();
        return;
    }
    QJsonObject message = request(kGetSnapedObjects, kTagVms);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kEngine), 0);
    data.insert(key(kStartIndex), 0);
    data.insert(key(kCount), count);
    data.insert(key(kSimpleInfo), 1);
    data.insert(key(kWithFaceImage), 1);
    data.insert(key(kWithBackgroud), 1);
    setData(message, data);
    send(message);
}

void FaceOperateObj::getAllAddedFace(int count)
{
    QJsonObject message = request(kGetAddedFaces, kTagVms);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kStartIndex), 0);
    data.insert(key(kCount), count);
    data.insert(key(kSimpleInfo), 1);
    setData(message, data);
    send(message);
}

// The count is passed in but the start is read from the walk, so this belongs behind
// getSnapFacePics, which has obtained the count from the same walk.
void FaceOperateObj::getAllAttendancePicBySnaped(int count)
{
    if (count < 1) return;
    QJsonObject message = request(kGetSnapedFaces, kTagAttendanceGet);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kEngine), s_EngineType);
    data.insert(key(kMatchedFaces), s_SearchType);
    data.insert(key(kStartIndex), m_attendWalk.startIndex());
    data.insert(key(kCount), count);
    data.insert(key(kSimpleInfo), 0);
    data.insert(key(kWithFaceImage), 0);
    data.insert(key(kWithBodyImage), 0);
    data.insert(key(kWithBackgroud), s_EngineType == 0 ? 1 : 0);
    setData(message, data);
    send(message);
}

void FaceOperateObj::getAllFeatureIdBySnap(int count)
{
    if (count < 1) return;
    QJsonObject message = request(kGetSnapedFeaturesId, kTagRepeatVisitorsSearch);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kEngine), 0);
    data.insert(key(kStartIndex), m_featureWalk.startIndex());
    data.insert(key(kCount), count);
    setData(message, data);
    send(message);
}

void FaceOperateObj::getFacePicByPage(int count)
{
    if (count < 1) return;
    QJsonObject message = request(kGetSnapedFaces, kTagRepeatVisitors);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kEngine), 0);
    data.insert(key(kStartIndex), m_pickerWalk.startIndex());
    data.insert(key(kCount), count);
    // Asks for full records with the face image, because the picker shows the walked records
    // directly and has no second step that fetches pictures.
    data.insert(key(kSimpleInfo), 0);
    data.insert(key(kWithFaceImage), 1);
    data.insert(key(kWithBodyImage), 0);
    data.insert(key(kWithBackgroud), 0);
    data.insert(key(kWithFeature), 0);
    setData(message, data);
    send(message);
}

void FaceOperateObj::getSnapFacePics()
{
    const int n = m_attendWalk.nextBatch(kSnapBatch);
    // Neither sends nor signals anything when no batch is left. Callers therefore test ended()
    // first and report the end themselves.
    if (n < 1) return;
    m_attendWalk.asked(n);
    getAllAttendancePicBySnaped(n);
}

void FaceOperateObj::getSnapedFeaturesId()
{
    const int n = m_featureWalk.nextBatch(kFeatureBatch);
    if (n < 1) return;
    // The walk is told the size of the batch before the request goes out, so that it knows what
    // the reply answers.
    m_featureWalk.asked(n);
    getAllFeatureIdBySnap(n);
}

void FaceOperateObj::getSnapedFaceByPage()
{
    // Same limit as for attendance, though each record here brings a face image with it.
    const int n = m_pickerWalk.nextBatch(kSnapBatch);
    if (n < 1) return;
    m_pickerWalk.asked(n);
    getFacePicByPage(n);
}

void FaceOperateObj::getAttendanceGrpFace(QJsonArray ids, QString tag)
{
    QJsonObject message = request(kGetAddedFacesById, kTagVms);
    QJsonObject data = message.value(key(kData)).toObject();
    // Replaces the tag set by request(). The caller's tag decides which list the reply fills and
    // which signal follows: Add_GroupPic_VMS, for instance, leads to m_attendLibFaces and
    // sendAttendanceReq.
    data.insert(key(kMsgId), tag);
    data.insert(key(kFacesId), ids);
    data.insert(key(kSimpleInfo), 0);
    data.insert(key(kWithImage), 1);
    data.insert(key(kWithFeature), 0);
    data.insert(key(kNeedMD5), 0);
    setData(message, data);
    send(message);
}

void FaceOperateObj::getGroupInfo(DeviceIteminfo* dev)
{
    // Checked here although OnOperateRsp checks too: that method stores the device first, so one
    // without a session would become the receiver of follow-up requests.
    if (!dev || !dev->m_faceParamHandle) return;
    QJsonObject message = request(kGetGroupConfig, kTagVms);
    QJsonObject data = message.value(key(kData)).toObject();
    data.insert(key(kTypeFlags), 1);
    data.insert(key(kDefaultVal), 0);
    data.insert(key(kWithInternal), 0);
    data.insert(key(kSimpleInfo), 0);
    setData(message, data);
    // Sent to the given device, which from now on also receives the follow-up requests of an
    // engine not owned by a device.
    OnOperateRsp(message, dev);
}

// ---- lookups ----

QJsonObject FaceOperateObj::getJsonObjForID(qint64 uuid) const
{
    // Searches one list only. The attendance records are consulted just when the face page is
    // empty; while it has pictures, an attendance id that is not on it gives an empty object.
    const QList<QJsonObject>& records = m_pageFaces.isEmpty() ? m_attendSnapedFaces : m_pageFaces;
    for (const QJsonObject& record : records) {
        if (idOf(record, kUUId) == uuid) return record;
    }
    return QJsonObject();
}

QJsonObject FaceOperateObj::getHVJsonObjForID(qint64 uuid) const
{
    for (const QJsonObject& record : m_pageObjects) {
        if (idOf(record, kUUId) == uuid) return record;
    }
    return QJsonObject();
}

// Finds the channel a picture came from: kind 0 looks among faces, kind 1 among objects. For
// another kind or an unknown id the record stays empty, so channel 0 is looked up. The device is
// the follow-up device, so the result fits only pictures of that device.
vnChannelData* FaceOperateObj::getChByPicID(qint64 id, int kind) const
{
    QJsonObject record;
    if (kind == 0) {
        record = getJsonObjForID(id);
    } else if (kind == 1) {
        record = getHVJsonObjForID(id);
    }
    DeviceIteminfo* dev = followUpDevice();
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (!dev || !tree) return nullptr;
    QList<vnChannelData*> channels;
    tree->getChsForDev(dev->ID, channels, record.value(key(kChn)).toInt());
    return channels.isEmpty() ? nullptr : channels.first();
}

// ---- face-alarm intake: taken by the alarm intake of the global engine ----

namespace {

// "Chn" as a channel number for the file name: 0 when absent or not a number.
int alarmChannel(const QJsonObject& element)
{
    const QJsonValue chn = element.value(key(kChn));
    // Clamped while still a double, because converting an out-of-range double to int is undefined.
    // A channel sent as text, such as "3", gives 0.
    return chn.isDouble() ? int(std::clamp<double>(chn.toDouble(), INT_MIN, INT_MAX)) : 0;
}

// A face matched to no library face says so with "Id" -1; one without a usable "Id" is
// taken the same way, never as a match without a person.
bool hasUsableId(const QJsonObject& element)
{
    // Any number counts, including the -1 that stands for no match. Text must be a complete signed
    // 64-bit number: "12" is accepted, while "" and "12a" are not.
    const QJsonValue id = element.value(key(kId));
    if (id.isDouble()) {
        return true;
    }
    bool ok = false;
    if (id.isString()) {
        id.toString().toLongLong(&ok);
    }
    return ok;
}

}  // namespace

void FaceOperateObj::ParseFaceAlarmData(const char* data, int len, DeviceIteminfo* dev)
{
    // The timer exists only in an engine not owned by a device; the others ignore alarms.
    if (!m_faceShowTimer || !data || len <= 0) {
        return;
    }
    const void* nul = std::memchr(data, '\0', std::size_t(len));
    const int size = nul ? int(static_cast<const char*>(nul) - data) : len;
    QJsonParseError error{};
    const QJsonDocument doc = vnjson::parse(QByteArray::fromRawData(data, size), &error);
    if (error.error != QJsonParseError::NoError) {
        return;
    }
    const QJsonObject push = doc.object();
    if (!push.contains(key(kFaceInfo)) && !push.contains(key(kSnapedObjInfo))) {
        qDebug() << "no contains FaceInfo";
        return;
    }
    // Faces win when both lists are present, but a null "FaceInfo" does not hide the objects:
    // {"FaceInfo": null, "SnapedObjInfo": [...]} is read as objects.
    const bool faces = push.contains(key(kFaceInfo)) && !push.value(key(kFaceInfo)).isNull();
    const QString alarmType = key(faces ? kFaceInfo : kSnapedObjInfo);
    const QJsonArray elements = push.value(alarmType).toArray();
    if (elements.isEmpty()) {
        return;
    }
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    DiskThreadWrap* disk = alarmDisk();
    // Tested before a record is allocated, so there is nothing to release on this way out.
    if (!settings || !disk) {
        return;
    }
    const QString folder = settings->facePicCacheFolder();
    const quint64 devId = dev ? dev->ID : 0;
    const QString devName = dev ? dev->Name : QString();
    for (const QJsonValue& value : elements) {
        if (!value.isObject()) {
            qDebug() << "face alarm element is not an object";
            continue;
        }
        // On the heap because ownership passes to saveData, which releases the record itself when
        // the disk thread has stopped and otherwise leaves that to the worker.
        auto* record = new QJsonObject(value.toObject());
        // Only a push longer than the limit can hold such a value.
        for (auto it = size > kMaxAlarmValueChars ? record->begin() : record->end(); it != record->end();) {
            if (it.value().isString() && it.value().toString().size() > kMaxAlarmValueChars) {
                qDebug() << "face alarm value" << it.key() << "too large, left out";
                // erase() returns the following entry, so the iterator must not be advanced as
                // well, or that entry would go unchecked.
                it = record->erase(it);
            } else {
                ++it;
            }
        }
        if (!record->contains(key(kChn))) {
            // Stores a null, so that the key is present in each record. alarmChannel then takes it
            // as 0 for the file name.
            record->insert(key(kChn), QJsonValue());
        }
        if (faces && !hasUsableId(*record)) {
            record->insert(key(kId), -1);
        }
        // For device 5 and channel 2 this gives "5-2-{...}" with a fresh UUID in the braces. The
        // UUID keeps alarms of the same channel from replacing each other's files.
        const QString uniquelyId = QStringLiteral("%1-%2-%3")
                                       .arg(devId)
                                       .arg(alarmChannel(*record))
                                       .arg(QUuid::createUuid().toString());
        // Both parts are filled in by one arg() call, so a percent sign in the folder name is not
        // taken for a placeholder.
        const QString path = QStringLiteral("%1/%2").arg(folder, uniquelyId) + QStringLiteral(".face");
        record->insert(QStringLiteral("UniquelyId"), uniquelyId);
        record->insert(QStringLiteral("alarmType"), alarmType);
        record->insert(QStringLiteral("DeviceName"), devName);
        // The record must not be touched after this call, since it may already have been deleted.
        // The path comes back through WriteFinishSig and is what DiskWriteFinish queues for
        // display.
        disk->saveData(record, path, diskCallback());
    }
}

DiskThreadWrap* FaceOperateObj::alarmDisk()
{
    DiskThreadWrap* disk = DiskThreadWrap::getDkWrap();
    // Connected once: a second connection would queue each written file twice. The flag cannot go
    // stale, because getDkWrap returns null after the wrapper's destruction and does not make
    // another. The connection stands before the first save, so no result is missed.
    if (disk && !m_alarmDiskConnected) {
        connect(disk, &DiskThreadWrap::WriteFinishSig, this, &FaceOperateObj::DiskWriteFinish);
        m_alarmDiskConnected = true;
    }
    return disk;
}

void FaceOperateObj::setFaceShowInterval(int ms)
{
    if (m_faceShowTimer) {
        // A paused timer stays paused; the new interval takes effect when it is started again.
        m_faceShowTimer->setInterval(ms);
    }
}

void FaceOperateObj::DiskWriteFinish(QString id, bool b)
{
    if (b && m_faceShowTimer) {
        // The id is the full path of the file. The rising number keeps the files in the order in
        // which they were written, and failed writes are left out because there is nothing to read
        // back.
        m_pendingFaceFiles.insert(m_nextFaceFile++, id);
    }
}

void FaceOperateObj::DiskReadFinish(QList<QJsonObject> pic)
{
    for (QJsonObject& record : pic) {
        // Taken out of the copy in memory before it is shown; the file on disk keeps these fields.
        record.remove(QStringLiteral("Image4"));
        record.remove(QStringLiteral("Image3"));
        record.remove(QStringLiteral("Feature"));
        // The pointer leads to an element of this local list and is valid only during the emit. A
        // receiver must be connected directly and copy what it wants to keep.
        emit previewFaceAlarm(&record);
    }
}

void FaceOperateObj::onFacePicShow()
{
    QStringList paths;
    // Takes at most kFaceShowBatch files per tick, oldest first, so a burst of alarms is spread
    // over several ticks. A file leaves the queue before it is read, so one that cannot be read is
    // not tried again.
    while (!m_pendingFaceFiles.isEmpty() && paths.size() < kFaceShowBatch) {
        paths.append(m_pendingFaceFiles.first());
        m_pendingFaceFiles.erase(m_pendingFaceFiles.begin());
    }
    DiskThreadWrap* disk = paths.isEmpty() ? nullptr : DiskThreadWrap::getDkWrap();
    if (!disk || !m_alarmRelay) {
        return;
    }
    // The callback holds this pointer and not the engine, because the read may finish after the
    // engine is gone.
    std::shared_ptr<AlarmRelay> relay = m_alarmRelay;
    // Runs on the disk thread. The only receiver of sendDiskReadPic is the queued connection
    // to DiskReadFinish, so the emission only posts an event and never needs the relay's lock.
    disk->getData(paths, [relay](QList<QJsonObject> records) {
        QMutexLocker lock(&relay->mutex);
        if (relay->engine) {
            emit relay->engine->sendDiskReadPic(records);
        }
    });
}

void FaceOperateObj::PauseFaceTimer()
{
    // Pausing stops only the display: alarms are still written and queued, and they appear batch
    // by batch after the restart.
    if (m_faceShowTimer && m_faceShowTimer->isActive()) {
        m_faceShowTimer->stop();
    }
}

void FaceOperateObj::RestartFaceTimer()
{
    // Starting a running timer would begin its interval again, so repeated calls could keep
    // putting off the next tick.
    if (m_faceShowTimer && !m_faceShowTimer->isActive()) {
        m_faceShowTimer->start();
    }
}

// ---- comparison pictures ----

namespace {
// A picture without "UIid" has no slot on the page; it matches only others without one.
constexpr qint64 kNoSlot = std::numeric_limits<qint64>::min();
}  // namespace

// Returns a 64-bit key although slots are int, so the mark for a missing slot lies outside the
// range of real ones and cannot collide with them.
qint64 FaceOperateObj::compareKey(const QJsonObject& pic)
{
    // Looked up per picture and per tick: the key is not made into a QString each time.
    const auto it = pic.constFind(QLatin1String(kUIid));
    if (it == pic.constEnd()) return kNoSlot;
    // Text, fractions and numbers beyond int read as 0, as the pairing writes the slots.
    return it.value().toInt();
}

void FaceOperateObj::indexComparePics()
{
    // A cheap test for an unchanged list. m_indexedPics shares its storage with the list that was
    // indexed, so a write to m_comparePics makes Qt copy the data to a new place and the
    // beginnings differ. Code that writes while the share is released must renew it or leave the
    // index to be rebuilt.
    if (m_indexedPics.size() == m_comparePics.size() && m_indexedPics.constBegin() == m_comparePics.constBegin()) {
        return;  // still the list that was indexed
    }
    m_compareKeys.clear();
    m_compareKeys.reserve(m_comparePics.size());
    m_compareFirst.clear();
    m_compareFirst.reserve(m_comparePics.size());
    for (int i = 0; i < m_comparePics.size(); ++i) {
        const qint64 k = compareKey(m_comparePics.at(i));
        m_compareKeys.append(k);
        // Among pictures with the same slot the first one is kept, and it is the one lookups
        // return.
        if (!m_compareFirst.contains(k)) m_compareFirst.insert(k, i);
    }
    m_indexedPics = m_comparePics;
}

QJsonObject FaceOperateObj::getSelComparePic(QJsonObject pic)
{
    // The quick compare searches for one result face that was never uploaded: its record
    // is the search entry. Matched by slot it would take the run's first picture (slot 0).
    if (!pic.contains(QLatin1String(kUIid))) return pic;
    indexComparePics();
    const auto found = m_compareFirst.constFind(compareKey(pic));
    if (found == m_compareFirst.constEnd()) return {};
    const QLatin1String chosen(kSelOnUi);
    if (m_comparePics.at(*found).value(chosen) != QJsonValue(true)) {
        // Releasing the shared copy first spares a copy of the whole list on the write. The share
        // is renewed afterwards because a changed selection flag alters neither slots nor
        // positions, so the index still holds.
        m_indexedPics = QList<QJsonObject>();
        m_comparePics[*found].insert(chosen, true);
        m_indexedPics = m_comparePics;
    }
    return m_comparePics.at(*found);
}

void FaceOperateObj::checkPiclsExist(QList<QJsonObject> pics, QList<QJsonObject>& missing)
{
    indexComparePics();
    for (const QJsonObject& pic : qAsConst(pics)) {
        // Compares slots only: a picture with different content in an occupied slot counts as
        // present. The result is appended, so the caller has to supply an empty list if it wants
        // just these.
        if (!m_compareFirst.contains(compareKey(pic))) missing.append(pic);
    }
}

void FaceOperateObj::switchComparePicSel(QList<QJsonObject> chosen)
{
    QSet<qint64> keys;
    keys.reserve(chosen.size());
    for (const QJsonObject& pic : qAsConst(chosen)) keys.insert(compareKey(pic));
    indexComparePics();
    m_indexedPics = QList<QJsonObject>();
    const QLatin1String flag(kSelOnUi);
    for (int i = 0; i < m_comparePics.size(); ++i) {
        // Covers the whole list, so pictures outside the choice are deselected. All pictures with
        // a chosen slot are selected, whereas getSelComparePic marks only the first.
        const QJsonValue wanted(keys.contains(m_compareKeys.at(i)));
        // Written only when it changes: a record the page still holds stays shared.
        if (m_comparePics.at(i).value(flag) != wanted) m_comparePics[i].insert(flag, wanted);
    }
    m_indexedPics = m_comparePics;
}

void FaceOperateObj::delSelComparePic(QList<QJsonObject> removed)
{
    // Only the strip's pictures: the attendance persons of the same engine are not the
    // strip's to delete.
    indexComparePics();
    // A working copy that is shortened together with the list, so that key and picture stay at the
    // same position during the removals.
    QVector<qint64> keys = m_compareKeys;
    m_indexedPics = QList<QJsonObject>();
    for (const QJsonObject& pic : qAsConst(removed)) {
        const qint64 k = compareKey(pic);
        for (int pos = 0; pos < m_comparePics.size(); ++pos) {
            if (keys.at(pos) != k) continue;
            // The first entry equal to the match as a whole: the match or a copy before it.
            int first = 0;
            while (first < pos && (keys.at(first) != k || m_comparePics.at(first) != m_comparePics.at(pos))) ++first;
            m_comparePics.removeAt(first);
            keys.removeAt(first);
        }
    }
    // Positions have shifted, so the index is dropped. It has to be emptied here, since an emptied
    // picture list can look identical to the empty m_indexedPics, and the old entries would then
    // pass as current.
    m_compareKeys.clear();
    m_compareFirst.clear();
}

void FaceOperateObj::AddComparePicInfo(QList<QJsonObject> pics)
{
    indexComparePics();
    QVector<qint64> keys = m_compareKeys;
    m_indexedPics = QList<QJsonObject>();
    for (const QJsonObject& pic : qAsConst(pics)) {
        const qint64 k = compareKey(pic);
        bool stored = false;
        for (int i = 0; i < m_comparePics.size() && !stored; ++i) {
            // A picture is skipped only if slot and whole record both match; the same slot with
            // other content is added. The cheap key comparison comes first, to avoid comparing
            // whole records with their images.
            stored = keys.at(i) == k && m_comparePics.at(i) == pic;
        }
        if (stored) continue;
        m_comparePics.append(pic);
        // Keeps the keys in step with the list, so a picture given twice in the same call is also
        // recognised.
        keys.append(k);
    }
    emit addComparePicFinish(0);
}

// Works on its own copy: the caller's array keeps its elements, and the empty one is the return
// value.
QJsonArray FaceOperateObj::CleanArray(QJsonArray array)
{
    while (!array.isEmpty()) array.removeLast();
    return array;
}
