// The JSON parameter page (429): request data reach the device as they are and its reply
// comes back as it came; text that is empty or no JSON is refused before the device. Also the
// list of registered keys, which sends nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "JsonPage.h"
#include "WrapperTestSupport.h"
#include "json_read.h"
#include "param_registry.h"
#include "vn_sdk_wrapper.h"

namespace {

std::string Request(const std::string& data)
{
    Json::Value request(Json::objectValue);
    request["message"] = 429;
    request["type"] = 900;
    request["data"] = data;
    return vnwrap::write_json(request);
}

class JsonPageDevice : public wraptest::LoggedInTest {
protected:
    std::string Query(const std::string& data, int& result)
    {
        std::vector<char> answer(1 << 16, '\0');
        result = vn_query_param(device.handle, Request(data).c_str(), answer.data(), int(answer.size()));
        return answer.data();
    }
};

TEST_F(JsonPageDevice, RequestDataReachTheDeviceAndItsReplyComesBackAsItCame)
{
    const std::string data = R"({"msgType":"getMobileDevInfo", "data" : {}})";
    struct Case {
        const char* name;
        std::vector<uint8_t> reply;
        const char* answer;
    };
    const std::string notJson = "plain words";
    const Case cases[] = {
        {"a JSON reply, spacing kept", {}, nullptr},
        {"a reply that is not JSON", std::vector<uint8_t>(notJson.begin(), notJson.end()), "plain words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer != nullptr) sim->Script(429, 0, 0, c.reply);
        int result = -100;
        const std::string answer = Query(data, result);
        ASSERT_EQ(result, 0) << answer;
        if (c.answer != nullptr) {
            EXPECT_EQ(answer, c.answer);
        } else {
            Json::Value object;
            ASSERT_TRUE(vnwrap::parse_object(answer.c_str(), object)) << answer;
            EXPECT_EQ(object["msgType"].asString(), "getMobileDevInfo");
        }
    }
    const auto sent = sim->Requests(429);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::string(sent[0].body.begin(), sent[0].body.end()), data) << "sent as the caller wrote it";
}

TEST_F(JsonPageDevice, EmptyOrNonJsonDataAndOtherTypesAnswerErrAndSendNothing)
{
    for (const std::string data : {"", "not json", "{\"a\":", "{} trailing"}) {
        SCOPED_TRACE(data);
        int result = -100;
        Query(data, result);
        EXPECT_EQ(result, -1);
    }
    std::vector<char> answer(64, '\0');
    for (const char* type : {"1000", "1200", "0"}) {
        const std::string request = std::string(R"({"message":429,"type":)") + type + "}";
        EXPECT_EQ(vn_query_param(device.handle, request.c_str(), answer.data(), int(answer.size())), -1) << type;
    }
    EXPECT_TRUE(sim->Requests(429).empty());
    sim->Script(429, 0, 4, {});
    int result = -100;
    Query("{}", result);
    EXPECT_EQ(result, -1) << "the device refused";
}

TEST_F(JsonPageDevice, ASaveSendsItsTextAndIsDoneOnlyWhenTheDeviceAccepts)
{
    const char* request = R"({"message":429,"type":2000})";
    EXPECT_EQ(vn_set_param(device.handle, request, ""), -1);
    EXPECT_EQ(vn_set_param(device.handle, request, "not json"), -1);
    EXPECT_TRUE(sim->Requests(429).empty()) << "refused before the device";
    const std::string text = R"({"msgType":"setMobileDevInfo","data":{"MobileDevEnable":"1"}})";
    EXPECT_EQ(vn_set_param(device.handle, request, text.c_str()), 0);
    sim->Script(429, 0, 4, {});
    EXPECT_EQ(vn_set_param(device.handle, request, text.c_str()), -1) << "not reported done when refused";
    const auto sent = sim->Requests(429);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::string(sent[0].body.begin(), sent[0].body.end()), text);
}

TEST(ParamRegistryKeys, TheRegisteredKeysInOrderWithoutAskingAnyDevice)
{
    const std::vector<int32_t> keys = vnwrap::registered_param_messages();
    EXPECT_EQ(keys, (std::vector<int32_t>{429, 509, 521, 570, 571, 572, 581, 591, 715, 807, 815, 160608}));
    // A key is listed only while it has a page: an unregistered one never appears.
    EXPECT_FALSE(vnwrap::with_param_page(502, [](CParamBase&) {}));
}

TEST(ParamRegistryKeys, ListingDoesNotWaitForARequestUnderWay)
{
    std::atomic<bool> listed{false};
    vnwrap::with_param_page(429, [&](CParamBase&) {
        std::thread other([&] { listed = !vnwrap::registered_param_messages().empty(); });
        other.join();
    });
    EXPECT_TRUE(listed);
}

}  // namespace
