// An attendance search through a device's face engine against the simulated face analytics:
// the chosen persons fetched by id, the search counting only their snaps on the asked
// channels above the similarity, the matched snaps fetched in batches of 200 and filed by
// the table, whose ratings equal a plain rating of the same snaps, counted once.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <cstdint>
#include <limits>
#include <string>

#include "AttendanceReference.h"
#include "DeviceIteminfo.h"
#include "FaceOperateObj.h"
#include "SimFaceAnalytics.h"
#include "VNAttendanceTableModel.h"
#include "vnDev.h"

namespace {

// The device's face session: every request goes to the simulated face analytics, whose
// answers wait until the test hands them to the engine, as the device's event handler would
// after the send has returned.
class SimFacade : public vnDev
{
public:
    explicit SimFacade(devsim::CSimFaceAnalytics& sim) : vnDev(0, nullptr), m_sim(sim) {}
    int sendHumanFaceParam(void*, const char* data, int size) override
    {
        requests.append(QJsonDocument::fromJson(QByteArray(data, size)).object());
        std::string answer;
        if (m_sim.Take(std::string(data, std::size_t(size)), answer) == devsim::CSimFaceAnalytics::Outcome::Answer) {
            answers.append(QByteArray::fromStdString(answer));
        }
        return 0;
    }
    QList<QJsonObject> requests;
    QList<QByteArray> answers;

private:
    devsim::CSimFaceAnalytics& m_sim;
};

VNAttendanceTableModel* g_model = nullptr;
VNAttendanceTableModel* TestModel()
{
    return g_model;
}

const QDate kFirstDay(2024, 3, 4);
constexpr qint64 kA = 1001;
constexpr qint64 kB = 1002;
constexpr qint64 kC = 1003;

int64_t At(const QDate& date, const QTime& time)
{
    const std::string text = QDateTime(date, time, Qt::UTC).toString("yyyy-MM-dd hh:mm:ss").toStdString();
    int64_t secs = 0;
    EXPECT_TRUE(devsim::SimParseFaceTime(text, secs)) << text;
    return secs;
}

struct AttendanceSearch : ::testing::Test {
    void SetUp() override
    {
        devsim::SimFacePlan plan;
        plan.groups = {{1, "Staff", 0, 0}, {2, "Stranger", 0, 0}};
        devsim::SimAddLibraryPersons(plan, 1, 8, kA);
        // 250 snaps of A and B on channels 0 and 1 over the week, each 90 % alike, and snaps
        // the search must not count: C (not chosen), channel 2, too little alike, after the
        // period.
        int64_t uuid = 0x100000000LL;
        for (int i = 0; i < 250; ++i) {
            devsim::SimSnapedFace f;
            f.uuid = uuid++;
            f.chn = i % 2;
            f.person = i % 3 == 0 ? 1 : 0;  // B, else A
            f.startTime = At(kFirstDay.addDays(i % 7), QTime(6 + (i * 7) % 14, (i * 13) % 60));
            f.endTime = f.startTime + 2 + i % 5;
            f.similarity = 90;
            plan.faces.push_back(f);
        }
        const struct {
            int chn;
            int person;
            int similarity;
            int day;
        } others[] = {{0, 2, 90, 0}, {2, 0, 90, 1}, {1, 0, 60, 2}, {0, 0, 90, 7}};
        for (const auto& o : others) {
            devsim::SimSnapedFace f;
            f.uuid = uuid++;
            f.chn = o.chn;
            f.person = o.person;
            f.startTime = At(kFirstDay.addDays(o.day), QTime(9, 0));
            f.endTime = f.startTime + 2;
            f.similarity = o.similarity;
            plan.faces.push_back(f);
        }
        sim.SetPlan(plan);
        expected = plan.faces;
        expected.resize(250);

        dev = new DeviceIteminfo(false, nullptr);
        dev->ID = 1;
        facade = new SimFacade(sim);
        dev->m_dev = facade;
        dev->m_faceParamHandle = reinterpret_cast<void*>(quintptr(0x1000));
        engine = new FaceOperateObj(dev);
        dev->m_faceOperate = engine;
        g_model = &model;
        FaceOperateObj::setAttendModelSource(&TestModel);
        FaceOperateObj::s_SearchType = 1;
    }
    void TearDown() override
    {
        FaceOperateObj::s_SearchType = 0;
        FaceOperateObj::setAttendModelSource(nullptr);
        g_model = nullptr;
        dev->m_faceParamHandle = nullptr;
        dev->m_dev = nullptr;
        delete facade;
        delete dev;
    }
    // Hands the waiting answers to the engine until none is left.
    void pump()
    {
        while (!facade->answers.isEmpty()) {
            const QByteArray answer = facade->answers.takeFirst();
            engine->ParseJsonData(answer.constData(), answer.size(), dev);
        }
    }
    QJsonObject searchOf(const QList<QJsonObject>& persons)
    {
        QJsonArray faces;
        for (const QJsonObject& p : persons) faces.append(p);
        QJsonObject data{{"MsgId", "On_AttendanceSearch_VMS"},
                         {"StartTime", "2024-03-04 00:00:00"},
                         {"EndTime", "2024-03-10 23:59:59"},
                         {"Chn", QJsonArray{0, 1}},
                         {"Similarity", 70},
                         {"WithRecord", 1},
                         {"Engine", 0},
                         {"count", persons.size()},
                         {"FaceInfo", faces}};
        return QJsonObject{{"msgType", "AI_searchSnapedFaces"}, {"data", data}};
    }

    devsim::CSimFaceAnalytics sim;
    std::vector<devsim::SimSnapedFace> expected;
    DeviceIteminfo* dev = nullptr;
    SimFacade* facade = nullptr;
    FaceOperateObj* engine = nullptr;
    VNAttendanceTableModel model;
};

// The chosen persons fetched, then the search and its batches; the table must equal a plain
// rating of the 250 planned snaps.
void SearchAndCompare(AttendanceSearch& t);

TEST_F(AttendanceSearch, FetchesTwoHundredFiftyMatchesInTwoBatchesAndRatesThemOnce)
{
    SearchAndCompare(*this);
}

// Every record of a batch is taken and the next batch starts after them, whatever "Count"
// claims; the ratings stay those of the 250 snaps, none counted twice.
TEST_F(AttendanceSearch, BatchesAreReadToTheEndWhateverTheirCountSays)
{
    for (const int64_t skew : {int64_t(-150), int64_t(40)}) {
        SCOPED_TRACE(skew);
        sim.CountAbove("AI_getSnapedFaces", skew);
        SearchAndCompare(*this);
        model.clearRows();
        engine->m_attendSnapedFaces.clear();
    }
}

// A device that answers every batch from its first match whatever the start asked, and claims
// the largest count: the walk ends at the second batch, which brings nothing new, and the
// table holds the first batch's snaps once.
TEST_F(AttendanceSearch, AWalkEndsAtTheFirstBatchThatBringsNothingNew)
{
    sim.SameBatches();
    sim.CountAbove("AI_searchSnapedFaces", std::numeric_limits<int32_t>::max() - 250);
    QSignalSpy finished(engine, &FaceOperateObj::AttendanceSearchPicFinish);
    const QList<QJsonObject> persons{QJsonObject{{"Id", kA}, {"GrpId", 1}}, QJsonObject{{"Id", kB}, {"GrpId", 1}}};
    engine->OnOperateRsp(searchOf(persons), dev);
    pump();
    ASSERT_EQ(finished.count(), 1);
    QList<int> starts;
    for (const QJsonObject& r : facade->requests) {
        if (r.value("msgType").toString() == "AI_getSnapedFaces") starts << r.value("data").toObject().value("StartIndex").toInt();
    }
    EXPECT_EQ(starts, (QList<int>{0, 200}));
    EXPECT_EQ(engine->m_attendSnapedFaces.size(), 200);
    EXPECT_FALSE(engine->m_attendWalk.cut());
}

void SearchAndCompare(AttendanceSearch& t)
{
    auto& engine = t.engine;
    auto& facade = t.facade;
    auto& dev = t.dev;
    auto& model = t.model;
    auto pump = [&t] { t.pump(); };
    auto searchOf = [&t](const QList<QJsonObject>& persons) { return t.searchOf(persons); };
    const auto& expected = t.expected;
    // The chosen persons as the tiles hold them: the group's ids, then their records.
    engine->OnOperateRsp(QJsonObject{{"msgType", "AI_getAddedFacesId"},
                                     {"data", QJsonObject{{"MsgId", "Add_GroupPic_VMS"}, {"GrpId", QJsonArray{1}}}}},
                         dev);
    QSignalSpy idsOk(engine, &FaceOperateObj::getAttendanceOk);
    pump();
    ASSERT_EQ(idsOk.count(), 1);
    ASSERT_EQ(engine->m_groupFaceIds.size(), 8);
    engine->getAttendanceGrpFace(QJsonArray{kA, kB}, "Add_GroupPic_VMS");
    pump();
    ASSERT_EQ(engine->m_attendLibFaces.size(), 2);
    const QList<QJsonObject> persons = engine->m_attendLibFaces;

    QMap<qint64, QJsonObject> groups{{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}}};
    QList<QDate> week;
    for (int i = 0; i < 7; ++i) week.append(kFirstDay.addDays(i));
    model.setPersonInfo(persons, groups);
    model.updateHeaderData(week);
    model.setInitTime(QTime(8, 30), QTime(17, 30), {6, 7});
    model.clearRows();

    QSignalSpy finished(engine, &FaceOperateObj::AttendanceSearchPicFinish);
    facade->requests.clear();
    engine->OnOperateRsp(searchOf(persons), dev);
    pump();
    ASSERT_EQ(finished.count(), 1);
    ASSERT_EQ(facade->requests.size(), 3);
    const struct {
        int start;
        int count;
    } batches[] = {{0, 200}, {200, 50}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject data = facade->requests.at(i + 1).value("data").toObject();
        EXPECT_EQ(facade->requests.at(i + 1).value("msgType").toString(), "AI_getSnapedFaces");
        EXPECT_EQ(data.value("MsgId").toString(), "On_Attendanceget_VMS");
        EXPECT_EQ(data.value("MatchedFaces").toInt(), 1);
        EXPECT_EQ(data.value("StartIndex").toInt(), batches[i].start);
        EXPECT_EQ(data.value("Count").toInt(), batches[i].count);
    }
    ASSERT_EQ(engine->m_attendSnapedFaces.size(), 250);
    for (const QJsonObject& r : engine->m_attendSnapedFaces) {
        EXPECT_FALSE(r.contains("FaceImage"));
        EXPECT_TRUE(r.contains("Background"));
        EXPECT_TRUE(r.contains("EndTime"));
        EXPECT_GE(r.value("Similarity").toInt(), 70);
    }

    // The table against a plain rating of the same 250 snaps.
    std::map<qint64, attref::Person> ref;
    for (const devsim::SimSnapedFace& f : expected) {
        const qint64 id = f.person == 1 ? kB : kA;
        ref[id].snaps.push_back({id, QDateTime::fromSecsSinceEpoch(f.startTime, Qt::UTC),
                                 QDateTime::fromSecsSinceEpoch(f.endTime, Qt::UTC)});
    }
    ASSERT_EQ(model.rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const VNAttendanceObj* obj = model.getAttendanceForIndex(row);
        ASSERT_NE(obj, nullptr);
        attref::Person& p = ref[obj->m_id];
        attref::Rate(p, QTime(8, 30), QTime(17, 30), week, {6, 7});
        EXPECT_EQ(obj->m_records.size(), int(p.snaps.size()));
        for (const QDate& d : week) EXPECT_EQ(obj->m_results.value(d), p.results[d]) << d.toString().toStdString() << " " << obj->m_id;
        EXPECT_EQ(obj->m_lateCount, p.late);
        EXPECT_EQ(obj->m_leaveEarlyCount, p.early);
        EXPECT_EQ(obj->m_absentCount, p.absent);
        EXPECT_EQ(obj->m_grpName, "Staff");
    }
}

TEST_F(AttendanceSearch, CountsOnlyTheChosenPersonsOnTheAskedChannelsAboveTheSimilarity)
{
    const QJsonObject c{{"Id", kC}, {"Name", "Person 3"}, {"GrpId", 1}};
    const QJsonObject a{{"Id", kA}, {"Name", "Person 1"}, {"GrpId", 1}};
    const struct {
        const char* name;
        QList<QJsonObject> persons;
        int count;
    } cases[] = {
        {"C alone: one snap on channel 0", {c}, 1},
        {"A: channel 2, a weak and a late snap left out", {a}, 250 - 84},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        facade->requests.clear();
        engine->OnOperateRsp(searchOf(k.persons), dev);
        ASSERT_EQ(facade->answers.size(), 1);
        const QJsonObject answer = QJsonDocument::fromJson(facade->answers.takeFirst()).object();
        EXPECT_EQ(answer.value("data").toObject().value("MsgId").toString(), "On_AttendanceSearch_VMS");
        EXPECT_EQ(answer.value("data").toObject().value("Count").toInt(), k.count);
    }
}

}  // namespace
