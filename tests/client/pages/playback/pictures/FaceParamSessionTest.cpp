// The face parameter session against the simulated device: it opens the device's parameter
// channel once per device, carries picture requests there and hands the device's answers
// back unchanged, and says nothing after its stop.

#include <gtest/gtest.h>

#include "SimAlarmParamHandler.h"
#include "WrapperTestSupport.h"

namespace {

using namespace wraptest;

// Records what the session's callbacks hear (any thread).
struct FaceListener {
    // The session calls back through plain function pointers, so this is a static function and the
    // listener's address travels in the user pointer. The text is copied by its size, so it needs
    // no closing NUL and stays valid after the call returns.
    static void OnData(const char* data, int size, void* user)
    {
        auto* self = static_cast<FaceListener*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->answers.emplace_back(data, std::size_t(size));
    }
    static void OnStatus(const char* json, void* user)
    {
        auto* self = static_cast<FaceListener*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->statuses.push_back(Parse(json)["status"].asString());
    }
    std::size_t answerCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return answers.size();
    }
    // Returns a copy made under the lock, so the polling test never walks the vector while a
    // callback appends to it.
    std::vector<std::string> statusList()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return statuses;
    }

    std::mutex mutex;
    std::vector<std::string> answers;
    std::vector<std::string> statuses;
};

std::string pageRequest(int first, int end)
{
    // TypeBits is 2^32 - 1, all 32 bits set. With first = 60 and end = 90 the text ends in
    // "PicStartIndex":60,"PicEndIndex":90.
    return "{\"msgType\":\"PIC_getPicture\",\"data\":{\"MsgId\":\"PicPlayBack\",\"StartTime\":\"2024-05-17 "
           "00:00:00\",\"EndTime\":\"2024-05-17 23:59:59\",\"Channel\":[0],\"TypeBits\":4294967295,"
           "\"PicStartIndex\":" +
           std::to_string(first) + ",\"PicEndIndex\":" + std::to_string(end) + "}}";
}

using FaceParamSession = LoggedInTest;

TEST_F(FaceParamSession, CarriesPictureRequestsAndHandsBackTheAnswers)
{
    // With 61 pictures, indexes 0 to 60, a page that starts at 60 holds just the last one.
    sim->AlarmParams().SetPictures(devsim::SimTestPictures(61));
    // The session keeps reporting into this listener through the user pointer, so the session is
    // stopped before the listener leaves scope.
    FaceListener heard;
    human_face_param param{device.handle, &FaceListener::OnData, &FaceListener::OnStatus, &heard};
    void* session = vn_start_human_face_param(&param);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(Eventually([&] { return !heard.statusList().empty(); }, 10000));
    EXPECT_EQ(heard.statusList().front(), "success");
    // One parameter session per device.
    EXPECT_EQ(vn_start_human_face_param(&param), nullptr);

    const std::string request = pageRequest(60, 90);
    EXPECT_EQ(vn_send_human_face_param(session, request.c_str(), int(request.size())), 0);
    ASSERT_TRUE(Eventually([&] { return heard.answerCount() == 1; }, 10000));
    // The comparison is with the whole list, so it fails on a changed byte as well as on a request
    // sent twice.
    ASSERT_EQ(sim->AlarmParams().Received(), std::vector<std::string>{request});
    const Json::Value answer = Parse(heard.answers.front());
    EXPECT_EQ(answer["msgType"].asString(), "PIC_getPicture");
    EXPECT_EQ(answer["data"]["Result"].asInt(), 0);
    EXPECT_EQ(answer["data"]["Count"].asInt(), 61);
    ASSERT_EQ(answer["data"]["Picture"].size(), 1u);
    const Json::Value& last = answer["data"]["Picture"][0];
    EXPECT_EQ(last["Channel"].asInt(), 0);
    // FastWriter closes its output with a line break, hence the "\n" in the expected text.
    EXPECT_EQ(Json::FastWriter().write(last["Time"]), "[24,5,17,8,31,0]\n");
    EXPECT_EQ(last["Image"].asString().substr(0, 4), "/9j/");  // a JPEG file

    EXPECT_EQ(vn_stop_human_face_param(session), 0);
    // The old pointer is passed on purpose: a stopped session must answer with an error code and
    // not send.
    EXPECT_EQ(vn_send_human_face_param(session, request.c_str(), int(request.size())), -5);
    // The channel is free for a new session once the old one stopped.
    void* again = vn_start_human_face_param(&param);
    EXPECT_NE(again, nullptr);
    // A new session must not reuse the old pointer, or a caller still holding the stopped one
    // would reach the new session.
    EXPECT_NE(again, session);
    vn_stop_human_face_param(again);
}

TEST_F(FaceParamSession, RefusesBadStartsAndEmptyRequests)
{
    EXPECT_EQ(vn_start_human_face_param(nullptr), nullptr);
    FaceListener heard;
    // A made-up device handle, different from the logged-in one, with working callbacks, so the
    // handle alone is the reason for the refusal.
    human_face_param unknown{reinterpret_cast<void*>(uintptr_t(0x7777)), &FaceListener::OnData,
                             &FaceListener::OnStatus, &heard};
    EXPECT_EQ(vn_start_human_face_param(&unknown), nullptr);

    human_face_param param{device.handle, &FaceListener::OnData, &FaceListener::OnStatus, &heard};
    void* session = vn_start_human_face_param(&param);
    ASSERT_NE(session, nullptr);
    // Two forms of nothing to send: no text with a size of 10, and a text with a size of 0. Both
    // return 0 although no request goes out.
    EXPECT_EQ(vn_send_human_face_param(session, nullptr, 10), 0);
    EXPECT_EQ(vn_send_human_face_param(session, "{}", 0), 0);
    // That nothing arrives can't be polled for, so the test gives a wrongly sent request time to
    // reach the device before it looks.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(sim->AlarmParams().Received().empty());
    vn_stop_human_face_param(session);
}

}  // namespace
