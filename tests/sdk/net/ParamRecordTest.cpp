// Parameter records: the answer parsers on their own (well-formed and malformed answers,
// adapting records to the caller's sizes, the temporary forms) and the exported requests
// against the simulator's parameter store.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "NetTuning.h"
#include "ParamRecords.h"
#include "VNNet.h"

using namespace nettest;
using vnnet::CParamRecords;

namespace {

using nettest::PutU32;

// Reads through memcpy because size words follow records of arbitrary length and may sit at
// unaligned addresses. The value is taken in the host's byte order.
uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// Does no bounds check: offset + 4 must lie within the vector, so tests that read a body at fixed
// offsets assert its size first.
uint32_t U32(const std::vector<uint8_t>& b, std::size_t offset)
{
    return U32(b.data() + offset);
}

// A record of `size` bytes: its StructSize, then bytes counting up from `seed`.
std::vector<uint8_t> Record(uint32_t size, uint8_t seed = 0x10)
{
    // Byte i from index 4 on is seed + i modulo 256, so tests can compute an expected byte instead
    // of storing it: Record(12, 0x10) has 0x14 at index 4 and 0x1B at index 11. A size below 4
    // would still yield the four size bytes.
    std::vector<uint8_t> r;
    PutU32(r, size);
    for (uint32_t i = 4; i < size; ++i) r.push_back(uint8_t(seed + i));
    return r;
}

// Builds a stored value whose element i is seeded with 0x40 + i, so a swapped, skipped or repeated
// element shows up in its bytes. The main record keeps the default seed 0x10.
devsim::SimParamValue Value(uint32_t recordSize, std::vector<uint32_t> elementSizes = {}, uint32_t gap = 0)
{
    devsim::SimParamValue v;
    v.record = Record(recordSize);
    for (std::size_t i = 0; i < elementSizes.size(); ++i) {
        v.elements.push_back(Record(elementSizes[i], uint8_t(0x40 + i)));
    }
    // Without elements the value has no list at all, which is different from a list of length
    // zero.
    v.list = !elementSizes.empty();
    v.gap = gap;
    return v;
}

// What the callbacks were handed: copies of the caller's sizes.
struct Got {
    // Both sizes must be set before a callback runs. The callback receives a bare pointer without
    // a length and copies this many bytes from it.
    uint32_t recordSize = 0;
    uint32_t elementSize = 0;
    std::vector<std::vector<uint8_t>> records;
    std::vector<std::vector<uint8_t>> elements;
    // Static, so that it fits a plain function pointer; the Got comes back through user. The bytes
    // are copied at once because the record may lie in a buffer that does not outlive the call.
    static void OnRecord(void* record, void* user)
    {
        auto* g = static_cast<Got*>(user);
        const uint8_t* p = static_cast<const uint8_t*>(record);
        g->records.emplace_back(p, p + g->recordSize);
    }
    static void OnElement(void* element, void* user)
    {
        auto* g = static_cast<Got*>(user);
        const uint8_t* p = static_cast<const uint8_t*>(element);
        g->elements.emplace_back(p, p + g->elementSize);
    }
    // Takes the sizes as they are now, so set them first; changing them afterwards affects the
    // copying in the callbacks but not the parser. The sink points at this object, which must stay
    // in place while the sink is in use.
    CParamRecords::Sink Sink(uint16_t type = 1)
    {
        CParamRecords::Sink s;
        s.type = type;
        s.recordSize = recordSize;
        s.recordCallback = &OnRecord;
        s.elementSize = elementSize;
        s.elementCallback = &OnElement;
        s.user = this;
        return s;
    }
};

// ---- The query answer parser ----

std::vector<uint8_t> Answer(const devsim::SimParamValue& value)
{
    return devsim::CSimParamHandler::AnswerBody(value);
}

TEST(ParamAnswerTest, RecordsAreAdaptedToTheCallersSizes)
{
    // A 20-byte record asked for at 32 arrives with StructSize 32 and bytes 20 to 31 zeroed. Type
    // 524 gets the same zeroed bytes but still reads 20, so its caller can tell how much the
    // device sent. A 40-byte record is cut to 32 and says 32 for either type.
    struct Case {
        const char* name;
        uint16_t type;
        uint32_t deviceSize;
        uint32_t deliveredStructSize;
    };
    const Case cases[] = {
        {"short record widened", 1, 20, 32},
        {"type 524 keeps the device's size", 524, 20, 20},
        {"long record cut", 1, 40, 32},
        {"long record cut, type 524 too", 524, 40, 32},
        {"same size", 1, 32, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record and both elements get the same device size, so one expected StructSize covers
        // all three and shows that the type 524 exception reaches list elements too.
        std::vector<uint8_t> body = Answer(Value(c.deviceSize, {c.deviceSize, c.deviceSize}));
        Got got;
        got.recordSize = got.elementSize = 32;
        ASSERT_TRUE(CParamRecords::ParseAnswer(body.data(), uint32_t(body.size()), got.Sink(c.type)));
        ASSERT_EQ(got.records.size(), 1u);
        ASSERT_EQ(got.elements.size(), 2u);
        for (const auto* r : {&got.records[0], &got.elements[0], &got.elements[1]}) {
            EXPECT_EQ(U32(*r, 0), c.deliveredStructSize);
        }
        const auto& r = got.records[0];
        const std::vector<uint8_t> device = Record(c.deviceSize);
        // The first kept bytes must be the device's and the rest zero. For 20 into 32 that is
        // bytes 4 to 19 compared and 20 to 31 zero; for 40 into 32 the fill loop has nothing to
        // check.
        const uint32_t kept = std::min<uint32_t>(c.deviceSize, 32);
        EXPECT_TRUE(std::equal(r.begin() + 4, r.begin() + kept, device.begin() + 4)) << "the device's bytes";
        for (uint32_t i = kept; i < 32; ++i) EXPECT_EQ(r[i], 0) << "zero fill at " << i;
    }
}

TEST(ParamAnswerTest, LongRecordsAreDeliveredInPlace)
{
    // A 40-byte record already covers the 32 bytes asked for, so the parser can hand out a pointer
    // into the answer. The record starts at offset 4, behind the total. The price is that the
    // answer buffer must be writable and is changed.
    std::vector<uint8_t> body = Answer(Value(40));
    const uint8_t* seen = nullptr;
    CParamRecords::Sink sink;
    sink.recordSize = 32;
    // The lambda captures nothing, as a plain function pointer requires; user carries the address
    // of seen instead, and the pointer itself is stored because the address is what is under test.
    sink.recordCallback = [](void* record, void* user) {
        *static_cast<const uint8_t**>(user) = static_cast<uint8_t*>(record);
    };
    sink.user = &seen;
    ASSERT_TRUE(CParamRecords::ParseAnswer(body.data(), uint32_t(body.size()), sink));
    EXPECT_EQ(seen, body.data() + 4);
    EXPECT_EQ(U32(body, 4), 32u) << "StructSize rewritten in the answer itself";
}

TEST(ParamAnswerTest, MalformedAnswersFail)
{
    // Both helpers take the body by value, so each case damages its own copy and good stays intact
    // for the later checks.
    auto withTotal = [](std::vector<uint8_t> b, uint32_t total) {
        std::memcpy(b.data(), &total, 4);
        return b;
    };
    auto poke = [](std::vector<uint8_t> b, std::size_t offset, uint32_t v) {
        std::memcpy(b.data() + offset, &v, 4);
        return b;
    };
    // Sizes here: 4 for the total, 16 for the record, 4 for the list size, and three times 4 + 12
    // for the elements, 72 bytes in all. The total counts what follows it, 68, which is why
    // good.size() is a wrong total.
    const std::vector<uint8_t> good = Answer(Value(16, {12, 12, 12}));
    // Layout of `good`: total 0, record 4..19, list size 20, elements at 24 (space, record) x3.
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        std::size_t elementsBefore;
    };
    // A total of 0xFFFFFFFC plus its own 4 bytes is 0 in 32 bits, so a careless sum would slip
    // through. Offset 44 is the second element's StructSize, 13 in a space of 12, after one
    // element was delivered; offset 60 is the third's, after two.
    const std::vector<Case> cases = {
        {"4 bytes", {8, 0, 0, 0}, 0},
        {"total 0", withTotal(good, 0), 0},
        {"total disagrees with the body", withTotal(good, uint32_t(good.size())), 0},
        {"total wraps 32 bits", withTotal(good, 0xFFFFFFFC), 0},
        {"record beyond the body", poke(good, 4, 0xFFFFFFF0), 0},
        {"record shorter than its size word", poke(good, 4, 2), 0},
        {"list beyond the body", poke(good, 20, 0xFFFFFFF0), 0},
        {"list size short of a size word", poke(good, 20, 2), 0},
        {"element larger than its space", poke(good, 24 + 16 + 4, 13), 1},
        {"element beyond the list", poke(good, 24 + 32 + 4, 0x7FFFFFFF), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parser needs a writable buffer and may rewrite StructSize inside it, so it gets a
        // copy rather than the table's entry.
        std::vector<uint8_t> body = c.body;
        Got got;
        got.recordSize = 16;
        got.elementSize = 12;
        // A false result does not mean that no callback ran: elements are handed over during the
        // walk, so a caller must be ready to discard what it has collected.
        EXPECT_FALSE(CParamRecords::ParseAnswer(body.data(), uint32_t(body.size()), got.Sink()));
        EXPECT_EQ(got.elements.size(), c.elementsBefore) << "elements before the fault stay delivered";
    }
    std::vector<uint8_t> body = good;
    Got got;
    got.recordSize = 16;
    got.elementSize = 12;
    EXPECT_TRUE(CParamRecords::ParseAnswer(body.data(), uint32_t(body.size()), got.Sink()));
    EXPECT_EQ(got.elements.size(), 3u);
    EXPECT_FALSE(CParamRecords::ParseAnswer(nullptr, 0, got.Sink()));

    // A space that runs past the list ends the walk there (and does not wrap back into it).
    body = poke(good, 24 + 16, 0xFFFFFFF0);
    // The changed word, at offset 40, is the second element's space. Its 12-byte record still fits
    // the list and is delivered, then the walk stops before the third. Added in 32 bits, 44 +
    // 0xFFFFFFF0 would give 28, back inside the first element.
    Got cut;
    cut.recordSize = 16;
    cut.elementSize = 12;
    EXPECT_TRUE(CParamRecords::ParseAnswer(body.data(), uint32_t(body.size()), cut.Sink()));
    EXPECT_EQ(cut.elements.size(), 2u);
}

TEST(ParamAnswerTest, ElementsMayTakeMoreSpaceThanTheirSize)
{
    // The gap of 6 makes the space differ from the StructSize of 12, so a walk that stepped by
    // StructSize would miss the second element. It also puts later size words at offsets that are
    // not multiples of 4.
    std::vector<uint8_t> body = Answer(Value(8, {12, 12}, 6));
    Got got;
    got.recordSize = 8;
    got.elementSize = 12;
    ASSERT_TRUE(CParamRecords::ParseAnswer(body.data(), uint32_t(body.size()), got.Sink()));
    ASSERT_EQ(got.elements.size(), 2u);
    EXPECT_EQ(got.elements[1][4], 0x41 + 4) << "second element found after the first one's space";
}

TEST(ParamAnswerTest, WriteBodiesFrameRecordAndList)
{
    // No lengths are passed in: the record's length comes from its StructSize, and the list is cut
    // into elements by theirs, up to the given count.
    std::vector<uint8_t> record = Record(100);
    std::vector<uint8_t> list = Record(12, 1);
    const std::vector<uint8_t> second = Record(12, 2);
    list.insert(list.end(), second.begin(), second.end());
    std::vector<uint8_t> body;
    ASSERT_TRUE(CParamRecords::MakeReqData(record.data(), list.data(), 2, body));
    ASSERT_EQ(body.size(), 140u);
    // 136 is everything behind the total: 100 for the record, 4 for the list size and 32 for two
    // elements of 4 + 12 bytes. The list size at offset 104 likewise leaves itself out.
    EXPECT_EQ(U32(body, 0), 136u);
    EXPECT_TRUE(std::equal(record.begin(), record.end(), body.begin() + 4));
    EXPECT_EQ(U32(body, 104), 32u);
    EXPECT_EQ(U32(body, 108), 12u);
    EXPECT_TRUE(std::equal(list.begin(), list.begin() + 12, body.begin() + 112));
    EXPECT_EQ(U32(body, 124), 12u);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), body.begin() + 128));

    // The body from the previous call is reused on purpose: its content must be replaced, not
    // appended to. A list needs a record in front of it, so a record made of just its own size
    // word stands in.
    ASSERT_TRUE(CParamRecords::MakeReqData(nullptr, list.data(), 2, body));
    ASSERT_EQ(body.size(), 4u + 4 + 4 + 32);
    EXPECT_EQ(U32(body, 0), 40u);
    EXPECT_EQ(U32(body, 4), 4u) << "the empty record";
    EXPECT_EQ(U32(body, 8), 32u);

    // Without a list the list size word is left out too, giving 4 + 100 bytes. With neither part
    // the call still succeeds, and the body is empty rather than a total of 0.
    ASSERT_TRUE(CParamRecords::MakeReqData(record.data(), nullptr, 0, body));
    EXPECT_EQ(body.size(), 104u);
    EXPECT_EQ(U32(body, 0), 100u);
    ASSERT_TRUE(CParamRecords::MakeReqData(nullptr, nullptr, 0, body));
    EXPECT_TRUE(body.empty());
    // A list whose framed size cannot be sent is refused, not wrapped.
    std::vector<uint8_t> huge = Record(0x10000);
    // 0x10000 elements of 4 + 0x10000 bytes make 0x100040000, which would wrap to a
    // harmless-looking 0x40000. The vector holds just one element, so the refusal has to come
    // before the list is copied.
    EXPECT_FALSE(CParamRecords::MakeReqData(nullptr, huge.data(), 0x10000, body));

    const std::vector<uint8_t> framed = CParamRecords::MakeReqData(record.data());
    ASSERT_EQ(framed.size(), 104u);
    EXPECT_EQ(U32(framed, 0), 100u);
    EXPECT_EQ(U32(framed, 4), 100u) << "the StructSize travels twice";
}

// ---- The temporary parsers ----

TEST(TemporaryParamTest, RawAnswerWithoutARecordSize)
{
    // The raw form has no total in front: the record's own bytes are the whole answer.
    std::vector<uint8_t> body = Record(50);
    // A callback gets the whole answer.
    Got got;
    got.recordSize = 50;
    CParamRecords::Sink sink = got.Sink();
    // Cleared after the sink was made, so the two sizes differ: the parser is told 0, meaning no
    // known size, while got still holds the 50 that OnRecord needs to copy the answer.
    sink.recordSize = 0;
    sink.elementCallback = nullptr;
    EXPECT_TRUE(CParamRecords::TakeRaw(body.data(), uint32_t(body.size()), nullptr, sink));
    ASSERT_EQ(got.records.size(), 1u);
    EXPECT_EQ(got.records[0], body);

    // A buffer of unknown size gets nothing, whatever the device sent.
    std::vector<uint8_t> buffer(8, 0xAB);
    // The sink still has its callback here, but a given buffer decides the outcome. With size 0
    // nothing bounds the copy, so the call fails instead of trusting the 50 bytes received.
    EXPECT_FALSE(CParamRecords::TakeRaw(body.data(), uint32_t(body.size()), buffer.data(), sink));
    EXPECT_EQ(buffer, std::vector<uint8_t>(8, 0xAB));
    // With a size, at most that much.
    sink.recordSize = 6;
    // Six of the 50 bytes are copied as they are. StructSize is not adapted in this form, so the
    // buffer still says 50 although it holds less.
    EXPECT_TRUE(CParamRecords::TakeRaw(body.data(), uint32_t(body.size()), buffer.data(), sink));
    EXPECT_TRUE(std::equal(body.begin(), body.begin() + 6, buffer.begin()));
    EXPECT_EQ(buffer[6], 0xAB);
    // An empty answer succeeds; no receiver at all does not.
    EXPECT_TRUE(CParamRecords::TakeRaw(nullptr, 0, buffer.data(), sink));
    sink.recordCallback = nullptr;
    EXPECT_FALSE(CParamRecords::TakeRaw(body.data(), uint32_t(body.size()), nullptr, sink));
}

TEST(TemporaryParamTest, ExtraBytesAreBoundedByTheAnswer)
{
    // Answer: C = 16, a 16-byte record, then 6 extra bytes.
    std::vector<uint8_t> body;
    // The body is 4 + 16 + 6 = 26 bytes long, and the record starts at offset 4.
    PutU32(body, 16);
    const std::vector<uint8_t> record = Record(16);
    body.insert(body.end(), record.begin(), record.end());
    for (uint8_t b = 1; b <= 6; ++b) body.push_back(b);

    // The caller's buffer: its 20-byte record, the room word (it claims 1000), the extras.
    std::vector<uint8_t> buffer(20 + 4 + 64, 0xCD);
    // The room word sits directly behind the caller's record, at offset 20, and is read from the
    // buffer before extras are written at offset 24. The caller has to fill it in beforehand.
    const uint32_t room = 1000;
    std::memcpy(buffer.data() + 20, &room, 4);
    CParamRecords::Sink sink;
    sink.recordSize = 20;
    // Counted from offset 4, the caller's 20 record bytes reach offset 24 of the 26, which leaves
    // two extra bytes, 5 and 6. The first four extras fall within the caller's record size and are
    // not delivered; bytes 16 to 19 are zero instead.
    ASSERT_TRUE(CParamRecords::ParseTemporary(body.data(), uint32_t(body.size()), buffer.data(), sink));
    EXPECT_EQ(U32(buffer, 0), 20u);
    EXPECT_TRUE(std::equal(record.begin() + 4, record.end(), buffer.begin() + 4));
    EXPECT_EQ(U32(buffer, 16), 0u) << "zero fill";
    // The answer holds 2 bytes after the caller's 20 record bytes (counted from the record).
    EXPECT_EQ(buffer[24], 5);
    EXPECT_EQ(buffer[25], 6);
    EXPECT_EQ(buffer[26], 0xCD) << "nothing beyond what the answer holds";

    // The room word also bounds it.
    std::fill(buffer.begin(), buffer.end(), 0xCD);
    // The smaller of the two limits wins: two bytes are available, the caller has room for one, so
    // just the 5 is copied.
    const uint32_t one = 1;
    std::memcpy(buffer.data() + 20, &one, 4);
    ASSERT_TRUE(CParamRecords::ParseTemporary(body.data(), uint32_t(body.size()), buffer.data(), sink));
    EXPECT_EQ(buffer[24], 5);
    EXPECT_EQ(buffer[25], 0xCD);
}

TEST(TemporaryParamTest, RecordsWalkedByTheirOwnSize)
{
    // Two 8-byte records back to back with no total in front. The first word, 8, divides the 16
    // bytes of the answer, and that lets it be read as a sequence of records.
    std::vector<uint8_t> body = Record(8, 1);
    const std::vector<uint8_t> more = Record(8, 2);
    body.insert(body.end(), more.begin(), more.end());
    Got got;
    got.recordSize = 12;
    got.elementSize = 6;
    ASSERT_TRUE(CParamRecords::ParseTemporary(body.data(), uint32_t(body.size()), nullptr, got.Sink()));
    // The first record is delivered twice, once through the record callback widened from 8 to 12
    // bytes, and once as the first element cut to 6. The second arrives as an element.
    ASSERT_EQ(got.records.size(), 1u);
    EXPECT_EQ(U32(got.records[0], 0), 12u);
    EXPECT_EQ(U32(got.records[0], 8), 0u);
    ASSERT_EQ(got.elements.size(), 2u);
    EXPECT_EQ(U32(got.elements[1], 0), 6u);
    EXPECT_EQ(got.elements[1][4], 2 + 4);

    struct Case {
        const char* name;
        std::vector<uint8_t> body;
    };
    // The first word is still 8 and still divides 16, so this damage passes the opening check and
    // has to be caught while walking, at the second record.
    std::vector<uint8_t> beyond = body;
    beyond[8] = 200;  // the second record claims more than the answer holds
    const std::vector<Case> bad = {
        {"first word 0", std::vector<uint8_t>(16, 0)},
        {"first word does not divide the answer", {3, 0, 0, 0, 0, 0, 0, 0}},
        {"three bytes", {8, 0, 0}},
        {"record beyond the answer", beyond},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> b = c.body;
        Got g;
        g.recordSize = 12;
        g.elementSize = 6;
        EXPECT_FALSE(CParamRecords::ParseTemporary(b.data(), uint32_t(b.size()), nullptr, g.Sink()));
    }
    // With a buffer the first word may not exceed the record size.
    std::vector<uint8_t> buffer(64, 0);
    // Unlike the raw form, which cuts, this one refuses: the answer announces 12 bytes and the
    // caller's record holds 8. An empty answer is no error even with a buffer.
    CParamRecords::Sink sink;
    sink.recordSize = 8;
    std::vector<uint8_t> answer;
    PutU32(answer, 12);
    const std::vector<uint8_t> twelve = Record(12);
    answer.insert(answer.end(), twelve.begin(), twelve.end());
    EXPECT_FALSE(CParamRecords::ParseTemporary(answer.data(), uint32_t(answer.size()), buffer.data(), sink));
    EXPECT_TRUE(CParamRecords::ParseTemporary(nullptr, 0, buffer.data(), sink));
}

// ---- The exported requests against the simulator's store ----

class ParamRequestTest : public SimulatedDeviceTest {
protected:
    // The base set-up comes first because the request needs the simulator's port. A handle alone
    // does not show that the login is through, so the message is awaited before a test sends
    // anything. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        VNNetConnectionParam p = Request(recorder, "admin", "123456", sim->Port());
        handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    }
    // Uses the sizes in got both for the request and for the callbacks, so the two cannot drift
    // apart. The result is 1 for success, 2 when the device answers with ack 50, and 0 for the
    // other failures tested below.
    int Query(uint32_t type, Got& got, void* request = nullptr, uint32_t timeoutMs = 0)
    {
        VNNetQueryParamParam p{};
        p.type = type;
        p.request = request;
        p.recordSize = got.recordSize;
        p.recordCallback = &Got::OnRecord;
        p.elementSize = got.elementSize;
        p.elementCallback = &Got::OnElement;
        p.userData = &got;
        p.timeoutMs = timeoutMs;
        return VNNetQueryParam(handle, &p);
    }
};

TEST_F(ParamRequestTest, QueriesDeliverStoredRecordsAtTheCallersSizes)
{
    // One query covers both directions: of the elements asked for at 32 bytes, the 40-byte one is
    // cut and the 8-byte one widened.
    sim->Params().Set(7, Value(20, {40, 8}));
    sim->Params().Set(524, Value(20));
    Got got;
    got.recordSize = 32;
    got.elementSize = 32;
    EXPECT_EQ(Query(7, got), 1);
    ASSERT_EQ(got.records.size(), 1u);
    EXPECT_EQ(U32(got.records[0], 0), 32u);
    // Offsets 20 and 28 are the first and last words behind the device's 20 bytes, so both ends of
    // the zero fill are checked.
    EXPECT_EQ(U32(got.records[0], 20), 0u);
    EXPECT_EQ(U32(got.records[0], 28), 0u);
    ASSERT_EQ(got.elements.size(), 2u);
    EXPECT_EQ(U32(got.elements[0], 0), 32u);
    EXPECT_EQ(got.elements[0][31], uint8_t(0x40 + 31));
    EXPECT_EQ(U32(got.elements[1], 0), 32u);

    Got kept;
    kept.recordSize = 32;
    EXPECT_EQ(Query(524, kept), 1);
    ASSERT_EQ(kept.records.size(), 1u);
    EXPECT_EQ(U32(kept.records[0], 0), 20u) << "type 524 keeps the device's StructSize";
    EXPECT_EQ(U32(kept.records[0], 28), 0u);

    // Factory defaults come from the caller's message type.
    sim->Params().SetDefault(7, Value(12));
    Got defaults;
    defaults.recordSize = 12;
    // Filled in by hand because the default query takes the message type as a separate argument,
    // which the Query helper does not offer. The simulator then has to have seen exactly that
    // type, 217, once for record type 7.
    VNNetQueryParamParam p{};
    p.type = 7;
    p.recordSize = 12;
    p.recordCallback = &Got::OnRecord;
    p.userData = &defaults;
    EXPECT_EQ(VNNetQueryDefaultParam(handle, &p, 217), 1);
    ASSERT_EQ(defaults.records.size(), 1u);
    EXPECT_EQ(sim->SeenCount(217, 7), 1);
    EXPECT_EQ(VNNetQueryDefaultParam(handle, nullptr, 217), 0);
    EXPECT_EQ(VNNetQueryParam(nullptr, &p), 0);
}

TEST_F(ParamRequestTest, TheSelectorRecordIsFramed)
{
    sim->Params().Set(9, Value(8));
    // The request is passed without a length; its StructSize of 8 supplies it. With the total in
    // front, 12 bytes go out, and the total says 8.
    std::vector<uint8_t> channel = Record(8, 0x70);
    Got got;
    got.recordSize = 8;
    EXPECT_EQ(Query(9, got, channel.data()), 1);
    const auto sent = sim->Requests(211);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].head.subType, 9);
    EXPECT_EQ(sent[0].head.size, 12u);
    ASSERT_EQ(sent[0].body.size(), 12u);
    EXPECT_EQ(U32(sent[0].body, 0), 8u);
    EXPECT_TRUE(std::equal(channel.begin(), channel.end(), sent[0].body.begin() + 4));
}

TEST_F(ParamRequestTest, FixedBuffersTakeAsManyElementsAsTheyHold)
{
    sim->Params().Set(11, Value(16, {12, 12, 12, 12, 12, 12}));
    std::vector<uint8_t> record(16, 0xEE);
    // The spare fifth slot means that writing one element too many would show as a changed byte
    // inside the vector instead of memory corruption. The store holds six elements, and the query
    // still succeeds with four.
    std::vector<uint8_t> elements(5 * 12, 0xEE);  // room for 5, capacity says 4
    VNNetQueryParamParamEx p{};
    p.type = 11;
    p.recordBuffer = record.data();
    p.recordSize = 16;
    p.elementBuffer = elements.data();
    p.elementSize = 12;
    p.elementCapacity = 4;
    EXPECT_EQ(VNNetQueryParamEx(handle, &p), 1);
    EXPECT_EQ(U32(record, 0), 16u);
    EXPECT_EQ(record[15], 0x10 + 15);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(U32(elements, std::size_t(i) * 12), 12u);
        EXPECT_EQ(elements[std::size_t(i) * 12 + 4], uint8_t(0x40 + i + 4));
    }
    EXPECT_EQ(elements[48], 0xEE) << "the fifth slot stays untouched";

    // A buffer with size 0 is not written.
    std::vector<uint8_t> untouched(16, 0xEE);
    // The element buffer is left set, so the call still has somewhere to deliver and succeeds;
    // just the record part is skipped.
    p.recordBuffer = untouched.data();
    p.recordSize = 0;
    EXPECT_EQ(VNNetQueryDefaultParamEx(handle, &p, 211), 1);
    EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0xEE));
}

TEST_F(ParamRequestTest, WritesReachTheStoreFramed)
{
    std::vector<uint8_t> record = Record(100);
    std::vector<uint8_t> list = Record(12, 1);
    const std::vector<uint8_t> second = Record(12, 2);
    list.insert(list.end(), second.begin(), second.end());
    VNNetSetParamParam p{};
    p.type = 21;
    p.record = record.data();
    p.list = list.data();
    p.count = 2;
    EXPECT_EQ(VNNetSetParam(handle, &p), 1);
    auto sent = sim->Requests(216);
    ASSERT_EQ(sent.size(), 1u);
    // 4 for the total, 100 for the record, 4 for the list size and two elements of 4 + 12 bytes.
    EXPECT_EQ(sent[0].head.size, 140u);
    EXPECT_EQ(sent[0].head.subType, 21);
    devsim::SimParamValue stored;
    ASSERT_TRUE(sim->Params().Get(21, stored));
    EXPECT_EQ(stored.record, record);
    ASSERT_EQ(stored.elements.size(), 2u);
    EXPECT_EQ(stored.elements[1], second);

    // Only a list: the empty 4-byte record goes first.
    p.type = 22;
    p.record = nullptr;
    EXPECT_EQ(VNNetSetParam(handle, &p), 1);
    ASSERT_TRUE(sim->Params().Get(22, stored));
    EXPECT_EQ(stored.record, std::vector<uint8_t>({4, 0, 0, 0}));
    EXPECT_EQ(stored.elements.size(), 2u);

    // What was written reads back.
    Got got;
    // The sizes match the stored ones, so nothing is cut, filled or rewritten and the elements can
    // be compared byte for byte.
    got.recordSize = 100;
    got.elementSize = 12;
    EXPECT_EQ(Query(21, got), 1);
    ASSERT_EQ(got.elements.size(), 2u);
    EXPECT_EQ(got.elements[0], Record(12, 1));

    // The Ex form: framed with the build flag, else the record as it is.
    VNNetSetParamParamEx ex{};
    ex.msgType = 216;
    ex.subType = 23;
    ex.record = record.data();
    ex.build = 1;
    EXPECT_EQ(VNNetSetParamEx(handle, &ex), 1);
    ASSERT_TRUE(sim->Params().Get(23, stored));
    EXPECT_EQ(stored.record, record);
    ex.msgType = 600;
    ex.build = 0;
    // Without the build flag rawSize decides the length, not StructSize: 10 of the record's 100
    // bytes go out, with no total in front.
    ex.rawSize = 10;
    EXPECT_EQ(VNNetSetParamEx(handle, &ex), 1);
    const auto raw = sim->LastRequest();
    EXPECT_EQ(raw.head.type, 600);
    EXPECT_EQ(raw.body, std::vector<uint8_t>(record.begin(), record.begin() + 10));
}

TEST_F(ParamRequestTest, PerChannelRecordsAreAnsweredByTheRequestsChannelMask)
{
    std::vector<std::vector<uint8_t>> channels;
    // Each channel gets its own seed, so a delivered record shows which channel it came from.
    for (uint8_t c = 0; c < 40; ++c) channels.push_back(Record(12, uint8_t(0x80 + c)));
    sim->Params().SetRecords(570, channels);
    sim->Params().SetRecords(807, {}, Record(24, 0x30));

    struct Case {
        std::vector<int> selected;
        std::vector<int> answered;
    };
    // Channel 200 fits the mask but is not among the 40 stored, and is passed over without an
    // error. An empty mask is a valid question too: it succeeds with no records, which differs
    // from sending no mask.
    const Case cases[] = {{{1}, {1}}, {{0, 33, 39}, {0, 33, 39}}, {{39, 200}, {39}}, {{}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected.size());
        // 4 bytes of StructSize and 32 bytes of bits, one for each of 256 channels. Channel 33 is
        // bit 1 of byte 4 + 33 / 8 = 8, and channel 39 is bit 7 of the same byte.
        std::vector<uint8_t> mask(36, 0);
        mask[0] = 36;
        for (const int ch : c.selected) mask[4 + ch / 8] |= uint8_t(1u << (ch % 8));
        Got got;
        got.elementSize = 12;
        ASSERT_EQ(Query(570, got, mask.data()), 1);
        ASSERT_EQ(got.elements.size(), c.answered.size());
        for (std::size_t i = 0; i < c.answered.size(); ++i) EXPECT_EQ(got.elements[i], channels[c.answered[i]]);
    }
    // The main record where a command has one; a request that is no mask gets every record.
    Got header;
    header.recordSize = 24;
    header.elementSize = 12;
    // StructSize 8 and zeros behind it. It is too short for the 36-byte mask, so its zero bits
    // must not be read as an empty selection.
    uint8_t block[8] = {8};
    ASSERT_EQ(Query(807, header, block), 1);
    ASSERT_EQ(header.records.size(), 1u);
    EXPECT_EQ(header.records[0], Record(24, 0x30));
    Got all;
    all.elementSize = 12;
    ASSERT_EQ(Query(570, all, block), 1);
    EXPECT_EQ(all.elements.size(), 40u);
}

TEST_F(ParamRequestTest, WritesReplaceRecordsByPositionOrOneRecordByItsSelectorAndAreLogged)
{
    const std::vector<std::vector<uint8_t>> channels = {Record(12, 0), Record(12, 1), Record(12, 2), Record(12, 3)};
    // Joins the records without separators, since each one's StructSize marks its end. A null lead
    // makes the library put the empty 4-byte record first.
    auto send = [&](const std::vector<std::vector<uint8_t>>& records, void* lead = nullptr) {
        std::vector<uint8_t> list;
        for (const auto& r : records) list.insert(list.end(), r.begin(), r.end());
        VNNetSetParamParam p{570, lead, list.data(), uint32_t(records.size()), 0};
        return VNNetSetParam(handle, &p);
    };
    // Channel 34 by its selector (-65536 + 34), then channel 2 by its bit.
    sim->Params().SetRecords(570, std::vector<std::vector<uint8_t>>(40, Record(12, 0)));
    // The selector is the word behind StructSize, bytes 4 to 7, and is overwritten before each
    // write. A write of a single record is placed by this word; were it placed by position, it
    // would land in channel 0.
    std::vector<uint8_t> one = Record(12, 0x60);
    const uint32_t high = 0xFFFF0022u, bit2 = 4;
    std::memcpy(one.data() + 4, &high, 4);
    ASSERT_EQ(send({one}), 1);
    std::memcpy(one.data() + 4, &bit2, 4);
    ASSERT_EQ(send({one}), 1);
    devsim::SimParamValue stored;
    ASSERT_TRUE(sim->Params().Get(570, stored));
    ASSERT_EQ(stored.elements.size(), 40u);
    EXPECT_EQ(U32(stored.elements[34], 4), 0xFFFF0022u);
    EXPECT_EQ(U32(stored.elements[2], 4), bit2);
    EXPECT_EQ(stored.elements[3], Record(12, 0));
    // With neither a bit set nor the high form there is no channel to choose, and the write must
    // not fall back to the first one.
    std::memcpy(one.data() + 4, "\0\0\0\0", 4);
    EXPECT_EQ(send({one}), 0) << "a selector that names no channel is refused";
    const uint32_t beyond = 0xFFFF0064u;  // channel 100 of 40
    std::memcpy(one.data() + 4, &beyond, 4);
    EXPECT_EQ(send({one}), 0);

    // A whole save replaces by position; its leading block, when it has one, the main record.
    sim->Params().SetRecords(570, channels);
    // Two records against four stored: positions 0 and 1 are replaced, 2 and 3 survive, so a short
    // save does not shrink the list.
    std::vector<uint8_t> lead = Record(20, 0x70);
    ASSERT_EQ(send({Record(12, 9), Record(12, 8)}, lead.data()), 1);
    ASSERT_TRUE(sim->Params().Get(570, stored));
    EXPECT_EQ(stored.record, lead);
    EXPECT_EQ(stored.elements, (std::vector<std::vector<uint8_t>>{Record(12, 9), Record(12, 8), channels[2], channels[3]}));

    const auto writes = sim->Params().Writes();
    // Five sends, five entries: the two writes turned down for their selector are logged as well.
    // Writes refused by command, in the next test, are not.
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes.back().command, 570);
    EXPECT_EQ(writes.back().lead, lead);
    EXPECT_EQ(writes.back().records, (std::vector<std::vector<uint8_t>>{Record(12, 9), Record(12, 8)}));
    EXPECT_EQ(writes[0].lead, (std::vector<uint8_t>{4, 0, 0, 0}));
}

TEST_F(ParamRequestTest, RefusalsByCommandAndMessageTypeAnswerTheirAck)
{
    sim->Params().SetRecords(570, {Record(12)});
    sim->Params().SetDefaultRecords(570, {Record(12)});
    // A refusal belongs to one pair of message type and command and carries the ack to answer
    // with. Ack 50 becomes result 2 and ack 9 becomes 0, so the two queries fail differently on
    // the same stored data.
    sim->Params().Refuse(211, 570, 50);
    sim->Params().Refuse(217, 570, 9);
    Got got;
    got.elementSize = 12;
    EXPECT_EQ(Query(570, got), 2);
    VNNetQueryParamParam p{};
    p.type = 570;
    p.elementSize = 12;
    p.elementCallback = &Got::OnElement;
    p.userData = &got;
    EXPECT_EQ(VNNetQueryDefaultParam(handle, &p, 217), 0);
    EXPECT_TRUE(got.elements.empty());
    // Bytes 4 to 7 are zero, the selector that was refused above for a command with 40 records.
    // Here the store holds a single record and the write is accepted.
    uint8_t record[12] = {12};
    VNNetSetParamParam set{570, nullptr, record, 1, 0};
    EXPECT_EQ(VNNetSetParam(handle, &set), 1) << "writes are not refused";
    sim->Params().Refuse(216, 570, 50);
    EXPECT_EQ(VNNetSetParam(handle, &set), 2);
    // Ack 0 lifts the refusal, and the stored records are delivered again.
    sim->Params().Refuse(211, 570, 0);
    EXPECT_EQ(Query(570, got), 1);
    EXPECT_EQ(sim->Params().Writes().size(), 1u) << "a refused write is not logged";
}

TEST_F(ParamRequestTest, RefusalsAndSilence)
{
    struct Case {
        uint16_t type;
        uint16_t ack;
        int expected;
    };
    // Ack 50 gives 2 through all three calls, whatever the message type; other non-zero acks give
    // 0. Type 300 has no call of its own and goes through the temporary query.
    const Case cases[] = {{216, 50, 2}, {216, 1, 0}, {211, 50, 2}, {211, 3, 0}, {300, 50, 2}};
    uint8_t record[8] = {8};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " ack " + std::to_string(c.ack));
        sim->Script(c.type, 31, c.ack, {});
        int result;
        if (c.type == 216) {
            VNNetSetParamParam p{31, record, nullptr, 0, 0};
            result = VNNetSetParam(handle, &p);
        } else if (c.type == 211) {
            Got got;
            got.recordSize = 8;
            result = Query(31, got);
        } else {
            VNNetQueryTemporaryParamParam p{};
            p.mainType = c.type;
            p.subType = 31;
            result = VNNetQueryTemporaryParam(handle, &p);
        }
        EXPECT_EQ(result, c.expected);
    }
    // An answer of 4 bytes, and no answer in the request's time.
    sim->Script(211, 32, 0, {0, 0, 0, 0});
    Got got;
    got.recordSize = 8;
    EXPECT_EQ(Query(32, got), 0);
    sim->ScriptAnswers(211, 33, {});
    // With no scripted answer the simulator stays silent, and the short time limit ends the
    // request after 100 ms. The result is the same 0 as for a broken answer.
    EXPECT_EQ(Query(33, got, nullptr, 100), 0);
    EXPECT_TRUE(got.records.empty());
}

TEST_F(ParamRequestTest, TemporaryQueries)
{
    std::vector<uint8_t> answer = Record(40, 0x20);
    sim->Script(400, 5, 0, answer);
    // Not a record: the first word is no valid StructSize. The length comes from requestSize, and
    // no total is added.
    uint8_t request[6] = {1, 2, 3, 4, 5, 6};
    Got got;
    got.recordSize = 40;
    VNNetQueryTemporaryParamParam p{};
    p.mainType = 400;
    p.subType = 5;
    p.request = request;
    p.requestSize = sizeof request;
    // This 0 is what the library sees, while got.recordSize above stays 40 so that OnRecord copies
    // the whole answer.
    p.recordSize = 0;
    p.recordCallback = &Got::OnRecord;
    p.userData = &got;
    EXPECT_EQ(VNNetQueryTemporaryParam(handle, &p), 1);
    ASSERT_EQ(got.records.size(), 1u);
    EXPECT_EQ(got.records[0], answer) << "record size 0: the whole answer";
    const auto sent = sim->LastRequest();
    EXPECT_EQ(sent.head.type, 400);
    EXPECT_EQ(sent.body, std::vector<uint8_t>(request, request + 6)) << "the request goes unchanged";

    // A buffer with record size 0 cannot be bounded: nothing is copied.
    std::vector<uint8_t> buffer(16, 0xAB);
    // The callback is still set, but the buffer takes precedence and the query fails, as in the
    // raw parser's own test.
    p.recordBuffer = buffer.data();
    EXPECT_EQ(VNNetQueryTemporaryParam(handle, &p), 0);
    EXPECT_EQ(buffer, std::vector<uint8_t>(16, 0xAB));
    p.recordSize = 16;
    EXPECT_EQ(VNNetQueryTemporaryParam(handle, &p), 1);
    EXPECT_TRUE(std::equal(answer.begin(), answer.begin() + 16, buffer.begin()));

    // Sub type 0 goes through the record parser.
    std::vector<uint8_t> framed;
    // The first word is the record's length, 12, so the answer is a framed record of 4 + 12 bytes,
    // which the parser for sub type 0 expects.
    PutU32(framed, 12);
    const std::vector<uint8_t> twelve = Record(12, 0x30);
    framed.insert(framed.end(), twelve.begin(), twelve.end());
    sim->Script(401, 0, 0, framed);
    // 16 bytes for the record and 4 for the room word that the parser reads behind it. The room is
    // 0, so no extra bytes may be written past the end.
    std::vector<uint8_t> target(16 + 4, 0);
    VNNetQueryTemporaryParamParam zero{};
    zero.mainType = 401;
    zero.recordBuffer = target.data();
    zero.recordSize = 16;
    EXPECT_EQ(VNNetQueryTemporaryParam(handle, &zero), 1);
    // The 12-byte record is widened to 16: StructSize is rewritten, byte 11 is the device's last,
    // and the word at 12 is fill.
    EXPECT_EQ(U32(target, 0), 16u);
    EXPECT_EQ(target[11], 0x30 + 11);
    EXPECT_EQ(U32(target, 12), 0u);
    EXPECT_EQ(sim->LastRequest().head.size, 0u) << "no request, no body";
    EXPECT_EQ(VNNetQueryTemporaryParam(nullptr, &zero), 0);
}

}  // namespace
