// The JSON parameter page (429): request data reach the device as they are and its reply
// comes back as it came; text that is empty or no JSON is refused before the device; saves
// wait for the device, or with "Async" return at once and report the device's reply to the
// management-server callback, and a reply that never comes is given up. Also the list of
// registered keys, which sends nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CVNDevice.h"
#include "JsonPage.h"
#include "WrapperTestSupport.h"
#include "json_read.h"
#include "param_registry.h"
#include "vn_sdk_wrapper.h"

namespace {

// The data text goes in as a JSON string, not as a nested object, so write_json escapes its quotes
// and the page receives the caller's exact characters, spacing included.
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
    // Sends one type 900 query and hands back the text, with the wrapper's code in result. The
    // buffer starts zeroed, so a query that writes nothing gives an empty string, and text after a
    // first NUL would be cut off.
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
    // A null answer marks the case that leaves the simulator's own reply in place and checks just
    // its msgType. The other case scripts raw bytes and compares them exactly.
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
    // The uneven spacing in data matters here: parsing and writing the text again on its way out
    // would change the bytes and fail this comparison.
    EXPECT_EQ(std::string(sent[0].body.begin(), sent[0].body.end()), data) << "sent as the caller wrote it";
}

TEST_F(JsonPageDevice, EmptyOrNonJsonDataAndOtherTypesAnswerErrAndSendNothing)
{
    // The last text opens with a complete object, so it is refused only if the check reads on to
    // the end instead of stopping after the first value.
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
    // From here the device itself refuses, with status 4. The data "{}" is valid, so this -1 comes
    // after sending, unlike the ones above; that is why the check for no requests stands before
    // it.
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
    // The refused save still reaches the device, which makes two sent requests below. The -1
    // therefore reports the device's refusal and not a check made beforehand.
    sim->Script(429, 0, 4, {});
    EXPECT_EQ(vn_set_param(device.handle, request, text.c_str()), -1) << "not reported done when refused";
    const auto sent = sim->Requests(429);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::string(sent[0].body.begin(), sent[0].body.end()), text);
}

// What reaches the management-server callback of a device.
struct ServerMessages {
    // Guards got, because a message can arrive while the test thread is polling Count.
    std::mutex mutex;
    std::vector<std::pair<uint32_t, std::string>> got;

    // Static so that it fits the plain function pointer of the registration; user is the
    // ServerMessages object given there. A null text is stored as an empty string, since building
    // a std::string from null is undefined.
    static void OnMessage(uint32_t message, const char* text, void* user)
    {
        auto* self = static_cast<ServerMessages*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->got.emplace_back(message, text != nullptr ? text : "");
    }
    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return got.size();
    }
    // Returns a copy made under the lock, so a later emplace_back that moves the vector's storage
    // cannot disturb the caller. An index past the end throws, so wait for Count first.
    std::pair<uint32_t, std::string> At(std::size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return got.at(i);
    }
};

using devsim::SimJsonQueryHandler;
using namespace std::chrono_literals;

// Runs saves both through vn_set_param and directly on the registered page. The direct road is
// needed to tell the page's results apart, because the wrapper reports a started asynchronous save
// as -1, the same as a failed one.
class JsonPageSave : public JsonPageDevice {
protected:
    void SetUp() override
    {
        JsonPageDevice::SetUp();
        const cms_register_callback_param param{&ServerMessages::OnMessage, &messages};
        ASSERT_EQ(vn_cms_register_callback(device.handle, &param), 0);
        // The three answer values are the reply text, the status (4 is used below for a refusal)
        // and the delay in milliseconds, where -1 means that no reply comes.
        sim->JsonQuery().SetAnswer("setIpcParam", {R"({"msgType":"setIpcParam","data":{"result":0}})", 0, 0});
    }
    void TearDown() override
    {
        // The page outlives the test: later tests start with no save pending.
        Page([](JsonPage& page) { page.set_pending_limit(JsonPage::kDefaultPendingLimit); });
        ASSERT_TRUE(wraptest::Eventually([&] {
            // Starts as true so that a poll which fails to reach the page counts as still pending
            // and does not end the wait early.
            bool pending = true;
            Page([&](JsonPage& page) { pending = page.save_pending(); });
            return !pending;
        }, 10000));
    }
    // Runs work on the registered page and points that page at this test's device first, since the
    // page is shared between tests. ASSERT_TRUE needs a void function, so results travel out
    // through the lambda's captures. The cast to a reference throws if another page type is
    // registered under the key.
    template <typename F>
    void Page(F work)
    {
        ASSERT_TRUE(vnwrap::with_param_page(JsonPage::kMessage, [&](CParamBase& base) {
            auto& page = dynamic_cast<JsonPage&>(base);
            page.set_device(CVNDevice::get_device(device.handle));
            work(page);
        }));
    }
    // The page's own result of a save.
    int Save(const std::string& text)
    {
        int result = -100;
        Page([&](JsonPage& page) { result = page.SaveAll(text); });
        return result;
    }
    // The async text is spliced in as raw JSON, so the caller chooses its type: "true" gives
    // "Async":true, while a string value must bring its own quotes. An empty text leaves the key
    // out.
    static std::string SetText(const std::string& async)
    {
        return R"({"msgType":"setIpcParam",)" + (async.empty() ? std::string() : R"("Async":)" + async + ",") +
               R"("data":{"Channel":[1]}})";
    }
    ServerMessages messages;
};

TEST_F(JsonPageSave, AsyncReturnsAtOnceAndTheReplyComesAsKindFiveWhileOtherSavesWait)
{
    // The reply is held back for 400 ms, longer than the 300 ms allowed to the call below, so a
    // save that waited for the device would fail the time check.
    sim->JsonQuery().SetAnswer("setIpcParam", {R"({"msgType":"setIpcParam","data":{"result":0}})", 0, 400});
    const char* request = R"({"message":429,"type":2000})";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vn_set_param(device.handle, request, SetText("true").c_str()), -1) << "started, as the entry reports it";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 300ms) << "no wait for the device";
    // While one asynchronous save is pending, a synchronous save is turned away just like a second
    // asynchronous one.
    EXPECT_EQ(Save(SetText("")), JsonPage::kAsyncPending);
    EXPECT_EQ(Save(SetText("true")), JsonPage::kAsyncPending);
    ASSERT_TRUE(wraptest::Eventually([&] { return messages.Count() == 1; }));
    EXPECT_EQ(sim->Requests(429).size(), 1u) << "the refused saves sent nothing";

    const auto message = messages.At(0);
    EXPECT_EQ(message.first, 35u);
    // The message is reshaped: the reply's data.result moves up to ParamData.result, next to the
    // msgType taken from the reply.
    const Json::Value value = wraptest::Parse(message.second);
    EXPECT_EQ(value["Page"].asInt(), 429);
    EXPECT_EQ(value["ParamData"]["msgType"].asString(), "setIpcParam");
    // Checked before the value because asInt gives 0 for a null value too, so a missing result
    // would otherwise pass for success.
    EXPECT_TRUE(value["ParamData"]["result"].isInt());
    EXPECT_EQ(value["ParamData"]["result"].asInt(), 0);

    sim->JsonQuery().SetAnswer("setIpcParam", {R"({"msgType":"setIpcParam","data":{"result":0}})", 0, 0});
    EXPECT_EQ(vn_set_param(device.handle, request, SetText("").c_str()), 0) << "accepted again after the reply";
}

TEST_F(JsonPageSave, AsyncOnlyForTrueOrNonZeroAndRefusedUnsentForOtherKinds)
{
    struct Case {
        const char* async;  // empty: no key
        int result;
    };
    // Numbers count by being non-zero, so 2.5 and -1 start an asynchronous save and 0 does not.
    // Null acts like a missing key, but a string, an array or an object fails the save instead of
    // being read as true.
    const Case cases[] = {
        {"", JsonPage::kSaveDone},          {"false", JsonPage::kSaveDone},
        {"null", JsonPage::kSaveDone},      {"0", JsonPage::kSaveDone},
        {"true", JsonPage::kAsyncStarted},  {"2.5", JsonPage::kAsyncStarted},
        {"-1", JsonPage::kAsyncStarted},    {R"("yes")", JsonPage::kSaveFailed},
        {"[1]", JsonPage::kSaveFailed},     {R"({"a":1})", JsonPage::kSaveFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.async);
        // Requests and messages pile up over the cases, so each case compares against the counts
        // taken just before its own save.
        const std::size_t before = sim->Requests(429).size();
        const std::size_t answered = messages.Count();
        EXPECT_EQ(Save(SetText(c.async)), c.result);
        const bool sent = c.result != JsonPage::kSaveFailed;
        // An asynchronous save is not waited for: it reaches the device a little later.
        EXPECT_TRUE(wraptest::Eventually([&] { return sim->Requests(429).size() >= before + (sent ? 1 : 0); }));
        // The wait above ends as soon as enough requests are there; this line then checks that
        // there are not more than expected.
        EXPECT_EQ(sim->Requests(429).size(), before + (sent ? 1 : 0));
        if (c.result == JsonPage::kAsyncStarted) {
            EXPECT_TRUE(wraptest::Eventually([&] { return messages.Count() == answered + 1; }));
            // The message may arrive before the page has cleared its pending state. Without this
            // second wait the next case could get kAsyncPending instead of its own result.
            EXPECT_TRUE(wraptest::Eventually([&] {
                bool pending = true;
                Page([&](JsonPage& page) { pending = page.save_pending(); });
                return !pending;
            }));
        }
    }
    sim->JsonQuery().SetAnswer("setIpcParam", {"", 4, 0});
    EXPECT_EQ(Save(SetText("")), JsonPage::kSaveFailed) << "the device refused the synchronous save";
    EXPECT_EQ(Save("null"), JsonPage::kSaveFailed);
}

TEST_F(JsonPageSave, AReplyThatNeverComesIsGivenUpAndALateOneIsDropped)
{
    // The limit is shortened to 300 ms so that the 400 ms sleeps below outlast it. TearDown sets
    // the default again, as the page is shared.
    Page([](JsonPage& page) { page.set_pending_limit(300ms); });
    sim->JsonQuery().SetAnswer("setIpcParam", {"", 0, -1});
    EXPECT_EQ(Save(SetText("true")), JsonPage::kAsyncStarted);
    // Still within the limit, so the silent save blocks this one, and nothing is sent for it.
    EXPECT_EQ(Save(SetText("true")), JsonPage::kAsyncPending);
    std::this_thread::sleep_for(400ms);
    sim->JsonQuery().SetAnswer("setIpcParam", {R"({"data":{"result":7}})", 0, 1000});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Save(SetText("true")), JsonPage::kAsyncStarted) << "the silent save was given up";
    std::this_thread::sleep_for(400ms);
    // A second save gives the first of these up too; the device answers both, one after the
    // other, and only the reply of the save still pending reaches the callback.
    EXPECT_EQ(Save(SetText("true")), JsonPage::kAsyncStarted);
    // Measured from started, the first reply is due after about 1000 ms and the second after about
    // 2000 ms. A message later than 1500 ms must therefore be the second one, with the first
    // dropped.
    ASSERT_TRUE(wraptest::Eventually([&] { return messages.Count() == 1; }, 5000));
    EXPECT_GT(std::chrono::steady_clock::now() - started, 1500ms) << "the reply of the later save";
    // Leaves time for a stray extra message to show up before the count is checked again.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(wraptest::Parse(messages.At(0).second)["ParamData"]["result"].asInt(), 7);
    // Three of the four saves were sent: the silent one and the two delayed ones. The one answered
    // with kAsyncPending was not.
    EXPECT_EQ(sim->Requests(429).size(), 3u);
}

TEST(JsonPageReply, TheResultMessageCopiesTheReplysResultOrSaysItIsNoJson)
{
    struct Case {
        const char* name;
        std::string reply;
        const char* result;  // the "result" key as compact JSON, or null for the parse error
    };
    // Replies are passed with their full length, so in the NUL case the garbage lies inside the
    // given size and the reader has to stop at the NUL by itself.
    const Case cases[] = {
        {"result zero", R"({"msgType":"x","data":{"result":0}})", "0"},
        {"result text", R"({"data":{"result":"success","n":2}})", "\"success\""},
        {"no data", R"({"msgType":"x"})", "null"},
        {"data not an object", R"({"data":[1,2]})", "null"},
        {"comments allowed", "{/* c */ \"data\":{\"result\":1}}", "1"},
        {"ends at a NUL", std::string(R"({"data":{"result":2}})") + '\0' + "garbage", "2"},
        {"not JSON", "plain words", nullptr},
        {"an array", "[1,2]", nullptr},
        {"a number", "5", nullptr},
        {"empty", "", nullptr},
        {"nested past the limit", std::string(5000, '[') + std::string(5000, ']'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json::Value message = JsonPage::resultMessage(c.reply.data(), c.reply.size());
        EXPECT_EQ(message["Page"].asInt(), 429);
        if (c.result == nullptr) {
            EXPECT_EQ(message["ParamData"].asString(), "JsonPage json parse err.");
            continue;
        }
        ASSERT_TRUE(message["ParamData"].isObject());
        Json::StreamWriterBuilder writer;
        // An empty indentation writes compact text. Comparing text keeps the JSON type visible: a
        // string result shows its quotes, and a missing one reads as null.
        writer["indentation"] = "";
        EXPECT_EQ(Json::writeString(writer, message["ParamData"]["result"]), c.result);
    }
    // A null pointer must give the parse error even with a non-zero length, so the length alone
    // may not lead to a read.
    EXPECT_EQ(JsonPage::resultMessage(nullptr, 10)["ParamData"].asString(), "JsonPage json parse err.");
}

TEST_F(JsonPageDevice, NestingBeyondTheReadersLimitIsRefusedUnsent)
{
    // The brackets balance, so the depth of 5000 is the sole reason for the refusal, and both the
    // query and the save must turn it down before sending.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    int result = -100;
    Query(deep, result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(vn_set_param(device.handle, R"({"message":429,"type":2000})", deep.c_str()), -1);
    EXPECT_TRUE(sim->Requests(429).empty());
}

TEST(ParamRegistryKeys, TheRegisteredKeysInOrderWithoutAskingAnyDevice)
{
    const std::vector<int32_t> keys = vnwrap::registered_param_messages();
    // The comparison is exact and the keys ascend, so registering or removing a page means
    // changing this list at the right place.
    EXPECT_EQ(keys, (std::vector<int32_t>{429, 502, 503, 504, 505, 508, 509, 510, 511, 512, 514, 516, 517, 518, 519,
                                          520, 521, 522, 524, 525, 529, 530, 547, 548, 549, 556, 558, 563, 564, 566,
                                          568, 570, 571, 572, 573, 578, 581, 582, 585, 587, 589, 591, 592, 596, 597,
                                          598, 599, 601, 701, 702, 703, 705, 706, 707, 708, 709, 711, 713, 714, 715,
                                          716, 717, 722, 723, 724, 725, 726, 728, 804, 805, 807, 808, 809, 810, 813,
                                          814, 815, 817, 818, 819, 822, 823, 825, 826, 827, 838, 861, 863, 866, 868,
                                          872, 160608, 160825, 161121}));
    // A key is listed only while it has a page: an unregistered one never appears.
    EXPECT_FALSE(vnwrap::with_param_page(506, [](CParamBase&) {}));
}

// The page callback joins a thread that lists the keys, so the request cannot end before the
// listing does. If listing needed a lock held for the request, both would wait for each other and
// the test would hang rather than fail.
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
