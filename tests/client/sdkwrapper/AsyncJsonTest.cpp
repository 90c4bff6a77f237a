// Asynchronous JSON requests (429) through the wrapper against the simulated device: queries
// and sets reach the device and their answers the caller's callback; a device that is not
// logged in refuses them; a query that stays for more answers ends cleanly whoever stops it.

#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

// Sends queries and sets to a simulated device and checks both ends: what the caller's callback
// heard and what the device recorded. The user pointer of a request leads the static callback back
// to a collector on the test's stack, JsonAnswers for requests with flag 1 and StayingQuery for
// flag 0, so a collector has to live as long as its request can still call. Answers may come on
// another thread, hence the mutex and the atomics, and the tests wait with a time limit before
// they read.
constexpr uint32_t kJsonMessage = 429;

// The answers one request's callback received.
struct JsonAnswers {
    // Guards answers between the callback and waitFor. The tests read answers without it once
    // waitFor has succeeded, which relies on a request with flag 1 bringing no second answer.
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::pair<int, std::string>> answers; // (ok, text); ok is 1 for queries

    static void OnQuery(const char* json, uint32_t size, void* user) { static_cast<JsonAnswers*>(user)->add(1, json, size); }
    static void OnSet(int ok, const char* json, uint32_t size, void* user) { static_cast<JsonAnswers*>(user)->add(ok, json, size); }

    void add(int ok, const char* json, uint32_t size)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Building a std::string from a null pointer is undefined, so an answer without text is
        // kept as an empty string. The explicit size makes the copy independent of a terminating
        // zero.
        answers.emplace_back(ok, json == nullptr ? std::string() : std::string(json, size));
        arrived.notify_all();
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The count is tested before the first sleep, so an answer that came before this call is
        // not missed. After ten seconds the result is false, and the test fails instead of
        // hanging.
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return answers.size() >= count; });
    }
};

class AsyncJson : public wraptest::LoggedInTest {
protected:
    // The query and the set parameters are different types with the same field names; only the
    // callback's signature differs, so one template fills both.
    template <typename Param, typename Callback>
    static Param request(const std::string& json, Callback callback, JsonAnswers& answers)
    {
        Param param{};
        param.msg_type = kJsonMessage;
        // Only the pointer is stored. The string has to outlive the start call, which holds for
        // query and set because their argument lives until they return.
        param.json = json.c_str();
        param.value = uint32_t(json.size());
        param.callback = callback;
        param.user = &answers;
        // With 1 the request is done after its answer; the staying queries further down use 0.
        param.flag = 1;
        return param;
    }
    int query(const std::string& json, JsonAnswers& answers)
    {
        auto param = request<async_query_json_param>(json, &JsonAnswers::OnQuery, answers);
        return vn_start_async_query_json(device.handle, &param);
    }
    int set(const std::string& json, JsonAnswers& answers)
    {
        auto param = request<async_set_json_param>(json, &JsonAnswers::OnSet, answers);
        return vn_start_async_set_json(device.handle, &param);
    }
};

TEST_F(AsyncJson, QueriesAndSetsReachTheDeviceAndTheirAnswersTheCaller)
{
    JsonAnswers first;
    const int id = query(R"({"msgType":"getMobileDevInfo"})", first);
    EXPECT_NE(id, 0);
    ASSERT_TRUE(first.waitFor(1));
    EXPECT_NE(first.answers[0].second.find(R"("MobileDevEnable":"0")"), std::string::npos) << first.answers[0].second;
    // The id can still be stopped after its only answer has been delivered.
    EXPECT_EQ(vn_stop_async_json(device.handle, id), 0);

    struct Case {
        bool fail;
        const char* value;
        const char* result;
        bool enabled; // the device's switch afterwards
    };
    // The cases build on each other, since all run on one device: "1" is accepted and switches on,
    // "0" is refused and leaves it on, "0" is accepted and switches off. Reordering them changes
    // the expected switch states.
    const Case cases[] = {{false, "1", "success", true}, {true, "0", "fail", true}, {false, "0", "success", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        sim->JsonQuery().SetFailSets(c.fail);
        JsonAnswers answers;
        // The pieces join to, for the first case,
        // {"msgType":"setMobileDevInfo","data":{"MobileDevEnable":"1"}}.
        const int setId = set(std::string(R"({"msgType":"setMobileDevInfo","data":{"MobileDevEnable":")") + c.value + "\"}}", answers);
        EXPECT_NE(setId, 0);
        ASSERT_TRUE(answers.waitFor(1));
        // This is 1 in the failing case too: ok says that the request was taken, while the outcome
        // stands in the "result" of the text.
        EXPECT_EQ(answers.answers[0].first, 1) << "the device took the request";
        EXPECT_NE(answers.answers[0].second.find(std::string("\"result\":\"") + c.result + "\""), std::string::npos);
        EXPECT_EQ(sim->JsonQuery().MobileDevEnable(), c.enabled);
        vn_stop_async_json(device.handle, setId);
    }
    // The refused set is listed as well, so this is what was asked and not what was applied.
    EXPECT_EQ(sim->JsonQuery().Sets(), (std::vector<std::string>{"1", "0", "0"}));
    // One query and three sets make four; stopping a request sends no further message of this
    // type.
    EXPECT_EQ(sim->Requests(kJsonMessage).size(), 4u);
}

TEST_F(AsyncJson, ARefusedSetIsReportedNotAccepted)
{
    JsonAnswers answers;
    // The start still gives an id for a message the device does not know. The refusal comes later,
    // through the callback, as ok 0.
    ASSERT_NE(set(R"({"msgType":"noSuchThing"})", answers), 0);
    ASSERT_TRUE(answers.waitFor(1));
    EXPECT_EQ(answers.answers[0].first, 0);
}

TEST_F(AsyncJson, WithoutALoggedInDeviceNothingStarts)
{
    Device idle;
    JsonAnswers answers;
    async_query_json_param q{};
    q.msg_type = kJsonMessage;
    q.callback = &JsonAnswers::OnQuery;
    q.user = &answers;
    async_set_json_param s{};
    s.msg_type = kJsonMessage;
    s.callback = &JsonAnswers::OnSet;
    s.user = &answers;
    EXPECT_EQ(vn_start_async_query_json(idle.handle, &q), 0);
    EXPECT_EQ(vn_start_async_set_json(idle.handle, &s), 0);
    // The id 5 was not handed out by this device, which was never logged in.
    EXPECT_EQ(vn_stop_async_json(idle.handle, 5), -1);
    // The logged in device is used here, so that the missing parameters alone are the reason for
    // the refusal.
    EXPECT_EQ(vn_start_async_query_json(device.handle, nullptr), 0);
    EXPECT_EQ(vn_start_async_set_json(device.handle, nullptr), 0);
}

// A query that stays for more answers (flag 0). Its callback may stop it (at an answer, or
// at the link's end, which hands it one last call without text) and may linger, so that
// the caller can act while it runs.
struct StayingQuery {
    void* handle = nullptr;
    bool stopsItself = false;
    bool lingers = false;
    // Written by the test once the start has returned, and read by the callback, which may already
    // be running by then.
    std::atomic<int> id{0};
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    // Starts at 1 to mean that no stop has returned yet; the test waits for it to change and then
    // expects 0.
    std::atomic<int> stopResult{1};

    static void OnAnswer(const char*, uint32_t, void* user)
    {
        auto* self = static_cast<StayingQuery*>(user);
        self->inside = true;
        ++self->calls;
        if (self->stopsItself) {
            // The answer may come before the start has returned the id.
            for (int i = 0; i < 1000 && self->id.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The wait above is limited to 1000 sleeps of a millisecond, so a start that gave no
            // id cannot hold the callback forever.
            self->stopResult = vn_stop_async_json(self->handle, self->id.load());
        }
        // Widens the time in which inside is true, so that the test can stop, log out or destroy
        // while the callback is still running.
        if (self->lingers) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        self->inside = false;
    }
};

// Polls about once a millisecond for up to 10000 rounds, then evaluates the condition once more
// for the result, so the condition must be cheap and free of side effects.
bool waitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 10000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

TEST(AsyncJsonStop, AStayingQueryEndsCleanlyWhoeverStopsItAndWhetherOrNotTheDeviceAnswers)
{
    enum class End { CallerStops, CallbackStops, LogoutWhileRunning, DestroyWhileRunning, Logout };
    struct Case {
        const char* what;
        int answers;  // answers the device sends to the query
        End end;
    };
    const Case cases[] = {
        {"no answer, stopped by the caller", 0, End::CallerStops},
        {"no answer, never stopped: the logout ends it", 0, End::Logout},
        {"no answer, stopped by its callback at the logout", 0, End::CallbackStops},
        {"answered, stopped by its own callback", 1, End::CallbackStops},
        {"answers coming, stopped by the caller while its callback runs", 50, End::CallerStops},
        {"answers coming, logged out while its callback runs", 50, End::LogoutWhileRunning},
        {"answers coming, destroyed while its callback runs", 50, End::DestroyWhileRunning},
    };
    const std::string json = R"({"msgType":"getMobileDevInfo"})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto own = std::make_unique<Device>();
        Listener ownLogin;
        auto ownSim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, *own, ownLogin);
        ASSERT_TRUE(ownSim);
        // One answer is what the simulated device gives by itself. Other counts are scripted: 0
        // gives an empty list and so silence, 50 gives a stream that outlasts the first callback.
        if (c.answers != 1) {
            std::vector<devsim::DevSimScript> answers(std::size_t(c.answers));
            // The query's own text serves as the answer; this test counts calls and ignores what
            // they carry.
            for (auto& a : answers) a.body.assign(json.begin(), json.end());
            ownSim->ScriptAnswers(kJsonMessage, 0, answers);
        }
        StayingQuery q;
        q.handle = own->handle;
        q.stopsItself = c.end == End::CallbackStops;
        q.lingers = c.answers > 1;
        async_query_json_param param{};
        param.msg_type = kJsonMessage;
        param.json = json.c_str();
        param.value = uint32_t(json.size());
        param.callback = &StayingQuery::OnAnswer;
        param.user = &q;
        param.flag = 0;
        q.id = vn_start_async_query_json(own->handle, &param);
        ASSERT_NE(q.id.load(), 0);
        // The request has to be at the device first, or the cases without an answer could end
        // before the query was really under way.
        ASSERT_TRUE(waitUntil([&] { return ownSim->Requests(kJsonMessage).size() == 1; }));
        if (c.answers > 0) ASSERT_TRUE(waitUntil([&] { return q.calls.load() > 0; }));
        // An earlier call may have ended already, so this waits for a moment at which a callback
        // is running.
        if (c.answers > 1) ASSERT_TRUE(waitUntil([&] { return q.inside.load(); }));
        switch (c.end) {
        case End::CallerStops:
            EXPECT_EQ(vn_stop_async_json(own->handle, q.id), 0);
            break;
        case End::CallbackStops:
            // Without answers the callback has not run yet. Its first call comes at the logout
            // below, and that is where it stops the query.
            if (c.answers > 0) {
                ASSERT_TRUE(waitUntil([&] { return q.stopResult.load() != 1; }));
                EXPECT_EQ(q.stopResult.load(), 0);
            }
            break;
        case End::LogoutWhileRunning:
            EXPECT_EQ(vn_device_logout(own->handle), 0);
            break;
        case End::DestroyWhileRunning:
            // Leaves own empty, which the logout below has to check for.
            own.reset();
            break;
        case End::Logout:
            break;
        }
        // Taken after the ending, so a callback still counting after a stop has returned would
        // show up as a difference below.
        const int calls = q.calls;
        // In the case that already logged out this is a second logout, and it too must return 0.
        if (own) EXPECT_EQ(vn_device_logout(own->handle), 0);
        // The device has to go while q still exists: q is declared later and would otherwise be
        // destroyed first, leaving callbacks with a dangling user pointer.
        own.reset();
        // A query whose callback stops it without any answer is left out, because it gets its one
        // call at the logout, after the count was taken.
        const bool stopped = c.end == End::CallerStops || (c.end == End::CallbackStops && c.answers > 0);
        if (stopped) EXPECT_EQ(q.calls.load(), calls) << "a stopped query hears nothing more";
        if (c.end == End::Logout) EXPECT_EQ(q.calls.load(), calls + 1) << "the link's end is its last call";
        EXPECT_FALSE(q.inside.load());
    }
}

} // namespace
