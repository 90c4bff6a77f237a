// The repeat-visitor search chain against the device simulator's face analytics: the order
// and content of its requests, the visitors it groups, the library and step batches, the
// ways a search ends, and the answers it must not be led astray by.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <limits>
#include <string>

#include "FaceEngineTestSupport.h"
#include "JsonInt64.h"
#include "RepeatVisitorChain.h"
#include "RepeatVisitorsPlan.h"
#include "RepeatVisitorsTestPrint.h"
#include "SimFaceAnalytics.h"

namespace {

using rvplan::At;
using rvplan::kStaff;
using rvplan::Snap;

// Snap ids beyond 32 bits, which the device hands out whole and knows only whole.
constexpr qint64 kFirstSnap = 0x100000000LL + 1;
// Binds the shared plan to this file's wide snap ids, so the simulator and the expected values
// count from the same first id.
devsim::SimFacePlan VisitorsPlan()
{
    return rvplan::VisitorsPlan(kFirstSnap);
}

// The snap ids of the plan by their number from 1, as JSON.
QJsonArray Snaps(const QList<qint64>& numbers)
{
    QList<qint64> ids;
    // Number 1 is kFirstSnap itself, 0x100000001, so Snaps({1, 2}) ends in ...01 and ...02.
    for (qint64 n : numbers) ids << kFirstSnap - 1 + n;
    return vnjson::int64Array(ids);
}

// A face device whose requests the simulator answers, one at a time, as a device would.
struct SimDevice {
    // The groups are put straight into the device's map, so the chain finds them without a group
    // listing among its requests.
    SimDevice()
    {
        sim.WideIds();
        for (const auto& g : VisitorsPlan().groups)
            device.dev->m_faceGroups.insert(g.id, QJsonObject{{"Id", qint64(g.id)}, {"Name", QString::fromStdString(g.name)}});
    }
    // Answers every request not answered yet, and those its answers cause.
    void pump()
    {
        // The size is read again on each turn because a reply can make the chain send its next
        // request. The text is copied and the index moved on before replying, since the list may
        // grow meanwhile. A request the simulator does not answer is passed over for good, which
        // is how a silent device looks to the chain. The index outlives the call, so a second
        // search goes on from where the first stopped.
        while (answered < device.facade->texts.size()) {
            const QByteArray text = device.facade->texts.at(answered++);
            std::string answer;
            if (sim.Take(text.toStdString(), answer) == devsim::CSimFaceAnalytics::Outcome::Answer) {
                device.reply(QByteArray::fromStdString(answer));
            }
        }
    }
    // Returns only the "data" objects, in sending order, so at(0) is the first request of that
    // type. Requests tagged "VMS" are dropped here as in types(), which keeps the indexes those of
    // the chain's own requests.
    QList<QJsonObject> sent(const char* type) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& r : device.facade->requests())
            if (r.value("msgType").toString() == QLatin1String(type) &&
                r.value("data").toObject().value("MsgId").toString() != QLatin1String("VMS")) {
                out << r.value("data").toObject();
            }
        return out;
    }
    // The chain's requests: the engine's own face-search listing that follows every snapped-
    // face search ("AI_getSnapedFaces" and its by-id pages tagged "VMS") is left out.
    QStringList types() const
    {
        QStringList out;
        for (const QJsonObject& r : device.facade->requests()) {
            if (r.value("data").toObject().value("MsgId").toString() == QLatin1String("VMS")) continue;
            out << r.value("msgType").toString();
        }
        return out;
    }

    facetest::FaceDevice device{42};
    devsim::CSimFaceAnalytics sim;
    int answered = 0;
};

// The period is the whole current day, from midnight to 23:59:59. Without groups the search keeps
// strangers too; with groups only visitors matched in them remain. Snaps less than the 60 seconds
// of minInterval apart count as one visit.
RepeatVisitorChain::Criteria Today60(QList<qint64> groups = {})
{
    RepeatVisitorChain::Criteria c;
    c.start = QDateTime(QDate::currentDate(), QTime(0, 0));
    c.end = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
    c.similarity = 50;
    c.minInterval = 60;
    c.channels = {0};
    c.groupIds = groups;
    return c;
}

// A face id of -1 marks a visitor without a library match. Ann with four counted visits reads
// "Ann:4".
QString Summary(const VNRepeatVisitorsObj* v)
{
    const QString who = v->m_faceId == -1 ? QStringLiteral("Stranger") : v->m_libraryFace.value("Name").toString();
    return QStringLiteral("%1:%2").arg(who).arg(v->m_count);
}

// Keeps the order of the chain's list, so comparing the result also checks the order in which
// visitors were formed.
QStringList Summaries(RepeatVisitorChain& chain)
{
    QStringList out;
    for (const VNRepeatVisitorsObj* v : chain.visitors()) out << Summary(v);
    return out;
}

class RepeatVisitorChainTest : public ::testing::Test {
protected:
    // Tests that need another plan set it again before run(), which replaces this one.
    void SetUp() override { d.sim.SetPlan(VisitorsPlan()); }
    // Starts a search and answers the chain until it rests.
    void run(const RepeatVisitorChain::Criteria& c)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the tests check
        // the outcome themselves afterwards.
        ASSERT_TRUE(chain.start(d.device.dev, c));
        d.pump();
    }

    SimDevice d;
    RepeatVisitorChain chain;
    // The spies must be declared after the chain they connect to, as members are built in order of
    // declaration. They count over the whole test, so a test that runs two searches sees the
    // signals of both.
    QSignalSpy finished{&chain, &RepeatVisitorChain::finished};
    QSignalSpy ended{&chain, &RepeatVisitorChain::ended};
};

}  // namespace

TEST_F(RepeatVisitorChainTest, GroupsTheDaysSnapsIntoVisitorsThroughTheWholeChain)
{
    run(Today60());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(ended.size(), 0);
    EXPECT_FALSE(chain.isRunning());
    // Person 1's 09:00:20 snap lies within the minute of 09:00 and is not counted.
    EXPECT_EQ(Summaries(chain), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));

    const QStringList types = d.types();
    ASSERT_GE(types.size(), 4);
    // These four steps happen once per search: the ids of the library faces, their records, the
    // snap search and the feature ids.
    EXPECT_EQ(types.mid(0, 4), (QStringList{"AI_getAddedFacesId", "AI_getAddedFacesById", "AI_searchSnapedFaces",
                                            "AI_getSnapedFeaturesId"}));
    // Each visitor takes one round of filter, match and snap records, and the next filter goes out
    // only when the round is over. Three visitors give three rounds.
    EXPECT_EQ(types.mid(4), (QStringList{"AI_filterSnapedFaces", "AI_matchAddedFaces", "AI_getSnapedFacesById"}
                             << "AI_filterSnapedFaces" << "AI_matchAddedFaces" << "AI_getSnapedFacesById"
                             << "AI_filterSnapedFaces" << "AI_matchAddedFaces" << "AI_getSnapedFacesById"));
    EXPECT_EQ(d.sent("AI_getAddedFacesId").at(0),
              (QJsonObject{{"MsgId", "On_RepeatVisitors_VMS"}, {"GrpId", QJsonArray{kStaff}}}))
        << "every group but the one named Stranger";
    EXPECT_EQ(d.sent("AI_getAddedFacesById").at(0),
              (QJsonObject{{"MsgId", "Add_RepeatVisitorGroupPic_VMS"}, {"FacesId", QJsonArray{1, 2}}, {"SimpleInfo", 0},
                           {"WithImage", 1}, {"WithFeature", 0}, {"NeedMD5", 0}}));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(d.sent("AI_searchSnapedFaces").at(0),
              (QJsonObject{{"MsgId", "On_RepeatVisitorsSearch_VMS"},
                           {"StartTime", today.toString("yyyy-MM-dd") + " 00:00:00"},
                           {"EndTime", today.toString("yyyy-MM-dd") + " 23:59:59"}, {"Chn", QJsonArray{0}},
                           {"Similarity", 50}, {"WithRecord", 1}, {"Engine", 0}, {"count", 0}}));
    const QJsonObject features = d.sent("AI_getSnapedFeaturesId").at(0);
    EXPECT_EQ(features.value("StartIndex").toInt(), 0);
    // The plan has ten snaps, five of Ann, three of the stranger and two of Bo, so a single batch
    // asks for exactly the ten found.
    EXPECT_EQ(features.value("Count").toInt(), 10);

    // The first pass: all ten pairs, subject first, as the device sent them.
    const QJsonObject filter = d.sent("AI_filterSnapedFaces").at(0);
    EXPECT_EQ(filter.value("MinInterval").toInt(), 60);
    EXPECT_EQ(filter.value("Similarity").toInt(), 50);
    EXPECT_EQ(filter.value("Engine").toInt(), 0);
    // Read through a variant because the id does not fit in the 32 bits of toInt().
    EXPECT_EQ(filter.value("Filter").toObject().value("UUId").toVariant().toLongLong(), kFirstSnap);
    EXPECT_EQ(filter.value("FtIdSet").toObject().value("UUIds").toArray().size(), 10);
    EXPECT_EQ(filter.value("FtIdSet").toObject().value("FtIds").toArray().size(), 10);
    // Passes shrink: 10 pending, then the stranger's and Bo's.
    EXPECT_EQ(d.sent("AI_filterSnapedFaces").at(1).value("FtIdSet").toObject().value("UUIds").toArray().size(), 5);
    EXPECT_EQ(d.sent("AI_filterSnapedFaces").at(2).value("FtIdSet").toObject().value("UUIds").toArray().size(), 2);

    const QJsonObject match = d.sent("AI_matchAddedFaces").at(0);
    // Snap 3 is the one at 09:00:20. It is gone from the pending list, yet it is neither matched
    // nor fetched later.
    EXPECT_EQ(match.value("UUIds").toArray(), Snaps({1, 2, 4, 5})) << "the counted visits, subject first";
    // An empty group list goes out when no groups were chosen.
    EXPECT_EQ(match.value("GrpIds").toArray(), QJsonArray());
    const QJsonObject step = d.sent("AI_getSnapedFacesById").at(0);
    EXPECT_EQ(step, (QJsonObject{{"MsgId", "On_RepeatVisitorsSearch_VMS"}, {"Engine", 0}, {"UUIds", Snaps({1, 2, 4, 5})},
                                 {"WithFaceImage", 1}, {"WithBodyImage", 0}, {"WithBackgroud", 1}, {"WithFeature", 0}}));

    ASSERT_EQ(chain.visitors().size(), 3);
    const VNRepeatVisitorsObj* ann = chain.visitors().at(0);
    EXPECT_EQ(ann->m_UUId, kFirstSnap);
    EXPECT_EQ(ann->m_faceId, 1);
    EXPECT_EQ(ann->m_UUIds, Snaps({1, 2, 4, 5}));
    EXPECT_EQ(ann->m_snapedFace.value("UUId").toVariant().toLongLong(), 0x100000001LL);
    EXPECT_FALSE(ann->m_snapedFace.value("FaceImage").toString().isEmpty());
    EXPECT_EQ(ann->m_firstTime, QDateTime::fromSecsSinceEpoch(At(8, 0), Qt::UTC));
    // The end time belongs to the first snap, three seconds after its start. It is not the time of
    // Ann's last visit, which lies an hour or more later.
    EXPECT_EQ(ann->m_endTime, QDateTime::fromSecsSinceEpoch(At(8, 0) + 3, Qt::UTC));
    EXPECT_EQ(chain.clusterOf(kFirstSnap), ann->m_UUIds);
    EXPECT_EQ(chain.visitors().at(1)->m_faceId, -1);
    EXPECT_TRUE(chain.visitors().at(1)->m_libraryFace.isEmpty());
}

TEST_F(RepeatVisitorChainTest, ChosenGroupsKeepOnlyMatchedVisitors)
{
    run(Today60({kStaff}));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(chain.groupsChosen());
    // The stranger is dropped for want of a match, while the others keep their counts and order.
    EXPECT_EQ(Summaries(chain), (QStringList{"Ann:4", "Bo:2"}));
    EXPECT_EQ(d.sent("AI_matchAddedFaces").at(0).value("GrpIds").toArray(), QJsonArray{kStaff});
}

TEST_F(RepeatVisitorChainTest, LibraryFacesComeInBatchesOfTwentyAndAreEmptiedAtEachStart)
{
    devsim::SimFacePlan plan = VisitorsPlan();
    // The plan's two persons and these 43 make 45, which splits into batches of 20, 20 and 5.
    devsim::SimAddLibraryPersons(plan, kStaff, 43, 100, 10);
    d.sim.SetPlan(plan);
    run(Today60());
    QList<int> batches;
    for (const QJsonObject& r : d.sent("AI_getAddedFacesById")) batches << r.value("FacesId").toArray().size();
    EXPECT_EQ(batches, (QList<int>{20, 20, 5}));
    EXPECT_EQ(chain.libraryFaces().size(), 45);

    // The next search on a device whose groups hold only person 2 knows person 2 alone.
    plan.persons.erase(plan.persons.begin());
    plan.persons.resize(1);
    d.sim.SetPlan(plan);
    // The same chain object searches again. Had it kept the faces of the first search, there would
    // be more than one here and the first visitor would still be Ann.
    run(Today60());
    EXPECT_EQ(chain.libraryFaces().size(), 1);
    EXPECT_EQ(Summaries(chain), (QStringList{"Stranger:4", "Stranger:3", "Bo:2"}))
        << "person 1 is no library face of this search";
}

TEST_F(RepeatVisitorChainTest, AVisitorOfSixtyFiveSnapsIsFetchedInStepsOfThirty)
{
    devsim::SimFacePlan plan = VisitorsPlan();
    plan.faces.clear();
    // The snaps are 120 seconds apart, twice the minimum interval, so all 65 count as visits. The
    // last one falls at 08:00 plus 64 * 120 seconds, which is 10:08.
    for (int i = 0; i < 65; ++i) plan.faces.push_back(Snap(1000 + i, 1, At(8, 0) + 120 * i));
    d.sim.SetPlan(plan);
    run(Today60());
    QList<int> steps;
    for (const QJsonObject& r : d.sent("AI_getSnapedFacesById")) steps << r.value("UUIds").toArray().size();
    EXPECT_EQ(steps, (QList<int>{30, 30, 5}));
    QList<int> features;
    for (const QJsonObject& r : d.sent("AI_getSnapedFeaturesId")) features << r.value("Count").toInt();
    // Feature ids are asked for in batches of at most 50, so 65 snaps take 50 and then 15.
    EXPECT_EQ(features, (QList<int>{50, 15}));
    ASSERT_EQ(Summaries(chain), QStringList{"Ann:65"});
    ASSERT_EQ(chain.visitors().size(), 1);
    // The first time comes from the first step of thirty and must survive the two steps after it.
    EXPECT_EQ(chain.visitors().at(0)->m_firstTime, QDateTime::fromSecsSinceEpoch(At(8, 0), Qt::UTC));
}

// A device that answers every batch of feature ids from its first whatever the start asked
// and claims the largest count: the walk ends at the batch that brings nothing new.
TEST_F(RepeatVisitorChainTest, FeatureIdsEndAtTheFirstBatchThatBringsNothingNew)
{
    d.sim.SameBatches();
    // The plan already holds ten snaps, so adding the maximum less ten claims exactly 2147483647
    // without overflowing 32 bits.
    d.sim.CountAbove("AI_searchSnapedFaces", std::numeric_limits<int32_t>::max() - 10);
    run(Today60());
    ASSERT_EQ(finished.size(), 1);
    QList<int> starts;
    for (const QJsonObject& r : d.sent("AI_getSnapedFeaturesId")) starts << r.value("StartIndex").toInt();
    // The second batch starts at 10 and repeats the same ten ids. The walk stops there instead of
    // going on towards the claimed count, and it is not reported as cut.
    EXPECT_EQ(starts, (QList<int>{0, 10}));
    EXPECT_FALSE(chain.cut());
    EXPECT_EQ(Summaries(chain), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));
}

TEST_F(RepeatVisitorChainTest, EndsWithTheToastOfWhatWentWrong)
{
    // Each case changes either the device or the criteria before the start and names the number
    // the ended signal must carry. A device failure gives 229 whatever its result code, nothing to
    // search gives 1278, and no channel gives 626.
    struct Case {
        const char* name;
        std::function<void(SimDevice&, RepeatVisitorChain::Criteria&)> arrange;
        int toast;
    } const cases[] = {
        {"a failed filter", [](SimDevice& s, auto&) { s.sim.FailNext("AI_filterSnapedFaces", 3); }, 229},
        {"a failed match", [](SimDevice& s, auto&) { s.sim.FailNext("AI_matchAddedFaces", 1); }, 229},
        {"a failed search", [](SimDevice& s, auto&) { s.sim.FailNext("AI_searchSnapedFaces", 4); }, 229},
        {"a period without snaps",
         [](SimDevice&, RepeatVisitorChain::Criteria& c) { c.start = c.end = c.start.addDays(-3); }, 1278},
        {"no library faces",
         [](SimDevice& s, auto&) {
             auto plan = VisitorsPlan();
             // The groups stay in the device's map, so the end comes from the empty list of faces
             // and not from missing groups.
             plan.persons.clear();
             s.sim.SetPlan(plan);
         },
         1278},
        {"no ticked channel", [](SimDevice&, RepeatVisitorChain::Criteria& c) { c.channels.clear(); }, 626},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A device and chain of its own for each case keep an armed failure from reaching the
        // next. They hide the fixture's members of the same purpose.
        SimDevice sim;
        sim.sim.SetPlan(VisitorsPlan());
        RepeatVisitorChain chain;
        QSignalSpy ended(&chain, &RepeatVisitorChain::ended);
        RepeatVisitorChain::Criteria criteria = Today60();
        c.arrange(sim, criteria);
        // The start succeeds even without a channel; that refusal is told through the ended
        // signal, so the spy has to be connected before this call.
        ASSERT_TRUE(chain.start(sim.device.dev, criteria));
        sim.pump();
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended.at(0).at(0).toInt(), c.toast);
        EXPECT_FALSE(chain.isRunning());
    }
}

TEST_F(RepeatVisitorChainTest, AStepWithoutAnswerEndsTheSearchAfterTheGuard)
{
    // The guard is shortened before the search starts, so the test need not sit through the normal
    // wait.
    chain.setStepGuardMs(50);
    d.sim.Silent("AI_matchAddedFaces");
    run(Today60());
    // The pump has run dry with the match request unanswered, so only the guard's timer can end
    // the search. The wait below runs the event loop that timer needs.
    EXPECT_TRUE(chain.isRunning());
    ASSERT_TRUE(ended.wait(2000));
    EXPECT_EQ(ended.at(0).at(0).toInt(), 229);
    EXPECT_FALSE(chain.isRunning());
    // The answer that comes late leads nowhere.
    const int sent = d.device.facade->texts.size();
    d.device.reply(facetest::Reply("AI_matchAddedFaces", "On_RepeatVisitorsSearch_VMS", {{"FaceIds", QJsonArray{1}}}));
    // An unchanged number of requests shows that the late match did not set off the fetching of
    // snap records.
    EXPECT_EQ(d.device.facade->texts.size(), sent);
}

TEST_F(RepeatVisitorChainTest, AFilterAnswerWithoutItsSubjectStillEndsWithEachSnapInOneVisitor)
{
    // The simulator now leaves the subject out of its own filter answer, so the chain must take it
    // off the pending list itself or it would send the same subject again.
    d.sim.FilterWithoutSubject();
    run(Today60());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(d.sent("AI_filterSnapedFaces").size(), 3) << "no subject is sent twice";
    // Collects the ids over all visitors, so a snap placed in two of them is caught as well as one
    // doubled within a single visitor.
    QList<qint64> all;
    for (const VNRepeatVisitorsObj* v : chain.visitors()) {
        EXPECT_EQ(v->m_UUIds.first().toVariant().toLongLong(), v->m_UUId) << "the subject leads its visitor";
        for (const QJsonValue& value : v->m_UUIds) {
            const qint64 id = value.toVariant().toLongLong();
            EXPECT_FALSE(all.contains(id)) << id;
            all << id;
        }
    }
    EXPECT_EQ(Summaries(chain), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));
}

TEST(RepeatVisitorChainAnswers, CountingRemovesFromTheGroupWhileEveryNamedSnapLeavesThePending)
{
    // No simulator takes part here: every answer is written by hand, and its type and tag must be
    // those of the request the chain is waiting on.
    facetest::FaceDevice device(3);
    RepeatVisitorChain chain;
    RepeatVisitorChain::Criteria c = Today60();
    ASSERT_TRUE(chain.start(device.dev, c));
    device.reply(facetest::Reply("AI_getAddedFacesId", "On_RepeatVisitors_VMS", {{"FaceIds", QJsonArray{7}}}));
    device.reply(facetest::Reply("AI_getAddedFacesById", "Add_RepeatVisitorGroupPic_VMS",
                                 {{"Count", 1}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 7}, {"Name", "Gus"}}}}}));
    device.reply(facetest::Reply("AI_searchSnapedFaces", "On_RepeatVisitorsSearch_VMS", {{"Count", 4}}));
    device.reply(facetest::Reply("AI_getSnapedFeaturesId", "On_RepeatVisitorsSearch_VMS",
                                 {{"UUIds", QJsonArray{10, 11, 12, 13}}, {"FtIds", QJsonArray{20, 21, 22, 23}}}));
    ASSERT_EQ(chain.pendingUUIds().size(), 4);
    // Ids as text, a "Counting" shorter than "MatchedIds", an id that is not pending.
    device.reply(facetest::Reply("AI_filterSnapedFaces", "On_RepeatVisitorsSearch_VMS",
                                 {{"Count", 4}, {"MatchedIds", QJsonArray{10, "11", 12, 99}}, {"Counting", QJsonArray{1, 0, 2}}}));
    // Snap 10 has counting 1 and 12 has 2, so both stay. Snap 11 has 0 and drops out of the group
    // but also leaves the pending list. Id 99 has no counting and was never pending, so it adds
    // nothing.
    EXPECT_EQ(chain.clusterOf(10), (QJsonArray{10, 12}));
    EXPECT_EQ(chain.pendingUUIds(), QList<qint64>{13});
    // The feature ids run parallel to the snap ids, so 23 has to stay with 13.
    EXPECT_EQ(chain.pendingFtIds(), QList<qint64>{23});
    // "FaceIds" [7, 0, 7]: a library face, counted three times.
    device.reply(facetest::Reply("AI_matchAddedFaces", "On_RepeatVisitorsSearch_VMS", {{"FaceIds", QJsonArray{7, 0, 7}}}));
    // Another visitor's record is not taken as this one's face.
    device.reply(facetest::Reply("AI_getSnapedFacesById", "On_RepeatVisitorsSearch_VMS",
                                 {{"Count", 2}, {"SnapedFaceInfo", QJsonArray{facetest::FullFace(13), facetest::FullFace(12)}}}));
    ASSERT_EQ(chain.visitors().size(), 1);
    const VNRepeatVisitorsObj* gus = chain.visitors().at(0);
    // The count follows the three entries of the match answer and not the two snaps in the group.
    EXPECT_EQ(gus->m_count, 3);
    EXPECT_EQ(gus->m_faceId, 7);
    // Record 13 came first in the answer but is still pending for another visitor, so the face is
    // taken from record 12.
    EXPECT_EQ(gus->m_snapedFace.value("UUId").toInt(), 12);
    // The last subject's filter names nothing; an empty step ends its visitor (no face came:
    // it cannot be shown) and the search.
    QSignalSpy finished(&chain, &RepeatVisitorChain::finished);
    // The subject here is 13, the last pending snap. It leaves the list even though the answer has
    // no "MatchedIds" at all.
    device.reply(facetest::Reply("AI_filterSnapedFaces", "On_RepeatVisitorsSearch_VMS", {{"Count", 0}}));
    device.reply(facetest::Reply("AI_matchAddedFaces", "On_RepeatVisitorsSearch_VMS", {{"FaceIds", QJsonArray{0}}}));
    device.reply(facetest::Reply("AI_getSnapedFacesById", "On_RepeatVisitorsSearch_VMS", {{"Count", 0}}));
    EXPECT_EQ(finished.size(), 1);
    // Only Gus remains, since the visitor of snap 13 got no record and is not listed.
    EXPECT_EQ(chain.visitors().size(), 1);
    EXPECT_TRUE(chain.pendingUUIds().isEmpty());
}

TEST(RepeatVisitorChainAnswers, StopIsSentOnceWithBothEnginesAndLaterAnswersAreIgnored)
{
    facetest::FaceDevice device(4);
    RepeatVisitorChain chain;
    ASSERT_TRUE(chain.start(device.dev, Today60()));
    chain.stop();
    // The raw request list is used because sent() and types() skip the "VMS" tag that the stop
    // request carries. The first entry is the library listing the start sent.
    const QList<QJsonObject> sent = device.requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(1), (QJsonObject{{"msgType", "AI_stopSearchSnapedFaces"},
                                       {"data", QJsonObject{{"MsgId", "VMS"}, {"Engine", QJsonArray{0, 1}}}}}));
    device.reply(facetest::Reply("AI_getAddedFacesId", "On_RepeatVisitors_VMS", {{"FaceIds", QJsonArray{7}}}));
    // The late library listing would normally lead to a request for the face records; after the
    // stop the number of requests stays at two.
    EXPECT_EQ(device.requests().size(), 2);

    // A device without an engine starts nothing.
    DeviceIteminfo bare(false, nullptr);
    // The refusal is the return value itself, unlike the searches that start and then report an
    // end.
    EXPECT_FALSE(chain.start(&bare, Today60()));
}

// Library persons whose ids lie beyond the 53 bits of a double are asked for with the digits
// the device listed them by, and the visitors are named after them.
TEST_F(RepeatVisitorChainTest, LibraryIdsBeyondADoublesDigitsGoBackExactly)
{
    devsim::SimFacePlan plan = VisitorsPlan();
    ASSERT_EQ(plan.persons.size(), 2u);
    // The first id is 2^53 + 1, which a double rounds to ...992, and the second is the largest
    // signed 64-bit number.
    const qint64 ids[] = {9007199254740993LL, 9223372036854775807LL};
    plan.persons[0].id = ids[0];
    plan.persons[1].id = ids[1];
    d.sim.SetPlan(plan);
    // With a group chosen, an id that lost digits would find no library face and its visitor would
    // be missing from the result.
    run(Today60({kStaff}));
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(Summaries(chain), (QStringList{"Ann:4", "Bo:2"}));
    int asked = 0;
    // The sent text itself is searched, because parsing it could round the numbers and hide a
    // digit already lost.
    for (const QByteArray& text : d.device.facade->texts) {
        if (!text.contains("\"AI_getAddedFacesById\"")) continue;
        ++asked;
        EXPECT_TRUE(text.contains("9007199254740993") && text.contains("9223372036854775807")) << text.toStdString();
    }
    // Both ids fit in one batch of twenty, so exactly one request carries them.
    EXPECT_EQ(asked, 1);
    QList<qint64> named;
    for (const VNRepeatVisitorsObj* v : chain.visitors()) named << v->m_faceId;
    EXPECT_TRUE(named.contains(ids[0]) && named.contains(ids[1])) << named.size();
}
