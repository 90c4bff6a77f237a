/*
 * Groups the snapped faces of a time span into visitors and ties them to faces in the device's
 * library. Requests go out one after another: send() notes the step, and the slot for an answer
 * ignores it in any other step. Library ids and faces come first, then the search, then rounds of
 * filter, match and snap requests, each round handling one visitor, until no snap is pending. A
 * run closes with finished, or with ended and a toast id; stop() closes it without either signal.
 */
#include "RepeatVisitorChain.h"
#include "RepeatVisitorValues.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

#include "DeviceIteminfo.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "JsonInt64.h"


namespace {

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

// Only the number 0 counts as zero. A missing value, a null or the text "0" does not, so a snap
// with an unclear flag still counts as a visit.
bool isNumberZero(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() == 0.0;
}

const char kStranger[] = "Stranger";
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

}  // namespace

int RepeatVisitorChain::s_defaultStepGuardMs = RepeatVisitorChain::kStepGuardMs;

// Reaches only chains created afterwards; an existing one keeps its interval until setStepGuardMs
// is called on it.
void RepeatVisitorChain::setDefaultStepGuardMs(int ms)
{
    s_defaultStepGuardMs = ms;
}

RepeatVisitorChain::RepeatVisitorChain(QObject* parent) : QObject(parent), m_pGuard(new QTimer(this))
{
    // Every send() restarts this timer, so the interval limits the wait for one answer and not the
    // length of the whole run. Without it a lost answer would leave the run waiting for good.
    m_pGuard->setSingleShot(true);
    m_pGuard->setInterval(s_defaultStepGuardMs);
    connect(m_pGuard, &QTimer::timeout, this, [this] {
        if (isRunning()) end(kToastFail);
    });
}

RepeatVisitorChain::~RepeatVisitorChain() = default;

void RepeatVisitorChain::setStepGuardMs(int ms)
{
    m_pGuard->setInterval(ms);
}

DeviceIteminfo* RepeatVisitorChain::device() const
{
    return m_pDev.data();
}

FaceOperateObj* RepeatVisitorChain::engine() const
{
    return m_pEngine.data();
}

// Compares ids as 64-bit integers and takes the first match. When nothing matches, `out` is left
// as it was.
bool RepeatVisitorChain::faceIdToJsonObj(qint64 id, QJsonObject& out) const
{
    for (const QJsonObject& face : m_libraryFaces) {
        if (repeatvisit::int64Of(face.value(key(FaceMsg::kId))) == id) {
            out = face;
            return true;
        }
    }
    return false;
}

// Needs m_pEngine and m_pDev set. Unique connections keep a repeated call from running a slot
// twice for one signal.
void RepeatVisitorChain::connectEngine()
{
    FaceOperateObj* engine = m_pEngine.data();
    const auto unique = Qt::UniqueConnection;
    connect(engine, &FaceOperateObj::getFaceIdsOk, this, &RepeatVisitorChain::OngetFaceIdsOk, unique);
    connect(engine, &FaceOperateObj::RepeatVisitorsFaceInfo, this, &RepeatVisitorChain::OnRepeatVisitorsFaceInfo,
            unique);
    connect(engine, &FaceOperateObj::TotalSearchFinish, this, &RepeatVisitorChain::OnTotalSearchFinish, unique);
    connect(engine, &FaceOperateObj::SearchNothing, this, &RepeatVisitorChain::OnSearchNothing, unique);
    connect(engine, &FaceOperateObj::SearchFail, this, &RepeatVisitorChain::OnSearchFail, unique);
    connect(engine, &FaceOperateObj::FilterFinish, this, &RepeatVisitorChain::OnFilterFinish, unique);
    connect(engine, &FaceOperateObj::MatchedFinish, this, &RepeatVisitorChain::OnMatchedFinish, unique);
    connect(engine, &FaceOperateObj::GetSnapedFaceFinish, this, &RepeatVisitorChain::OnGetSnapedFaceFinish, unique);
    // A failure reported by the device object ends the run in the same way as one reported by the
    // engine.
    connect(m_pDev.data(), &DeviceIteminfo::AttendanceSearchFail, this, &RepeatVisitorChain::OnSearchFail, unique);
}

// Drops every connection from the two senders to this object. The checks are needed because either
// may be null, as before the first start, and QObject::disconnect does not accept a null sender.
void RepeatVisitorChain::disconnectEngine()
{
    if (m_pEngine) disconnect(m_pEngine.data(), nullptr, this, nullptr);
    if (m_pDev) disconnect(m_pDev.data(), nullptr, this, nullptr);
}

// False leaves a running search untouched. True means only that the new run was set up; a later
// failure is reported through ended.
bool RepeatVisitorChain::start(DeviceIteminfo* device, const Criteria& criteria)
{
    if (!device || !device->m_faceOperate) return false;
    // Must come before the two pointers change, otherwise the previous engine would stay connected
    // and its answers could be taken for this run's.
    disconnectEngine();
    m_pDev = device;
    m_pEngine = device->m_faceOperate;
    connectEngine();
    m_criteria = criteria;
    m_nRequests = 0;
    m_bGroupsChosen = false;
    m_bCut = false;
    // m_visitors holds plain pointers to the objects owned by m_owned, so both are emptied
    // together, and pointers taken from an earlier result are invalid from here on.
    m_visitors.clear();
    m_owned.clear();
    m_clusterMap.clear();
    // The library faces of an earlier search (or device) would match this search's ids.
    m_libraryFaces.clear();
    m_libraryIds = QJsonArray();
    m_libraryCursor = m_libraryRemaining = 0;
    m_pendingUUIds.clear();
    m_pendingFtIds.clear();
    m_cluster = QJsonArray();
    m_pCurrent.reset();
    m_snapedFaces.clear();
    m_stepCursor = 0;

    // Collects the ids of all library groups except the stranger group. The groups chosen in the
    // criteria play no part yet; MatchAddFace applies them.
    QList<qint64> groupIds;
    for (auto it = device->m_faceGroups.cbegin(); it != device->m_faceGroups.cend(); ++it) {
        if (it.value().value(key(FaceMsg::kName)).toString() == QLatin1String(kStranger)) continue;
        groupIds.append(repeatvisit::int64Of(it.value().value(key(FaceMsg::kId))));
    }
    const QJsonArray groups = vnjson::int64Array(groupIds);
    QJsonObject data;
    data.insert(key(FaceMsg::kMsgId), key(FaceMsg::kTagRepeatVisitors));
    data.insert(QStringLiteral("GrpId"), groups);
    send(FaceMsg::kGetAddedFacesId, data, Step::LibraryIds);
    return true;
}

// Visitors completed so far stay in m_visitors; the one being built is discarded.
void RepeatVisitorChain::stop()
{
    // Set before the stop request goes out, so that answers still on their way are ignored by the
    // slots.
    m_step = Step::Idle;
    m_pGuard->stop();
    m_pCurrent.reset();
    if (!m_pEngine || !m_pDev) return;
    QJsonObject data;
    data.insert(key(FaceMsg::kMsgId), key(FaceMsg::kTagVms));
    data.insert(key(FaceMsg::kEngine), QJsonArray{0, 1});
    QJsonObject request;
    request.insert(key(FaceMsg::kMsgType), key(FaceMsg::kStopSearchSnapedFaces));
    request.insert(key(FaceMsg::kData), data);
    // Bypasses send(), since that would set a step and start the guard for a request whose answer
    // nobody waits for.
    m_pEngine->OnOperateRsp(request, m_pDev.data());
}

void RepeatVisitorChain::send(const char* type, QJsonObject data, Step next)
{
    // Set before the request is handed over, so an answer that comes back during the call already
    // finds the right step.
    m_step = next;
    ++m_nRequests;
    m_pGuard->start();
    QJsonObject request;
    request.insert(key(FaceMsg::kMsgType), key(type));
    request.insert(key(FaceMsg::kData), data);
    if (m_pEngine && m_pDev) {
        m_pEngine->OnOperateRsp(request, m_pDev.data());
    } else {
        // With the engine or the device gone no answer can come, so the run ends at once and does
        // not wait for the guard.
        end(kToastFail);
    }
}

// Ends a run early. Only the unfinished visitor is dropped; completed ones remain in m_visitors.
void RepeatVisitorChain::end(int toastId)
{
    m_step = Step::Idle;
    m_pGuard->stop();
    m_pCurrent.reset();
    // Emitted last, when the chain is idle again, so a slot may start a new search directly.
    emit ended(toastId);
}

void RepeatVisitorChain::OngetFaceIdsOk()
{
    if (m_step != Step::LibraryIds || !m_pEngine) return;
    m_libraryIds = m_pEngine->m_groupFaceIds;
    m_libraryRemaining = m_libraryIds.size();
    m_libraryCursor = 0;
    // With no library faces the run ends here, before any snap is searched.
    if (m_libraryRemaining == 0) {
        end(kToastNothing);
        return;
    }
    nextLibraryBatch();
}

// m_libraryRemaining counts ids not yet asked for and drops before the answer comes. If
// kLibraryBatch were 100, 250 ids would go out as 100, 100 and 50, leaving 150, 50 and 0.
void RepeatVisitorChain::nextLibraryBatch()
{
    const int n = std::min(m_libraryRemaining, kLibraryBatch);
    m_libraryRemaining -= n;
    getFaceInfoByPage(n);
}

void RepeatVisitorChain::getFaceInfoByPage(int n)
{
    QList<QJsonValue> ids;
    for (int i = 0; i < n && m_libraryCursor < m_libraryIds.size(); ++i) ids.append(m_libraryIds.at(m_libraryCursor++));
    QJsonObject data;
    data.insert(key(FaceMsg::kMsgId), key(FaceMsg::kTagAddRepeatVisitorGroupPic));
    data.insert(key(FaceMsg::kFacesId), vnjson::arrayOf(ids));
    data.insert(key(FaceMsg::kSimpleInfo), 0);
    data.insert(key(FaceMsg::kWithImage), 1);
    data.insert(key(FaceMsg::kWithFeature), 0);
    data.insert(key(FaceMsg::kNeedMD5), 0);
    send(FaceMsg::kGetAddedFacesById, data, Step::LibraryFaces);
}

void RepeatVisitorChain::OnRepeatVisitorsFaceInfo()
{
    if (m_step != Step::LibraryFaces || !m_pEngine) return;
    // Batches add up here, since faceIdToJsonObj later searches the faces of the whole library.
    m_libraryFaces.append(m_pEngine->m_repeatGroupFaces);
    // Zero means that the batch just answered was the last, so the snap search can begin.
    if (m_libraryRemaining > 0) {
        nextLibraryBatch();
    } else {
        StartRepeatVisitorSearch();
    }
}

void RepeatVisitorChain::StartRepeatVisitorSearch()
{
    // A static member, so the value applies to every FaceOperateObj in the process.
    FaceOperateObj::s_EngineType = 0;
    QJsonArray channels;
    for (int chn : qAsConst(m_criteria.channels)) channels.append(chn);
    // Without a ticked channel of the search device there is nothing to search.
    if (channels.isEmpty()) {
        end(kToastNoChannel);
        return;
    }
    QJsonObject data;
    data.insert(key(FaceMsg::kMsgId), key(FaceMsg::kTagRepeatVisitorsSearch));
    data.insert(key(FaceMsg::kStartTime), m_criteria.start.toString(QLatin1String(kTimeFormat)));
    data.insert(key(FaceMsg::kEndTime), m_criteria.end.toString(QLatin1String(kTimeFormat)));
    data.insert(key(FaceMsg::kChn), channels);
    data.insert(key(FaceMsg::kSimilarity), m_criteria.similarity);
    data.insert(key(FaceMsg::kWithRecord), 1);
    data.insert(key(FaceMsg::kEngine), 0);
    data.insert(key(FaceMsg::kCompareCount), 0);
    send(FaceMsg::kSearchSnapedFaces, data, Step::Search);
}

void RepeatVisitorChain::OnTotalSearchFinish()
{
    if (m_step != Step::Search || !m_pEngine) return;
    m_pendingUUIds = m_pEngine->m_repeatUUIds;
    m_pendingFtIds = m_pEngine->m_repeatFtIds;
    m_bCut = m_pEngine->m_featureWalk.cut();
    // The two lists are parallel: entry i of one belongs to entry i of the other. With unequal
    // lengths the pairs cannot be formed, so the run ends.
    if (m_pendingUUIds.size() != m_pendingFtIds.size()) {
        end(kToastUnequal);
        return;
    }
    if (m_pendingUUIds.isEmpty()) {
        end(kToastNothing);
        return;
    }
    OnFilterLoopReq();
}

void RepeatVisitorChain::OnSearchNothing()
{
    if (m_step != Step::Search) return;
    end(kToastNothing);
}

// Unlike the answer slots it accepts a failure in any running step, because each request of the
// chain can fail.
void RepeatVisitorChain::OnSearchFail()
{
    if (!isRunning()) return;
    end(kToastFail);
}

// Starts the round for one visitor. The first pending snap becomes the subject, and the device is
// asked which of the pending snaps belong to it. With nothing pending the run is complete.
void RepeatVisitorChain::OnFilterLoopReq()
{
    m_snapedFaces.clear();
    m_stepCursor = 0;
    if (m_pendingUUIds.isEmpty()) {
        m_step = Step::Idle;
        m_pGuard->stop();
        emit finished();
        return;
    }
    // The ids go back exactly as the device sent them.
    QJsonObject filter = vnjson::withInt64(QJsonObject(), key(FaceMsg::kUUId), m_pendingUUIds.first());
    filter = vnjson::withInt64(filter, QStringLiteral("FtId"), m_pendingFtIds.first());
    QJsonObject set;
    // The subject is in this set too, so the answer may name it among the matches; OnFilterFinish
    // allows for that.
    set.insert(key(FaceMsg::kUUIds), vnjson::int64Array(m_pendingUUIds));
    set.insert(key(FaceMsg::kFtIds), vnjson::int64Array(m_pendingFtIds));
    QJsonObject data;
    data.insert(key(FaceMsg::kMsgId), key(FaceMsg::kTagRepeatVisitorsSearch));
    data.insert(key(FaceMsg::kEngine), 0);
    data.insert(QStringLiteral("MinInterval"), m_criteria.minInterval);
    data.insert(key(FaceMsg::kSimilarity), m_criteria.similarity);
    data.insert(QStringLiteral("Filter"), filter);
    data.insert(QStringLiteral("FtIdSet"), set);
    send(FaceMsg::kFilterSnapedFaces, data, Step::Filter);
}

// Example: 10, 20, 30 and 40 are pending, and the answer names 10, 20, 30 with counting 1, 0, 1
// and total 3. The subject 10 leads, 20 is left out as no visit and 30 is kept, giving the cluster
// 10, 30. All three named snaps leave the pending lists, so only 40 remains for the next round.
void RepeatVisitorChain::OnFilterFinish(int total)
{
    if (m_step != Step::Filter || !m_pEngine || m_pendingUUIds.isEmpty()) return;
    const QJsonArray matched = m_pEngine->m_filterMatchedIds;
    const QJsonArray counting = m_pEngine->m_filterCounting;
    const qint64 subject = m_pendingUUIds.first();
    const QSet<qint64> pending(m_pendingUUIds.cbegin(), m_pendingUUIds.cend());

    // The group: the named snaps whose visit counts, each once, and only snaps still pending,
    // so that no snap lands in two visitors. The subject leads it whatever the answer says:
    // the device grouped around it, and the page knows a visitor by it.
    QList<qint64> kept;
    QSet<qint64> seen{subject};
    // The counting flags are applied only to the first `total` entries; ids after them are kept
    // without looking at a flag. Clamping keeps a negative or too large total within the answer.
    const int examined = std::clamp(total, 0, int(matched.size()));
    for (int i = 0; i < matched.size(); ++i) {
        const qint64 id = repeatvisit::int64Of(matched.at(i));
        if (i < examined && i < counting.size() && isNumberZero(counting.at(i))) continue;
        if (seen.contains(id) || !pending.contains(id)) continue;
        seen.insert(id);
        kept.append(id);
    }
    QList<qint64> cluster{subject};
    cluster.append(kept);
    m_cluster = vnjson::int64Array(cluster);
    m_clusterMap.insert(subject, m_cluster);

    // The subject always leaves the pending lists: an answer that does not name it would
    // otherwise bring the same subject back for ever.
    m_pendingUUIds.removeFirst();
    m_pendingFtIds.removeFirst();
    // One mention of the subject is taken out because its own pair has just been removed. Left in,
    // it would remove another pending entry with the same id, if there is one.
    QJsonArray others = matched;
    for (int i = 0; i < others.size(); ++i) {
        if (repeatvisit::int64Of(others.at(i)) == subject) {
            others.removeAt(i);
            break;
        }
    }
    // The pending lists must be settled before the match request goes out, because the steps after
    // it decide by them whether the run is finished.
    DelMatchedUUIds(others);
    MatchAddFace();
}

// Removes the id and the FtId at the same index to keep the lists parallel. Ids that are not
// pending are skipped.
void RepeatVisitorChain::DelMatchedUUIds(QJsonArray matched)
{
    for (const QJsonValue& value : qAsConst(matched)) {
        const int at = m_pendingUUIds.indexOf(repeatvisit::int64Of(value));
        if (at < 0) continue;
        m_pendingUUIds.removeAt(at);
        if (at < m_pendingFtIds.size()) m_pendingFtIds.removeAt(at);
    }
}

void RepeatVisitorChain::MatchAddFace()
{
    const QJsonArray groups = vnjson::int64Array(m_criteria.groupIds);
    // Remembered for completeVisitor, which then leaves out visitors whose matched faces are not
    // in the library. It stays set until the next start.
    if (!groups.isEmpty()) m_bGroupsChosen = true;
    QJsonObject data;
    data.insert(key(FaceMsg::kMsgId), key(FaceMsg::kTagRepeatVisitorsSearch));
    data.insert(key(FaceMsg::kEngine), 0);
    data.insert(key(FaceMsg::kSimilarity), m_criteria.similarity);
    data.insert(QStringLiteral("GrpIds"), groups);
    data.insert(key(FaceMsg::kUUIds), m_cluster);
    send(FaceMsg::kMatchAddedFaces, data, Step::Match);
}

void RepeatVisitorChain::OnMatchedFinish()
{
    if (m_step != Step::Match || !m_pEngine) return;
    m_matchIds = m_pEngine->m_matchedFaceIds;
    QList<qint64> distinct;
    for (const QJsonValue& value : qAsConst(m_matchIds)) {
        const qint64 id = repeatvisit::int64Of(value);
        if (!distinct.contains(id)) distinct.append(id);
    }
    m_pCurrent = std::make_unique<VNRepeatVisitorsObj>();
    VNRepeatVisitorsObj& visitor = *m_pCurrent;
    visitor.m_UUId = m_cluster.isEmpty() ? 0 : repeatvisit::int64Of(m_cluster.first());
    visitor.m_UUIds = m_cluster;
    // Repeated ids count here, although the lookup below uses each once: matches 5, 5, 9 give a
    // count of 3.
    visitor.m_count = m_matchIds.size();
    // The last id found in the library wins. An unknown id sets -1 only while no known one has
    // been found, so a known 5 and an unknown 9 leave 5 in either order.
    for (qint64 id : qAsConst(distinct)) {
        QJsonObject face;
        if (faceIdToJsonObj(id, face)) {
            visitor.m_faceId = id;
            visitor.m_libraryFace = face;
        } else if (visitor.m_faceId <= 0) {
            visitor.m_faceId = -1;
            visitor.m_libraryFace = QJsonObject();
        }
    }
    ReqSnapFaceInfoByStep();
}

// The cursor moves on when ids are requested, not when they are answered, so a snap missing from
// an answer is not asked for again.
void RepeatVisitorChain::ReqSnapFaceInfoByStep()
{
    if (m_stepCursor >= m_cluster.size()) {
        completeVisitor();
        return;
    }
    // Appended one by one the ids would pass through a double: the step's array is made whole.
    QList<QJsonValue> ids;
    for (int i = 0; i < kStepBatch && m_stepCursor < m_cluster.size(); ++i) ids.append(m_cluster.at(m_stepCursor++));
    QJsonObject data;
    data.insert(key(FaceMsg::kMsgId), key(FaceMsg::kTagRepeatVisitorsSearch));
    data.insert(key(FaceMsg::kEngine), 0);
    data.insert(key(FaceMsg::kUUIds), vnjson::arrayOf(ids));
    data.insert(key(FaceMsg::kWithFaceImage), 1);
    data.insert(key(FaceMsg::kWithBodyImage), 0);
    data.insert(key(FaceMsg::kWithBackgroud), 1);
    data.insert(key(FaceMsg::kWithFeature), 0);
    send(FaceMsg::kGetSnapedFacesById, data, Step::Snaps);
}

void RepeatVisitorChain::OnGetSnapedFaceFinish(int)
{
    if (m_step != Step::Snaps || !m_pEngine || !m_pCurrent) return;
    const QJsonArray records = m_pEngine->m_repeatSnapedFaces;
    // An empty step ends the visitor with what came so far: waiting for more would stall.
    if (records.isEmpty()) {
        completeVisitor();
        return;
    }
    QSet<qint64> cluster;
    for (const QJsonValue& id : qAsConst(m_cluster)) cluster.insert(repeatvisit::int64Of(id));
    for (const QJsonValue& value : records) {
        const QJsonObject record = value.toObject();
        // Records of other visitors would give this one a foreign face.
        if (cluster.contains(repeatvisit::int64Of(record.value(key(FaceMsg::kUUId))))) m_snapedFaces.append(record);
    }
    // Further steps add to m_snapedFaces until the whole cluster has been asked for.
    if (m_stepCursor < m_cluster.size()) {
        ReqSnapFaceInfoByStep();
    } else {
        completeVisitor();
    }
}

void RepeatVisitorChain::completeVisitor()
{
    // Moved into a local, so a visitor that is not accepted below is freed on return and
    // m_pCurrent is empty before any signal goes out.
    std::unique_ptr<VNRepeatVisitorsObj> visitor = std::move(m_pCurrent);
    // A visitor of whom no snapped face came cannot be shown.
    if (visitor && !m_snapedFaces.isEmpty()) {
        // The subject's own record is preferred; the first record received stands in when the
        // subject's is missing.
        QJsonObject face = m_snapedFaces.first();
        for (const QJsonObject& record : qAsConst(m_snapedFaces)) {
            if (repeatvisit::int64Of(record.value(key(FaceMsg::kUUId))) == visitor->m_UUId) {
                face = record;
                break;
            }
        }
        visitor->m_snapedFace = face;
        // Both times come from the one chosen record, not from the span of all snaps in the
        // cluster.
        visitor->m_firstTime = repeatvisit::utcOf(face.value(key(FaceMsg::kStartTime)));
        visitor->m_endTime = repeatvisit::utcOf(face.value(key(FaceMsg::kEndTime)));
        if (!m_bGroupsChosen || visitor->m_faceId != -1) {
            // The plain pointer is taken first, because the move in the next line leaves `visitor`
            // null.
            m_visitors.append(visitor.get());
            m_owned.push_back(std::move(visitor));
        }
    }
    if (m_pendingUUIds.isEmpty()) {
        m_step = Step::Idle;
        m_pGuard->stop();
        emit finished();
        return;
    }
    // Sent only while snaps are pending, even if this visitor was left out; after the last one
    // finished is emitted instead. A slot that calls start() sets the step to LibraryIds, and the
    // check below then keeps the old loop from going on inside the new run.
    emit progress();
    // The page may have stopped the search while it showed the progress.
    if (m_step == Step::Snaps || m_step == Step::Match) OnFilterLoopReq();
}
