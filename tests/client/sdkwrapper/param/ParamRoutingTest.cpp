// Parameter requests through the wrapper: which page operation each request type reaches,
// how the page's answer becomes a result code, what bad requests answer, and that requests
// on a shared page never overlap.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CParamBase.h"
#include "CVNDevice.h"
#include "ScriptedParamPage.h"
#include "param_registry.h"
#include "vn_sdk_wrapper.h"

namespace {

using paramtest::ScriptedParamPage;

// Drives the wrapper's two C entry points, vn_query_param and vn_set_param, with JSON request
// texts and then asks a scripted page in the registry what reached it. The fixture's SetUp picks
// that page by its key, and the fixture owns a device whose handle goes with the requests. The
// page answers as a test has told it to and records each operation with its device; TakeOperations
// and TakeCalls hand the record over and empty it, so a test must take it before the next check. A
// result code, the buffer contents and the recorded operations together show where a request
// stopped.
constexpr int32_t kPage = 990573;  // a scripted page under a key no page of the build takes
constexpr int32_t kBasePage = 990001;   // a page that overrides nothing
constexpr int32_t kUnregistered = 502;  // no page in this build
constexpr int kBufferSize = 64;
// Fills the query buffer beforehand. It must not occur in an answer used here, or a written buffer
// could pass for an untouched one.
constexpr char kUntouched = 'Z';

// Owns one device from creation to destruction. Copying is deleted because two copies would
// destroy the same handle twice.
struct DeviceHandle {
    void* handle = vn_create_device();
    ~DeviceHandle() { vn_destroy_device(handle); }
    DeviceHandle() = default;
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
};

// The type is pasted in as raw JSON, so a caller can pass 1000.5, null or a quoted text as well as
// a number. The extra part has to bring its own leading comma: type 900 with the extra part ',
// "data": 7' ends as '"type": 900, "data": 7}'.
std::string Request(int32_t message, const std::string& type, const std::string& extra = "")
{
    return "{\"message\": " + std::to_string(message) + ", \"type\": " + type + extra + "}";
}

struct QueryOutcome {
    int code;
    std::string buffer;
};

class ParamRouting : public ::testing::Test {
protected:
    void SetUp() override { m_page = &ScriptedParamPage::At(kPage); }

    // The size is only what the wrapper is told, which lets tests claim 2, 0 or -5 bytes. It must
    // not exceed the 65 bytes really allocated.
    QueryOutcome Query(const std::string& request, int size = kBufferSize)
    {
        // The extra byte holds a terminator beyond the claimed size, so turning the buffer into a
        // string ends there even when the wrapper writes nothing; the result is then 64 fill
        // characters.
        std::vector<char> buffer(kBufferSize + 1, kUntouched);
        buffer[kBufferSize] = '\0';
        const int code = vn_query_param(m_device.handle, request.c_str(), buffer.data(), size);
        return {code, std::string(buffer.data())};
    }

    ScriptedParamPage* m_page = nullptr;
    DeviceHandle m_device;
};

const std::string kUntouchedBuffer(kBufferSize, kUntouched);

// The table pins both ends of each number range: 0 to 254 reach QueryOne, 300 to 554 reach
// QueryByNumber, and the neighbours -1, 255, 299 and 555 reach nothing. Type 900 passes its data
// on only when that is a text, so the number 7 arrives as an empty text. 1000.0 counts as the
// whole number 1000.
TEST_F(ParamRouting, QueryTypesReachTheirOperation)
{
    struct Case {
        std::string type;
        std::string extra;
        std::string operation;  // empty: no operation runs
    };
    const std::vector<Case> cases = {
        {"900", ", \"data\": \"ch=2\"", "QueryAll(\"ch=2\")"},
        {"900", "", "QueryAll(\"\")"},
        {"900", ", \"data\": 7", "QueryAll(\"\")"},
        {"1000", "", "QueryAll(false)"},
        {"1100", "", "QueryAll2()"},
        {"1200", "", "QueryAll(true)"},
        {"1300", "", "GetAll()"},
        {"0", "", "QueryOne(0)"},
        {"17", "", "QueryOne(17)"},
        {"254", "", "QueryOne(254)"},
        {"1000.0", "", "QueryAll(false)"},
        {"300", "", "QueryByNumber(300)"},
        {"400", "", "QueryByNumber(400)"},
        {"554", "", "QueryByNumber(554)"},
        {"255", "", ""},
        {"299", "", ""},
        {"555", "", ""},
        {"800", "", ""},
        {"899", "", ""},
        {"2000", "", ""},
        {"-1", "", ""},
        {"-2147483648", "", ""},
        {"2147483647", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + c.type + c.extra);
        const QueryOutcome out = Query(Request(kPage, c.type, c.extra));
        const std::vector<std::string> ops = m_page->TakeOperations();
        if (c.operation.empty()) {
            // The front element is read only when the check fails, that is when the list has one;
            // on success the streamed part is not evaluated.
            EXPECT_TRUE(ops.empty()) << ops.front();
            EXPECT_EQ(out.code, -1);
            EXPECT_EQ(out.buffer, kUntouchedBuffer);
        } else {
            EXPECT_EQ(ops, std::vector<std::string>{c.operation});
            EXPECT_EQ(out.code, 0);
            EXPECT_EQ(out.buffer, "{\"page\": true}");
        }
    }
}

// Saving accepts 800, 2000 and the items 0 to 254. The query types 900, 1000, 1300 and 300 are
// refused here, just as 800 and 2000 are refused for a query. The text "{pw}" is not valid JSON,
// so its arrival shows that the wrapper passes the text on unread.
TEST_F(ParamRouting, SetTypesReachTheirOperation)
{
    struct Case {
        std::string type;
        std::string operation;  // empty: no operation runs
    };
    const std::vector<Case> cases = {
        {"800", "ModifyPassword(\"{pw}\")"},
        {"2000", "SaveAll(\"{pw}\")"},
        {"0", "SaveOne(0, \"{pw}\")"},
        {"254", "SaveOne(254, \"{pw}\")"},
        {"255", ""},
        {"-1", ""},
        {"900", ""},
        {"1000", ""},
        {"1300", ""},
        {"300", ""},
        {"2147483647", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + c.type);
        const int code = vn_set_param(m_device.handle, Request(kPage, c.type).c_str(), "{pw}");
        const std::vector<std::string> ops = m_page->TakeOperations();
        if (c.operation.empty()) {
            EXPECT_TRUE(ops.empty()) << ops.front();
            EXPECT_EQ(code, -1);
        } else {
            EXPECT_EQ(ops, std::vector<std::string>{c.operation});
            EXPECT_EQ(code, 0);
        }
    }
    // A null text is written as the empty text.
    EXPECT_EQ(vn_set_param(m_device.handle, Request(kPage, "2000").c_str(), nullptr), 0);
    EXPECT_EQ(m_page->TakeOperations(), std::vector<std::string>{"SaveAll(\"\")"});
}

// An answer needs its length plus one byte for the terminator: 63 characters fit into 64 bytes and
// 64 do not, and "{}" needs a size of 3. An empty answer gives -6 even with ample room. The words
// err and no_right count only as exact matches, so "ERR" and "err " are delivered as ordinary
// text.
TEST_F(ParamRouting, QueryAnswersBecomeResultCodes)
{
    struct Case {
        std::string answer;
        int size;
        int code;
    };
    const std::string fits(kBufferSize - 1, 'a');
    const std::string tooLong(kBufferSize, 'b');
    const std::vector<Case> cases = {
        {"{\"ch\": [1, 2]}", kBufferSize, 0},
        {fits, kBufferSize, 0},
        {tooLong, kBufferSize, -6},
        {"{}", 2, -6},
        {"{}", 3, 0},
        {"", kBufferSize, -6},
        {"{}", 0, -6},
        {"{}", -5, -6},
        {"err", kBufferSize, -1},
        {"no_right", kBufferSize, -18},
        {"ERR", kBufferSize, 0},
        {"err ", kBufferSize, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("answer '" + c.answer + "' size " + std::to_string(c.size));
        m_page->SetQueryAnswer(c.answer);
        const QueryOutcome out = Query(Request(kPage, "1000"), c.size);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.buffer, c.code == 0 ? c.answer : kUntouchedBuffer) << "written only on success";
    }
    // No buffer at all.
    m_page->SetQueryAnswer("{}");
    EXPECT_EQ(vn_query_param(m_device.handle, Request(kPage, "1000").c_str(), nullptr, kBufferSize), -6);
}

// Only 1 means success and only 2 means a missing right. Other results become -1, even -18, so a
// page cannot pass a result code of its own through to the caller.
TEST_F(ParamRouting, SetResultsBecomeResultCodes)
{
    const std::vector<std::pair<int, int>> cases = {{1, 0}, {2, -18}, {0, -1}, {3, -1}, {-1, -1}, {-18, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("page result " + std::to_string(c.first));
        m_page->SetSaveResult(c.first);
        for (const char* type : {"800", "2000", "3"}) {
            EXPECT_EQ(vn_set_param(m_device.handle, Request(kPage, type).c_str(), "{}"), c.second) << type;
        }
    }
}

// The codes follow the order of checks: -3 when the text is no JSON object, -11 when the message
// matches no page, -1 when the type selects no operation. The values past 32 bits are chosen to
// catch truncation: 4295957869 - 4294967296 is 990573, the scripted page, and 4294968296 -
// 4294967296 is 1000, a valid query.
TEST_F(ParamRouting, BadRequestsAnswerTheirCodesAndRunNothing)
{
    struct Case {
        const char* what;
        std::string request;
        int query;
        int set;
    };
    // Brackets that are properly balanced, so the refusal comes from the depth of 100000 and not
    // from broken syntax.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::vector<Case> cases = {
        {"not JSON", "x", -3, -3},
        {"empty text", "", -3, -3},
        {"array", "[990573, 1000]", -3, -3},
        {"number", "990573", -3, -3},
        {"cut short", "{\"message\": 990573, \"type\": 10", -3, -3},
        {"nested past the reader's limit", deep, -3, -3},
        {"message as text", "{\"message\": \"990573\", \"type\": 1000}", -11, -11},
        {"message with a fraction", "{\"message\": 990573.5, \"type\": 1000}", -11, -11},
        {"message past 32 bits", "{\"message\": 4295957869, \"type\": 1000}", -11, -11},
        {"message null", "{\"message\": null, \"type\": 1000}", -11, -11},
        {"unregistered message", Request(kUnregistered, "1000"), -11, -11},
        {"type as text", Request(kPage, "\"1000\""), -1, -1},
        {"type as text of a save", Request(kPage, "\"2000\""), -1, -1},
        {"type past 32 bits", Request(kPage, "4294968296"), -1, -1},
        {"type with a fraction", Request(kPage, "1000.5"), -1, -1},
        {"type true", Request(kPage, "true"), -1, -1},
        {"type null", Request(kPage, "null"), -1, -1},
        {"type object", Request(kPage, "{\"v\": 1000}"), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QueryOutcome out = Query(c.request);
        EXPECT_EQ(out.code, c.query);
        EXPECT_EQ(out.buffer, kUntouchedBuffer);
        EXPECT_EQ(vn_set_param(m_device.handle, c.request.c_str(), "{}"), c.set);
        EXPECT_TRUE(m_page->TakeOperations().empty());
    }
    // A null request text, a null and an unknown device handle.
    int stack = 0;
    // The buffer is missing here too, yet the answer is -3 and not -6: the request text is judged
    // first.
    EXPECT_EQ(vn_query_param(m_device.handle, nullptr, nullptr, 0), -3);
    EXPECT_EQ(vn_set_param(m_device.handle, nullptr, "{}"), -3);
    EXPECT_EQ(Query(Request(kPage, "1000")).code, 0);
    // Drops the record of the good request just made, so the final check sees only what the bad
    // handles cause.
    m_page->TakeOperations();
    // The address of a local variable is a valid pointer that no device owns. The requests are
    // otherwise good, so -4 can only come from the handle.
    for (void* handle : {static_cast<void*>(nullptr), static_cast<void*>(&stack)}) {
        char buffer[8] = "keep";
        EXPECT_EQ(vn_query_param(handle, Request(kPage, "1000").c_str(), buffer, sizeof buffer), -4);
        EXPECT_STREQ(buffer, "keep");
        EXPECT_EQ(vn_set_param(handle, Request(kPage, "2000").c_str(), "{}"), -4);
    }
    EXPECT_TRUE(m_page->TakeOperations().empty());
}

TEST_F(ParamRouting, AMissingMessageReadsAsZeroButAMessageOfAnotherTypeMatchesNoPage)
{
    // A page has to exist under key 0, or the requests below would answer -11 whichever way the
    // message was read.
    ScriptedParamPage& zero = ScriptedParamPage::At(0);
    EXPECT_EQ(Query("{\"type\": 1000}").code, 0);
    EXPECT_EQ(vn_set_param(m_device.handle, "{\"type\": 2000}", "t"), 0);
    EXPECT_EQ(zero.TakeOperations(), (std::vector<std::string>{"QueryAll(false)", "SaveAll(\"t\")"}));
    // Each of these would turn into 0 under a loose conversion, 4294967296 by losing its upper
    // bits and 0.5 by losing its fraction, and would then wrongly reach the page at key 0.
    for (const char* message : {"\"0\"", "0.5", "4294967296", "null", "false", "[0]"}) {
        const std::string request = std::string("{\"message\": ") + message + ", \"type\": 1000}";
        EXPECT_EQ(Query(request).code, -11) << message;
        EXPECT_EQ(vn_set_param(m_device.handle, request.c_str(), "t"), -11) << message;
    }
    EXPECT_TRUE(zero.TakeOperations().empty());
    EXPECT_TRUE(m_page->TakeOperations().empty());
}

TEST_F(ParamRouting, MissingTypeReadsAsItemZero)
{
    EXPECT_EQ(Query("{\"message\": 990573}").code, 0);
    EXPECT_EQ(vn_set_param(m_device.handle, "{\"message\": 990573}", "t"), 0);
    EXPECT_EQ(m_page->TakeOperations(), (std::vector<std::string>{"QueryOne(0)", "SaveOne(0, \"t\")"}));
}

// One page object serves all devices, so each request must hand it the asking device first. Three
// requests alternate between two devices, and the record must show the same alternation.
TEST_F(ParamRouting, PageServesTheDeviceThatAsksAndKeepsItAfterwards)
{
    DeviceHandle other;
    ASSERT_EQ(Query(Request(kPage, "1300")).code, 0);
    ASSERT_EQ(vn_set_param(other.handle, Request(kPage, "2000").c_str(), "{}"), 0);
    ASSERT_EQ(Query(Request(kPage, "5")).code, 0);
    const auto calls = m_page->TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].device, CVNDevice::get_device(m_device.handle));
    EXPECT_EQ(calls[1].device, CVNDevice::get_device(other.handle));
    EXPECT_EQ(calls[2].device, CVNDevice::get_device(m_device.handle));
    EXPECT_EQ(m_page->device(), CVNDevice::get_device(m_device.handle));
    // A refused request does not touch the page's device.
    EXPECT_EQ(vn_set_param(other.handle, Request(kPage, "255").c_str(), "{}"), -1);
    EXPECT_EQ(vn_query_param(other.handle, "{\"message\": \"990573\"}", nullptr, 0), -11);
    EXPECT_EQ(m_page->device(), CVNDevice::get_device(other.handle)) << "set before routing, as every request does";
}

TEST_F(ParamRouting, BaseOperationsAnswerFailure)
{
    // A key can be registered only once, so the static keeps the first result; repeating the test
    // in one process would otherwise fail at the second registration.
    static const bool entered = [] {
        init_global_param_page();
        return vnwrap::register_param_page(kBasePage, std::make_unique<CParamBase>());
    }();
    ASSERT_TRUE(entered);
    for (const char* type : {"900", "1000", "1100", "1200", "1300", "0", "254", "300", "554"}) {
        EXPECT_EQ(Query(Request(kBasePage, type)).code, -1) << type;
    }
    for (const char* type : {"800", "2000", "0", "254"}) {
        EXPECT_EQ(vn_set_param(m_device.handle, Request(kBasePage, type).c_str(), "{}"), -1) << type;
    }
}

TEST_F(ParamRouting, AKeyKeepsItsFirstPage)
{
    EXPECT_FALSE(vnwrap::register_param_page(kPage, std::make_unique<CParamBase>()));
    // The key 1990573 differs from the one above, so this refusal is due to the null page and not
    // to a taken key.
    EXPECT_FALSE(vnwrap::register_param_page(kPage + 1000000, nullptr));
    EXPECT_EQ(Query(Request(kPage, "1000")).code, 0) << "still the scripted page";
    EXPECT_EQ(m_page->TakeOperations().size(), 1u);
}

TEST_F(ParamRouting, RequestsOnASharedPageNeverOverlap)
{
    // Keeps each operation on the page for a while, so that requests running side by side would be
    // likely to overlap and be counted.
    m_page->SetDwellMicroseconds(200);
    constexpr int kThreads = 4;
    constexpr int kRequests = 100;
    // Held by pointer because a DeviceHandle can be neither copied nor moved, which a growing
    // vector requires.
    std::vector<std::unique_ptr<DeviceHandle>> devices;
    for (int t = 0; t < kThreads; ++t) devices.push_back(std::make_unique<DeviceHandle>());
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so no lock is needed; the values are read after the
    // joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run.
        threads.emplace_back([&, t] {
            char buffer[kBufferSize];
            for (int i = 0; i < kRequests; ++i) {
                const bool ok = (i % 2 == 0)
                                    ? vn_query_param(devices[t]->handle, Request(kPage, "3").c_str(), buffer, sizeof buffer) == 0
                                    : vn_set_param(devices[t]->handle, Request(kPage, "2000").c_str(), "{}") == 0;
                if (!ok) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    EXPECT_EQ(m_page->Overlaps(), 0);
    EXPECT_EQ(m_page->DeviceChanges(), 0) << "a request saw another request's device";
    const auto calls = m_page->TakeCalls();
    EXPECT_EQ(calls.size(), std::size_t(kThreads * kRequests));
}

}  // namespace
