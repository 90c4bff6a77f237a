// Commands on the logged-in command connection: waiting requests and what their answers
// give back, commands sent without waiting, and asynchronous requests whose answers reach
// the caller's callbacks (JSON, remote tests, device pictures).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "VNNet.h"

namespace {

using nettest::SimulatedDeviceTest;

// Collects answers handed to the asynchronous callbacks (connection thread).
struct Answers {
    std::mutex mutex;
    // Runs parallel to codes: entry i of both comes from the same Add call, made under one lock.
    std::vector<std::vector<uint8_t>> bodies;
    std::vector<uint32_t> codes;  // type, acceptance or AckFlag, as the form gives

    void Add(uint32_t code, const void* body, uint32_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto* p = static_cast<const uint8_t*>(body);
        codes.push_back(code);
        // A null body gives an empty range whatever size came with it, so an answer without data
        // is recorded as an empty entry.
        bodies.emplace_back(p, p == nullptr ? p : p + size);
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return codes.size();
    }
    // Checks every 10 ms, 300 times with the default of 3000 ms, and once more after the last
    // sleep. It returns as soon as n answers are there, so a surplus answer that comes later is
    // not noticed here.
    bool WaitCount(std::size_t n, int ms = 3000)
    {
        for (int i = 0; i < ms / 10; ++i) {
            if (Count() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Count() >= n;
    }
};

// This callback form carries no code, so 0 is recorded in its place.
void OnJson(const char* text, uint32_t size, void* user)
{
    static_cast<Answers*>(user)->Add(0, text, size);
}
void OnJsonResult(int accepted, const char* text, uint32_t size, void* user)
{
    static_cast<Answers*>(user)->Add(uint32_t(accepted), text, size);
}
void OnTyped(uint32_t type, void* body, uint32_t size, void* user)
{
    static_cast<Answers*>(user)->Add(type, body, size);
}
// The delete callback has no user pointer, so its collector is reached through this global. A test
// must set it before it sends the deletion.
Answers* gDeleteAnswers = nullptr;
void OnDelete(uint32_t ack, void* body)
{
    // The callback gives no size either, so only the acknowledgement is kept and the body is
    // recorded as empty.
    gDeleteAnswers->Add(ack, body, 0);
}
// A null record marks the end of the list and is stored as code 0 with an empty body; a real
// record is stored as code 1 with its bytes.
void OnPictureRecord(RecordDetailRsp* record, void* user)
{
    static_cast<Answers*>(user)->Add(record == nullptr ? 0 : 1, record, record == nullptr ? 0 : sizeof *record);
}

class CommandTest : public SimulatedDeviceTest {
protected:
    void LogIn()
    {
        request = nettest::Request(recorder, "admin", "123456", sim->Port());
        handle = VNNetConnectionStartEx(&request);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    }
    // For commands that return before the device has seen them. It polls for up to 3 seconds and
    // then returns whatever has arrived, so the caller has to check the count itself.
    std::vector<devsim::SimMessage> WaitRequests(uint16_t type, std::size_t count)
    {
        for (int i = 0; i < 300; ++i) {
            auto seen = sim->Requests(type);
            if (seen.size() >= count) return seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return sim->Requests(type);
    }
    // Consecutive byte values that wrap past 255: Bytes(3, 254) is 254, 255, 0. Distinct values
    // reveal shifted or cut data.
    static std::vector<uint8_t> Bytes(std::size_t n, uint8_t first)
    {
        std::vector<uint8_t> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = uint8_t(first + i);
        return v;
    }

    VNNetConnectionParam request{};
    // Collectors of requests that may still be pending when a test ends early: members
    // outlive the connection, which TearDown stops (handing every pending request its
    // closing answer).
    Answers collectors[4];
};

TEST_F(CommandTest, WaitingRequestsJudgeTheAnswer)
{
    LogIn();
    // Control request: the answer is copied up to the buffer's size; a refusal gives 0.
    sim->Script(700, 1, 0, Bytes(10, 1));
    uint8_t body[6] = {9, 9, 9, 9, 9, 9};
    uint8_t answer[8] = {};
    VNNetReqControlParam control{700, 1, body, sizeof body, answer, sizeof answer, 1000};
    EXPECT_EQ(VNNetReqControl(handle, &control), 1);
    EXPECT_EQ(std::vector<uint8_t>(answer, answer + 8), Bytes(8, 1));
    ASSERT_EQ(sim->Requests(700).size(), 1u);
    EXPECT_EQ(sim->Requests(700)[0].body, std::vector<uint8_t>(body, body + 6));
    sim->Script(700, 2, 7, {});
    control.subType = 2;
    EXPECT_EQ(VNNetReqControl(handle, &control), 0);
    // An empty list means that no message comes back, unlike the script above, which answers with
    // status 7 and an empty body.
    sim->ScriptAnswers(700, 3, {});  // no answer at all
    control.subType = 3;
    // Nothing will end this wait early, so it runs for the full timeout.
    control.timeoutMs = 200;
    EXPECT_EQ(VNNetReqControl(handle, &control), 0);

    // PTZ: command 52's answer replaces the request from its second word on; 50 gives 2.
    sim->Script(101, 52, 0, Bytes(20, 0x40));
    PTZControlReq ptz{};
    // The filler shows which bytes the answer overwrites: bytes 0 to 3 keep the channel, 4 to 23
    // take the 20 answer bytes, and 24 to 43 must still be 0xAA.
    std::memset(&ptz, 0xAA, sizeof ptz);
    ptz.channel = 3;
    EXPECT_EQ(VNNetPTZControl(handle, 52, &ptz), 1);
    const auto* raw = reinterpret_cast<const uint8_t*>(&ptz);
    EXPECT_EQ(ptz.channel, 3u);
    EXPECT_EQ(std::vector<uint8_t>(raw + 4, raw + 24), Bytes(20, 0x40));
    EXPECT_EQ(std::vector<uint8_t>(raw + 24, raw + 44), std::vector<uint8_t>(20, 0xAA)) << "only the answer's bytes";
    const auto sentPtz = sim->Requests(101);
    ASSERT_EQ(sentPtz.size(), 1u);
    EXPECT_EQ(sentPtz[0].body.size(), 44u);
    sim->Script(101, 53, 0, Bytes(20, 0x40));
    PTZControlReq other{};
    EXPECT_EQ(VNNetPTZControl(handle, 53, &other), 1);
    EXPECT_EQ(other.flag, 0u) << "other commands leave the request alone";
    // Status 50 has a result of its own, 2, apart from 1 for success and 0 for other refusals such
    // as the 3 below. The request may be null here.
    sim->Script(101, 54, 50, {});
    EXPECT_EQ(VNNetPTZControl(handle, 54, nullptr), 2);
    sim->Script(101, 55, 3, {});
    EXPECT_EQ(VNNetPTZControl(handle, 55, &other), 0);

    // JSON: a query without a callback sends nothing; a write is judged by its AckFlag.
    const std::string text = R"({"msgType":"getMobileDevInfo"})";
    VNNetQueryParamJsonParam query{429, text.c_str(), uint32_t(text.size()), nullptr, nullptr};
    EXPECT_EQ(VNNetQueryParamJson(handle, &query), 0);
    EXPECT_TRUE(sim->Requests(429).empty());
    Answers got;
    query.callback = &OnJson;
    query.userData = &got;
    EXPECT_EQ(VNNetQueryParamJson(handle, &query), 1);
    // Checked without waiting: the callback has already run when the waiting query returns.
    ASSERT_EQ(got.Count(), 1u);
    EXPECT_EQ(std::string(got.bodies[0].begin(), got.bodies[0].end()),
              R"({"data":{"MobileDevEnable":"0"},"msgType":"getMobileDevInfo"})")
        << "the device's answer reaches the callback whole";
    VNNetSetParamJsonParam set{429, text.c_str(), uint32_t(text.size()), nullptr, nullptr, 1};
    EXPECT_EQ(VNNetSetParamJson(handle, &set), 1);
    sim->Script(429, 0, 4, {});
    EXPECT_EQ(VNNetSetParamJson(handle, &set), 0);
    // The script still answers with AckFlag 4, so the query fails too and its callback is not
    // called; the count stays at 1.
    EXPECT_EQ(VNNetQueryParamJson(handle, &query), 0);
    EXPECT_EQ(got.Count(), 1u);
}

TEST_F(CommandTest, CommandsWithoutAnswerAndTheNotLoggedInCase)
{
    Answers got;
    VNNetAsyncQueryParamJsonParam json{429, "{}", 2, &OnJson, &got, 1};
    EXPECT_EQ(VNNetForceIFrame(nullptr, 1, 0), 0);
    EXPECT_EQ(VNNetAsyncStartQueryParamJson(nullptr, &json), 0u);
    // A connection that cannot log in: everything fails and nothing stays registered.
    uint16_t closed = 0;
    ClosedPort(closed);
    VNNetConnectionParam p = nettest::Request(recorder, "admin", "123456", closed, false);
    void* dead = VNNetConnectionStartEx(&p);
    // Starting gives a handle although the login cannot succeed, so the calls below have to fail
    // by themselves on a connection that is not logged in.
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(VNNetForceIFrame(dead, 1, 0), 0);
    EXPECT_EQ(VNNetAsyncStartQueryParamJson(dead, &json), 0u);
    VNNetReqControlParam control{700, 1, nullptr, 0, nullptr, 0, 100};
    EXPECT_EQ(VNNetReqControl(dead, &control), 0);
    // Stopping hands each pending request a closing answer, so the count is checked only after it.
    // A query wrongly left registered would show up there.
    VNNetConnectionStop(&dead);
    EXPECT_EQ(got.Count(), 0u) << "no answer, not even the closing one, for a request never registered";

    LogIn();
    EXPECT_EQ(VNNetForceIFrame(handle, 5, 1), 1);
    // The command returns without waiting for the device, so its arrival has to be awaited. Its
    // 12-byte body starts with the channel as a 4-byte word, followed by the last argument in byte
    // 4.
    const auto frames = WaitRequests(87, 1);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].body.size(), 12u);
    uint32_t channel = 0;
    std::memcpy(&channel, frames[0].body.data(), 4);
    EXPECT_EQ(channel, 5u);
    EXPECT_EQ(frames[0].body[4], 1);

    // Subscribing and unsubscribing share one message type and differ in the subtype: 1 sends 196
    // and 0 sends 198, in the order of the calls.
    VNNetAlarmSubscribe(handle, 1);
    VNNetAlarmSubscribe(handle, 0);
    const auto subscribe = WaitRequests(896, 2);
    ASSERT_EQ(subscribe.size(), 2u);
    EXPECT_EQ(subscribe[0].head.subType, 196);
    EXPECT_EQ(subscribe[1].head.subType, 198);
}

TEST_F(CommandTest, JsonAnswersStayRegisteredUnlessSingle)
{
    LogIn();
    devsim::DevSimScript one;
    one.body = {'a'};
    devsim::DevSimScript two;
    two.body = {'b', 'b'};
    // Each 429 request from here on gets both answers, so the two queries below differ only in how
    // many they accept.
    sim->ScriptAnswers(429, 0, {one, two});

    Answers& many = collectors[0];
    VNNetAsyncQueryParamJsonParam query{429, "{}", 2, &OnJson, &many, 0};
    const uint32_t id = VNNetAsyncStartQueryParamJson(handle, &query);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(id, WaitRequests(429, 1).back().head.seq) << "the id is the Seq sent";
    ASSERT_TRUE(many.WaitCount(2)) << "a request that is not single-answer takes the second answer";
    EXPECT_EQ(many.bodies[1], std::vector<uint8_t>({'b', 'b'}));
    // A request that takes many answers stays registered after them, until it is stopped by its
    // id.
    VNNetAsyncStopQueryParamJson(handle, id);

    Answers& single = collectors[1];
    query.userData = &single;
    query.singleAnswer = 1;
    ASSERT_NE(VNNetAsyncStartQueryParamJson(handle, &query), 0u);
    ASSERT_TRUE(single.WaitCount(1));
    // An answer that must not come cannot be waited for. The pause gives the second one time to
    // arrive, and the query above has shown that the device does send it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(single.Count(), 1u) << "a single-answer request drops the second answer";

    // A write reports whether the device accepted.
    Answers& written = collectors[2];
    // Status 9 is a refusal, so the callback gets 0 for acceptance, yet the answer's body is still
    // handed over.
    sim->Script(429, 0, 9, {'n'});
    VNNetSetParamJsonParam set{429, "{}", 2, &OnJsonResult, &written, 1};
    ASSERT_NE(VNNetAsyncStartSetParamJson(handle, &set), 0u);
    ASSERT_TRUE(written.WaitCount(1));
    EXPECT_EQ(written.codes[0], 0u);
    EXPECT_EQ(written.bodies[0], std::vector<uint8_t>({'n'}));

    // A request stopped before its answer never hears of it.
    Answers& stopped = collectors[3];
    // Without a scripted answer the request is still pending when it is stopped. Stopping the
    // connection then gives pending requests their closing answer, and a count of 0 proves that
    // this one was really removed.
    sim->ScriptAnswers(429, 0, {});
    query.userData = &stopped;
    const uint32_t quiet = VNNetAsyncStartQueryParamJson(handle, &query);
    ASSERT_NE(quiet, 0u);
    VNNetAsyncStopQueryParamJson(handle, quiet);
    VNNetConnectionStop(&handle);
    EXPECT_EQ(stopped.Count(), 0u);
}

TEST_F(CommandTest, RemoteTestsAndDevicePictures)
{
    LogIn();
    // The parameter-test form: 211/723 with the framed record; the answer's parts joined.
    // Two elements of 12 and 20 bytes, each led by its own length word.
    sim->Script(211, 723, 0, devsim::CDevSim::RemoteTestBody({Bytes(8, 1), Bytes(16, 50)}, 4));
    uint8_t record[40] = {};
    const uint32_t recordSize = 40;
    // The record's first word holds its own length, 40. That length decides what is sent, not the
    // 999 given as the size below: the message body has 44 bytes, the record and 4 more.
    std::memcpy(record, &recordSize, 4);
    Answers& tests = collectors[0];
    VNNetRemoteTestParam test{723, record, 999, &tests, &OnTyped};
    const uint32_t id = VNNetRemoteTestEx(handle, &test);
    ASSERT_NE(id, 0u);
    const auto sent = WaitRequests(211, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].head.subType, 723);
    EXPECT_EQ(sent[0].head.size, 44u);
    EXPECT_EQ(sent[0].head.seq, id);
    ASSERT_TRUE(tests.WaitCount(1));
    EXPECT_EQ(tests.codes[0], 723u);
    ASSERT_EQ(tests.bodies[0].size(), 32u);
    // The parts are joined with their length words kept, low byte first: 4 + 8 = 12 bytes and 4 +
    // 16 = 20 bytes, 32 in all.
    std::vector<uint8_t> joined = {12, 0, 0, 0};
    const auto first = Bytes(8, 1);
    joined.insert(joined.end(), first.begin(), first.end());
    joined.insert(joined.end(), {20, 0, 0, 0});
    const auto second = Bytes(16, 50);
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(tests.bodies[0], joined);

    // Other tests: the request's own type and body; VNNetRemoteTest answers 1, not the id.
    uint8_t plain[6] = {1, 2, 3, 4, 5, 6};
    VNNetRemoteTestParam other{640, plain, sizeof plain, &tests, &OnTyped};
    // The plain form returns 1 for success, so its caller does not learn the id needed to stop the
    // request.
    EXPECT_EQ(VNNetRemoteTest(handle, &other), 1);
    const auto otherSent = WaitRequests(640, 1);
    ASSERT_EQ(otherSent.size(), 1u);
    EXPECT_EQ(otherSent[0].body, std::vector<uint8_t>(plain, plain + 6));
    VNNetRemoteTestStopEx(handle, &other, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sim->Requests(640).size(), 1u) << "a zero id does nothing at all";

    // Picture deletion answered with 3 hands 3 on; a query lists its records, then null.
    Answers& deleted = collectors[1];
    // Set before the request goes out, since the callback writes through this pointer as soon as
    // the answer arrives.
    gDeleteAnswers = &deleted;
    sim->Script(111, 105, 3, {});
    VNNetQueryOrDelPictureParam del{};
    del.subType = 105;
    del.deleteCallback = &OnDelete;
    ASSERT_NE(VNNetQueryOrDelPicture(handle, &del), 0u);
    ASSERT_TRUE(deleted.WaitCount(1));
    EXPECT_EQ(deleted.codes[0], 3u);
    const auto deleteSent = WaitRequests(111, 1);
    EXPECT_EQ(deleteSent[0].body.size(), 136u);

    // Two records of 28 bytes, each led by its own length, at offsets 0 and 28. The 7 in the last
    // byte of the first one shows that the record reaches the callback up to its end.
    std::vector<uint8_t> list(56, 0);
    const uint32_t recordBytes = 28;
    std::memcpy(list.data(), &recordBytes, 4);
    std::memcpy(list.data() + 28, &recordBytes, 4);
    list[27] = 7;
    sim->Script(111, 104, 0, list);
    Answers& pictures = collectors[2];
    VNNetQueryOrDelPictureParam query{};
    query.subType = 104;
    query.listCallback = &OnPictureRecord;
    query.userData = &pictures;
    ASSERT_NE(VNNetQueryOrDelPicture(handle, &query), 0u);
    // Three calls for two records: the third is the null that ends the list, hence the codes 1, 1,
    // 0.
    ASSERT_TRUE(pictures.WaitCount(3));
    EXPECT_EQ(pictures.codes, std::vector<uint32_t>({1, 1, 0}));
    EXPECT_EQ(pictures.bodies[0][27], 7);
}

}  // namespace
