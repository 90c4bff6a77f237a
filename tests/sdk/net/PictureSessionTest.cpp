// The timing, asynchronous capture and device picture sessions against the simulated
// device: answers and refusals, the capture file, the picture frames with their kinds and
// the statuses that end a picture session.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "SimPacket.h"
#include "TransferSessionTestSupport.h"
#include "VNNet.h"

namespace {

using nettest::Eventually;
using nettest::StopAtEnd;

// Collects callbacks of one session: bodies (null ones as "null"), frames and statuses.
class Collector {
public:
    // Serves as a plain function pointer; user is the Collector the test put in the parameters.
    // The body is read as text up to its terminating zero, and a null body is recorded as "null"
    // because building a string from a null pointer is undefined.
    static void OnTiming(void* answer, void* user)
    {
        auto* self = static_cast<Collector*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->events.push_back(answer == nullptr ? "null" : std::string(static_cast<const char*>(answer)));
        self->m_changed.notify_all();
    }
    static void OnPicture(VNNetPictureFrameInfo* info, void* user)
    {
        auto* self = static_cast<Collector*>(user);
        const auto* bytes = static_cast<const uint8_t*>(info->picture);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->events.push_back("frame kind " + std::to_string(info->kind) + " time " + std::to_string(info->timeStamp));
        // Copies length bytes, so the later comparison doesn't depend on the callback's buffer.
        self->pictures.emplace_back(bytes, bytes + info->length);
        self->m_changed.notify_all();
    }
    // The status is a number carried in the pointer's value, so it is converted and never
    // dereferenced: 300 is recorded as "300".
    static void OnStatus(void* status, void* user)
    {
        auto* self = static_cast<Collector*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->events.push_back(std::to_string(reinterpret_cast<uintptr_t>(status)));
        self->m_changed.notify_all();
    }
    // Searches everything recorded so far under the lock, so an event that came before the call is
    // found at once. Returns false after 10 seconds without a match.
    bool WaitFor(const std::string& event)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }
    // Returns a copy made under the lock, since callbacks may still be adding events.
    std::vector<std::string> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return events;
    }

    std::vector<std::string> events;
    // Has no locked reader: the frame test reads it directly, after it has stopped the session.
    std::vector<std::vector<uint8_t>> pictures;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

using PictureSessionTest = nettest::TransferSessionFixture;

TEST_F(PictureSessionTest, TimingDeliversTheAnswerOnceOrANullBodyWhenRefused)
{
    struct Case {
        uint16_t refusal;
        const char* expected;
    };
    const Case cases[] = {{0, "timed"}, {50, "null"}};
    for (const Case& c : cases) {
        m_sim->Timing().SetRefusal(c.refusal);
        // The first field is the block's own length in bytes: three int32_t values make 12.
        int32_t block[3] = {12, 7, 9};
        Collector collector;
        VNNetTimingParam p{&Collector::OnTiming, &collector, block};
        void* session = VNNetStartTiming(m_connection, &p);
        ASSERT_NE(session, nullptr);
        // Declared after the collector and so destroyed before it, also when an assertion leaves
        // the test early.
        StopAtEnd stop_session(session, &VNNetStopTiming);
        ASSERT_TRUE(collector.WaitFor(c.expected));
        VNNetStopTiming(&session);
        EXPECT_EQ(collector.Events(), std::vector<std::string>{c.expected}) << c.refusal;
        // The simulator is shared by the cases, so the newest request is the one this case caused.
        const auto sent = m_sim->Requests(721).back().body;
        EXPECT_EQ(sent, std::vector<uint8_t>(reinterpret_cast<uint8_t*>(block), reinterpret_cast<uint8_t*>(block + 3)));
    }
    // A block shorter than its own length field cannot be sent.
    int32_t broken = 2;
    Collector collector;
    VNNetTimingParam p{&Collector::OnTiming, &collector, &broken};
    // The field says 2 but takes 4 bytes itself, so the start must return null.
    EXPECT_EQ(VNNetStartTiming(m_connection, &p), nullptr);
}

TEST_F(PictureSessionTest, ACaptureWritesTheAnnouncedBytesOrNoFile)
{
    struct Case {
        std::size_t bytes;
        int64_t announced;  // -1: the picture's size
        bool file;
    };
    // Nothing, more than 16 MiB, and more than the device then sends: no file.
    const Case cases[] = {{50000, -1, true}, {0, 0, false}, {100, 16777217, false}, {100, 200, false}};
    // Gives each case its own file name, so the file written by the first can't be mistaken for a
    // later one's.
    int n = 0;
    for (const Case& c : cases) {
        std::vector<uint8_t> picture(c.bytes);
        // Neighbouring bytes differ, so shifted data would fail the comparison. Values wrap at
        // 256: index 9 gives 284, stored as 28.
        for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 31 + 5);
        m_sim->Capture().SetPicture(picture, c.announced);
        VNNetDevCaptureParam p{};
        p.channel = 2;
        p.option = 8;
        const std::string path = scratch.file("capture" + std::to_string(n++) + ".jpg");
        // The structure starts zeroed and its last byte is left alone, so even a path that is cut
        // short stays terminated.
        std::strncpy(p.path, path.c_str(), sizeof p.path - 1);
        // Requests of earlier cases still count, so the wait below looks for growth; otherwise an
        // old request could satisfy it before this capture has begun.
        const int before = int(m_sim->Requests(306).size());
        void* session = VNNetAsyncCapture(m_connection, &p);
        ASSERT_NE(session, nullptr);
        StopAtEnd stop_session(session, &VNNetStopCapture);
        // The capture's own link ends when the session has done its work.
        ASSERT_TRUE(Eventually([&] { return int(m_sim->Requests(306).size()) > before && m_sim->LinkCount() == 1; }));
        VNNetStopCapture(&session);
        EXPECT_EQ(nettest::FileExists(path), c.file) << c.bytes;
        if (c.file) EXPECT_EQ(nettest::ReadFile(path), picture);
        // Holds for every case: neither a finished nor an abandoned capture may leave this file
        // behind.
        EXPECT_FALSE(nettest::FileExists(path + ".part"));
        const auto request = m_sim->Requests(306).back().body;
        // Checked first because the reads below reach the end of the body: the 64-bit option at
        // offset 12 fills bytes 12 to 19.
        ASSERT_EQ(request.size(), 20u);
        EXPECT_EQ(devsim::SimGet<uint32_t>(request, 0), 20u);
        EXPECT_EQ(devsim::SimGet<uint32_t>(request, 8), 2u);
        EXPECT_EQ(devsim::SimGet<uint64_t>(request, 12), 8u);
    }
}

TEST_F(PictureSessionTest, PictureFramesComeWithTheirKindsThenTheEndStatuses)
{
    const std::vector<uint8_t> jpeg(3000, 0x55);
    const std::vector<uint8_t> h264(500, 0x66);
    // The first frame's 5 is expected back as kind 5, while the second, built with 2, is expected
    // as kind 1.
    m_sim->Pictures().SetPictures({devsim::SimFrame('I', 5, 1, 1000, jpeg), devsim::SimFrame('I', 2, 2, 2000, h264)},
                                  devsim::CSimPictureHandler::kEndAllSent);
    Collector collector;
    // The block claims 100 bytes; only 64 are read and sent.
    uint8_t block[64] = {};
    const uint32_t claimed = 100;
    std::memcpy(block, &claimed, 4);
    // Marks the last byte that may be sent, to show that the block arrives in full.
    block[63] = 0x77;
    VNNetGetPictureParam p{block, &Collector::OnPicture, &Collector::OnStatus, &collector};
    void* session = VNNetStartGetPicture(m_connection, &p);
    ASSERT_NE(session, nullptr);
    StopAtEnd stop_session(session, &VNNetStopGetPicture);
    // 300 is the last event expected, so the frames and 309 have been recorded by then.
    ASSERT_TRUE(collector.WaitFor("300"));
    VNNetStopGetPicture(&session);
    EXPECT_EQ(collector.Events(),
              (std::vector<std::string>{"frame kind 5 time 1000", "frame kind 1 time 2000", "309", "300"}));
    EXPECT_EQ(collector.pictures, (std::vector<std::vector<uint8_t>>{jpeg, h264}));
    const auto request = m_sim->Requests(277).back();
    ASSERT_EQ(request.head.size, 64u);
    ASSERT_EQ(request.body.size(), 64u);
    EXPECT_EQ(request.body[63], 0x77);
    // The caller left these bytes zero, so the login id found here was filled in on the way to the
    // device.
    EXPECT_EQ(devsim::SimGet<uint32_t>(request.body, 32), devsim::DevSimConfig().loginId);
}

TEST_F(PictureSessionTest, APictureSessionEndsWithItsStatusesOnNoDataRefusalAndStop)
{
    struct Case {
        uint16_t refusal;
        uint8_t end;
        std::vector<std::string> statuses;
    };
    // A refusal is reported on the first two attempts; the third ends quietly.
    const Case cases[] = {{0, devsim::CSimPictureHandler::kEndNoData, {"301", "300"}},
                          {68, 0, {"308", "308", "300"}},
                          {409, 0, {"323", "323", "300"}}};
    for (const Case& c : cases) {
        m_sim->Pictures().SetRefusal(c.refusal);
        m_sim->Pictures().SetPictures({}, c.end);
        Collector collector;
        // Without a block or a picture callback the session must still start and report its
        // statuses.
        VNNetGetPictureParam p{nullptr, nullptr, &Collector::OnStatus, &collector};
        void* session = VNNetStartGetPicture(m_connection, &p);
        ASSERT_NE(session, nullptr);
        StopAtEnd stop_session(session, &VNNetStopGetPicture);
        ASSERT_TRUE(collector.WaitFor("300"));
        VNNetStopGetPicture(&session);
        EXPECT_EQ(collector.Events(), c.statuses) << c.refusal;
    }
    // A session stopped while the device is silent still ends with 300.
    m_sim->Pictures().SetRefusal(0);
    m_sim->SetSilent(true);
    Collector collector;
    VNNetGetPictureParam p{nullptr, nullptr, &Collector::OnStatus, &collector};
    void* session = VNNetStartGetPicture(m_connection, &p);
    ASSERT_NE(session, nullptr);
    StopAtEnd stop_session(session, &VNNetStopGetPicture);
    // Nothing waits for 300 here: it must already be recorded when the stop returns, because the
    // events are read straight afterwards.
    VNNetStopGetPicture(&session);
    EXPECT_EQ(collector.Events(), std::vector<std::string>{"300"});
    m_sim->SetSilent(false);
}

}  // namespace
