// The device log search against the simulated device over loopback: the JSON query answered
// in parts and the parameter query through the log page and the log query, the records both
// give, bad replies, a second search while the first runs, and the object destroyed while
// its job runs.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "QlogEvent.h"
#include "VNLogBaseClass.h"
#include "VNRemoteLogObj.h"
#include "vnDevWrap.h"

using namespace devitemtest;

namespace {

// Runs whole log searches over loopback against a simulated recorder and checks the rows that
// reach a receiver. A Rig starts the simulator, logs a device in and holds the VNRemoteLogObj
// under test; its jsonSearch flag decides whether OnSearchLog uses the JSON query or the parameter
// query. A test calls initOpert, logs in, sets the simulator's reply and only then searches.
// Results arrive as events, so tests wait with WaitUntil, and several then call Spin to give
// events that must not come the time to show up.
constexpr int kLoginWaitMs = 20000;

// The log page's part: takes the records of every result event.
class Receiver : public QObject
{
public:
    ~Receiver() override
    {
        for (auto& rows : results) qDeleteAll(rows);
    }
    // One list for each event, so a test can also see how many events came. The records belong to
    // this object.
    std::vector<QList<VNLogBaseClass*>> results;

    // "type|channel|time|detail" of each row of result i.
    std::vector<std::string> rows(std::size_t i) const
    {
        std::vector<std::string> out;
        for (const VNLogBaseClass* r : results.at(i)) {
            // The device name follows the detail as a fifth field.
            out.push_back(QStringList{r->TypeText, r->ChannelName, r->HappenTime, r->DetailText, r->DeviceName}
                              .join('|')
                              .toStdString());
        }
        return out;
    }

protected:
    void customEvent(QEvent* e) override
    {
        // The type is checked first because the cast is unchecked. takeLogs hands the records
        // over, and the destructor deletes them.
        if (e->type() == VNRemoteLogObj::kLogEvent) results.push_back(static_cast<QlogEvent*>(e)->takeLogs());
    }
};

// A device entry at 2024-05-06 10:20:second, as JSON and as the log query's 64 bytes.
std::string jsonEntry(int mainType, int operation, int second, int channel = -1)
{
    return devsim::SimDeviceLogEntry{mainType, operation, channel, 2024, 5, 6, 10, 20, second}.JsonText();
}

// Built from the same fields as jsonEntry, so both query paths can be held against one list of
// expected rows.
std::vector<uint8_t> binaryEntry(int mainType, int operation, int second, int channel = -1)
{
    return devsim::SimDeviceLogEntry{mainType, operation, channel, 2024, 5, 6, 10, 20, second}.Bytes();
}

struct Rig {
    explicit Rig(bool jsonSearch)
    {
        vnDevWrap::getDevWrap();
        devsim::DevSimConfig config;
        config.users = {{"admin", "123456"}};
        config.channels = 4;
        config.login.kind = devsim::SimDeviceKind::Nvr;
        config.login.RemoteSearchLogFlag = 1;
        config.login.SetJsonLogSearch(jsonSearch);
        sim = std::make_unique<devsim::CDevSim>(config);
        // If the simulator does not start, the rig is still built, with port 1 as a filler, and
        // loggedIn reports the failure.
        if (!sim->Start(0)) sim.reset();
        dev = MakeDevice(31, sim ? sim->Port() : 1);
        // Attached before the login, so that the connect signal cannot be missed.
        log = std::make_unique<SignalLog>(dev.get());
        services.addDevice(dev.get());
    }
    ~Rig()
    {
        // The search goes first, so nothing is delivered to it during the logout. The simulator is
        // a member and still runs while the logout and its remaining events are handled.
        search.reset();
        dev->logout();
        Drain();
    }
    ::testing::AssertionResult loggedIn()
    {
        if (!sim) return ::testing::AssertionFailure() << "no simulator";
        dev->login(false);
        if (!WaitUntil([&] { return log->has("connect 1 0"); }, kLoginWaitMs)) {
            return ::testing::AssertionFailure() << "no login: " << log->joined();
        }
        return ::testing::AssertionSuccess();
    }
    // The span is one day from midnight, so it starts on day 6 and ends on day 7.
    bool searchLog(int mainType = 0)
    {
        const QDateTime start(QDate(2024, 5, 6), QTime(0, 0, 0));
        return search->OnSearchLog(start, start.addDays(1), mainType, dev.get());
    }

    // Members are destroyed in reverse order, so the order here matters: search points to the
    // receiver and log to the device, and each has to go before what it points to.
    Services services{0};
    std::unique_ptr<devsim::CDevSim> sim;
    std::unique_ptr<DeviceIteminfo> dev;
    std::unique_ptr<SignalLog> log;
    Receiver receiver;
    std::unique_ptr<VNRemoteLogObj> search = std::make_unique<VNRemoteLogObj>(&receiver);
};

using Reply = devsim::SimJsonQueryHandler::LogReply;

// The last entry comes first. Six entries are sent and five rows expected, because the one with
// main type 8, at second 2, is dropped.
const std::vector<std::string> kExpectedRows = {
    "T477||2024-05-06 10:20:05|T361|dev31", "T472|CH1|2024-05-06 10:20:04|T358|dev31",
    "T476||2024-05-06 10:20:03|T1255|dev31", "T475||2024-05-06 10:20:01|T357|dev31",
    "T474||2024-05-06 10:20:00|T357|dev31"};

TEST(RemoteLogSim, AThreePartJsonReplyAndTheParameterQueryGiveTheSameRows)
{
    VNRemoteLogObj::initOpert();
    {
        Rig r(true);
        ASSERT_TRUE(r.loggedIn());
        Reply reply;
        reply.entries = {jsonEntry(0, 0, 0), jsonEntry(1, 0, 1), jsonEntry(8, 0, 2),
                         jsonEntry(3, 113, 3), jsonEntry(2, 1, 4, 0), jsonEntry(4, 4, 5)};
        reply.parts = 3;
        r.sim->JsonQuery().SetLogReply(reply);
        ASSERT_TRUE(r.searchLog(2));
        ASSERT_TRUE(WaitUntil([&] { return !r.receiver.results.empty(); }, 10000));
        // Keeps events running after the first result, so that a second one, such as one event per
        // part, would be noticed.
        Spin(200);
        ASSERT_EQ(r.receiver.results.size(), 1u);
        EXPECT_EQ(r.receiver.rows(0), kExpectedRows);
        // The total is the device's own count and includes the dropped entry.
        EXPECT_EQ(r.search->total(), 6);
        EXPECT_EQ(r.search->runningJob(), 0u) << "the job ends with its last part";
        const auto requests = r.sim->JsonQuery().LogRequests();
        ASSERT_EQ(requests.size(), 1u);
        const QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(requests[0])).object();
        EXPECT_EQ(data["MainType"].toInt(), 2);
        EXPECT_EQ(data["StartTime"].toObject()["time"].toObject()["day"].toInt(), 6);
        EXPECT_TRUE(r.sim->LogQuery().Conditions().empty());
    }
    {
        Rig r(false);
        ASSERT_TRUE(r.loggedIn());
        // The same six entries in binary form, in the same order as the JSON ones above.
        r.sim->LogQuery().SetEntries({binaryEntry(0, 0, 0), binaryEntry(1, 0, 1), binaryEntry(8, 0, 2),
                                      binaryEntry(3, 113, 3), binaryEntry(2, 1, 4, 0), binaryEntry(4, 4, 5)});
        ASSERT_TRUE(r.searchLog(2));
        ASSERT_TRUE(WaitUntil([&] { return !r.receiver.results.empty(); }, 10000));
        ASSERT_EQ(r.receiver.results.size(), 1u);
        EXPECT_EQ(r.receiver.rows(0), kExpectedRows);
        // The condition arrives as raw bytes, so the fields are checked by their offset.
        const auto conditions = r.sim->LogQuery().Conditions();
        ASSERT_EQ(conditions.size(), 1u);
        EXPECT_EQ(conditions[0][4], 6) << "start day";
        EXPECT_EQ(conditions[0][12], 7) << "end day";
        EXPECT_EQ(conditions[0][16], 2) << "main type";
        EXPECT_TRUE(r.sim->JsonQuery().LogRequests().empty());
    }
}

TEST(RemoteLogSim, BadPartsAreSkippedAndAPartAfterTheLastOneReachesNoOne)
{
    VNRemoteLogObj::initOpert();
    Rig r(true);
    ASSERT_TRUE(r.loggedIn());
    Reply reply;
    // The first two parts cannot be parsed, the second being ten million-odd opening brackets. The
    // third gives two records, as 7 is skipped and main type "x" reads as 0. The fourth gives two
    // more but does not end the reply, because its SendOver is a text. The fifth has no usable
    // entries yet ends the search, so the sixth comes too late.
    reply.rawParts = {
        "not json",
        std::string(10 * 1024 * 1024, '['),
        R"({"data":{"Total":1099511627776,"logInfo":[)" + jsonEntry(1, 0, 1) + R"(,7,{"MainType":"x"}]}})",
        R"({"data":{"logInfo":[{"MainType":0,"Operation":-1},{"MainType":0,"Operation":115}],"SendOver":"1"}})",
        R"({"data":{"logInfo":"none","SendOver":1}})",
        R"({"data":{"logInfo":[)" + jsonEntry(2, 0, 9) + R"(],"SendOver":1}})",
    };
    r.sim->JsonQuery().SetLogReply(reply);
    ASSERT_TRUE(r.searchLog());
    ASSERT_TRUE(WaitUntil([&] { return !r.receiver.results.empty(); }, 10000));
    Spin(500);
    ASSERT_EQ(r.receiver.results.size(), 1u);
    // Later entries stand first: operations 115 and -1 from the fourth part, then the two records
    // of the third. Entries without a time show zeros.
    EXPECT_EQ(r.receiver.rows(0), (std::vector<std::string>{"T474||0000-00-00 00:00:00||dev31",
                                                            "T474||0000-00-00 00:00:00||dev31",
                                                            "T474||0000-00-00 00:00:00|T357|dev31",
                                                            "T475||2024-05-06 10:20:01|T357|dev31"}))
        << "operation -1 and 115 give no detail; a main type of the wrong type reads as 0";
}

TEST(RemoteLogSim, ASecondSearchStopsTheFirstJobWhoseLaterPartsReachNoOne)
{
    VNRemoteLogObj::initOpert();
    Rig r(true);
    ASSERT_TRUE(r.loggedIn());
    Reply first;
    first.entries = {jsonEntry(0, 1, 1), jsonEntry(0, 2, 2), jsonEntry(0, 3, 3)};
    first.parts = 3;
    // The gap keeps the first job running when the second search starts.
    first.gapMs = 150;
    Reply second;
    // Operation 50 reads as text 357 + 50 = 407, which none of the first reply's entries has.
    second.entries = {jsonEntry(1, 50, 9)};
    r.sim->JsonQuery().QueueLogReply(first);
    r.sim->JsonQuery().QueueLogReply(second);
    ASSERT_TRUE(r.searchLog());
    const quint64 firstJob = r.search->runningJob();
    ASSERT_TRUE(r.searchLog());
    EXPECT_NE(r.search->runningJob(), firstJob);
    ASSERT_TRUE(WaitUntil([&] { return !r.receiver.results.empty(); }, 10000));
    // Longer than the first reply needs for its remaining parts, so they have been sent by the
    // time the results are counted.
    Spin(600);
    ASSERT_EQ(r.receiver.results.size(), 1u);
    EXPECT_EQ(r.receiver.rows(0), std::vector<std::string>{"T475||2024-05-06 10:20:09|T407|dev31"});
    // Both requests reached the device, so the first search was really under way and not just
    // replaced before it was sent.
    EXPECT_EQ(r.sim->JsonQuery().LogRequests().size(), 2u);
}

TEST(RemoteLogSim, DestroyingTheSearchWhileItsJobRunsLetsNoPartReachIt)
{
    VNRemoteLogObj::initOpert();
    Rig r(true);
    ASSERT_TRUE(r.loggedIn());
    Reply slow;
    slow.entries = {jsonEntry(0, 1, 1), jsonEntry(0, 2, 2), jsonEntry(0, 3, 3), jsonEntry(0, 4, 4)};
    slow.parts = 4;
    slow.gapMs = 100;
    r.sim->JsonQuery().SetLogReply(slow);
    ASSERT_TRUE(r.searchLog());
    // Long enough for the reply to begin but too short for four parts 100 ms apart, so the object
    // is destroyed in the middle of it.
    Spin(150);
    r.search.reset();
    Spin(600);
    // Parts that came before the destruction give no event either, since records are posted only
    // with the last part.
    EXPECT_TRUE(r.receiver.results.empty());

    // The device stays usable: a new search object gets the whole reply.
    r.search = std::make_unique<VNRemoteLogObj>(&r.receiver);
    ASSERT_TRUE(r.searchLog());
    ASSERT_TRUE(WaitUntil([&] { return !r.receiver.results.empty(); }, 10000));
    EXPECT_EQ(r.receiver.rows(0).size(), 4u);
}

}  // namespace
