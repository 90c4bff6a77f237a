// The parameter worker: requests run one after another through the vendor dispatch and the
// wrapper to a logged-in simulated device or a scripted page; answers reach requesters in
// posting order while they are registered; commands of unregistered requesters still reach
// the device; data blocks are copied when posted.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CParamBase.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "WrapperTestSupport.h"
#include "param_registry.h"
#include "vnDevWrap.h"
#include "vnMsgWrap.h"

namespace {

using devsim::SimDeviceKind;
using wraptest::Listener;

// The vendor whose requests succeed here. The failure test also posts to vendor 1, which lacks the
// simple command, and to 7, which is unknown; both answer -1.
constexpr int kVendor = 0;
constexpr int kPage = 990002;  // the gate page of these tests
constexpr int kNoPage = 990404;  // a key no page takes
// Makes QueryOne() answer with as many characters as the buffer has bytes, which leaves no room
// for the closing zero.
constexpr int kTooLongItem = 200;
// Makes QueryOne() answer with one character less, the longest text that still fits.
constexpr int kLongestItem = 201;
constexpr int kNoRightItem = 202;

// A page whose whole-page read waits at a gate that the test opens, so that requests queue
// up behind it; its item reads answer {"item": n}, its saves answer 1 (SaveAll) and 2
// (SaveOne). Every operation is recorded in order.
class GatePage : public CParamBase {
public:
    // Makes and registers the page on the first call. The registry takes ownership, so the raw
    // pointer kept here is valid until release_param_pages() runs at exit.
    static GatePage& Instance()
    {
        static GatePage* page = [] {
            // Registered before the front exists, so that at exit the front (and its
            // worker thread) ends before the registry's pages are destroyed.
            std::atexit([] { vnwrap::release_param_pages(); });
            init_global_param_page();
            auto owned = std::make_unique<GatePage>();
            GatePage* raw = owned.get();
            // Aborts because without the page each test that uses the gate would only time out.
            if (!vnwrap::register_param_page(kPage, std::move(owned))) std::abort();
            return raw;
        }();
        return *page;
    }

    // Also resets the arrival count and the record, so that WaitEntered() waits for the next
    // QueryAll and not an earlier one, and Operations() starts with the holding request.
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
        m_entered = 0;
        m_operations.clear();
    }
    // Wakes every waiter, since QueryAll() and WaitEntered() share one condition variable. The
    // record is kept, so tests can read it after opening.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // The predicate looks at the count, so this returns at once if the worker arrived before the
    // call. False means that nothing arrived within 10 seconds.
    bool WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_entered > 0; });
    }
    // Returns a copy, because the worker may append as soon as the lock is released.
    std::vector<std::string> Operations()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_operations;
    }

    // Runs on the worker thread. It announces its arrival before it waits, and the wait releases
    // the mutex, so the test can call Open() or Operations() meanwhile. With the gate open it
    // returns without stopping.
    std::string QueryAll(bool) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_operations.push_back("QueryAll");
        ++m_entered;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        return "{\"gate\": 1}";
    }
    std::string QueryOne(int item) override
    {
        Note("QueryOne(" + std::to_string(item) + ")");
        if (item == kTooLongItem) return std::string(vnMsgWrap::kAnswerBufferBytes, 'x');
        if (item == kLongestItem) return std::string(vnMsgWrap::kAnswerBufferBytes - 1, 'y');
        if (item == kNoRightItem) return kAnswerNoRight;
        return "{\"item\": " + std::to_string(item) + "}";
    }
    // kSaveDone reaches the requester as 0, and the kSaveNoRight of SaveOne() as -18.
    int SaveAll(std::string text) override
    {
        Note("SaveAll(" + text + ")");
        return kSaveDone;
    }
    int SaveOne(int item, std::string) override
    {
        Note("SaveOne(" + std::to_string(item) + ")");
        return kSaveNoRight;
    }

private:
    // Takes the mutex itself, so it must not be called with the mutex held; that is why QueryAll()
    // appends to the record directly.
    void Note(const std::string& operation)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_operations.push_back(operation);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    int m_entered = 0;
    std::vector<std::string> m_operations;
};

struct Answer {
    std::string who;
    int type;
    int value1;
    int value2;
    // Tells an answer without data from one with empty text. Describe() ends the latter with ''
    // and adds nothing for the former, as in "r 1027 9 -3 ''" against "r 1028 990002 -4".
    bool hasText;
    std::string text;
};

// Gives one comparable line: requester, event type, both values and the text if there is one, cut
// to 40 characters so that failure output stays short.
std::string Describe(const Answer& a)
{
    std::string out = a.who + " " + std::to_string(a.type) + " " + std::to_string(a.value1) + " " +
                      std::to_string(a.value2);
    if (a.hasText) out += " '" + a.text.substr(0, 40) + "'";
    return out;
}

// A requester on the GUI thread: records every answer event, in one log shared by all
// requesters of a test, and unregisters when destroyed.
class Requester : public QObject {
public:
    // Keeps a reference to the log, so the log must outlive the requester. Posting a request is
    // what registers it with the front.
    Requester(std::string name, std::vector<Answer>& log) : m_name(std::move(name)), m_log(log) {}
    ~Requester() override { vnDevWrap::getDevWrap()->RemoveWebRemoteMap(this); }

    int Count() const { return m_count; }

protected:
    // Called from processEvents() on the test's thread, so the shared log needs no lock. The cast
    // relies on requesters being sent no custom events but QDevDataEvent.
    void customEvent(QEvent* event) override
    {
        const auto* e = static_cast<QDevDataEvent*>(event);
        const bool hasText = e->data() != nullptr;
        m_log.push_back({m_name, int(e->type()), e->value1(), e->value2(), hasText,
                         hasText ? std::string(e->data()) : std::string()});
        ++m_count;
    }

private:
    std::string m_name;
    std::vector<Answer>& m_log;
    int m_count = 0;
};

// Keeps processing events while it waits: answers are delivered as events to this thread, and a
// plain sleep would never let them in. The condition is tested before the clock, so one that
// already holds passes at once.
template <typename F>
::testing::AssertionResult WaitFor(F condition, const char* what, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return ::testing::AssertionFailure() << "timed out waiting for " << what;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return ::testing::AssertionSuccess();
}

// In a query the type n ends up as QueryOne(n), in a save as SaveOne(n).
QString Query(int item)
{
    return QString::fromStdString("{\"message\": " + std::to_string(kPage) + ", \"type\": " + std::to_string(item) + "}");
}

// Type 1000 reads the whole page, through QueryAll() and so through the gate; type 2000 below
// saves the whole page through SaveAll().
const QString kGateQuery = QString::fromStdString("{\"message\": " + std::to_string(kPage) + ", \"type\": 1000}");
const QString kSaveAll = QString::fromStdString("{\"message\": " + std::to_string(kPage) + ", \"type\": 2000}");

// A framed record as the network SDK sends it: its first u32 counts its bytes.
std::vector<uint8_t> Framed(const std::string& text)
{
    // Four bytes of size, the text and a closing zero: "hello" gives 4 + 5 + 1 = 10. Read as text,
    // such a block is just its first byte, since the size's next byte is zero, so 10 shows up as
    // '\n' in the expected answers.
    std::vector<uint8_t> block(4 + text.size() + 1, 0);
    const uint32_t size = uint32_t(block.size());
    std::memcpy(block.data(), &size, 4);
    std::memcpy(block.data() + 4, text.data(), text.size());
    return block;
}

class ParamWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before getDevWrap(), so that the page's exit handler is registered before the
        // front exists. It also opens a gate that an earlier test may have left shut.
        GatePage::Instance().Open();
        m_front = vnDevWrap::getDevWrap();
        ASSERT_NE(m_front, nullptr);
        m_sim = wraptest::StartDevice(wraptest::Answer(SimDeviceKind::Nvr), 4);
        ASSERT_NE(m_sim, nullptr);
        m_device = vn_create_device();
        ASSERT_EQ(vn_device_login(m_device, wraptest::LoginText(m_sim->Port()).c_str(), &Listener::OnStatus,
                                  &Listener::OnAlarm, &m_listener),
                  0);
        // A login that returns 0 has only been started; the connection is usable once the listener
        // reports success.
        ASSERT_TRUE(m_listener.WaitStatus("success")) << ::testing::PrintToString(m_listener.Statuses());
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may have left the worker at the gate, and the
        // request below would then never be answered.
        GatePage::Instance().Open();
        // Lets every queued request finish before the device goes.
        std::vector<Answer> log;
        Requester last("last", log);
        // Posted last, so its answer shows that the queue is empty. The null device does not
        // matter, because a refused request is answered too.
        m_front->postSimpleMsgToDev(kVendor, nullptr, 0, 1, &last);
        EXPECT_TRUE(WaitFor([&] { return last.Count() == 1; }, "the queue to drain"));
        // Null when the test has destroyed the device itself.
        if (m_device != nullptr) {
            vn_device_logout(m_device);
            vn_destroy_device(m_device);
        }
    }

    // Holds the worker inside a request until the test opens the gate.
    ::testing::AssertionResult HoldWorker(QObject* requester)
    {
        // Must come before the post, or the worker could run through the open gate. The requester
        // gets one extra answer for this request, which the tests include in their counts.
        GatePage::Instance().Close();
        m_front->postQueryMsgToDev(kVendor, m_device, kPage, kGateQuery, requester);
        if (!GatePage::Instance().WaitEntered()) return ::testing::AssertionFailure() << "the worker never ran";
        return ::testing::AssertionSuccess();
    }

    int SeenOfType(uint16_t type, uint16_t subType) const { return m_sim->SeenCount(type, subType); }

    vnDevWrap* m_front = nullptr;
    Listener m_listener;  // outlives the device, whose connection calls it
    std::unique_ptr<devsim::CDevSim> m_sim;
    void* m_device = nullptr;
    std::vector<Answer> m_log;
};

// A simple command given message type 0 goes out as 890, while 361 is sent as it is. The answer
// carries the sub type as its first value and the result as its second.
TEST_F(ParamWorker, SimpleCommandsReachTheDeviceAndAnswerWithTheirValue)
{
    Requester r("r", m_log);
    m_front->postSimpleMsgToDev(kVendor, m_device, 0, 615, &r);
    m_front->postSimpleMsgToDev(kVendor, m_device, 361, 0, &r);
    ASSERT_TRUE(WaitFor([&] { return r.Count() == 2; }, "two answers"));
    EXPECT_EQ(Describe(m_log[0]), "r 1029 615 0");
    EXPECT_EQ(Describe(m_log[1]), "r 1029 0 0");
    // Waited for separately, as the answer to the requester does not prove that the device has
    // read the message yet.
    EXPECT_TRUE(WaitFor([&] { return SeenOfType(890, 615) == 1; }, "890/615 at the device"));
    EXPECT_TRUE(WaitFor([&] { return SeenOfType(361, 0) == 1; }, "361/0 at the device"));
    EXPECT_EQ(SeenOfType(361, 615) + SeenOfType(0, 615), 0);
}

TEST_F(ParamWorker, SetSimpleCommandSendsACopyOfTheBlockUnderItsOwnCommand)
{
    Requester holder("holder", m_log);
    Requester r("r", m_log);
    // Keeps the command in the queue while the buffer is overwritten; otherwise it might be sent
    // first and the test would pass without a copy.
    ASSERT_TRUE(HoldWorker(&holder));
    std::vector<uint8_t> block = Framed("hello");
    const std::vector<uint8_t> sent = block;
    m_front->postSetSimpleMsgToDev(kVendor, m_device, 0, 77, block.data(), int(block.size()), &r);
    // The caller reuses its buffer at once, with another record of the same size.
    const std::vector<uint8_t> reused = Framed("WORLD");
    std::memcpy(block.data(), reused.data(), block.size());
    GatePage::Instance().Open();

    ASSERT_TRUE(WaitFor([&] { return r.Count() == 1; }, "the answer"));
    EXPECT_EQ(Describe(m_log.back()), "r 1029 77 0 '\n'") << "the data as text, to its first zero byte";
    // Unlike the simple command, this one sends type 0 unchanged, so nothing may arrive under 890.
    ASSERT_TRUE(WaitFor([&] { return SeenOfType(0, 77) == 1; }, "message type 0 (no default) at the device"));
    EXPECT_EQ(SeenOfType(890, 77), 0);
    const std::vector<devsim::SimMessage> requests = m_sim->Requests(0);
    ASSERT_EQ(requests.size(), 1u);
    // The expected body is a four-byte length followed by the whole record with its own size
    // field: 4 + 10 = 14 bytes for "hello".
    std::vector<uint8_t> body(4, 0);
    const uint32_t size = uint32_t(sent.size());
    std::memcpy(body.data(), &size, 4);
    body.insert(body.end(), sent.begin(), sent.end());
    EXPECT_EQ(requests[0].body, body) << "the block as it was when posted";
}

TEST_F(ParamWorker, AnswersArriveInPostingOrderAcrossRequesters)
{
    Requester a("a", m_log);
    Requester b("b", m_log);
    // The holding query belongs to a, so its answer comes first and the nine posts below make ten
    // answers.
    ASSERT_TRUE(HoldWorker(&a));
    const std::vector<uint8_t> block = Framed("x");
    m_front->postQueryMsgToDev(kVendor, m_device, kPage, Query(1), &a);
    m_front->postQueryMsgToDev(kVendor, m_device, kPage, Query(2), &b);
    m_front->postSetMsgToDev(kVendor, m_device, kPage, kSaveAll, QStringLiteral("{\"w\": 1}"), &a);
    m_front->postSimpleMsgToDev(kVendor, m_device, 0, 611, &b);
    m_front->postSetMsgToDev(kVendor, m_device, kPage, Query(4), QStringLiteral("{}"), &b);
    m_front->postSetSimpleMsgToDev(kVendor, m_device, 362, 5, const_cast<uint8_t*>(block.data()), int(block.size()), &a);
    // Answered with -11 like the unknown page in the next request; neither may stop the ones
    // queued behind it.
    m_front->postQueryMsgToDev(kVendor, m_device, 502, QStringLiteral("{\"message\": 502, \"type\": 1000}"), &b);
    m_front->postSetMsgToDev(kVendor, m_device, kNoPage, QStringLiteral("{\"message\": 990404, \"type\": 2000}"),
                             QStringLiteral("[]"), &a);
    m_front->postQueryMsgToDev(kVendor, m_device, kPage, Query(3), &a);
    GatePage::Instance().Open();

    ASSERT_TRUE(WaitFor([&] { return m_log.size() == 10; }, "ten answers"));
    std::vector<std::string> got;
    for (const Answer& answer : m_log) got.push_back(Describe(answer));
    // 1027 answers a query, 1028 a save and 1029 a simple command. The first value is the page for
    // the former two and the sub type for the latter, the second is the result code. '\x06' is the
    // size of Framed("x"), 4 + 1 + 1.
    const std::vector<std::string> expected = {
        "a 1027 990002 0 '{\"gate\": 1}'",
        "a 1027 990002 0 '{\"item\": 1}'",
        "b 1027 990002 0 '{\"item\": 2}'",
        "a 1028 990002 0",
        "b 1029 611 0",
        "b 1028 990002 -18",
        "a 1029 5 0 '\x06'",
        "b 1027 502 -11 ''",
        "a 1028 990404 -11",
        "a 1027 990002 0 '{\"item\": 3}'",
    };
    EXPECT_EQ(got, expected);
    // Checks the order on the page's side too: the two requests refused with -11 do not show up in
    // it.
    EXPECT_EQ(GatePage::Instance().Operations(),
              (std::vector<std::string>{"QueryAll", "QueryOne(1)", "QueryOne(2)", "SaveAll({\"w\": 1})", "SaveOne(4)",
                                        "QueryOne(3)"}));
}

TEST_F(ParamWorker, DestroyingADeviceDoesNotWaitForTheRequestHoldingItAndRefusesItsQueuedOnes)
{
    Requester held("held", m_log);
    Requester queued("queued", m_log);
    ASSERT_TRUE(HoldWorker(&held));
    m_front->postQueryMsgToDev(kVendor, m_device, kPage, Query(1), &queued);
    m_front->postSimpleMsgToDev(kVendor, m_device, 0, 614, &queued);

    // Logged out and destroyed on a thread of its own, so that a wait for the worker shows
    // as a call that does not return while the gate is shut.
    std::atomic<bool> returned{false};
    std::thread gui([&] {
        vn_device_logout(m_device);
        vn_destroy_device(m_device);
        returned.store(true);
    });
    // The test thread leaves m_device alone until the join, as the other thread is using it.
    const bool withoutWaiting = wraptest::Eventually([&] { return returned.load(); }, 10000);
    // Opened even if the wait above failed, so that a destroy stuck behind the worker can finish
    // and join() returns.
    GatePage::Instance().Open();
    gui.join();
    // Keeps TearDown() from logging out and destroying the device a second time.
    m_device = nullptr;
    EXPECT_TRUE(withoutWaiting) << "the destroy waited for the worker's request";

    ASSERT_TRUE(WaitFor([&] { return m_log.size() == 3; }, "three answers"));
    std::vector<std::string> got;
    for (const Answer& answer : m_log) got.push_back(Describe(answer));
    // The running request ends on the device it started with; the queued ones find it gone.
    EXPECT_EQ(got, (std::vector<std::string>{"held 1027 990002 0 '{\"gate\": 1}'", "queued 1027 990002 -4 ''",
                                             "queued 1029 614 -4"}));
    // The queued query was refused before it reached the page.
    EXPECT_EQ(GatePage::Instance().Operations(), std::vector<std::string>{"QueryAll"});
    EXPECT_EQ(SeenOfType(890, 614), 0);
}

TEST_F(ParamWorker, AnUnregisteredRequesterGetsNothingWhileItsCommandsStillRun)
{
    Requester holder("holder", m_log);
    Requester gone("gone", m_log);
    ASSERT_TRUE(HoldWorker(&holder));
    m_front->postSimpleMsgToDev(kVendor, m_device, 0, 613, &gone);
    m_front->postQueryMsgToDev(kVendor, m_device, kPage, Query(7), &gone);
    // Has no requester from the start, and must run just like the commands whose requester is
    // removed.
    m_front->postSimpleMsgToDev(kVendor, m_device, 0, 612, nullptr);
    EXPECT_TRUE(m_front->isIntab(&gone));
    // Removed while both of its requests are still held in the queue, so their answers find it
    // unregistered.
    m_front->RemoveWebRemoteMap(&gone);
    EXPECT_FALSE(m_front->isIntab(&gone));
    EXPECT_TRUE(m_front->isIntab(&holder));
    GatePage::Instance().Open();
    // The holder's next answer comes after everything queued before it.
    m_front->postSimpleMsgToDev(kVendor, m_device, 0, 1, &holder);

    // Two answers: the one from the gate and the one to the last command.
    ASSERT_TRUE(WaitFor([&] { return holder.Count() == 2; }, "the holder's answers"));
    EXPECT_EQ(gone.Count(), 0);
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_EQ(m_log[0].who, "holder");
    EXPECT_TRUE(WaitFor([&] { return SeenOfType(890, 613) == 1 && SeenOfType(890, 612) == 1; }, "both commands"));
    EXPECT_EQ(GatePage::Instance().Operations(), (std::vector<std::string>{"QueryAll", "QueryOne(7)"}));
}

// Posts one faulty request at a time and expects exactly one answer for each, so that a requester
// is not left waiting. The case without a block is the valid counterpart and gives 0.
TEST_F(ParamWorker, FailedRequestsStillAnswerWithTheirCode)
{
    Requester r("r", m_log);
    // Its address serves as a device pointer that vn_create_device() did not return; the request
    // is answered with -4.
    int stack = 0;
    const std::vector<uint8_t> whole = Framed("ok");
    std::vector<uint8_t> overlong = Framed("ok");
    // The record has 4 + 2 + 1 = 7 bytes and now claims 8. The refused answer still carries the
    // block as text, hence '\b' (8) here and '\a' (7) for the untouched record.
    overlong[0] = uint8_t(overlong.size() + 1);
    struct Case {
        const char* what;
        std::function<void()> post;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"not JSON", [&] { m_front->postQueryMsgToDev(kVendor, m_device, 9, QStringLiteral("x"), &r); }, "r 1027 9 -3 ''"},
        {"no page", [&] { m_front->postQueryMsgToDev(kVendor, m_device, kNoPage, QStringLiteral("{\"message\": 990404, \"type\": 1000}"), &r); },
         "r 1027 990404 -11 ''"},
        {"no right", [&] { m_front->postQueryMsgToDev(kVendor, m_device, kPage, Query(kNoRightItem), &r); }, "r 1027 990002 -18 ''"},
        {"answer too long", [&] { m_front->postQueryMsgToDev(kVendor, m_device, kPage, Query(kTooLongItem), &r); },
         "r 1027 990002 -6 ''"},
        {"unknown device", [&] { m_front->postSetMsgToDev(kVendor, &stack, kPage, kSaveAll, QString(), &r); }, "r 1028 990002 -4"},
        {"vendor without the operation", [&] { m_front->postSimpleMsgToDev(1, m_device, 0, 610, &r); }, "r 1029 610 -1"},
        {"unknown vendor", [&] { m_front->postQueryMsgToDev(7, m_device, kPage, Query(1), &r); }, "r 1027 990002 -1 ''"},
        {"framed record longer than its block",
         [&] { m_front->postSetSimpleMsgToDev(kVendor, m_device, 363, 8, overlong.data(), int(overlong.size()), &r); },
         "r 1029 8 -1 '\b'"},
        {"block shorter than its frame field",
         [&] { m_front->postSetSimpleMsgToDev(kVendor, m_device, 363, 9, const_cast<uint8_t*>(whole.data()), 2, &r); },
         "r 1029 9 -1 '\a'"},
        {"null block with a length", [&] { m_front->postSetSimpleMsgToDev(kVendor, m_device, 363, 10, nullptr, 8, &r); },
         "r 1029 10 -1"},
        {"negative length", [&] { m_front->postSetSimpleMsgToDev(kVendor, m_device, 363, 11, &stack, -4, &r); }, "r 1029 11 -1"},
        {"no block", [&] { m_front->postSetSimpleMsgToDev(kVendor, m_device, 363, 12, nullptr, 0, &r); }, "r 1029 12 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log grows across the cases, so the wait is for one entry more than before.
        const std::size_t before = m_log.size();
        c.post();
        ASSERT_TRUE(WaitFor([&] { return m_log.size() == before + 1; }, c.what));
        EXPECT_EQ(Describe(m_log.back()), c.answer);
    }
    // Sub type 12 is posted after the refused blocks, so its arrival gives them time to show up
    // before the next check counts them.
    EXPECT_TRUE(WaitFor([&] { return SeenOfType(363, 12) == 1; }, "the command without a block"));
    EXPECT_EQ(SeenOfType(363, 8) + SeenOfType(363, 9) + SeenOfType(363, 10) + SeenOfType(363, 11), 0)
        << "refused blocks never reach the device";
}

TEST_F(ParamWorker, TheLongestAnswerThatFitsTheBufferArrivesWhole)
{
    Requester r("r", m_log);
    m_front->postQueryMsgToDev(kVendor, m_device, kPage, Query(kLongestItem), &r);
    ASSERT_TRUE(WaitFor([&] { return r.Count() == 1; }, "the answer"));
    EXPECT_EQ(m_log[0].value2, 0);
    // With its closing zero the text fills the buffer exactly. The size is compared directly
    // because Describe() would cut the text to 40 characters.
    EXPECT_EQ(m_log[0].text.size(), std::size_t(vnMsgWrap::kAnswerBufferBytes - 1));
}

TEST(ParamWorkerFront, ConcurrentFirstCallsMakeOneFront)
{
    std::vector<vnDevWrap*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // its own element, so the vector needs no lock.
        threads.emplace_back([&, i] { seen[i] = vnDevWrap::getDevWrap(); });
    }
    // The results may be read only after the joins, when the writes are finished.
    for (auto& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen, std::vector<vnDevWrap*>(seen.size(), seen[0]));
}

}  // namespace
