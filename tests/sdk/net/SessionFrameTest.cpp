// The frame every session plugs into: the exported start, stop and steering functions with
// their checks, the session base's start and stop (a stop waits for the session's task
// whatever the connection's state), the opening of a session socket, the status codes of
// refused openings and the counting semaphore of the sending sessions.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "ConnectionTestSupport.h"
#include "CountingSemaphore.h"
#include "DevConnection.h"
#include "DevRecordPlayBase.h"
#include "DevSession.h"
#include "DevSim.h"
#include "SessionRequestChecks.h"
#include "VNNet.h"

namespace {

using nettest::SimulatedDeviceTest;
using vnnet::DevConnection;
using vnnet::DevSession;

// Records what the steering functions forward to a playback session.
class FakePlayback : public vnnet::DevRecordPlayBase {
public:
    explicit FakePlayback(DevConnection& c) : DevRecordPlayBase(c) {}
    // Calls are noted as text in one list, so a single comparison covers which calls were made,
    // with what arguments and in what order.
    void ReqRecordData() override { calls.push_back("data"); }
    void ReposRecordData(const DateTime* span, int code) override
    {
        // The span is read without a check, so a null span that got past the exported functions
        // would crash the test.
        calls.push_back("repos " + std::to_string(code) + " " + std::to_string(span->year));
    }
    void ReqRecordPlayCtrol(uint16_t control) override { calls.push_back("control " + std::to_string(control)); }
    void ReplayRecordData() override { calls.push_back("replay"); }
    bool QueueMessage(std::vector<uint8_t> message) override
    {
        queued.push_back(std::move(message));
        return true;
    }

    std::vector<std::string> calls;
    std::vector<std::vector<uint8_t>> queued;

protected:
    // Nothing to run: the test creates the object directly and calls the steering functions on it
    // without launching a task.
    void Run() override {}
};

bool IsFolder(const std::string& path)
{
    // A path that can't be examined counts as no folder, the same as a plain file.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class SessionFrameTest : public SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder. The removal below clears what an earlier run with the same id may have left.
        folder = std::string(VN_TEST_BINARY_DIR) + "/session-frame-test-" + std::to_string(getpid());
        std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    }
    void TearDown() override
    {
        SimulatedDeviceTest::TearDown();
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    std::string folder;
};

TEST_F(SessionFrameTest, StartChecksRefuseRequestsASessionCouldNotServe)
{
    using Checks = vnnet::CSessionRequestChecks;
    RecordDetailRsp records[2] = {};
    char paths[2][512] = {};
    // Each refused row departs from a usable one in a single field, so a failure points to one
    // check. The records stay zeroed even in the usable rows, so the check doesn't depend on their
    // contents.
    struct FileCase {
        const char* name;
        bool list;
        bool paths;
        int32_t count;
        uint32_t kind;
        bool usable;
    };
    const FileCase files[] = {
        {"28-byte records", true, true, 2, 1, true},  {"48-byte records", true, true, 2, 2, true},
        {"list kind 3", true, true, 2, 3, false},     {"list kind 0", true, true, 2, 0, false},
        {"count 0", true, true, 0, 1, false},         {"negative count", true, true, -1, 1, false},
        {"no record list", false, true, 2, 1, false}, {"no target list", true, false, 2, 1, false},
    };
    for (const FileCase& f : files) {
        VNNetDownloadByFileParam byFile{};
        byFile.list = f.list ? records : nullptr;
        byFile.paths = f.paths ? paths[0] : nullptr;
        byFile.count = f.count;
        byFile.listKind = f.kind;
        EXPECT_EQ(Checks::DownloadByFile(byFile), f.usable) << f.name;
    }
    VNNetDownloadByTimeParam byTime{};
    EXPECT_FALSE(Checks::DownloadByTime(byTime)) << "total 0";
    byTime.totalSize = 1;
    EXPECT_TRUE(Checks::DownloadByTime(byTime));
    // The accepted modes are tested at both ends, 20 and 26, and just outside at 19 and 27.
    for (const int mode : {19, 27, -1, 0}) EXPECT_FALSE(Checks::ReverseMode(mode)) << mode;
    for (const int mode : {20, 23, 26}) EXPECT_TRUE(Checks::ReverseMode(mode)) << mode;

    // Thumbnails: the folder is made (every missing level) before the list is judged.
    NewRecordDetailRsp entries[2] = {};
    // Only the first record gets its size. The second stays at 0 and the request is still accepted
    // with a count of 2, so the first record alone decides.
    entries[0].StructSize = 48;
    VNNetPlaybackThumbnailsParam thumbs{};
    const std::string twoLevels = folder + "/one/two";
    thumbs.folder = twoLevels.c_str();
    thumbs.list_param = entries;
    thumbs.list_param_size = 2;
    EXPECT_TRUE(Checks::PlaybackThumbnails(thumbs));
    EXPECT_TRUE(IsFolder(twoLevels)) << "a missing two-level folder is created";
    {
        std::ofstream file(folder + "/plain");
        file << "x";
    }
    // `plain` is a regular file, so no folder can be made beneath it.
    const std::string impossible = folder + "/plain/sub";
    thumbs.folder = impossible.c_str();
    EXPECT_FALSE(Checks::PlaybackThumbnails(thumbs)) << "a folder that cannot be made";
    thumbs.folder = nullptr;
    EXPECT_FALSE(Checks::PlaybackThumbnails(thumbs));
    struct ListCase {
        const char* name;
        bool list;
        int32_t count;
        uint32_t structSize;
    };
    const ListCase lists[] = {
        {"no list", false, 2, 48}, {"count 0", true, 0, 48},       {"count -1", true, -1, 48},
        {"record of 49", true, 2, 49}, {"record of 0", true, 2, 0},
    };
    // The usable folder is put back, as it is null after the case before; otherwise each row would
    // be refused for the folder and not for its list.
    thumbs.folder = twoLevels.c_str();
    for (const ListCase& l : lists) {
        entries[0].StructSize = l.structSize;
        thumbs.list_param = l.list ? entries : nullptr;
        thumbs.list_param_size = l.count;
        EXPECT_FALSE(Checks::PlaybackThumbnails(thumbs)) << l.name;
    }
    SnapPicForP2PReq snaps[1] = {};
    // 56 is accepted and 57 refused, with nothing else changed in between.
    snaps[0].structSize = 56;
    VNNetChannelThumbnailsParam channelThumbs{snaps, 1, nullptr, nullptr, twoLevels.c_str(), 0};
    EXPECT_TRUE(Checks::ChannelThumbnails(channelThumbs));
    snaps[0].structSize = 57;
    EXPECT_FALSE(Checks::ChannelThumbnails(channelThumbs));
}

TEST_F(SessionFrameTest, StartsAnswerNullUntilSessionsRunAndStopsIgnoreNullHandles)
{
    DevConnection connection;  // never started: the checks come before any session work
    void* c = &connection;
    RecordDetailRsp records[2] = {};
    char paths[2][512] = {};
    VNNetDownloadByFileParam byFile{};
    byFile.list = records;
    byFile.paths = paths[0];
    byFile.count = 2;
    byFile.listKind = 1;
    // A download starts on a connection that is not logged in, waits for the login, and
    // its stop still returns.
    void* byFileSession = VNNetStartDownloadByFile(c, &byFile);
    EXPECT_NE(byFileSession, nullptr);
    // A stop takes the address of the handle and sets it to null, so the caller isn't left with a
    // pointer to a freed session.
    VNNetStopDownloadFile(&byFileSession);
    EXPECT_EQ(byFileSession, nullptr);
    EXPECT_EQ(VNNetStartDownloadByFile(nullptr, &byFile), nullptr);
    const std::string made = folder + "/made/here";
    NewRecordDetailRsp entries[1] = {};
    entries[0].StructSize = 48;
    VNNetPlaybackThumbnailsParam thumbs{entries, 1, nullptr, nullptr, made.c_str(), 0};
    void* thumbnails = VNNetStartGetPlaybackThumbnails(c, &thumbs);
    // The connection was never started, so the folder can't come from a session's work after a
    // login; the checks made it during the start call.
    EXPECT_TRUE(IsFolder(made)) << "the entry point runs the checks";
    // A usable request starts a session, which waits for the login until it is stopped.
    EXPECT_NE(thumbnails, nullptr);
    VNNetStopGetPlaybackThumbnails(&thumbnails);
    EXPECT_EQ(thumbnails, nullptr);
    // The parameter blocks from here on are all zero and the connection is the same one that
    // accepted the download above, so the refusals come from the parameters.
    VNNetRemoteUpgradeParam upgrade{};
    EXPECT_EQ(VNNetStartRemoteUpgradeEx(c, &upgrade), nullptr) << "no file path";
    EXPECT_EQ(VNNetStartRemoteUpgrade(c, &upgrade), nullptr);
    VNNetAlarmRequestInfoParam alarm{};
    EXPECT_EQ(VNNetStartAlarmRequestInfo(c, &alarm), nullptr) << "no data callback";
    VNNetAlarmParamInfoParam alarmParam{};
    EXPECT_EQ(VNNetStartAlarmParamInfo(c, &alarmParam), nullptr);
    VNNetNewDownloadRecordParamEx download{};
    EXPECT_EQ(VNNetStartNewDownloadRecordEx(c, &download), nullptr);
    VNNetDownloadRecordParam oldest{};
    EXPECT_EQ(VNNetStartDownloadRecord(c, &oldest), nullptr);
    VNNetRecordPlayParam play{};
    EXPECT_EQ(VNNetStartRecordPlayEx(nullptr, &play), nullptr);
    EXPECT_EQ(VNNetStartRecordPlayEx(c, nullptr), nullptr);

    void* none = nullptr;
    // Both kinds of nothing are covered: no address of a handle at all, and the address of a
    // handle that is null.
    VNNetStopRecordPlay(nullptr);
    VNNetStopDownloadFile(&none);
    VNNetStopGetPlaybackThumbnails(&none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(SessionFrameTest, SteeringChecksItsArgumentsBeforeForwarding)
{
    DevConnection connection;
    void* handle = new FakePlayback(connection);
    // The exported functions get the session as a bare pointer. The way back goes through
    // DevSession, which relies on that base starting at the same address as the FakePlayback
    // object.
    auto* fake = static_cast<FakePlayback*>(static_cast<DevSession*>(handle));
    DateTime span[2] = {};
    span[0].year = 2026;

    VNNetReposRecordData(handle, nullptr);  // position 0: nothing
    VNNetReposRecordData(handle, span);
    VNNetReposIFrameData(handle, span);
    // 19 and 27 are dropped, 20 and 26 arrive with the mode as the code. A plain reposition
    // arrives with -1 instead, which tells the two apart in the list below.
    for (const int mode : {19, 20, 26, 27}) VNNetReverseRecordData(handle, span, mode);
    // The mode is valid here, so it is the missing span that stops the call.
    VNNetReverseRecordData(handle, nullptr, 20);
    // The control value is cut to 16 bits on its way: 65543 arrives as 7.
    VNNetReqRecordPlayCtrol(handle, 0x10000 + 7);
    VNNetReqRecordData(handle);
    VNNetReplayRecordData(handle);
    VNNetReplayIFrameData(handle);
    VNNetReposRecordData(nullptr, span);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"repos -1 2026", "repos -1 2026", "repos 20 2026",
                                                     "repos 26 2026", "control 7", "data", "replay", "replay"}));

    // Talk frames: the 40-byte head and FrameSize payload bytes, nothing beyond.
    std::vector<uint8_t> frame(40 + 6 + 10, 0xCD);
    // The size word lies at byte 12 of the head. The buffer holds 56 bytes, but only 40 + 6 = 46
    // may be sent; the 10 extra bytes would show up if the length were taken from anything else.
    const uint32_t frameSize = 6;
    std::memcpy(frame.data() + 12, &frameSize, 4);
    VNNetSendDualtalkData(handle, frame.data());
    VNNetSendDualtalkData(handle, nullptr);
    // Alarm-parameter messages: 283 with the text; no text or no size sends nothing.
    const char text[] = "{\"a\":1}";
    // 7 is the length of the text without its terminating zero, which must not be sent either.
    VNNetAlarmParamJson json{text, 7};
    VNNetSendAlarmParamJson(handle, &json);
    VNNetAlarmParamJson empty{text, 0};
    VNNetSendAlarmParamJson(handle, &empty);
    VNNetAlarmParamJson noText{nullptr, 7};
    VNNetSendAlarmParamJson(handle, &noText);
    // One talk frame and one alarm message; the null frame, the zero size and the missing text
    // have queued nothing.
    ASSERT_EQ(fake->queued.size(), 2u);
    EXPECT_EQ(fake->queued[0], std::vector<uint8_t>(frame.begin(), frame.begin() + 46));
    ASSERT_EQ(fake->queued[1].size(), 16u + 7u);
    vnnet::MsgHeadWrap head{};
    // The queued message is a 16-byte head followed directly by the text, 23 bytes in all. The
    // head is copied out because the vector's bytes can't be read as a head in place without
    // regard to type and alignment.
    std::memcpy(&head, fake->queued[1].data(), 16);
    EXPECT_EQ(head.MsgType, 283);
    EXPECT_EQ(head.MsgSubType, 0);
    EXPECT_EQ(head.MsgSize, 7u);
    EXPECT_EQ(head.Mode, 0);
    EXPECT_NE(head.Seq, 0u);
    EXPECT_EQ(std::memcmp(fake->queued[1].data() + 16, text, 7), 0);

    // This frees the fake, so `fake` and its lists mustn't be used afterwards. It comes before the
    // connection goes out of scope, to which the session refers.
    VNNetStopRecordPlay(&handle);
    EXPECT_EQ(handle, nullptr);
}

TEST(SessionRefusals, OpeningRefusalsMapToStatusCodes)
{
    // 50 and 407 share status 310. Codes without a row of their own give -1, and that includes
    // 323, which is the status for 409 but not a refusal code itself.
    const std::pair<uint16_t, int> table[] = {
        {322, 306}, {325, 307}, {68, 308}, {50, 310}, {407, 310}, {360, 311}, {409, 323}, {0, -1}, {51, -1}, {323, -1},
    };
    for (const auto& row : table) {
        EXPECT_EQ(DevSession::RefusalStatus(row.first), row.second) << row.first;
    }
}

TEST(CountingSemaphore, CountsPostsAndTimesOut)
{
    vnnet::CCountingSemaphore semaphore;
    EXPECT_FALSE(semaphore.Wait(0));
    EXPECT_FALSE(semaphore.Wait(20));
    semaphore.Post(3);
    EXPECT_EQ(semaphore.Count(), 3u);
    EXPECT_TRUE(semaphore.Wait(0));
    EXPECT_TRUE(semaphore.Wait(vnnet::CCountingSemaphore::kForever));
    // One of the three posts is still unused at this point. Reset discards it, so the next wait
    // fails.
    semaphore.Reset();
    EXPECT_FALSE(semaphore.Wait(0));

    // A waiter without limit is woken by a post from another thread, once per post.
    std::atomic<int> taken{0};
    std::thread waiter([&] {
        for (int i = 0; i < 5; ++i) {
            if (semaphore.Wait(vnnet::CCountingSemaphore::kForever)) ++taken;
        }
    });
    // It doesn't matter whether the waiter is already blocked: posts are counted, so those made
    // early are taken later. With fewer than five wake-ups the join below would never return.
    semaphore.Post(5);
    waiter.join();
    EXPECT_EQ(taken.load(), 5);
    EXPECT_EQ(semaphore.Count(), 0u);
}

// Callbacks of test sessions, with the generation of the session that made them; a
// callback of a generation whose stop has returned is a fault.
struct Watch {
    // Starts at -1 because generations count from 0; with 0 the first session's callbacks would be
    // taken for late ones.
    std::atomic<int> stoppedGeneration{-1};
    std::atomic<int> lateCallbacks{0};
    std::atomic<int> callbacks{0};
    std::atomic<int> openings{0};

    void Callback(int generation, bool opened)
    {
        // Comparing with "less or equal" works because the tests stop sessions in rising order, so
        // every generation up to the stored one has ended. The tests store the number only after
        // the stop has returned.
        if (generation <= stoppedGeneration) ++lateCallbacks;
        ++callbacks;
        if (opened) ++openings;
    }
};

// A session that waits for the login, opens its socket, reports and goes round again, and
// that may take its time to end.
class ProbeSession : public DevSession {
public:
    ProbeSession(DevConnection& c, Watch& watch, int generation, int endDelayMs = 0, bool refuseTask = false)
        : DevSession(c), m_watch(watch), m_generation(generation), m_endDelayMs(endDelayMs), m_refuseTask(refuseTask)
    {
    }
    // Stopping here, and not only in the base class, matters because the task still uses Run and
    // the members of this class, which are gone by the time the base destructor runs.
    ~ProbeSession() override { Stop(); }

protected:
    void Run() override
    {
        auto answer = std::make_unique<vnnet::MsgBuf>();
        const vnnet::SocketTimings timings{1000, 1000, 65536, 1000};
        while (WaitForLogin(20)) {
            const vnnet::MsgHeadWrap head = Connection().MakeHead(950, 0, 0);
            // A socket that opens but is answered with a non-zero AckFlag counts as refused. The
            // round is reported either way, only without adding to the openings.
            const bool opened = Open(head, nullptr, *answer, timings) && answer->Head.AckFlag == 0;
            m_watch.Callback(m_generation, opened);
            CloseSocket();
            // Pausing on the stop event and not with a sleep lets a stop cut the pause short.
            m_stopEvent.Wait(2);
        }
        // The delay lies before the last callback, so a stop that didn't wait for the task would
        // return first and the callback would be counted as late.
        if (m_endDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_endDelayMs));
        m_watch.Callback(m_generation, false);
    }
    int AddTask(long (*function)(void*), void* argument) override
    {
        // Returns -1 to play a pool that takes no task, which is how the test reaches the failing
        // path of Launch.
        return m_refuseTask ? -1 : DevSession::AddTask(function, argument);
    }

private:
    Watch& m_watch;
    const int m_generation;
    const int m_endDelayMs;
    const bool m_refuseTask;
};

TEST_F(SessionFrameTest, AStopWaitsForTheTaskEvenWithoutALogin)
{
    uint16_t closed = 0;
    // Gives a port that nobody listens on, so the connection never logs in and the session never
    // gets past WaitForLogin.
    ClosedPort(closed);
    VNNetConnectionParam p = nettest::Request(recorder, "admin", "123456", closed, true);
    handle = VNNetConnectionStartEx(&p);
    ASSERT_NE(handle, nullptr);
    auto& connection = *static_cast<DevConnection*>(handle);

    Watch watch;
    void* refused = DevSession::Launch(std::make_unique<ProbeSession>(connection, watch, 0, 0, true));
    EXPECT_EQ(refused, nullptr) << "a session whose task the pool refused is not handed out";

    // A task that takes a while to end after the stop: the stop still waits for it.
    void* session = DevSession::Launch(std::make_unique<ProbeSession>(connection, watch, 1, 300));
    ASSERT_NE(session, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Has to last at least the 300 ms that the task takes to end.
    DevSession::StopHandle(&session);
    watch.stoppedGeneration = 1;
    EXPECT_EQ(session, nullptr);
    // Without a login the loop body never runs, so the single callback is the one at the end of
    // Run. The refused session of generation 0 has added none.
    EXPECT_EQ(watch.callbacks.load(), 1) << "the task's last callback came before the stop returned";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(watch.lateCallbacks.load(), 0);
}

TEST_F(SessionFrameTest, SessionsStartedAndStoppedWhileTheLoginDrops)
{
    VNNetConnectionParam p = nettest::Request(recorder, "admin", "123456", sim->Port());
    handle = VNNetConnectionStartEx(&p);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    auto& connection = *static_cast<DevConnection*>(handle);

    std::atomic<bool> dropping{true};
    std::thread dropper([&] {
        while (dropping) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            sim->DropLinks();
        }
    });
    Watch watch;
    for (int generation = 0; generation < 100; ++generation) {
        void* session = DevSession::Launch(std::make_unique<ProbeSession>(connection, watch, generation));
        ASSERT_NE(session, nullptr);
        // Every other session lives until it has been round once (or a while), so that
        // stops also meet sessions in the middle of an opening.
        const int before = watch.callbacks;
        // Even generations skip this wait; odd ones wait up to 50 times 2 ms, or less if a
        // callback comes earlier.
        for (int i = 0; i < (generation % 2 == 0 ? 0 : 50) && watch.callbacks == before; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A pause of 0 to 6 ms, changing with the generation, moves the stop to different points
        // of a round.
        std::this_thread::sleep_for(std::chrono::milliseconds(generation % 7));
        VNNetStopTiming(&session);  // any session's stop frees it the same way
        watch.stoppedGeneration = generation;
        ASSERT_EQ(session, nullptr);
    }
    dropping = false;
    dropper.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(watch.lateCallbacks.load(), 0);
    // Each session reports once more when its Run ends, whether or not it ever got a socket, so
    // 100 sessions give at least 100 callbacks.
    EXPECT_GE(watch.callbacks.load(), 100);

    // Once the login holds again a session opens its socket (it waits for the login).
    void* session = DevSession::Launch(std::make_unique<ProbeSession>(connection, watch, 100));
    ASSERT_NE(session, nullptr);
    // Waits up to five seconds. Openings from the dropping phase count as well, so the loop may
    // end at once.
    for (int i = 0; i < 500 && watch.openings == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    VNNetStopTiming(&session);
    EXPECT_GT(watch.openings.load(), 0);
}

}  // namespace
