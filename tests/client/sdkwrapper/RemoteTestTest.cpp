// Remote tests through the wrapper: the firmware-status test reaches the simulated device
// and its answer comes back as JSON to the stored callback; answers of any length convert
// without reading past their end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "CParamRemoteTest.h"
#include "CVNDevice.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

constexpr uint16_t kFirmwareStatus = 626;

// Records what a remote-test callback hears.
struct Heard {
    std::mutex mutex;
    std::vector<std::pair<uint32_t, std::string>> calls;
    static void On(uint32_t kind, const char* json, void* user)
    {
        auto* self = static_cast<Heard*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->calls.emplace_back(kind, json != nullptr ? json : "(null)");
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return calls.size();
    }
};

// SIZE bytes holding VALUE at OFFSET; a value that does not fit is cut at the end, as an
// answer that stops in the middle of a field.
std::vector<uint8_t> WithI32(std::size_t size, std::size_t offset, int32_t value)
{
    std::vector<uint8_t> bytes(size, 0);
    if (offset < size) {
        std::memcpy(bytes.data() + offset, &value, std::min(sizeof value, size - offset));
    }
    return bytes;
}

TEST(RemoteTestAnswer, ConvertsByKindAndReadsShortAnswersAsZeros)
{
    std::vector<uint8_t> retMsg(600, 'm');
    std::memcpy(retMsg.data(), "\xFE\xFF\xFF\xFF", 4);  // RetVal -2
    const struct {
        uint32_t kind;
        std::vector<uint8_t> answer;
        const char* json;  // compact, null: nothing delivered
    } cases[] = {
        {626, WithI32(264, 4, 1), "{\"status\":1}"},
        {626, WithI32(8, 4, -1), "{\"status\":-1}"},
        {626, WithI32(1000, 4, 7), "{\"status\":7}"},  // the tail past 264 bytes is not read
        {626, {1, 2, 3, 4, 5}, "{\"status\":5}"},        // bytes 5-7 read as zeros
        {626, {9}, "{\"status\":0}"},
        {626, {}, nullptr},
        {312, WithI32(504, 0, 3), "{\"RetMsg\":\"\",\"RetVal\":3}"},
        {312, {'\x05', 0, 0, 0, 'o', 'k'}, "{\"RetMsg\":\"ok\",\"RetVal\":5}"},
        {312, {}, nullptr},
        {333, {}, "{\"RetMsg\":\"\",\"RetVal\":0}"},
    };
    for (const auto& c : cases) {
        Json::Value out;
        const uint8_t dummy = 0;
        const void* answer = c.answer.empty() ? &dummy : c.answer.data();
        const bool delivered = CParamRemoteTest::answer_json(c.kind, answer, c.answer.size(), out);
        ASSERT_EQ(delivered, c.json != nullptr) << c.kind << " of " << c.answer.size();
        if (c.json != nullptr) {
            Json::StreamWriterBuilder compact;
            compact["indentation"] = "";
            EXPECT_EQ(Json::writeString(compact, out), c.json) << c.kind << " of " << c.answer.size();
        }
    }
    // A text without a NUL ends with the buffer: 500 bytes after RetVal.
    Json::Value out;
    ASSERT_TRUE(CParamRemoteTest::answer_json(403000, retMsg.data(), retMsg.size(), out));
    EXPECT_EQ(out["RetVal"].asInt(), -2);
    EXPECT_EQ(out["RetMsg"].asString(), std::string(500, 'm'));
    EXPECT_FALSE(CParamRemoteTest::answer_json(626, nullptr, 8, out));

    // Without a device the answer is converted but goes nowhere.
    CParamRemoteTest alone;
    const auto answer = WithI32(264, 4, 1);
    EXPECT_EQ(alone.RemoteTestEventProcess(626, answer.data(), int(answer.size())), 1);
    EXPECT_EQ(alone.RemoteTestEventProcess(626, answer.data(), 0), 0);
    EXPECT_EQ(alone.ParamRemoteTest(626, Json::Value()), -1);
}

class RemoteTest : public wraptest::LoggedInTest {};

TEST_F(RemoteTest, FirmwareStatusAnswerReachesTheStoredCallback)
{
    sim->Script(kFirmwareStatus, 0, 0, WithI32(264, 4, 1));
    Heard first, second;
    EXPECT_EQ(vn_remote_test(device.handle, kFirmwareStatus, "{}", &Heard::On, &first), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return first.Count() == 1; }));
    EXPECT_EQ(first.calls[0].first, kFirmwareStatus);
    EXPECT_EQ(wraptest::Parse(first.calls[0].second), wraptest::Parse("{\"status\": 1}"));
    EXPECT_EQ(sim->SeenCount(kFirmwareStatus, 0), 1);

    // Text that is not JSON is refused before anything is stored or sent: the next answer
    // still goes to the first callback.
    for (const char* bad : {"not json", "[1]", ""}) {
        EXPECT_EQ(vn_remote_test(device.handle, kFirmwareStatus, bad, &Heard::On, &second), -3) << bad;
    }
    EXPECT_EQ(vn_remote_test(device.handle, kFirmwareStatus, nullptr, &Heard::On, &second), -3);
    EXPECT_EQ(sim->SeenCount(kFirmwareStatus, 0), 1);
    // A late answer of the first test, handed on the way the remote-test object does.
    Json::Value late(Json::objectValue);
    late["status"] = 2;
    CVNDevice::get_device(device.handle)->SendMsgToWeb(kFirmwareStatus, CVNDevice::kRemoteTestKind, late, nullptr);
    ASSERT_EQ(first.Count(), 2u);
    EXPECT_EQ(wraptest::Parse(first.calls[1].second)["status"].asInt(), 2);
    sim->Script(kFirmwareStatus, 0, 0, WithI32(6, 4, -1));  // a short answer
    EXPECT_EQ(vn_remote_test(device.handle, kFirmwareStatus, "{\"x\": 1}", &Heard::On, &first), 0);
    ASSERT_TRUE(wraptest::Eventually([&] { return first.Count() == 3; }));
    EXPECT_EQ(wraptest::Parse(first.calls[2].second)["status"].asInt(), 0xFFFF) << "bytes past the answer read as 0";
    EXPECT_EQ(second.Count(), 0u);
}

TEST_F(RemoteTest, KindsWithoutARequestLayoutAndLoggedOutDevicesAreRefused)
{
    Heard heard;
    for (uint32_t kind : {0u, 302u, 323u, 625u, 627u, 65536u + 626u}) {
        EXPECT_EQ(vn_remote_test(device.handle, kind, "{}", &Heard::On, &heard), -1) << kind;
    }
    EXPECT_EQ(sim->SeenCount(302, 0) + sim->SeenCount(323, 0), 0);
    Device loggedOut;
    EXPECT_EQ(vn_remote_test(loggedOut.handle, kFirmwareStatus, "{}", &Heard::On, &heard), -1);
    int stack = 0;
    EXPECT_EQ(vn_remote_test(&stack, kFirmwareStatus, "{}", &Heard::On, &heard), -4);
    EXPECT_EQ(heard.Count(), 0u);
}

}  // namespace
