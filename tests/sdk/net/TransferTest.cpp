// One-shot transfers on a temporary socket of their own (capture, device log, parameter
// import, backup export) and the one-shot connections that deliver one block instead of a
// login.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "TransferSessionTestSupport.h"
#include "VNNet.h"

namespace {

using nettest::ReadFile;
using nettest::SimulatedDeviceTest;

// Runs the SDK's transfer calls against a simulated device and checks both ends: the return value,
// file or callback data on the caller's side, and the recorded request bytes on the device's side.
// A typical test logs in through the fixture, scripts the answer for one message type, makes the
// call, then reads the requests of that type. The script has to be in place before the call,
// because the answer is consumed while the call runs. Callback data lands in a Received handed
// over as the user pointer; one-shot connections report through a Recorder instead.
constexpr uint32_t kLoginId = 0x00C0FFEE;  // the simulator's default login identifier

// Filled by OnData under the mutex. The tests read the fields right after the SDK call returns, so
// they depend on the callback having run by then.
struct Received {
    std::mutex mutex;
    int calls = 0;
    bool nullData = false;
    std::vector<uint8_t> data;
};

// Counts calls cumulatively but replaces the data, so after several calls only the last block is
// left to compare.
void OnData(void* data, uint32_t size, void* user)
{
    auto* self = static_cast<Received*>(user);
    std::lock_guard<std::mutex> lock(self->mutex);
    ++self->calls;
    self->nullData = data == nullptr;
    const auto* p = static_cast<const uint8_t*>(data);
    // For a null pointer both ends of the range are null, which empties the vector and ignores the
    // size.
    self->data.assign(p, p == nullptr ? p : p + size);
}

// Copies in host byte order, so on a little-endian host 100 becomes 64 00 00 00, the order the
// device messages use.
std::vector<uint8_t> U32(uint32_t v)
{
    std::vector<uint8_t> out(4);
    std::memcpy(out.data(), &v, 4);
    return out;
}

// There is no bounds check: at + 4 must not exceed the size, which is why the tests assert the
// body size before reading words from it.
uint32_t ReadU32(const std::vector<uint8_t>& v, std::size_t at)
{
    uint32_t out = 0;
    std::memcpy(&out, v.data() + at, 4);
    return out;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

class TransferTest : public SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        // The process id keeps test binaries that run at the same time out of each other's folder.
        folder = std::string(VN_TEST_BINARY_DIR) + "/transfer-test-" + std::to_string(getpid());
        std::string command = "mkdir -p '" + folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void TearDown() override
    {
        SimulatedDeviceTest::TearDown();
        std::string command = "rm -rf '" + folder + "'";
        std::system(command.c_str());
    }
    // Blocks until the recorder has seen the login message, so the transfer calls that follow find
    // a login identifier to send.
    void LogIn()
    {
        request = nettest::Request(recorder, "admin", "123456", sim->Port());
        handle = VNNetConnectionStartEx(&request);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    }
    VNNetDevCaptureParam Capture(const std::string& path, uint32_t channel = 2)
    {
        VNNetDevCaptureParam p{};
        p.channel = channel;
        // The struct starts zeroed and at most size - 1 characters are copied, so the path stays
        // terminated; a longer one would be cut.
        std::strncpy(p.path, path.c_str(), sizeof p.path - 1);
        p.option = 8;
        return p;
    }
    // Builds a 20-byte answer body whose first word is the announced picture size, with the
    // picture itself as raw bytes behind the message. Size and tail are independent, so a case can
    // announce 1000 bytes and deliver 400.
    static devsim::DevSimScript CaptureAnswer(uint32_t size, std::vector<uint8_t> tail = {})
    {
        devsim::DevSimScript answer;
        answer.body = U32(size);
        answer.body.resize(20, 0);
        answer.rawTail = std::move(tail);
        return answer;
    }

    std::string folder;
    VNNetConnectionParam request{};
};

TEST_F(TransferTest, CaptureWritesExactlyThePictureAndNeverAPartialOne)
{
    VNNetDevCaptureParam none = Capture(folder + "/none.jpg");
    EXPECT_EQ(VNNetCapture(nullptr, &none), 0);
    LogIn();
    EXPECT_EQ(VNNetCapture(handle, nullptr), 0);

    std::vector<uint8_t> picture(50000);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7 + 3);
    const std::string path = folder + "/shot.jpg";
    {
        // 80000 old bytes against a 50000-byte picture: overwriting without truncating would leave
        // 30000 'o' bytes at the end.
        std::ofstream old(path, std::ios::binary);
        old << std::string(80000, 'o');
    }
    sim->ScriptAnswers(306, 0, {CaptureAnswer(uint32_t(picture.size()), picture)});
    VNNetDevCaptureParam capture = Capture(path);
    EXPECT_EQ(VNNetCapture(handle, &capture), 1);
    EXPECT_EQ(ReadFile(path), picture) << "an older, longer file is replaced whole";
    const auto sent = sim->Requests(306);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].body.size(), 20u);
    // The request holds its own length, the login identifier, the channel and the option as
    // consecutive words; 2 and 8 come from the Capture helper.
    EXPECT_EQ(ReadU32(sent[0].body, 0), 20u);
    EXPECT_EQ(ReadU32(sent[0].body, 4), kLoginId);
    EXPECT_EQ(ReadU32(sent[0].body, 8), 2u);
    EXPECT_EQ(ReadU32(sent[0].body, 12), 8u);

    // Answers that give no picture: each returns 0 and leaves the earlier picture alone.
    struct Case {
        const char* name;
        devsim::DevSimScript answer;
    };
    // Size and picture are valid here, so only the nonzero ack can be the reason for the failure.
    // The next case isolates the sequence number in the same way.
    devsim::DevSimScript refused = CaptureAnswer(100, std::vector<uint8_t>(100, 1));
    refused.ack = 5;
    devsim::DevSimScript otherSeq = CaptureAnswer(100, std::vector<uint8_t>(100, 1));
    otherSeq.seqDelta = 1;
    devsim::DevSimScript shortAnswer;
    shortAnswer.body = {1, 0};
    const Case cases[] = {
        {"picture size 0", CaptureAnswer(0)},
        // The whole picture follows, yet it is never read: the size alone refuses it.
        {"20 MiB announced", CaptureAnswer(20u * 1024 * 1024, std::vector<uint8_t>(20u * 1024 * 1024, 5))},
        {"refused", refused},
        {"another Seq", otherSeq},
        {"answer shorter than the size word", shortAnswer},
        {"the picture stops short", CaptureAnswer(1000, std::vector<uint8_t>(400, 2))},
    };
    // Each answer is tried twice: on a fresh path, to see that neither the file nor its ".part"
    // sibling appears, and on the existing one, to see that its content survives.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->ScriptAnswers(306, 0, {c.answer});
        const std::string fresh = folder + "/fresh.jpg";
        VNNetDevCaptureParam p = Capture(fresh);
        EXPECT_EQ(VNNetCapture(handle, &p), 0);
        EXPECT_FALSE(Exists(fresh));
        EXPECT_FALSE(Exists(fresh + ".part"));
        EXPECT_EQ(VNNetCapture(handle, &capture), 0);
        EXPECT_EQ(ReadFile(path), picture) << "a failed capture keeps the earlier picture";
    }

    // A write that fails half-way (the file size limit of the process) leaves neither a
    // partial picture nor a temporary file, and the earlier picture stays whole.
    sim->ScriptAnswers(306, 0, {CaptureAnswer(uint32_t(picture.size()), std::vector<uint8_t>(picture.size(), 9))});
    {
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write
        // beyond the limit fails with an error the SDK can handle.
        auto* previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // 20000 lies below the 50000-byte picture, so the write breaks off midway. Only the soft
        // limit drops; the untouched hard limit allows it to be raised again.
        small.rlim_cur = 20000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const int result = VNNetCapture(handle, &capture);
        // Restored before any expectation is checked, since the limit holds for every file the
        // process writes, including the test's own output.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(ReadFile(path), picture);
    EXPECT_FALSE(Exists(path + ".part"));

    // A file that cannot be created.
    sim->ScriptAnswers(306, 0, {CaptureAnswer(10, std::vector<uint8_t>(10, 3))});
    // The "missing" folder is never created, so opening a file in it fails although the device's
    // answer is good.
    VNNetDevCaptureParam nowhere = Capture(folder + "/missing/shot.jpg");
    EXPECT_EQ(VNNetCapture(handle, &nowhere), 0);
}

TEST_F(TransferTest, LogQueryAndBackupExportHandTheAnswerOn)
{
    const uint8_t criteria[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    Received got;
    VNNetQueryLogParam log{criteria, &got, &OnData};
    EXPECT_EQ(VNNetQueryLog(nullptr, &log), 0);
    LogIn();

    sim->Script(328, 0, 0, {});
    EXPECT_EQ(VNNetQueryLog(handle, &log), 1);
    EXPECT_EQ(got.calls, 1);
    EXPECT_TRUE(got.nullData) << "an empty answer hands on a null body";
    const auto sent = sim->Requests(328);
    ASSERT_EQ(sent.size(), 1u);
    // 32 bytes are the login identifier, a zero word and the 24 criteria bytes, which must arrive
    // unchanged.
    ASSERT_EQ(sent[0].body.size(), 32u);
    EXPECT_EQ(ReadU32(sent[0].body, 0), kLoginId);
    EXPECT_EQ(ReadU32(sent[0].body, 4), 0u);
    EXPECT_EQ(std::memcmp(sent[0].body.data() + 8, criteria, 24), 0);

    std::vector<uint8_t> big(300000);
    // A period of 251 does not divide any power of two, so a lost or repeated block of such a size
    // would shift the pattern and show up.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i % 251);
    sim->Script(328, 0, 0, big);
    EXPECT_EQ(VNNetQueryLog(handle, &log), 1);
    EXPECT_EQ(got.data, big);
    // A nonzero ack fails the query even with a full body, and the callback stays silent: the
    // count checked below is still 2.
    sim->Script(328, 0, 3, big);
    EXPECT_EQ(VNNetQueryLog(handle, &log), 0);
    VNNetQueryLogParam silent{criteria, &got, nullptr};
    sim->Script(328, 0, 0, big);
    EXPECT_EQ(VNNetQueryLog(handle, &silent), 0);
    EXPECT_EQ(got.calls, 2);

    Received backup;
    VNNetExportBackupParam exportParam{&backup, &OnData};
    sim->Script(415, 0, 0, {4, 5, 6});
    EXPECT_EQ(VNNetExportBackupNew(handle, &exportParam), 1);
    EXPECT_EQ(backup.data, std::vector<uint8_t>({4, 5, 6}));
    const auto exportSent = sim->Requests(415);
    ASSERT_EQ(exportSent.size(), 1u);
    // The identifier 0x00C0FFEE in little-endian order, followed by a zero word.
    EXPECT_EQ(exportSent[0].body, (std::vector<uint8_t>{0xEE, 0xFF, 0xC0, 0, 0, 0, 0, 0}));
    // Ack 50 has a result of its own, 2, while another nonzero ack such as 7 gives 0. Neither
    // reaches the callback, so its count stays at 1.
    sim->Script(415, 0, 50, {});
    EXPECT_EQ(VNNetExportBackupNew(handle, &exportParam), 2);
    sim->Script(415, 0, 7, {});
    EXPECT_EQ(VNNetExportBackupNew(handle, &exportParam), 0);
    EXPECT_EQ(backup.calls, 1);
    EXPECT_EQ(VNNetRemoteParamImport(handle, nullptr), 0);
    EXPECT_EQ(VNNetExportBackup(handle, nullptr), 0);
}

TEST_F(TransferTest, ImportSendsTheBlockUnderTheFirstHead)
{
    // A 40-byte head with the data length at offset 4, then 1000 data bytes. The first word is
    // left zero for the SDK to fill.
    std::vector<uint8_t> block(40 + 1000);
    for (std::size_t i = 40; i < block.size(); ++i) block[i] = uint8_t(i);
    const uint32_t data = 1000;
    std::memcpy(block.data() + 4, &data, 4);
    auto* param = reinterpret_cast<VNNetParamImportParam*>(block.data());
    EXPECT_EQ(VNNetRemoteParamImportNew(nullptr, param), 0);
    LogIn();

    sim->Script(414, 0, 0, {});
    EXPECT_EQ(VNNetRemoteParamImportNew(handle, param), 1);
    const auto sent = sim->Requests(414);
    // An accepted import takes two messages: a short one with the login identifier, then the whole
    // block under the same sequence number.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body.size(), 8u);
    EXPECT_EQ(ReadU32(sent[0].body, 0), kLoginId);
    EXPECT_EQ(sent[1].head.size, 1040u);
    EXPECT_EQ(sent[1].head.seq, sent[0].head.seq);
    ASSERT_EQ(sent[1].body.size(), 1040u);
    // The first word is compared apart from the rest because the SDK writes the total, 40 + 1000 =
    // 1040, into it.
    EXPECT_EQ(ReadU32(sent[1].body, 0), 1040u);
    EXPECT_EQ(std::vector<uint8_t>(sent[1].body.begin() + 4, sent[1].body.end()),
              std::vector<uint8_t>(block.begin() + 4, block.end()));

    // The first step refused: 50 gives 2, anything else 0, and nothing more is sent.
    for (const uint16_t ack : {uint16_t(50), uint16_t(9)}) {
        sim->Script(414, 0, ack, {});
        const std::size_t before = sim->Requests(414).size();
        EXPECT_EQ(VNNetRemoteParamImportNew(handle, param), ack == 50 ? 2 : 0);
        // Gives a wrongly sent second message time to arrive before the requests are counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(sim->Requests(414).size(), before + 1);
    }
    // A data length whose sum with the head does not fit the message size.
    VNNetParamImportParam huge{};
    // In 32 bits 0xFFFFFFF0 + 40 wraps to 24, which would pass as a tiny message. The call must
    // fail before it sends even the first step.
    huge.dataLength = 0xFFFFFFF0u;
    const std::size_t before = sim->Requests(414).size();
    EXPECT_EQ(VNNetRemoteParamImportNew(handle, &huge), 0);
    EXPECT_EQ(sim->Requests(414).size(), before);
}

TEST_F(TransferTest, NothingWithoutALogin)
{
    uint16_t closed = 0;
    ClosedPort(closed);
    VNNetConnectionParam p = nettest::Request(recorder, "admin", "123456", closed, false);
    handle = VNNetConnectionStartEx(&p);
    // A handle is returned even though the port is closed; it is the transfer calls on it that
    // fail, without a callback or a file.
    ASSERT_NE(handle, nullptr);
    VNNetDevCaptureParam capture = Capture(folder + "/x.jpg");
    EXPECT_EQ(VNNetCapture(handle, &capture), 0);
    const uint8_t criteria[24] = {};
    Received got;
    VNNetQueryLogParam log{criteria, &got, &OnData};
    EXPECT_EQ(VNNetQueryLog(handle, &log), 0);
    VNNetExportBackupParam exportParam{&got, &OnData};
    EXPECT_EQ(VNNetExportBackupNew(handle, &exportParam), 0);
    EXPECT_EQ(got.calls, 0);
    EXPECT_FALSE(Exists(folder + "/x.jpg"));
}

TEST_F(TransferTest, OneShotConnectionsReportTheDeviceAnswer)
{
    EXPECT_EQ(VNNetStartSendPushParam(nullptr), nullptr);
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    struct Case {
        bool push;
        uint16_t ack;
        uint32_t expected;
    };
    const Case cases[] = {
        {true, 0, VNNET_STATUS_PUSH_PARAM_OK},
        {true, 6, VNNET_STATUS_PUSH_PARAM_FAIL},
        {false, 0, VNNET_STATUS_SAVE_PASSWORD_OK},
        {false, 6, VNNET_STATUS_SAVE_PASSWORD_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.expected));
        const uint16_t type = c.push ? 335 : 416;
        sim->Script(type, 0, c.ack, {});
        nettest::Recorder seen;
        VNNetOneShotConnectionParam p{"127.0.0.1", sim->Port(), 0, nullptr, &seen, &nettest::Recorder::OnStatus,
                                      data, sizeof data};
        void* oneShot = c.push ? VNNetStartSendPushParam(&p) : VNNetStartSavePasword(&p);
        ASSERT_NE(oneShot, nullptr);
        EXPECT_TRUE(seen.WaitFor(c.expected));
        if (c.push) {
            VNNetStopSendPushParam(&oneShot);
        } else {
            VNNetStopSavePasword(&oneShot);
        }
        EXPECT_EQ(oneShot, nullptr);
        const auto sent = sim->Requests(type);
        // Requests of one type accumulate over the cases, so the newest is the last.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().body, std::vector<uint8_t>(data, data + 5));
        EXPECT_EQ(seen.Count(VNNetMsgLoginSuccess), 0u) << "no login at all";
    }

    // Without data: a handle whose connection never runs.
    nettest::Recorder quiet;
    VNNetOneShotConnectionParam empty{"127.0.0.1", sim->Port(), 0, nullptr, &quiet, &nettest::Recorder::OnStatus,
                                      data, 0};
    void* idle = VNNetStartSendPushParam(&empty);
    ASSERT_NE(idle, nullptr);
    // An event that must not happen cannot be waited for, so the test allows 200 ms for one to
    // show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(quiet.EventCount(), 0u);
    VNNetStopSendPushParam(&idle);
    EXPECT_EQ(idle, nullptr);
}

}  // namespace
