// Record searches through the wrapper: the month outline names every day a recording
// touches, the day detail lists every file overlapping the span with its kept index, the
// device's refusal is answered as "no authority", and requests or answers that cannot be
// searched are refused or dropped without harm.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimBytes.h"
#include "WrapperTestSupport.h"
#include "json_read.h"
#include "handle_registry.h"
#include "search_record.h"
#include "vn_sdk_wrapper.h"

namespace {

using wraptest::Device;
using wraptest::Listener;

// Checks record searches from the request text to the answer callback, first the parsing and
// arithmetic helpers alone and then whole searches against a simulated device. The fixture logs a
// client in to that device and gives it recordings; a test starts a search with an Answers or
// Probe object as user pointer, and the callbacks fill it from wherever the search delivers them.
// Answers::Wait blocks until the null text that ends a search has come, so results are read after
// it. A search holds a raw pointer to its listener and must be stopped before a local listener
// leaves scope. Scripted replies stay in force for later requests, which makes the order of cases
// matter.
constexpr uint16_t kRecordQuery = 111;
// The request a day search sends in place of kRecordQuery when its JSON sets "detail info" to
// true.
constexpr uint16_t kNewRecordQuery = 112;
// Script takes this or kDayDetail beside kRecordQuery, so month and day searches can be given
// different replies on the same device.
constexpr uint16_t kMonthOutline = 102;
constexpr uint16_t kDayDetail = 101;
// Real answers are JSON texts, so none of them can be mistaken for this mark.
const std::string kEnd = "<end>";

// Every text an answer callback hears, a null text as kEnd; for the batch form also how
// many texts each call brought.
class Answers {
public:
    static void On(const char* json, void* user)
    {
        auto* self = static_cast<Answers*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_texts.push_back(json == nullptr ? kEnd : json);
        self->m_changed.notify_all();
    }
    // Flattens a batch into the same list the text form fills, so Wait and Objects serve both
    // forms and their results can be compared directly. The count includes the end mark: 300
    // records and their null text are noted as 301.
    static void OnBatch(const char* const* texts, uint32_t count, void* user)
    {
        auto* self = static_cast<Answers*>(user);
        // Texts and count are stored under one lock, so a test that has seen the end mark through
        // Wait also finds that call's count in Calls.
        std::lock_guard<std::mutex> lock(self->m_mutex);
        for (uint32_t i = 0; i < count; ++i) self->m_texts.push_back(texts[i] == nullptr ? kEnd : texts[i]);
        self->m_calls.push_back(count);
        self->m_changed.notify_all();
    }
    std::vector<uint32_t> Calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // Waits for `ends` end marks and returns what came, with the answers reduced to `key`.
    std::vector<std::string> Wait(const char* key, std::size_t ends = 1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait releases the mutex, which lets callbacks add texts meanwhile. After ten seconds
        // it gives up without failing by itself; the returned list then lacks an end mark and the
        // caller's comparison fails.
        m_changed.wait_for(lock, std::chrono::seconds(10),
                           [&] { return std::size_t(std::count(m_texts.begin(), m_texts.end(), kEnd)) >= ends; });
        std::vector<std::string> out;
        for (const auto& t : m_texts) {
            if (t == kEnd) {
                out.push_back(kEnd);
                continue;
            }
            const Json::Value v = wraptest::Parse(t);
            // A string value is returned bare. Other kinds go through toStyledString, whose
            // closing line break is cut off: the number 5 is written as "5" and a line break, and
            // comes back as "5". An answer without the key yields "null".
            out.push_back(v[key].isString() ? v[key].asString() : v[key].toStyledString().substr(0, v[key].toStyledString().size() - 1));
        }
        return out;
    }
    // Does not wait, so it is called after Wait when a full reply is expected. End marks are left
    // out, which makes the size the number of real answers.
    std::vector<Json::Value> Objects()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Json::Value> out;
        for (const auto& t : m_texts) {
            if (t != kEnd) out.push_back(wraptest::Parse(t));
        }
        return out;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_texts;
    std::vector<uint32_t> m_calls;
};

// Narrows each value to its field without checking it; callers pass parts that are already in
// range, splitting longer minute counts themselves.
devsim::SimDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    devsim::SimDateTime t;
    t.year = uint16_t(y);
    t.month = uint8_t(mo);
    t.day = uint8_t(d);
    t.hour = uint8_t(h);
    t.minute = uint8_t(mi);
    t.second = uint8_t(s);
    return t;
}

TEST(SearchRecordRequest, MonthsChannelsAndSpansAreReadAsWritten)
{
    // The leap years cover each Gregorian rule: 2024 divides by 4, 2100 divides by 100 but not by
    // 400 and has 28 days, 2000 divides by 400 and has 29. The days of a refused month are not
    // looked at.
    const struct {
        const char* text;
        bool ok;
        int days;
    } months[] = {{"2024-02", true, 29}, {"2100-02", true, 28}, {"2000-02", true, 29}, {"2024-05", true, 31},
                  {"2024-13", false, 0}, {"2024-0", false, 0},   {"2024", false, 0},   {"", false, 0}};
    for (const auto& m : months) {
        int year = 0, month = 0;
        ASSERT_EQ(search_record::read_month(m.text, year, month), m.ok) << m.text;
        if (m.ok) {
            EXPECT_EQ(search_record::get_days_in_month(year, month), m.days) << m.text;
        }
    }

    // The mask holds one bit per channel, 32 to a word. "0 3 33" sets bits 0 and 3 of word 0, 1 +
    // 8 = 9, and bit 33 - 32 = 1 of word 1, which is 2. Channel 255 is bit 31 of word 7, while -1
    // and 256 lie outside and set nothing. An empty list means every channel, as "all" does.
    const struct {
        const char* text;
        uint32_t word0, word1, word7;
    } masks[] = {{"all", ~0u, ~0u, ~0u},        {"", ~0u, ~0u, ~0u},   {"0 3 33", 0x9, 0x2, 0},
                 {"0 abc 300", 0x1, 0, 0},      {"-1 256 255", 0, 0, 0x80000000u}, {"1  2", 0x7, 0, 0}};
    for (const auto& m : masks) {
        uint32_t mask[8];
        search_record::channel_mask(m.text, mask);
        EXPECT_EQ(mask[0], m.word0) << m.text;
        EXPECT_EQ(mask[1], m.word1) << m.text;
        EXPECT_EQ(mask[7], m.word7) << m.text;
        // Words 2 to 6 cover channels 64 to 223. No row names one of those singly, so they are
        // full when the whole mask is full and zero otherwise; a row naming channel 70 would need
        // a column of its own.
        for (int w = 2; w < 7; ++w) EXPECT_EQ(mask[w], m.word7 == ~0u ? ~0u : 0u) << m.text;
    }

    // A channel list may come as text or as a number, which reads as its decimal text; other
    // kinds read as missing.
    const struct {
        const char* json;
        const char* text;
    } texts[] = {{R"({"k": "1 2"})", "1 2"},     {R"({"k": 3})", "3"},      {R"({"k": 3.0})", "3"},
                 {R"({"k": -2})", "-2"},          {R"({"k": 4294967295})", "4294967295"},
                 {R"({"k": 2.5})", "2.5"},        {R"({"k": true})", ""},    {R"({"k": null})", ""},
                 {R"({"k": [1]})", ""},           {R"({"x": 1})", ""}};
    // An empty result stands for a missing key as well as for a kind that is not accepted. A whole
    // number written as 3.0 loses its fraction, while 2.5 keeps it.
    for (const auto& t : texts) {
        EXPECT_EQ(vnwrap::read_text(wraptest::Parse(t.json), "k"), t.text) << t.json;
    }

    // Shape and calendar are both checked: 29 February passes in 2024 and fails in 2023, hour 24
    // and day 0 are refused, and a date without its time or a date given as a number is refused
    // too.
    const struct {
        const char* json;
        bool ok;
    } spans[] = {{R"({"t": "2024-05-07 00:10:00"})", true}, {R"({"t": "2024-02-29 23:59:59"})", true},
                 {R"({"t": "2023-02-29 00:00:00"})", false}, {R"({"t": "2024-13-01 00:00:00"})", false},
                 {R"({"t": "2024-05-00 00:00:00"})", false}, {R"({"t": "2024-05-07 24:00:00"})", false},
                 {R"({"t": "2024-05-07"})", false},          {R"({"t": 20240507})", false},
                 {R"({"x": "2024-05-07 00:00:00"})", false}};
    for (const auto& s : spans) {
        DateTime t{};
        EXPECT_EQ(search_record::read_date_time(wraptest::Parse(s.json), "t", t), s.ok) << s.json;
    }
}

TEST(SearchRecordRequest, SizeInWindowCountsThePartInside)
{
    const int64_t h10 = 36000, h1030 = 37800, h11 = 39600, h12 = 43200;
    // The window runs from w to e and the file from b to f, in seconds. In the first row the file
    // lasts from 10:00 to 11:00 and the window opens at 10:30, so 1800 of 3600 seconds lie inside
    // and 1000 becomes 500. The row of no length keeps its full size 7, where a share would have
    // to be divided by zero seconds. The last row needs a result wider than 32 bits to stay
    // positive.
    const struct {
        int64_t w, e, b, f;
        uint32_t size;
        int64_t expected;
    } cases[] = {
        {h1030, h12, h10, h11, 1000, 500},   // ends inside
        {h10, h1030, h10, h11, 1000, 1000},  // begins at the window's begin
        {h1030, h12, h11, h12 + 3600, 1000, 500},
        {h1030, h11 - 900, h10, h11, 1000, 250},  // covers the window
        {h11 + 1, h12, h10, h11, 1000, 0},
        {0, h10 - 1, h10, h11, 1000, 0},
        {h10, h11, h1030, h1030, 7, 7},  // a file of no length
        {h10, h11, h10, h11, 0xFFFFFFFFu, 0xFFFFFFFFll},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(search_record::size_in_window(c.w, c.e, c.b, c.f, c.size), c.expected) << c.b << "-" << c.f;
    }
    // Empty braces leave hour, minute and second at zero, so both dates stand for midnight.
    DateTime epoch{}, leap{};
    epoch.year = 1970, epoch.month = 1, epoch.day = 1;
    leap.year = 2024, leap.month = 3, leap.day = 1;
    EXPECT_EQ(search_record::seconds_of(epoch), 0);
    // 1 March 2024 is 19783 days after the epoch, and 19783 * 86400 = 1709251200. The date lies
    // just past the leap day, so leaving out 29 February would give a result 86400 too small.
    EXPECT_EQ(search_record::seconds_of(leap), 1709251200);
}

// A day answer is written without the JSON writer; it must be the writer's text, byte for
// byte, for any record the device can send (numbers at their ends, fields past their ranges).
TEST(SearchRecordRequest, ADayAnswerIsTheJsonWritersText)
{
    const auto time = [](uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) {
        return search_record::make_time(y, mo, d, h, mi, s);
    };
    // The years 0, 9, 99 and 999 need padding to four digits, while 10000 and 65535 exceed that
    // width and must not be cut. The index covers both ends of int; -2147483647 - 1 spells the
    // lowest one, because 2147483648 does not fit an int before the minus is applied.
    const struct {
        int index;
        DateTime begin, end;
        uint32_t size, type;
    } cases[] = {
        {11, time(2024, 5, 6, 0, 0, 0), time(2024, 5, 6, 0, 0, 39), 1000, 1},
        {0, time(0, 0, 0, 0, 0, 0), time(9, 1, 2, 3, 4, 5), 0, 0},
        {2147483647, time(65535, 255, 255, 255, 255, 255), time(10000, 12, 31, 23, 59, 59), 0xFFFFFFFFu, 0xFFFFFFFFu},
        {-1, time(999, 10, 10, 10, 10, 10), time(2024, 2, 29, 9, 9, 9), 10, 4294967295u},
        {-2147483647 - 1, time(1970, 1, 1, 0, 0, 0), time(99, 100, 100, 100, 100, 100), 123456789, 16},
    };
    for (const auto& c : cases) {
        NewRecordDetailRsp record{};
        record.begin = c.begin;
        record.end = c.end;
        record.size = c.size;
        record.recordType = c.type;
        // The longest text comes from the row with year 65535 and 255 in the other fields: 25
        // characters and the closing zero, well within 64 bytes.
        char begin[64], end[64];
        std::snprintf(begin, sizeof begin, "%04d-%02d-%02d %02d:%02d:%02d", c.begin.year, c.begin.month, c.begin.day,
                      c.begin.hour, c.begin.minute, c.begin.second);
        std::snprintf(end, sizeof end, "%04d-%02d-%02d %02d:%02d:%02d", c.end.year, c.end.month, c.end.day, c.end.hour,
                      c.end.minute, c.end.second);
        const std::string span = std::string(begin) + " - " + end;
        EXPECT_EQ(search_record::time_text(c.begin, c.end), span);
        // Json::Value keeps its members sorted by name, so the writer meets index, size, time and
        // type in that order whatever the order of assignment here. A hand-written answer has to
        // follow the sorted order to match.
        Json::Value answer(Json::objectValue);
        answer["index"] = c.index;
        answer["time"] = span;
        answer["size"] = c.size;
        answer["type"] = c.type;
        EXPECT_EQ(search_record::record_answer(c.index, record), vnwrap::write_json(answer)) << c.index;
    }
}

// Members are destroyed in reverse order of declaration: the simulator first, then the device, and
// the listeners last. A callback arriving during teardown therefore still finds its listener,
// which moving the declarations could break.
class SearchRecordSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim = wraptest::LoggedInDevice(devsim::SimDeviceKind::Nvr, 4, device, login);
        ASSERT_TRUE(sim);
        sim->Records().Add({1, At(2024, 5, 5, 8, 0, 0), At(2024, 5, 5, 9, 0, 0), 1, 1000});
        // Crosses midnight on purpose: the month search must name both the 6th and the 7th for it,
        // and the day search for the 7th must find it although it began the day before.
        sim->Records().Add({1, At(2024, 5, 6, 23, 50, 0), At(2024, 5, 7, 0, 10, 0), 1, 2000});
        // Another type and another channel: outside the searches below.
        sim->Records().Add({1, At(2024, 5, 20, 8, 0, 0), At(2024, 5, 20, 9, 0, 0), 4, 3000});
        sim->Records().Add({2, At(2024, 5, 25, 8, 0, 0), At(2024, 5, 25, 9, 0, 0), 1, 3000});
    }

    Listener login;
    Answers heard;
    Device device;
    std::unique_ptr<devsim::CDevSim> sim;
};

TEST_F(SearchRecordSession, TheMonthNamesEveryDayARecordingTouches)
{
    // The channel as text or as a number (as the playback page writes it) asks for it alone.
    for (const char* channel : {R"("1")", "1", "1.0"}) {
        SCOPED_TRACE(channel);
        Answers answers;
        const std::string json =
            std::string(R"({"time": "2024-05", "record type": 1, "channel": )") + channel + "}";
        void* handle = vn_search_record_by_month(device.handle, json.c_str(), &Answers::On, &answers);
        ASSERT_NE(handle, nullptr);
        // The 20th is absent because its recording has type 4, the 25th because it belongs to
        // channel 2.
        EXPECT_EQ(answers.Wait("day"), (std::vector<std::string>{"5", "6", "7", kEnd}));
        const std::vector<devsim::SimMessage> asked = sim->Requests(kRecordQuery);
        ASSERT_FALSE(asked.empty());
        // Requests pile up over the three rounds, so the last one belongs to this round. Its mask
        // must hold channel 1 alone, whichever way the number was written.
        EXPECT_EQ(devsim::CSimRecordHandler::MaskChannels(asked.back().body), std::vector<uint32_t>{1});
        EXPECT_EQ(vn_stop_search_record(handle), 0);
        EXPECT_EQ(vn_stop_search_record(handle), -5) << "a stopped search's handle is gone";
    }
}

TEST_F(SearchRecordSession, TheDayListsTheFileBegunTheDayBeforeAndKeepsItsIndex)
{
    // Both values of "detail info" must give the same answer; only the request sent to the device
    // differs.
    for (const bool detail : {false, true}) {
        Answers day;
        const std::string json = std::string(R"({"channel": 1, "record type": 1, "begin time": "2024-05-07 00:00:00",)") +
                                 R"( "end time": "2024-05-07 23:59:59", "detail info": )" + (detail ? "true}" : "false}");
        void* handle = vn_search_record_by_day(device.handle, json.c_str(), &Answers::On, &day);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(day.Wait("time"), (std::vector<std::string>{"2024-05-06 23:50:00 - 2024-05-07 00:10:00", kEnd}));
        const std::vector<Json::Value> answers = day.Objects();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0]["size"].asUInt(), 2000u);
        EXPECT_EQ(answers[0]["type"].asUInt(), 1u);
        const int index = answers[0]["index"].asInt();
        EXPECT_GT(index, 10);
        // Each round sends a different request type, so the expected count is 1 both times
        // although the simulator keeps earlier requests.
        EXPECT_EQ(sim->Requests(detail ? kNewRecordQuery : kRecordQuery).size(), 1u) << detail;
        EXPECT_EQ(vn_stop_search_record(handle), 0);
    }
}

TEST_F(SearchRecordSession, TheBatchFormHearsTheTextFormsAnswersOneCallAReply)
{
    // A day of 300 files, a refusal and a reply without records: the batch form hears the
    // same texts in the same order, each reply's records and their end in one call.
    for (int i = 0; i < 300; ++i) {
        // Files begin four minutes apart and last 30 seconds, so none overlap. The first starts at
        // minute 10 and the last at 10 + 299 * 4 = 1206, which is 20:06, so all 300 stay inside
        // the day.
        const int minute = 10 + i * 4;
        sim->Records().Add({3, At(2024, 5, 8, minute / 60, minute % 60, 0), At(2024, 5, 8, minute / 60, minute % 60, 30),
                            1, uint32_t(5000 + i)});
    }
    // Left without its closing brace so that each case can append further members or just close
    // the object.
    const char* const kDay = R"({"channel": 3, "begin time": "2024-05-08 00:00:00", "end time": "2024-05-08 23:59:59")";
    struct Case {
        const char* name;
        std::string json;
        uint16_t status;  // the device's refusal code, or 0
        bool empty;       // a reply whose records carry no length
        std::vector<uint32_t> calls;
    };
    // The 300 records and their end make one call of 301 texts. A refusal arrives as two calls of
    // one text each, the status and then the end, and a reply without records brings the end
    // alone.
    const std::vector<Case> cases = {
        {"records", std::string(kDay) + "}", 0, false, {301}},
        {"longer records", std::string(kDay) + R"(, "detail info": true})", 0, false, {301}},
        {"refused", std::string(kDay) + "}", 50, false, {1, 1}},
        {"no records", std::string(kDay) + "}", 0, true, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A script answers every later request too: the cases run in this order.
        if (c.status != 0) sim->Script(kRecordQuery, kDayDetail, c.status, {});
        // Replaces the refusal scripted by the case before. The 28 zero bytes have room for one
        // record, but its length field reads 0, so no record is taken from them.
        if (c.empty) sim->Script(kRecordQuery, kDayDetail, 0, std::vector<uint8_t>(28, 0));
        Answers texts, batches;
        void* one = vn_search_record_by_day(device.handle, c.json.c_str(), &Answers::On, &texts);
        ASSERT_NE(one, nullptr);
        const std::vector<std::string> heard = texts.Wait(c.status != 0 ? "status" : "time");
        // Stopping does not take away the texts already collected, which are compared with the
        // batch form's below.
        vn_stop_search_record(one);
        void* many = vn_search_record_by_day_batch(device.handle, c.json.c_str(), &Answers::OnBatch, &batches);
        ASSERT_NE(many, nullptr);
        EXPECT_EQ(batches.Wait(c.status != 0 ? "status" : "time"), heard);
        EXPECT_EQ(batches.Calls(), c.calls);
        const std::vector<Json::Value> first = texts.Objects(), second = batches.Objects();
        ASSERT_EQ(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            // Size and type are compared here and the time through Wait above. The index is left
            // out, since the second search keeps its files under new ones.
            EXPECT_EQ(second[i]["size"], first[i]["size"]) << i;
            EXPECT_EQ(second[i]["type"], first[i]["type"]) << i;
            // The batch's files are kept under indexes of their own, rising in their order.
            if (i > 0) {
                EXPECT_GT(second[i]["index"].asInt(), second[i - 1]["index"].asInt()) << i;
            }
        }
        if (c.status == 0 && !c.empty) {
            // 300 file texts and the end mark.
            EXPECT_EQ(heard.size(), 301u);
            EXPECT_EQ(heard.front(), "2024-05-08 00:10:00 - 2024-05-08 00:10:30");
        }
        vn_stop_search_record(many);
    }
}

TEST_F(SearchRecordSession, ACallbackMayStopItsSearchAndNoneRunsAfterAStopReturns)
{
    for (int i = 0; i < 50; ++i) {
        sim->Records().Add({3, At(2024, 5, 9, 1, i, 0), At(2024, 5, 9, 1, i, 30), 1, uint32_t(7000 + i)});
    }
    const char* const kDay = R"({"channel": 3, "begin time": "2024-05-09 00:00:00", "end time": "2024-05-09 23:59:59"})";
    // What a callback heard, and the search it stops: its own, from inside its first call,
    // or none (the test stops it from another thread while that call runs).
    struct Probe {
        std::atomic<base_instance*> search{nullptr};
        bool stopsItself = true;
        std::atomic<int> calls{0}, inside{0};
        std::atomic<bool> stopping{false};
        void Heard()
        {
            // Raised before calls, so a test that sees calls above 0 and inside at 0 knows the
            // first callback has finished. In the opposite order it could look between the two
            // steps and take a callback still running for one that had left.
            ++inside;
            if (++calls == 1) {
                // The answer may come before the start returned its handle.
                while (search == nullptr) std::this_thread::yield();
                if (stopsItself) {
                    // Runs on the thread delivering the callback, so this stop must not wait for
                    // the running callback to finish, as it would be waiting for itself.
                    EXPECT_EQ(search.load()->stop(), 0);
                } else {
                    while (!stopping) std::this_thread::yield();
                    // Long enough for a stop that did not wait to have returned.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            --inside;
        }
        static void OnText(const char*, void* user) { static_cast<Probe*>(user)->Heard(); }
        static void OnBatch(const char* const*, uint32_t, void* user) { static_cast<Probe*>(user)->Heard(); }
    };
    for (const bool batch : {false, true}) {
        for (const bool stopsItself : {true, false}) {
            SCOPED_TRACE(std::string(batch ? "batch" : "text") + (stopsItself ? ", stops itself" : ", stopped"));
            // A fresh probe for each of the four combinations; its search is stopped through the
            // handle before the probe goes out of scope.
            Probe probe;
            probe.stopsItself = stopsItself;
            void* handle = batch ? vn_search_record_by_day_batch(device.handle, kDay, &Probe::OnBatch, &probe)
                                 : vn_search_record_by_day(device.handle, kDay, &Probe::OnText, &probe);
            ASSERT_NE(handle, nullptr);
            // Looks the instance up without taking it out of the registry. The test can then call
            // stop on the object itself while the handle stays valid for the later
            // vn_stop_search_record.
            auto* search = static_cast<base_instance*>(
                handle_registry::instance().peek(handle_registry::kind::session, handle));
            ASSERT_NE(search, nullptr);
            // Releases a first callback that is already spinning on this pointer.
            probe.search = search;
            if (stopsItself) {
                // Waits for the callback to leave as well, so the count below is read after its
                // stop has returned.
                ASSERT_TRUE(wraptest::Eventually([&] { return probe.calls > 0 && probe.inside == 0; }));
            } else {
                ASSERT_TRUE(wraptest::Eventually([&] { return probe.calls > 0; }));
                // Must be set before the stop: the callback spins until it sees this, and a stop
                // that waits for the callback would otherwise never return.
                probe.stopping = true;
                EXPECT_EQ(search->stop(), 0);
                EXPECT_EQ(probe.inside, 0) << "a callback ran on after the stop returned";
            }
            // The reply's other 49 texts and its end are never heard.
            EXPECT_EQ(probe.calls, 1);
            // Stopping the instance did not give up its handle, so this second stop still answers
            // 0, and it must not deliver any of the remaining texts either.
            EXPECT_EQ(vn_stop_search_record(handle), 0);
            EXPECT_EQ(probe.calls, 1);
        }
    }
}

TEST_F(SearchRecordSession, ARefusedSearchSaysNoAuthorityThenEnds)
{
    // Both kinds of query are refused with an empty body, so the answer can only come from the
    // status code.
    sim->Script(kRecordQuery, kMonthOutline, 50, {});
    sim->Script(kRecordQuery, kDayDetail, 50, {});
    void* month = vn_search_record_by_month(device.handle, R"({"time": "2024-05"})", &Answers::On, &heard);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(heard.Wait("status"), (std::vector<std::string>{"no authority", kEnd}));
    Answers day;
    void* detail = vn_search_record_by_day(
        device.handle, R"({"channel": 1, "begin time": "2024-05-07 00:00:00", "end time": "2024-05-07 23:59:59"})",
        &Answers::On, &day);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(day.Wait("status"), (std::vector<std::string>{"no authority", kEnd}));
    // Needed before day leaves scope, since the detail search still holds its address.
    vn_stop_search_record(month);
    vn_stop_search_record(detail);
}

TEST_F(SearchRecordSession, BadBatchesEndWithoutAnswers)
{
    // Records whose length field is 0, 3, 1 MiB or near 2^32, and days or months out of range.
    for (const uint32_t length : {0u, 3u, 1u << 20, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
        // Room for two records of 28 bytes, with the same bad length at offsets 0 and 28. A length
        // of 0 would keep a reader on the same record, 1 MiB points far past the 56 bytes, and the
        // values near 2^32 can wrap a 32-bit offset: 28 + 0xFFFFFFF0 comes to 12.
        std::vector<uint8_t> body(56, 0);
        devsim::SimSet<uint32_t>(body, 0, length);
        devsim::SimSet<uint32_t>(body, 28, length);
        sim->Script(kRecordQuery, kDayDetail, 0, body);
        sim->Script(kRecordQuery, kMonthOutline, 0, body);
        Answers day, month;
        void* d = vn_search_record_by_day(
            device.handle, R"({"channel": 1, "begin time": "2024-05-07 00:00:00", "end time": "2024-05-07 23:59:59"})",
            &Answers::On, &day);
        void* m = vn_search_record_by_month(device.handle, R"({"time": "2024-05"})", &Answers::On, &month);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(m, nullptr);
        // The end must still come, since a caller waiting for it would otherwise hang on a bad
        // reply.
        EXPECT_EQ(day.Wait("time"), std::vector<std::string>{kEnd}) << length;
        EXPECT_EQ(month.Wait("day"), std::vector<std::string>{kEnd}) << length;
        vn_stop_search_record(d);
        vn_stop_search_record(m);
    }
    // A month 13 and a day 0 in the answers are passed on as the device wrote them.
    std::vector<uint8_t> odd(12, 0);
    devsim::SimSet<uint32_t>(odd, 0, 12);
    odd[6] = 13;
    odd[7] = 0;
    sim->Script(kRecordQuery, kMonthOutline, 0, odd);
    void* m = vn_search_record_by_month(device.handle, R"({"time": "2024-05"})", &Answers::On, &heard);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(heard.Wait("day"), (std::vector<std::string>{"0", kEnd}));
    vn_stop_search_record(m);
}

TEST_F(SearchRecordSession, RequestsThatCannotBeSearchedReachNoDevice)
{
    // Covers a month out of range, a time that is a number, a missing time, text that is not JSON,
    // and JSON that is not an object. Each is refused at the start with a null handle, so there is
    // nothing to stop.
    for (const char* json : {R"({"time": "2024-13"})", R"({"time": "2024-0"})", R"({"time": 202405})", R"({})",
                             "not json", "[1]"}) {
        EXPECT_EQ(vn_search_record_by_month(device.handle, json, &Answers::On, &heard), nullptr) << json;
    }
    for (const char* json : {R"({"channel": 1, "end time": "2024-05-07 23:59:59"})",
                             R"({"channel": 1, "begin time": "2024-05-07 00:00:00"})",
                             R"({"channel": 1, "begin time": "2024-13-07 00:00:00", "end time": "2024-05-07 23:59:59"})",
                             R"({"begin time": 1, "end time": 2})", R"({"channel": "x"})"}) {
        EXPECT_EQ(vn_search_record_by_day(device.handle, json, &Answers::On, &heard), nullptr) << json;
    }
    EXPECT_EQ(vn_search_record_by_month(nullptr, R"({"time": "2024-05"})", &Answers::On, &heard), nullptr);
    // A valid handle without a login, unlike the null device in the call before; both are refused
    // the same way.
    Device loggedOut;
    EXPECT_EQ(vn_search_record_by_month(loggedOut.handle, R"({"time": "2024-05"})", &Answers::On, &heard), nullptr);
    // No search in this test may start, so the lists must be empty altogether, not merely
    // unchanged.
    EXPECT_TRUE(sim->Requests(kRecordQuery).empty());
    EXPECT_TRUE(sim->Requests(kNewRecordQuery).empty());
    EXPECT_EQ(heard.Objects().size(), 0u);
}

}  // namespace
