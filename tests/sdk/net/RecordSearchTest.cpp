// Record search on the command connection against the simulator's record catalogue:
// the answer records as the caller gets them (widened, cut, none), both synchronous and
// asynchronous, the query bodies that go out, refusals, and stopped queries.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "NetTuning.h"
#include "VNNet.h"

using namespace nettest;

namespace {

// What the record callbacks saw, from any thread.
struct RecordsSeen {
    // Guards what the callbacks write. A test reads the fields without it once WaitLast or a
    // synchronous query has returned and no further callback is expected.
    std::mutex mutex;
    std::condition_variable changed;
    // How many bytes OnRecord copies from each record, so it must be set before the query and
    // match the layout asked for: 28 for a detail, 48 for a newer detail, 12 for a day outline.
    uint32_t recordBytes = 28;
    std::vector<std::vector<uint8_t>> records;
    // The pointers as delivered, kept to compare distances between records. Contents are checked
    // through the copies in records.
    std::vector<const uint8_t*> addresses;
    std::vector<std::string> order;  // "record", "end", "status", "array"
    uint32_t arrayCount = 0;
    const void* arrayFirst = nullptr;
    uint8_t statusFirstByte = 0;

    // The caller must already hold mutex; Note takes no lock itself, and locking here would
    // deadlock the callbacks that call it.
    void Note(const char* what)
    {
        order.emplace_back(what);
        changed.notify_all();
    }
    // Common target of the typed record callbacks. A null record is the end mark and is noted as
    // "end"; anything else is copied at once, because the tests look at the bytes after the
    // callback has returned.
    static void OnRecord(void* record, void* user)
    {
        auto* s = static_cast<RecordsSeen*>(user);
        std::lock_guard<std::mutex> lock(s->mutex);
        if (record == nullptr) {
            s->Note("end");
            return;
        }
        const uint8_t* p = static_cast<const uint8_t*>(record);
        s->records.emplace_back(p, p + s->recordBytes);
        s->addresses.push_back(p);
        s->Note("record");
    }
    // The typed wrappers give the SDK a function of the exact signature its callback field asks
    // for and pass the record on untyped.
    static void OnDetail(RecordDetailRsp* record, void* user) { OnRecord(record, user); }
    static void OnNewDetail(NewRecordDetailRsp* record, void* user) { OnRecord(record, user); }
    static void OnOutline(RecordDayOutlineRsp* record, void* user) { OnRecord(record, user); }
    // Stores the pointer and the count without reading through the pointer, so an answer without
    // records, which arrives as null and 0, needs no special case.
    static void OnArray(void* first, uint32_t count, void* user)
    {
        auto* s = static_cast<RecordsSeen*>(user);
        std::lock_guard<std::mutex> lock(s->mutex);
        s->arrayFirst = first;
        s->arrayCount = count;
        s->Note("array");
    }
    static void OnOutlineArray(RecordDayOutlineRsp* first, uint32_t count, void* user) { OnArray(first, count, user); }
    static void OnDetailArray(RecordDetailRsp* first, uint32_t count, void* user) { OnArray(first, count, user); }
    static void OnNewDetailArray(NewRecordDetailRsp* first, uint32_t count, void* user) { OnArray(first, count, user); }
    static void OnStatus(QueryStatusCallbackInfo* info, void* user)
    {
        auto* s = static_cast<RecordsSeen*>(user);
        std::lock_guard<std::mutex> lock(s->mutex);
        s->statusFirstByte = info->noRight;
        s->Note("status");
    }
    // Waits until the last event is `what`.
    bool WaitLast(const char* what, int ms = 5000)
    {
        // The predicate runs before the first wait, so an event that came earlier counts too. It
        // looks at the last event alone: after "status", "end" a wait for "end" succeeds at once,
        // while a wait for "status" would run into the timeout.
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(ms),
                                [&] { return !order.empty() && order.back() == what; });
    }
};

DateTime Date(uint16_t year, uint8_t month, uint8_t day, uint8_t hour = 0)
{
    // Value initialisation leaves minute, second and the remaining fields zero, so an hour of 23
    // means 23:00 and not the end of the day.
    DateTime t{};
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    return t;
}

devsim::SimRecordEntry Entry(uint32_t channel, uint8_t day, uint8_t hour, uint32_t size)
{
    devsim::SimRecordEntry e;
    e.channel = channel;
    e.begin = {2026, 11, day, hour, 0, 0};
    // Each entry lasts one hour, so Entry(1, 5, 8, 1000) runs from 08:00 to 09:00 on November 5.
    // An hour of 23 would give an end hour of 24. The cast is needed because hour + 1 is an int
    // and braces do not allow narrowing.
    e.end = {2026, 11, day, uint8_t(hour + 1), 0, 0};
    e.type = 2;
    e.size = size;
    return e;
}

// Keeps the address of seen in the request, so seen must outlive the query, including an
// asynchronous one that has not been answered yet.
VNNetRecordByDayParam DayRequest(RecordsSeen& seen, uint32_t mode, uint32_t channel = 1)
{
    VNNetRecordByDayParam p{};
    p.channel = channel;
    p.begin = Date(2026, 11, 5);
    p.end = Date(2026, 11, 5, 23);
    p.mode = mode;
    // The untyped callback is called through the type of its mode's form.
    void* const forms[] = {reinterpret_cast<void*>(&RecordsSeen::OnDetail), reinterpret_cast<void*>(&RecordsSeen::OnNewDetail),
                           reinterpret_cast<void*>(&RecordsSeen::OnDetailArray),
                           reinterpret_cast<void*>(&RecordsSeen::OnNewDetailArray)};
    // Modes 1 to 4 pick forms[0] to forms[3]; mode 3, for example, gets OnDetailArray. Any other
    // mode gets null, which also keeps the index inside the table.
    p.callback = mode >= 1 && mode <= 4 ? forms[mode - 1] : nullptr;
    p.userData = &seen;
    p.statusCallback = &RecordsSeen::OnStatus;
    return p;
}

VNNetRecordByMonthParam MonthRequest(RecordsSeen& seen)
{
    VNNetRecordByMonthParam p{};
    // Bit n of the first mask word selects channel n, so this asks for channel 1 and not for
    // channel 2.
    p.channelMask[0] = 1u << 1;
    p.begin = Date(2026, 11, 1);
    p.end = Date(2026, 11, 30, 23);
    p.outlineCallback = &RecordsSeen::OnOutline;
    p.userData = &seen;
    p.statusCallback = &RecordsSeen::OnStatus;
    return p;
}

class RecordSearchTest : public SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        VNNetConnectionParam p = Request(recorder, "admin", "123456", sim->Port());
        handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
        // Queries travel over the logged-in command connection, so no test body may start before
        // the login is confirmed.
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
        // The catalogue the expected counts rest on: channel 1 has three records on day 5 and one
        // on day 9, channel 2 has one on day 5 and one on day 17. The sizes all differ, so a size
        // alone identifies a record.
        sim->Records().Add(Entry(1, 5, 8, 1000));
        sim->Records().Add(Entry(1, 5, 10, 2000));
        sim->Records().Add(Entry(1, 5, 12, 3000));
        sim->Records().Add(Entry(1, 9, 12, 4000));
        sim->Records().Add(Entry(2, 5, 12, 5000));
        sim->Records().Add(Entry(2, 17, 12, 6000));
    }

    // Runs a day or month query in the synchronous or the asynchronous form and waits
    // for the end mark; the synchronous result or 1 once the async answer was delivered.
    int Day(RecordsSeen& seen, bool async, uint32_t mode = 1)
    {
        VNNetRecordByDayParam p = DayRequest(seen, mode);
        if (!async) return VNNetSyncQueryRecordFileByDay(handle, &p);
        // -1 means the query was not accepted, -2 that it was accepted but its last event did not
        // come within WaitLast's five seconds. Neither clashes with the synchronous results 0, 1
        // and 2 that the tests expect.
        if (VNNetAsyncQueryRecordFileByDay(handle, &p) == 0) return -1;
        // Modes 3 and 4 hand over the whole array in a single call and are finished by that, so
        // there is no "end" to wait for.
        return seen.WaitLast(mode >= 3 ? "array" : "end") ? 1 : -2;
    }
    int Month(RecordsSeen& seen, bool async)
    {
        VNNetRecordByMonthParam p = MonthRequest(seen);
        if (!async) return VNNetSyncQueryRecordFileByMonth(handle, &p);
        if (VNNetAsyncQueryRecordFileByMonth(handle, &p) == 0) return -1;
        return seen.WaitLast("end") ? 1 : -2;
    }
};

// Reads in the host's byte order and copies, because the offset need not be aligned. It does not
// check the range: offset + 4 must not exceed the vector's size.
uint32_t WordAt(const std::vector<uint8_t>& b, std::size_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + offset, 4);
    return v;
}

TEST_F(RecordSearchTest, ShortDayRecordsArriveWidenedAndZeroFilledInBothForms)
{
    // A device whose detail records are 20 bytes long: 60 bytes hold three of them.
    sim->Records().SetRecordSizes(12, 20, 48);
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        RecordsSeen seen;
        ASSERT_EQ(Day(seen, async), 1);
        ASSERT_EQ(seen.records.size(), 3u);
        EXPECT_EQ(seen.order.back(), "end");
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& r = seen.records[i];
            EXPECT_EQ(WordAt(r, 0), 28u) << "StructSize is the SDK's size";
            // The begin time starts at offset 4 with a two-byte year, then month at 6, day at 7
            // and hour at 8. The three records begin at 8, 10 and 12 o'clock, which is 8 + 2 * i.
            EXPECT_EQ(r[4 + 4], 8 + 2 * i) << "begin hour survives";
            // The device sent 20 of the 28 bytes, so the words at 20 and 24 are the eight bytes
            // that have to be filled in.
            EXPECT_EQ(WordAt(r, 20), 0u) << "bytes the device did not send are zero";
            EXPECT_EQ(WordAt(r, 24), 0u);
        }
    }
}

TEST_F(RecordSearchTest, LongMonthRecordsAreCutInPlace)
{
    // The three sizes are those of the outline, the detail and the newer detail record. Here the
    // outline is 16 bytes, four more than the caller's 12.
    sim->Records().SetRecordSizes(16, 28, 48);
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "synchronous");
        RecordsSeen seen;
        seen.recordBytes = 12;
        ASSERT_EQ(Month(seen, async), 1);
        ASSERT_EQ(seen.records.size(), 2u) << "days 5 and 9 of channel 1";
        // The size word must be rewritten from the device's 16 to 12, or a caller would trust
        // bytes beyond its own structure.
        EXPECT_EQ(WordAt(seen.records[0], 0), 12u);
        EXPECT_EQ(seen.records[0][7], 5);
        EXPECT_EQ(seen.records[1][7], 9);
        // In place: the records are delivered where they lie in the answer, 16 bytes apart.
        EXPECT_EQ(seen.addresses[1] - seen.addresses[0], 16);
    }
}

TEST_F(RecordSearchTest, NewerLayoutAndWholeArrayForms)
{
    RecordsSeen perRecord;
    perRecord.recordBytes = 48;
    ASSERT_EQ(Day(perRecord, false, 2), 1);
    ASSERT_EQ(perRecord.records.size(), 3u);
    EXPECT_EQ(WordAt(perRecord.records[2], 0), 48u);
    EXPECT_EQ(WordAt(perRecord.records[2], 24), 3000u);
    // Mode 2 goes out as message type 112, where the plain detail query uses 111.
    EXPECT_EQ(sim->SeenCount(112, 101), 1);

    for (const uint32_t mode : {3u, 4u}) {
        RecordsSeen whole;
        ASSERT_EQ(Day(whole, true, mode), 1);
        EXPECT_EQ(whole.arrayCount, 3u);
        EXPECT_NE(whole.arrayFirst, nullptr);
    }
    // One more than before the loop: mode 4 asks for the newer layout with type 112, while mode 3
    // does not.
    EXPECT_EQ(sim->SeenCount(112, 101), 2);

    RecordsSeen month;
    VNNetRecordByMonthParam p = MonthRequest(month);
    p.outlineCallback = nullptr;
    // With the Ex callback set instead of the plain one, the outlines come as one array: two
    // entries, for days 5 and 9 of channel 1.
    p.outlineCallbackEx = &RecordsSeen::OnOutlineArray;
    ASSERT_NE(VNNetAsyncQueryRecordFileByMonth(handle, &p), 0u);
    ASSERT_TRUE(month.WaitLast("array"));
    EXPECT_EQ(month.arrayCount, 2u);
    p.outlineCallbackEx = nullptr;
    EXPECT_EQ(VNNetAsyncQueryRecordFileByMonth(handle, &p), 0u) << "no callback: not asked";
}

TEST_F(RecordSearchTest, BodiesWithoutWholeRecordsGiveOnlyTheEndMark)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
    };
    // The first body announces 20-byte records but holds 10 bytes, less than one. The second is
    // long enough for two 28-byte records, but a record size of 0 would never advance through it.
    // The third has no size word at all.
    const std::vector<Case> cases = {
        {"10 bytes, first word 20", {20, 0, 0, 0, 1, 2, 3, 4, 5, 6}},
        {"first word 0", std::vector<uint8_t>(56, 0)},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->Script(111, 101, 0, c.body);
        for (const bool async : {false, true}) {
            RecordsSeen seen;
            ASSERT_EQ(Day(seen, async), 1);
            EXPECT_TRUE(seen.records.empty());
            EXPECT_EQ(seen.order, std::vector<std::string>{"end"});
            RecordsSeen whole;
            // The array form has no end mark; an answer without records shows as a single call
            // with null and 0.
            ASSERT_EQ(Day(whole, true, 3), 1);
            EXPECT_EQ(whole.arrayFirst, nullptr);
            EXPECT_EQ(whole.arrayCount, 0u);
        }
    }
}

TEST_F(RecordSearchTest, QueryBodiesCarryTheCallersFields)
{
    RecordsSeen seen;
    // Channel 7 has no entry in the catalogue. The query still counts as answered and returns 1,
    // and the test is about the bytes that went out.
    VNNetRecordByDayParam day = DayRequest(seen, 1, 7);
    day.count = 5;
    day.recordType = 0x0F;
    day.streamType = 1;
    day.option = 9;
    day.extra = 0xA1B2C3D4;
    day.extension[0] = 0x77;
    // The last extension byte. The extension starts at offset 64 of the body, so index 71 lands at
    // 135, the final byte of the 136.
    day.extension[71] = 0x78;
    EXPECT_EQ(VNNetSyncQueryRecordFileByDay(handle, &day), 1);
    VNNetRecordByMonthParam month = MonthRequest(seen);
    month.channelMask[0] = 1u << 0;
    month.channelMask[1] = 1u << 1;  // channel 33
    month.extra = 0x01020304;
    EXPECT_EQ(VNNetSyncQueryRecordFileByMonth(handle, &month), 1);

    const auto sent = sim->Requests(111);
    ASSERT_EQ(sent.size(), 2u);
    const auto& d = sent[0];
    EXPECT_EQ(d.head.subType, 106) << "a count selects sub type 106";
    ASSERT_EQ(d.body.size(), 136u);
    EXPECT_EQ(d.head.size, 136u);
    uint16_t count = 0;
    std::memcpy(&count, d.body.data() + 58, 2);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(WordAt(d.body, 0), 7u);
    EXPECT_EQ(WordAt(d.body, 20), 0x0Fu);
    EXPECT_EQ(d.body[56], 1);
    EXPECT_EQ(d.body[57], 9);
    EXPECT_EQ(WordAt(d.body, 60), 0xA1B2C3D4u);
    EXPECT_EQ(d.body[64], 0x77);
    EXPECT_EQ(d.body[135], 0x78);
    // Begin lies at offset 4 and end at 12, eight bytes each; the day is byte 3 and the hour byte
    // 4 within them.
    EXPECT_EQ(d.body[4 + 3], 5) << "begin day";
    EXPECT_EQ(d.body[12 + 4], 23) << "end hour";
    EXPECT_EQ(WordAt(d.body, 24), 0u) << "no mask words in a day query";

    const auto& m = sent[1];
    EXPECT_EQ(m.head.subType, 102);
    ASSERT_EQ(m.body.size(), 136u);
    // A month query puts its first mask word where a day query has the channel number, and the
    // second word at offset 24.
    EXPECT_EQ(WordAt(m.body, 0), 1u);
    EXPECT_EQ(WordAt(m.body, 24), 2u);
    EXPECT_EQ(WordAt(m.body, 60), 0x01020304u);
    // Starts at 1 so that the 0 expected below has to come from the message.
    uint16_t monthCount = 1;
    std::memcpy(&monthCount, m.body.data() + 58, 2);
    EXPECT_EQ(monthCount, 0);

    // The Ex form's stream type and extra word replace the body's.
    VNNetQueryRecordParamEx ex{};
    ex.subType = 101;
    ex.body.channel = 1;
    ex.body.begin = Date(2026, 11, 5);
    ex.body.streamType = 0;
    ex.body.extra = 1;
    // These differ from the 0 and 1 in ex.body, so the bytes at 56 and 60 show which of the two
    // pairs was sent.
    ex.streamType = 2;
    ex.extra = 77;
    ex.detailCallback = &RecordsSeen::OnDetail;
    ex.userData = &seen;
    EXPECT_EQ(VNNetQueryRecordEx(handle, &ex), 1);
    const auto last = sim->LastRequest();
    EXPECT_EQ(last.head.type, 111);
    EXPECT_EQ(last.body[56], 2);
    EXPECT_EQ(WordAt(last.body, 60), 77u);

    // A day mode outside 1 to 4 sends nothing; the synchronous form knows only 1 and 2.
    const int before = sim->RequestCount();
    day.mode = 5;
    EXPECT_EQ(VNNetSyncQueryRecordFileByDay(handle, &day), 0);
    EXPECT_EQ(VNNetAsyncQueryRecordFileByDay(handle, &day), 0u);
    day.mode = 3;
    EXPECT_EQ(VNNetSyncQueryRecordFileByDay(handle, &day), 0);
    EXPECT_EQ(VNNetSyncQueryRecordFileByDay(nullptr, &day), 0);
    EXPECT_EQ(VNNetAsyncQueryRecordFileByDay(handle, nullptr), 0u);
    // Gives a request that was sent by mistake time to reach the simulator before the count is
    // compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sim->RequestCount(), before);
}

TEST_F(RecordSearchTest, OlderFormsDeliverBySubType)
{
    RecordsSeen details;
    VNNetQueryRecordParam p{};
    p.subType = 101;
    p.body.channel = 2;
    p.body.begin = Date(2026, 11, 5);
    p.detailCallback = &RecordsSeen::OnDetail;
    // Both callbacks are set; the sub type decides which one is called, details for 101 and
    // outlines for 102.
    p.outlineCallback = &RecordsSeen::OnOutline;
    p.userData = &details;
    EXPECT_EQ(VNNetQueryRecord(handle, &p), 1);
    ASSERT_EQ(details.records.size(), 1u);
    EXPECT_EQ(WordAt(details.records[0], 24), 5000u);

    RecordsSeen outline;
    outline.recordBytes = 12;
    p.subType = 102;
    // For sub type 102 the same field holds a channel mask, so channel 2 becomes 1 << 2 = 4. The
    // result is one outline each for days 5 and 17.
    p.body.channel = 1u << 2;
    p.userData = &outline;
    EXPECT_EQ(VNNetQueryRecord(handle, &p), 1);
    ASSERT_EQ(outline.records.size(), 2u);
    EXPECT_EQ(outline.records[1][7], 17);

    RecordsSeen later;
    later.recordBytes = 12;
    p.userData = &later;
    ASSERT_NE(VNNetAsyncQueryRecord(handle, &p), 0u);
    ASSERT_TRUE(later.WaitLast("end"));
    EXPECT_EQ(later.records.size(), 2u);

    RecordsSeen other;
    p.subType = 103;
    p.userData = &other;
    EXPECT_EQ(VNNetQueryRecord(handle, &p), 0) << "an answer of another sub type is not parsed";
    EXPECT_TRUE(other.order.empty());
}

TEST_F(RecordSearchTest, RefusalForLackOfRights)
{
    sim->Script(111, 101, 50, {});
    RecordsSeen sync;
    // A refusal with code 50 shows in the synchronous form as the result 2 and calls nothing back,
    // not even the end mark.
    EXPECT_EQ(Day(sync, false), 2);
    EXPECT_TRUE(sync.order.empty());
    RecordsSeen async;
    // Day returns 1 here although the query was refused, because the asynchronous form reports the
    // status and then still sends the end mark.
    ASSERT_EQ(Day(async, true), 1);
    EXPECT_EQ(async.order, (std::vector<std::string>{"status", "end"}));
    EXPECT_EQ(async.statusFirstByte, 1);

    sim->Script(111, 101, 1, {});
    RecordsSeen other;
    EXPECT_EQ(Day(other, false), 0);
}

TEST_F(RecordSearchTest, StoppedQueryDropsItsLateAnswer)
{
    // The device keeps the answers back; the test sends them itself later.
    sim->ScriptAnswers(111, 102, {});
    RecordsSeen stopped, kept;
    stopped.recordBytes = kept.recordBytes = 12;
    VNNetRecordByMonthParam p = MonthRequest(stopped);
    const uint32_t first = VNNetAsyncQueryRecordFileByMonth(handle, &p);
    p.userData = &kept;
    const uint32_t second = VNNetAsyncQueryRecordFileByMonth(handle, &p);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    VNNetAsyncQueryRecordFileStop(handle, first);
    // Neither the id 0 nor a null handle may stop anything: the second query has to stay pending
    // and get its answer below.
    VNNetAsyncQueryRecordStop(handle, 0);
    VNNetAsyncQueryRecordStop(nullptr, second);

    // One whole 12-byte outline record: its size in the first word and day 3 at offset 7.
    std::vector<uint8_t> body(12, 0);
    body[0] = 12;
    body[7] = 3;
    // The id returned by the asynchronous call is also the sequence number that ties an answer to
    // its query. The stopped query is answered first, so its answer has been passed over by the
    // time the kept one ends.
    for (const uint32_t seq : {first, second}) {
        devsim::DevSimPush answer;
        answer.type = 111;
        answer.subType = 102;
        answer.seq = seq;
        answer.body = body;
        sim->Push(answer);
    }
    ASSERT_TRUE(kept.WaitLast("end"));
    EXPECT_EQ(kept.records.size(), 1u);
    EXPECT_TRUE(stopped.order.empty()) << "the stopped query's answer came before the kept one's";
}

TEST_F(RecordSearchTest, NoAnswerInTimeOrLinkLoss)
{
    // Shortens the wait, since the synchronous query below has to sit it out in full before it
    // returns 0.
    vnnet::Tuning().recordQueryWaitMs = 200;
    sim->ScriptAnswers(111, 101, {});
    RecordsSeen sync;
    EXPECT_EQ(Day(sync, false), 0);
    EXPECT_TRUE(sync.order.empty());

    // A pending query gets one empty answer when the link closes.
    RecordsSeen async;
    VNNetRecordByDayParam p = DayRequest(async, 1);
    ASSERT_NE(VNNetAsyncQueryRecordFileByDay(handle, &p), 0u);
    // The answers for 101 are still held back, so the end mark below cannot come from an ordinary
    // answer.
    sim->DropLinks();
    ASSERT_TRUE(async.WaitLast("end"));
    EXPECT_TRUE(async.records.empty());
}

}  // namespace
