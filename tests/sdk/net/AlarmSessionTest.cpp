// The alarm report stream and the alarm parameter channel against the simulated device:
// which frames are reports, the repeated request after a refusal, JSON both ways, and the
// channel closing after unanswered heartbeats or when the device drops it, and opening again.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "TransferSessionTestSupport.h"
#include "VNNet.h"

namespace {

using nettest::Eventually;
using nettest::StopAtEnd;

// Records reports, JSON answers and channel statuses (any thread).
class AlarmRecorder {
public:
    // Each report is flattened to "payload|type.version", so one string comparison checks the
    // payload and its head together: the payload "x" under a head with type 3 and version 1
    // becomes "x|3.1". The recorder itself comes back through the user pointer.
    static void OnReport(const char* data, int32_t size, const VNReportHeadOut* head, void* user)
    {
        auto* self = static_cast<AlarmRecorder*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_reports.push_back(std::string(data, std::size_t(size)) + "|" + std::to_string(head->type) + "." +
                                  std::to_string(head->version));
    }
    static void OnJson(const char* json, int32_t size, void* user)
    {
        auto* self = static_cast<AlarmRecorder*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_json.emplace_back(json, std::size_t(size));
    }
    static void OnStatus(void* status, void* user)
    {
        auto* self = static_cast<AlarmRecorder*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        // The status is a number carried in the pointer value, not an address, so it is converted
        // and never dereferenced. The tests below see 1 when the channel opens and 2 when it
        // closes.
        self->m_statuses.push_back(uint32_t(reinterpret_cast<uintptr_t>(status)));
    }
    // The getters return copies made under the lock, so a test can compare a list while a callback
    // is still appending to it.
    std::vector<std::string> Reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    std::vector<std::string> Json()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_json;
    }
    std::vector<uint32_t> Statuses()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }

private:
    // Guards all three vectors.
    std::mutex m_mutex;
    std::vector<std::string> m_reports;
    std::vector<std::string> m_json;
    std::vector<uint32_t> m_statuses;
};

// Gives the bytes without a terminator, so an empty string becomes an empty payload, which the
// report test relies on.
std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

using AlarmSessionTest = nettest::TransferSessionFixture;

TEST_F(AlarmSessionTest, OnlyKeyFramesLongerThanTheirHeadAreReports)
{
    AlarmRecorder recorder;
    VNNetAlarmRequestInfoParam p{&AlarmRecorder::OnReport, nullptr, &recorder};
    void* session = VNNetStartAlarmRequestInfo(m_connection, &p);
    ASSERT_NE(session, nullptr);
    // Declared after the recorder and so destroyed before it, which also holds when an assertion
    // leaves the test early.
    StopAtEnd stop(session, &VNNetStopAlarmRequestInfo);
    auto& stream = m_sim->ReportStream();
    // The pushes below each expect to reach one stream, so the stream has to be open first.
    ASSERT_TRUE(Eventually([&] { return stream.StreamCount() == 1; }));
    // The first two bytes return as type 3 and version 1 in the recorded text; the test does not
    // look at the 9s.
    const uint8_t head[8] = {3, 1, 9, 9, 9, 9, 9, 9};
    struct Frame {
        uint8_t type;
        std::string payload;
    };
    // "last" marks the end. With frames handled in order, its arrival means the three before it
    // were already judged, so a wrongly accepted 'P' frame would show up as the second entry, "not
    // a report|3.1".
    const Frame frames[] = {{'I', "x"}, {'P', "not a report"}, {'A', "nor this"}, {'I', ""}, {'I', "last"}};
    for (const Frame& f : frames) ASSERT_EQ(stream.PushFrame(f.type, Text(f.payload), head), 1);
    // At least two rather than exactly two, so that a surplus report ends the wait and is then
    // named by the comparison below.
    ASSERT_TRUE(Eventually([&] { return recorder.Reports().size() >= 2; }));
    VNNetStopAlarmRequestInfo(&session);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(recorder.Reports(), (std::vector<std::string>{"x|3.1", "last|3.1"}));
    // The request: 71 with 5 at byte 4 and the login identifier at 8.
    const auto request = m_sim->Requests(71).back().body;
    // Fatal, because the reads below index up to the last of these 12 bytes: the identifier takes
    // bytes 8 to 11.
    ASSERT_EQ(request.size(), 12u);
    EXPECT_EQ(request[4], 5);
    EXPECT_EQ(devsim::SimGet<uint32_t>(request, 8), devsim::DevSimConfig().loginId);
}

TEST_F(AlarmSessionTest, ARefusedReportRequestIsAskedAgainUntilTheStop)
{
    m_sim->ReportStream().SetRefusal(50);
    AlarmRecorder recorder;
    VNNetAlarmRequestInfoParam p{&AlarmRecorder::OnReport, nullptr, &recorder};
    void* session = VNNetStartAlarmRequestInfo(m_connection, &p);
    ASSERT_NE(session, nullptr);
    StopAtEnd stop(session, &VNNetStopAlarmRequestInfo);
    // Three openings mean the first request and at least two repeats, so a refusal does not end
    // the session.
    ASSERT_TRUE(Eventually([&] { return m_sim->ReportStream().OpeningCount() >= 3; }));
    // Once the device accepts, the next request opens the stream.
    m_sim->ReportStream().SetRefusal(0);
    ASSERT_TRUE(Eventually([&] { return m_sim->ReportStream().StreamCount() == 1; }));
    VNNetStopAlarmRequestInfo(&session);
    // Taken after the stop has returned. Waiting for the device to see the stream go leaves time
    // for a stray request to arrive, which the comparison with this count would then reveal.
    const int asked = m_sim->ReportStream().OpeningCount();
    EXPECT_TRUE(Eventually([&] { return m_sim->ReportStream().StreamCount() == 0; }));
    EXPECT_EQ(m_sim->ReportStream().OpeningCount(), asked) << "nothing asked after the stop";
    EXPECT_TRUE(recorder.Reports().empty());
}

TEST_F(AlarmSessionTest, TheParameterChannelCarriesJsonAndReopensAfterUnansweredHeartbeats)
{
    auto& device = m_sim->AlarmParams();
    // Refusing before the session starts keeps the channel shut, so the early request below is
    // certain to be sent while no channel is open.
    device.SetRefusal(50);
    AlarmRecorder recorder;
    VNNetAlarmParamInfoParam p{&AlarmRecorder::OnJson, &AlarmRecorder::OnStatus, &recorder};
    void* session = VNNetStartAlarmParamInfo(m_connection, &p);
    ASSERT_NE(session, nullptr);
    StopAtEnd stop(session, &VNNetStopAlarmParamInfo);
    ASSERT_TRUE(Eventually([&] { return device.OpeningCount() >= 1; }));
    // Before the channel is open a request is dropped.
    const std::string early = "{\"early\":true}";
    VNNetAlarmParamJson earlyJson{early.c_str(), int32_t(early.size())};
    VNNetSendAlarmParamJson(session, &earlyJson);
    device.SetRefusal(0);
    // The exact list matters: the refused openings must have reported nothing, neither a 1 nor a
    // 2.
    ASSERT_TRUE(Eventually([&] { return recorder.Statuses() == std::vector<uint32_t>{1}; }));

    const std::string request = "{\"cmd\":\"faceList\",\"page\":1}";
    VNNetAlarmParamJson json{request.c_str(), int32_t(request.size())};
    VNNetSendAlarmParamJson(session, &json);
    ASSERT_TRUE(Eventually([&] { return recorder.Json().size() == 1; }));
    // Exactly one text received also proves that the early request was dropped and not kept for
    // later.
    EXPECT_EQ(device.Received(), std::vector<std::string>{request});
    EXPECT_EQ(recorder.Json(), std::vector<std::string>{request}) << "the device's answer";
    // JSON the device sends unasked arrives through the same callback as an answer.
    ASSERT_EQ(device.PushJson("{\"event\":\"face\"}"), 1);
    ASSERT_TRUE(Eventually([&] { return recorder.Json().size() == 2; }));
    EXPECT_EQ(recorder.Json().back(), "{\"event\":\"face\"}");
    // A large request and its answer go whole both ways.
    const std::string large = "{\"blob\":\"" + std::string(200000, 'z') + "\"}";
    VNNetAlarmParamJson big{large.c_str(), int32_t(large.size())};
    VNNetSendAlarmParamJson(session, &big);
    ASSERT_TRUE(Eventually([&] { return recorder.Json().size() == 3; }));
    EXPECT_EQ(recorder.Json().back(), large);

    // A device that stops answering: the fourth unanswered heartbeat closes the channel.
    // The device also refuses new openings until it answers again, so that the channel
    // reopens once.
    const int heartbeats = device.HeartbeatCount();
    device.SetRefusal(50);
    device.SetSilent(true);
    ASSERT_TRUE(Eventually([&] { return recorder.Statuses().size() == 2; }));
    EXPECT_EQ(recorder.Statuses().back(), 2u);
    EXPECT_TRUE(Eventually([&] { return device.HeartbeatCount() - heartbeats >= 4; }));
    // Answers come back before openings are accepted. In the other order a reopened channel could
    // meet a silent device and close again, adding statuses to the expected 1, 2, 1.
    device.SetSilent(false);
    device.SetRefusal(0);
    ASSERT_TRUE(Eventually([&] { return recorder.Statuses().size() == 3; }));
    EXPECT_EQ(recorder.Statuses(), (std::vector<uint32_t>{1, 2, 1}));
    VNNetStopAlarmParamInfo(&session);
    EXPECT_EQ(session, nullptr);
    // Read straight after the stop without waiting, so the closing status 2 has to be delivered
    // before the stop returns.
    EXPECT_EQ(recorder.Statuses(), (std::vector<uint32_t>{1, 2, 1, 2}));
}

TEST_F(AlarmSessionTest, AParameterChannelTheDeviceClosesIsReportedAndOpenedAgain)
{
    auto& device = m_sim->AlarmParams();
    AlarmRecorder recorder;
    VNNetAlarmParamInfoParam p{&AlarmRecorder::OnJson, &AlarmRecorder::OnStatus, &recorder};
    void* session = VNNetStartAlarmParamInfo(m_connection, &p);
    ASSERT_NE(session, nullptr);
    StopAtEnd stop(session, &VNNetStopAlarmParamInfo);
    ASSERT_TRUE(Eventually([&] { return recorder.Statuses() == std::vector<uint32_t>{1}; }));
    ASSERT_TRUE(Eventually([&] { return device.ChannelCount() == 1; }));
    // Each round adds a 2 for the close and a 1 for the reopening to the first 1, so 3, 5 and 7
    // statuses are expected.
    for (int round = 1; round <= 3; ++round) {
        ASSERT_EQ(device.CloseChannels(), 1) << "round " << round;
        ASSERT_TRUE(Eventually([&] { return recorder.Statuses().size() == std::size_t(1 + 2 * round); }))
            << "round " << round;
        // The device's own count is awaited as well as the client's status, because the next round
        // expects CloseChannels to find exactly one channel.
        ASSERT_TRUE(Eventually([&] { return device.ChannelCount() == 1; })) << "round " << round;
    }
    EXPECT_EQ(recorder.Statuses(), (std::vector<uint32_t>{1, 2, 1, 2, 1, 2, 1}));
    // The first opening and one for each of the three rounds: every reopening succeeded at its
    // first attempt.
    EXPECT_EQ(device.OpeningCount(), 4);
    // The reopened channel carries JSON as the first did.
    const std::string request = "{\"cmd\":\"faceList\"}";
    VNNetAlarmParamJson json{request.c_str(), int32_t(request.size())};
    VNNetSendAlarmParamJson(session, &json);
    ASSERT_TRUE(Eventually([&] { return recorder.Json().size() == 1; }));
    EXPECT_EQ(recorder.Json().back(), request);
}

}  // namespace
