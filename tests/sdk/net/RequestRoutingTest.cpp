// Requests and answers on the command connection: the hand-over of answers by kind, sub
// type and type, registration rules, routing of live answers by Seq and MsgType, waiters
// and registered requests on link loss, and malformed answers from the device.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "ConnectionTestSupport.h"
#include "DevConnection.h"
#include "DevSim.h"
#include "RequestTable.h"

using namespace nettest;
using namespace vnnet;

namespace {

using nettest::PutU32;

// Records of list answers: length word, then bytes counting up from `seed`.
std::vector<uint8_t> ListBody(uint32_t recordLength, uint32_t count, uint8_t seed = 1)
{
    // ListBody(28, 2) gives 56 bytes: both records start with the word 28, then record 0 counts 5
    // to 28 and record 1 counts 21 to 44. The step of 16 per record makes two records differ at
    // every offset, so a mix-up of records shows.
    std::vector<uint8_t> body;
    for (uint32_t i = 0; i < count; ++i) {
        PutU32(body, recordLength);
        // Payload starts at offset 4, behind the length word. A recordLength of 4 or less adds no
        // payload, but the word itself is still written, so ListBody(0, 1) is four zero bytes and
        // not an empty body.
        for (uint32_t b = 4; b < recordLength; ++b) body.push_back(uint8_t(seed + i * 16 + b));
    }
    return body;
}

// What the callbacks saw.
struct Seen {
    // Taken by OnRecord and OnTyped, the callbacks that the live tests register and the connection
    // thread calls. The array, JSON, acknowledgement and no-right callbacks write without it and
    // serve only tests that call the table on their own thread.
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> records;  // list records (an empty one marks the end)
    // Calls with a null record are counted here and add nothing to `records`.
    int ends = 0;
    uint32_t arrayCount = 0;
    // Starts false so that a call with a null array can be told from no call at all.
    bool arrayNull = false;
    std::vector<uint32_t> types;
    std::vector<std::vector<uint8_t>> bodies;
    std::vector<uint32_t> acks;
    std::vector<int> accepted;
    int noRight = 0;
    // A list callback is given no size, so the test sets the expected record size here before the
    // request can be answered. Left at 0, each record would be stored as an empty vector.
    uint32_t recordBytes = 0;

    static void OnRecord(void* record, void* user)
    {
        auto* s = static_cast<Seen*>(user);
        std::lock_guard<std::mutex> lock(s->mutex);
        if (record == nullptr) {
            ++s->ends;
            return;
        }
        const uint8_t* p = static_cast<const uint8_t*>(record);
        // The bytes are copied out, so the checks after the call don't depend on how long the
        // record pointer stays valid.
        s->records.emplace_back(p, p + s->recordBytes);
    }
    // These thin wrappers differ only in their record type. That type is what gives the
    // RequestCallback its form, and the form decides whether an answer is delivered, so a request
    // must be registered with the wrapper that matches its kind.
    static void OnDetail(RecordDetailRsp* record, void* user) { OnRecord(record, user); }
    static void OnNewDetail(NewRecordDetailRsp* record, void* user) { OnRecord(record, user); }
    static void OnOutline(RecordDayOutlineRsp* record, void* user) { OnRecord(record, user); }
    static void OnArray(void* first, uint32_t count, void* user)
    {
        auto* s = static_cast<Seen*>(user);
        // Only the pointer's nullness and the count are kept, and a second call would overwrite
        // the first.
        s->arrayNull = first == nullptr;
        s->arrayCount = count;
    }
    static void OnDetailArray(RecordDetailRsp* first, uint32_t count, void* user) { OnArray(first, count, user); }
    static void OnOutlineArray(RecordDayOutlineRsp* first, uint32_t count, void* user) { OnArray(first, count, user); }
    // The acknowledgement form has no user pointer.
    static void OnAck(uint32_t ack, void* body) { sAcks.push_back(ack); }
    // Static because the acknowledgement callback has no user pointer to find a Seen by. It is
    // therefore shared by all tests, and a test that looks at it has to clear it first.
    static std::vector<uint32_t> sAcks;
    static void OnTyped(uint32_t type, void* body, uint32_t size, void* user)
    {
        auto* s = static_cast<Seen*>(user);
        std::lock_guard<std::mutex> lock(s->mutex);
        s->types.push_back(type);
        const uint8_t* p = static_cast<const uint8_t*>(body);
        // A null body is stored as an empty vector whatever `size` says, so no arithmetic is done
        // on a null pointer and the call still leaves an entry to count.
        s->bodies.emplace_back(p, p == nullptr ? p : p + size);
    }
    static void OnJsonResult(int accepted, const char* body, uint32_t size, void* user)
    {
        auto* s = static_cast<Seen*>(user);
        // The accepted flag and the body are pushed together, so entry n of one belongs to entry n
        // of the other.
        s->accepted.push_back(accepted);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(body);
        s->bodies.emplace_back(p, p == nullptr ? p : p + size);
    }
    static void OnJson(const char* body, uint32_t size, void* user)
    {
        auto* s = static_cast<Seen*>(user);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(body);
        s->bodies.emplace_back(p, p == nullptr ? p : p + size);
    }
    static void OnNoRight(QueryStatusCallbackInfo* info, void* user)
    {
        // The block is read as raw bytes and needs to be at least 256 bytes long. A call counts
        // only if byte 0 is 1 and bytes 1 and 255 are 0, so a block with other contents leaves
        // noRight at 0.
        const uint8_t* b = reinterpret_cast<const uint8_t*>(info);
        if (b[0] == 1 && b[1] == 0 && b[255] == 0) ++static_cast<Seen*>(user)->noRight;
    }
};

std::vector<uint32_t> Seen::sAcks;

RequestRecord Record(uint16_t type, uint16_t subType, uint32_t kind, RequestCallback callback, Seen& seen,
                     uint32_t seq = 7)
{
    // The fields noRight and erase keep their defaults; a test that needs them sets them on the
    // returned record. The address of `seen` is stored, so it has to outlive the record's use.
    RequestRecord r;
    r.head.MsgType = type;
    r.head.MsgSubType = subType;
    r.head.Seq = seq;
    r.kind = kind;
    r.callback = callback;
    r.user = &seen;
    return r;
}

TEST(NetRequestHandOver, ListsGiveFixedSizeRecordsThenAnEnd)
{
    // recordBytes is the size the callback must receive, wireLength the size in the answer. Three
    // rows let them differ: 20 bytes widened to 48, 16 cut to 12 and 40 cut to 28.
    struct Case {
        uint16_t subType;
        uint32_t kind;
        uint32_t recordBytes;
        uint32_t wireLength;
        uint32_t count;
        RequestCallback callback;
    } cases[] = {
        {101, kKindList28, 28, 28, 3, &Seen::OnDetail},  {104, kKindList48, 48, 48, 2, &Seen::OnNewDetail},
        {106, kKindList48, 48, 20, 2, &Seen::OnDetail},  {102, kKindList12, 12, 16, 4, &Seen::OnOutline},
        {101, kKindList28, 28, 40, 1, &Seen::OnDetail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subType * 1000 + c.wireLength);
        Seen seen;
        seen.recordBytes = c.recordBytes;
        std::vector<uint8_t> body = ListBody(c.wireLength, c.count);
        // HandOver gets a writable pointer to `body`, so the comparison uses a copy made
        // beforehand.
        const std::vector<uint8_t> original = body;
        CRequestTable::HandOver(Record(111, c.subType, c.kind, c.callback, seen),
                                body.data(), uint32_t(body.size()), 0);
        // Fatal on a mismatch, because the loop below indexes `records` up to the count.
        ASSERT_EQ(seen.records.size(), c.count);
        EXPECT_EQ(seen.ends, 1);
        for (uint32_t i = 0; i < c.count; ++i) {
            // The delivered length word must state the delivered size, not the wire size: a
            // 40-byte record handed over as 28 bytes starts with 28.
            uint32_t length;
            std::memcpy(&length, seen.records[i].data(), 4);
            EXPECT_EQ(length, c.recordBytes);
            // For wire length 20 and record size 48, bytes 4 to 19 are compared and bytes 20 to 47
            // must be zero. For 16 and 12 only bytes 4 to 11 count, yet the next record is still
            // looked up 16 bytes further on, which shows that the walk steps by the wire length.
            const std::size_t kept = std::min(c.wireLength, c.recordBytes);
            EXPECT_TRUE(std::equal(seen.records[i].begin() + 4, seen.records[i].begin() + kept,
                                   original.begin() + i * c.wireLength + 4));
            // A short record is widened with zeroes.
            for (std::size_t b = kept; b < c.recordBytes; ++b) EXPECT_EQ(seen.records[i][b], 0);
        }
    }
}

TEST(NetRequestHandOver, MalformedListsGiveOnlyTheEnd)
{
    std::vector<std::vector<uint8_t>> bodies = {
        {},                       // no body
        ListBody(0, 1),           // record length 0
        {200, 0, 0, 0, 1, 2, 3},  // record length past the body
        {2, 0, 0, 0, 9, 9},       // records shorter than their length word
        {5, 0},                   // shorter than a length word
    };
    for (auto& body : bodies) {
        SCOPED_TRACE(body.size());
        Seen seen;
        seen.recordBytes = 28;
        // The empty case passes an explicit null pointer, because data() of an empty vector may or
        // may not be null.
        CRequestTable::HandOver(Record(111, 101, kKindList28, &Seen::OnDetail, seen),
                                body.empty() ? nullptr : body.data(), uint32_t(body.size()), 0);
        EXPECT_TRUE(seen.records.empty());
        // The end comes exactly once even when no record could be read, so a caller that waits for
        // the null record is still released.
        EXPECT_EQ(seen.ends, 1);
        // An array callback has no separate end. It gets a single call with a null pointer and
        // count 0, and arrayNull turning true proves that the call was made.
        Seen array;
        CRequestTable::HandOver(Record(111, 101, kKindArray5, &Seen::OnDetailArray, array),
                                body.empty() ? nullptr : body.data(), uint32_t(body.size()), 0);
        EXPECT_TRUE(array.arrayNull);
        EXPECT_EQ(array.arrayCount, 0u);
    }
}

TEST(NetRequestHandOver, ArraysJsonAckRecordsAndTypedAnswers)
{
    std::vector<uint8_t> body = ListBody(28, 3);
    Seen array;
    CRequestTable::HandOver(Record(111, 102, kKindArray6, &Seen::OnOutlineArray, array),
                            body.data(), uint32_t(body.size()), 0);
    EXPECT_FALSE(array.arrayNull);
    // 84 bytes of body with a record length of 28 make three records, reported in one call.
    EXPECT_EQ(array.arrayCount, 3u);

    std::vector<uint8_t> json = {'{', '}'};
    Seen result;
    // The last argument is the answer's acknowledgement value. With 4 the callback is told 0 for
    // accepted, and the body is passed on all the same.
    CRequestTable::HandOver(Record(429, 0, kKindJsonResult, &Seen::OnJsonResult, result),
                            json.data(), 2, 4);
    ASSERT_EQ(result.accepted.size(), 1u);
    EXPECT_EQ(result.accepted[0], 0);
    EXPECT_EQ(result.bodies[0], json);
    Seen plainJson;
    CRequestTable::HandOver(Record(429, 0, 3, &Seen::OnJson, plainJson), json.data(), 2, 0);
    EXPECT_EQ(plainJson.bodies.at(0), json);

    Seen ack;
    // For type 367 the callback doesn't get the two body bytes but a 72-byte record made for it:
    // the first word is the record's own size, 72, and the second is the acknowledgement value,
    // 33.
    CRequestTable::HandOver(Record(367, 0, 0, &Seen::OnTyped, ack), json.data(), 2, 33);
    ASSERT_EQ(ack.types, std::vector<uint32_t>{367});
    ASSERT_EQ(ack.bodies[0].size(), 72u);
    uint32_t words[2];
    std::memcpy(words, ack.bodies[0].data(), 8);
    EXPECT_EQ(words[0], 72u);
    EXPECT_EQ(words[1], 33u);

    Seen typed;
    // A typed answer reports the message type, 412, and not the sub type 103. The remote test
    // answers below do the opposite and report their sub type.
    CRequestTable::HandOver(Record(412, 103, 0, &Seen::OnTyped, typed), json.data(), 2, 0);
    EXPECT_EQ(typed.types, std::vector<uint32_t>{412});
    EXPECT_EQ(typed.bodies[0], json);

    Seen::sAcks.clear();
    Seen deleted;
    // Sub type 105 of type 111 is answered by its acknowledgement value alone, here 6, with kind 0
    // and no list record or end.
    CRequestTable::HandOver(Record(111, 105, 0, &Seen::OnAck, deleted), json.data(), 2, 6);
    EXPECT_EQ(Seen::sAcks, std::vector<uint32_t>{6});
}

TEST(NetRequestHandOver, AnswersReachOnlyACallbackOfTheFormTheirKindUses)
{
    // A request whose callback is of another form than its answer's gets nothing: the
    // callback cannot be called through a type it does not have.
    struct Case {
        const char* name;
        uint16_t type;
        uint16_t subType;
        uint32_t kind;
        RequestCallback callback;
    } cases[] = {
        {"detail list, array form", 111, 101, kKindList28, &Seen::OnDetailArray},
        {"outline list, detail form", 111, 102, kKindList12, &Seen::OnDetail},
        {"newer detail list, outline form", 112, 106, kKindList48, &Seen::OnOutline},
        {"detail array, per-record form", 111, 101, kKindArray5, &Seen::OnDetail},
        {"newer detail array, older array form", 112, 101, kKindArray7, &Seen::OnDetailArray},
        {"outline array, detail array form", 111, 102, kKindArray6, &Seen::OnDetailArray},
        {"acknowledgement, per-record form", 111, 105, 0, &Seen::OnDetail},
        {"JSON result, plain JSON form", 429, 0, kKindJsonResult, &Seen::OnJson},
        {"plain JSON, result form", 429, 0, 0, &Seen::OnJsonResult},
        {"typed answer, JSON form", 412, 0, 0, &Seen::OnJson},
        {"remote test, acknowledgement form", 211, 723, 0, &Seen::OnAck},
        {"acknowledgement record, array form", 367, 0, 0, &Seen::OnOutlineArray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the remote test row needs a part-list body; the others get a well-formed list of
        // two records. The answers themselves are thus deliverable, and the silence can only come
        // from the form of the callback.
        std::vector<uint8_t> body = c.subType == 723 ? devsim::CDevSim::RemoteTestBody({{1, 2}}) : ListBody(28, 2);
        Seen seen;
        seen.recordBytes = 28;
        Seen::sAcks.clear();
        CRequestTable::HandOver(Record(c.type, c.subType, c.kind, c.callback, seen), body.data(),
                                uint32_t(body.size()), 0);
        EXPECT_TRUE(seen.records.empty());
        // Not even the end is delivered here, unlike for a malformed list whose callback has the
        // right form.
        EXPECT_EQ(seen.ends, 0);
        // The two array checks belong together: a call with a null array would set arrayNull, and
        // one with the two records would set the count to 2.
        EXPECT_FALSE(seen.arrayNull);
        EXPECT_EQ(seen.arrayCount, 0u);
        EXPECT_TRUE(seen.types.empty());
        EXPECT_TRUE(seen.bodies.empty());
        EXPECT_TRUE(seen.accepted.empty());
        EXPECT_TRUE(Seen::sAcks.empty());
    }
}

TEST(NetRequestHandOver, NoRightCallbackSeesTheBlock)
{
    Seen seen;
    RequestRecord r = Record(412, 0, 0, &Seen::OnTyped, seen);
    r.noRight = &Seen::OnNoRight;
    // Acknowledgement 50 without a body calls both callbacks: the no-right one is an addition to
    // the normal answer and doesn't replace it.
    CRequestTable::HandOver(r, nullptr, 0, 50);
    EXPECT_EQ(seen.noRight, 1);
    EXPECT_EQ(seen.types.size(), 1u);
}

TEST(NetRequestHandOver, RemoteTestPartsAreJoinedAndBadOffsetsRefused)
{
    const std::vector<std::vector<uint8_t>> parts = {{1, 2, 3, 4}, {5, 6}, {7, 8, 9}};
    // The same parts are built with and without a gap, and the joined result must be equal, so a
    // gap may not leak into what the callback sees.
    for (uint32_t gap : {0u, 12u}) {
        std::vector<uint8_t> body = devsim::CDevSim::RemoteTestBody(parts, gap);
        Seen seen;
        CRequestTable::HandOver(Record(211, 723, 0, &Seen::OnTyped, seen), body.data(),
                                uint32_t(body.size()), 0);
        ASSERT_EQ(seen.types, std::vector<uint32_t>{723});
        std::vector<uint8_t> expected;
        for (const auto& part : parts) {
            // Each joined part is preceded by a word that counts itself as well: {5, 6} becomes 6,
            // 0, 0, 0, 5, 6. The three parts make 8 + 6 + 7 = 21 bytes.
            PutU32(expected, uint32_t(part.size() + 4));
            expected.insert(expected.end(), part.begin(), part.end());
        }
        EXPECT_EQ(seen.bodies[0], expected);
    }
    // The part list past the end: nothing is called.
    std::vector<uint8_t> past = {0, 0, 0, 0, 0xF0, 0, 0, 0, 1, 2, 3, 4};
    // The word at offset 4 says 240 while the whole body has 12 bytes.
    Seen none;
    CRequestTable::HandOver(Record(211, 723, 0, &Seen::OnTyped, none), past.data(),
                            uint32_t(past.size()), 0);
    EXPECT_TRUE(none.types.empty());
    // A block whose used length runs past the answer stops the collection.
    std::vector<uint8_t> overrun = devsim::CDevSim::RemoteTestBody({{1, 2, 3, 4}}, 0);
    // Only this byte is changed in an otherwise well-formed body, so it alone accounts for the
    // missing call.
    overrun[16] = 0xFF;
    Seen cut;
    CRequestTable::HandOver(Record(211, 723, 0, &Seen::OnTyped, cut), overrun.data(),
                            uint32_t(overrun.size()), 0);
    EXPECT_TRUE(cut.types.empty());
    // No body: one call without data.
    Seen empty;
    CRequestTable::HandOver(Record(211, 723, 0, &Seen::OnTyped, empty), nullptr, 0, 0);
    // An empty answer is still reported, as sub type 723 with no data, whereas the broken ones
    // above are dropped without a call.
    EXPECT_EQ(empty.types, std::vector<uint32_t>{723});
    EXPECT_TRUE(empty.bodies[0].empty());
}

TEST(NetRequestTable, RegistrationDispatchAndDrainRules)
{
    CRequestTable table;
    Seen seen;
    const RequestCallback typed = &Seen::OnTyped;
    EXPECT_TRUE(table.Register(Record(412, 0, 0, typed, seen, 1)));
    // A Seq that is already taken is refused for type 412 but accepted for type 309. The repeated
    // 309 adds no second entry, as the size of 4 below shows for Seqs 1 to 4.
    EXPECT_FALSE(table.Register(Record(412, 0, 0, typed, seen, 1)));
    EXPECT_TRUE(table.Register(Record(309, 0, 0, typed, seen, 2)));
    EXPECT_TRUE(table.Register(Record(309, 0, 0, typed, seen, 2)));
    // `keep` and `once` differ only in Seq and the erase flag, so their different fate after an
    // answer is due to the flag.
    RequestRecord keep = Record(429, 0, 3, &Seen::OnJson, seen, 3);
    RequestRecord once = keep;
    once.head.Seq = 4;
    once.erase = true;
    EXPECT_TRUE(table.Register(keep));
    EXPECT_TRUE(table.Register(once));
    EXPECT_EQ(table.Size(), 4u);

    uint8_t body[4] = {1, 2, 3, 4};
    EXPECT_FALSE(table.Dispatch(99, body, 4, 0));
    EXPECT_TRUE(table.Dispatch(1, body, 4, 0));   // answered and removed
    EXPECT_TRUE(table.Dispatch(2, body, 4, 0));   // 309 stays for more answers
    EXPECT_TRUE(table.Dispatch(2, body, 4, 0));
    EXPECT_TRUE(table.Dispatch(3, body, 4, 0));   // 429 without the erase flag stays
    EXPECT_TRUE(table.Dispatch(4, body, 4, 0));   // 429 with it goes
    // Once an answered request has left the table, a further answer with its Seq finds nothing and
    // Dispatch returns false, the same as for the unknown Seq 99.
    EXPECT_FALSE(table.Dispatch(1, body, 4, 0));
    EXPECT_FALSE(table.Dispatch(4, body, 4, 0));
    // Seq 2 (type 309) and Seq 3 (type 429 without the flag) are left.
    EXPECT_EQ(table.Size(), 2u);

    // A separate Seen keeps the end that Drain causes apart from the answers counted above.
    Seen list;
    list.recordBytes = 28;
    ASSERT_TRUE(table.Register(Record(111, 101, kKindList28, &Seen::OnDetail, list, 5)));
    // Drain empties the table and also calls the pending list request with a null record, so its
    // owner learns that no more will come.
    table.Drain();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(list.ends, 1);
    // Removing a Seq that isn't there has to be harmless; the test only needs the call to return.
    table.Remove(12345);
}

// Live routing against the simulator.
class NetRequestRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tuning is shared by the whole process, so it is set before the connection starts and
        // reset in TearDown, after the connection has stopped.
        UseShortTimers();
        vnnet::Tuning().heartbeatIntervalMs = 200;
        sim = std::make_unique<devsim::CDevSim>();
        ASSERT_TRUE(sim->Start(0));
        VNNetConnectionParam p = Request(recorder, "admin", "123456", sim->Port());
        handle = VNNetConnectionStartEx(&p);
        ASSERT_NE(handle, nullptr);
        // The tests send right away, so the fixture goes on only once the login has succeeded.
        ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    }
    void TearDown() override
    {
        // The connection is stopped here, while the Seen members, the recorder and the simulator
        // still exist. They are destroyed after TearDown, so no callback can reach a dead object.
        VNNetConnectionStop(&handle);
        vnnet::Tuning().Reset();
    }
    DevConnection& Connection() { return *static_cast<DevConnection*>(handle); }
    // Waits until the connection thread has routed everything sent so far: a round trip
    // through a waiter comes back after every earlier message.
    void Flush()
    {
        const MsgHeadWrap head = Connection().MakeHead(4000, 1, 0);
        auto answer = std::make_unique<MsgBuf>();
        // A failed ASSERT leaves only Flush itself. SendAndFlush therefore asks HasFatalFailure
        // afterwards, and a direct caller has to wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Connection().RequestAndWait(head, nullptr, *answer, 3000));
    }
    // Registers `user` for the answers to `head`.
    bool Register(const MsgHeadWrap& head, const RequestCallback& callback, Seen& user, uint32_t kind = 0)
    {
        // The Seq in `head` is what answers are matched by, so the very same head has to be sent
        // later. Registration comes before sending, as an answer could otherwise arrive before its
        // entry exists.
        RequestRecord record;
        record.head = head;
        record.kind = kind;
        record.callback = callback;
        record.user = &user;
        return Connection().RegisterRequest(record);
    }
    // Sends `head` without waiting and lets the connection route what comes back.
    bool SendAndFlush(const MsgHeadWrap& head)
    {
        if (!Connection().SendCommand(head, nullptr)) return false;
        Flush();
        return !::testing::Test::HasFatalFailure();
    }

    std::unique_ptr<devsim::CDevSim> sim;
    Recorder recorder;
    // Registered requests point at these; they outlive the connection.
    Seen seen, list, remote;
    void* handle = nullptr;
};

TEST_F(NetRequestRouting, TableOnlyAnswersGoBySeqAndUnknownSeqIsDropped)
{
    devsim::DevSimScript right;
    right.body = {1, 2, 3};
    devsim::DevSimScript wrongSeq;
    wrongSeq.body = {4, 5, 6};
    wrongSeq.seqDelta = 1000;
    // The answer with the foreign Seq comes first on purpose. A request of type 412 is gone after
    // one answer, so matching by type alone would use up the entry and leave {4, 5, 6} as the only
    // body.
    sim->ScriptAnswers(412, 0, {wrongSeq, right});
    const MsgHeadWrap head = Connection().MakeHead(412, 0, 0);
    ASSERT_TRUE(Register(head, &Seen::OnTyped, seen));
    ASSERT_TRUE(SendAndFlush(head));
    std::lock_guard<std::mutex> lock(seen.mutex);
    ASSERT_EQ(seen.bodies.size(), 1u);
    EXPECT_EQ(seen.bodies[0], right.body);
}

TEST_F(NetRequestRouting, WaiterTakesTheAnswerBeforeARegisteredRequest)
{
    sim->Script(111, 101, 0, ListBody(28, 2));
    seen.recordBytes = 28;
    const MsgHeadWrap head = Connection().MakeHead(111, 101, 0);
    ASSERT_TRUE(Register(head, &Seen::OnDetail, seen, kKindList28));
    auto answer = std::make_unique<MsgBuf>();
    ASSERT_TRUE(Connection().RequestAndWait(head, nullptr, *answer, 3000));
    // Two records of 28 bytes.
    EXPECT_EQ(answer->Head.MsgSize, 56u);
    {
        // The lock is confined to this block: the callback takes the same mutex on the connection
        // thread, so holding it across the next SendAndFlush would block the routing that Flush
        // waits for.
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_TRUE(seen.records.empty());
        EXPECT_EQ(seen.ends, 0);
    }
    // Without a waiter the same kind of answer reaches the registered request.
    const MsgHeadWrap second = Connection().MakeHead(111, 101, 0);
    // `seen` is used again with its counts still at zero, so the two records and the one end below
    // come from this request alone.
    ASSERT_TRUE(Register(second, &Seen::OnDetail, seen, kKindList28));
    ASSERT_TRUE(SendAndFlush(second));
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.records.size(), 2u);
    EXPECT_EQ(seen.ends, 1);
}

TEST_F(NetRequestRouting, StandingRequestKeepsGettingAnswersUntilRemoved)
{
    devsim::DevSimScript a;
    a.body = {1};
    // One request is answered three times with its own Seq; type 309 stays in the table after each
    // answer.
    sim->ScriptAnswers(309, 0, {a, a, a});
    const MsgHeadWrap head = Connection().MakeHead(309, 0, 0);
    ASSERT_TRUE(Register(head, &Seen::OnTyped, seen));
    ASSERT_TRUE(SendAndFlush(head));
    {
        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_EQ(seen.types.size(), 3u);
    }
    Connection().RemoveRequest(head.Seq);
    // The same head goes out again after the removal. Its answers no longer find an entry, so the
    // count stays at 3.
    ASSERT_TRUE(SendAndFlush(head));
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.types.size(), 3u);
}

TEST_F(NetRequestRouting, RemoteTestAnswersOfType211ReachTheTable)
{
    sim->Script(211, 723, 0, devsim::CDevSim::RemoteTestBody({{1, 2}}));
    const MsgHeadWrap head = Connection().MakeHead(211, 723, 0);
    ASSERT_TRUE(Register(head, &Seen::OnTyped, seen));
    ASSERT_TRUE(SendAndFlush(head));
    std::lock_guard<std::mutex> lock(seen.mutex);
    ASSERT_EQ(seen.types, std::vector<uint32_t>{723});
    EXPECT_EQ(seen.bodies[0], (std::vector<uint8_t>{6, 0, 0, 0, 1, 2}));
}

TEST_F(NetRequestRouting, LinkLossReleasesWaitersAndDrainsTheTable)
{
    sim->ScriptAnswers(1002, 0, {});  // never answered
    list.recordBytes = 28;
    // This request is registered but never sent, so no answer can end it. The one end checked
    // below must come from the table being drained when the link is lost.
    const MsgHeadWrap listHead = Connection().MakeHead(111, 101, 0);
    ASSERT_TRUE(Register(listHead, &Seen::OnDetail, list, kKindList28));

    auto waiting = std::async(std::launch::async, [this] {
        const MsgHeadWrap head = Connection().MakeHead(1002, 0, 0);
        auto answer = std::make_unique<MsgBuf>();
        return Connection().RequestAndWait(head, nullptr, *answer, 20000);
    });
    // Waits up to two seconds until the simulator has seen request 1002, so that the link drops
    // under a caller that is already waiting.
    for (int i = 0; i < 200 && sim->Requests(1002).empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    sim->DropLinks();
    // The caller's own limit is 20 seconds; being ready within 5 shows that the link loss released
    // it and not its timeout.
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectClosed));
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        EXPECT_EQ(list.ends, 1);
    }
    // A request while the link is down is not sent.
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess, 2));
    // The simulator falls silent before the second drop, so that the connection can't log in again
    // as it did after the first and the request below meets a link that is down.
    sim->SetSilent(true);
    sim->DropLinks();
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgConnectClosed, 2));
    auto answer = std::make_unique<MsgBuf>();
    EXPECT_FALSE(Connection().RequestAndWait(Connection().MakeHead(1003, 0, 0), nullptr, *answer, 20000));
}

TEST_F(NetRequestRouting, WaitTimesOutWithoutAnswer)
{
    sim->ScriptAnswers(1004, 0, {});
    auto answer = std::make_unique<MsgBuf>();
    EXPECT_FALSE(Connection().RequestAndWait(Connection().MakeHead(1004, 0, 0), nullptr, *answer, 100));
    // With a limit of 0 the call returns true without an answer, and the message type stays 0. A
    // true result therefore means an answer only when a limit was given.
    EXPECT_TRUE(Connection().RequestAndWait(Connection().MakeHead(1004, 0, 0), nullptr, *answer, 0));
    EXPECT_EQ(answer->Head.MsgType, 0);
}

TEST_F(NetRequestRouting, MalformedAnswersAreIgnoredAndTheLinkStays)
{
    list.recordBytes = 28;
    const MsgHeadWrap head = Connection().MakeHead(111, 101, 0);
    // Both requests are registered so that the broken list and the broken remote test, pushed with
    // their Seqs, get as far as the hand-over and aren't dropped as unknown.
    ASSERT_TRUE(Register(head, &Seen::OnDetail, list, kKindList28));
    const MsgHeadWrap test = Connection().MakeHead(211, 723, 0);
    ASSERT_TRUE(Register(test, &Seen::OnTyped, remote));

    const std::vector<devsim::DevSimPush> pushes = [&] {
        std::vector<devsim::DevSimPush> out(6);
        out[0].type = 5555;  // unknown type, no waiter
        out[0].seq = 1;
        out[0].body = {1, 2, 3};
        out[1].type = 412;  // table-only type with an unknown Seq
        out[1].seq = 0xFFFFFF;
        out[2].type = 111;  // list records shorter than their length word
        out[2].subType = 101;
        out[2].seq = head.Seq;
        out[2].body = {2, 0, 0, 0, 7, 7, 7, 7};
        out[3].type = 211;  // remote test whose part list lies past the body
        out[3].subType = 723;
        out[3].seq = test.Seq;
        // The second word says 65535 for a body of 12 bytes.
        out[3].body = {0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 0, 0};
        out[4].type = 32;  // a heartbeat answer with an extension
        out[4].extension.assign(12, 1);
        out[5].type = 890;  // a report without body
        out[5].subType = 1;
        return out;
    }();
    for (const auto& push : pushes) sim->Push(push);
    // The checks below mean something only after all six pushes have been routed, which the round
    // trip makes sure of.
    ASSERT_NO_FATAL_FAILURE(Flush());
    EXPECT_TRUE(Connection().IsLoggedIn());
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        EXPECT_TRUE(list.records.empty());
        // The broken list still gives its request the end, while the broken remote test gives its
        // request no call at all.
        EXPECT_EQ(list.ends, 1);
    }
    std::lock_guard<std::mutex> lock(remote.mutex);
    EXPECT_TRUE(remote.types.empty());
    EXPECT_EQ(recorder.Count(VNNetMsgConnectClosed), 0u);
}

}  // namespace

namespace {

// Callers on several threads send while the connection thread receives answers and
// reports: every envelope must still seal and open.
TEST(NetRequestConcurrency, ManyCallersOnAnEnvelopedLink)
{
    UseShortTimers();
    // Frequent heartbeats add traffic of the connection's own to that of the callers.
    vnnet::Tuning().heartbeatIntervalMs = 20;
    devsim::DevSimConfig config;
    config.srp = true;
    devsim::CDevSim sim(config);
    ASSERT_TRUE(sim.Start(0));
    Recorder recorder;
    VNNetConnectionParam p = Request(recorder, "admin", "123456", sim.Port());
    void* handle = VNNetConnectionStartEx(&p);
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));
    auto& connection = *static_cast<DevConnection*>(handle);
    std::atomic<int> answered{0};
    std::atomic<bool> pushing{true};
    std::thread pusher([&] {
        while (pushing) {
            sim.PushReport(601, std::vector<uint8_t>(300, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&, t] {
            // Each caller has its own type, size and fill byte: caller 2 sends 300 bytes of value
            // 2 as type 2002. The simulator sends the body back, so an answer given to the wrong
            // caller fails the comparison.
            std::vector<uint8_t> body(200 + t * 50, uint8_t(t));
            auto answer = std::make_unique<MsgBuf>();
            for (int i = 0; i < 100; ++i) {
                const MsgHeadWrap head = connection.MakeHead(uint16_t(2000 + t), 0, uint32_t(body.size()));
                if (connection.RequestAndWait(head, body.data(), *answer, 5000) &&
                    std::equal(body.begin(), body.end(), answer->Body())) {
                    ++answered;
                }
            }
        });
    }
    // The callers are joined before the pusher is told to end, so reports keep arriving for as
    // long as requests are made.
    for (auto& caller : callers) caller.join();
    pushing = false;
    pusher.join();
    // Four callers with 100 requests each; a single lost or altered answer makes the sum fall
    // short.
    EXPECT_EQ(answered.load(), 400);
    EXPECT_EQ(sim.MalformedCount(), 0);
    EXPECT_EQ(recorder.Count(VNNetMsgConnectClosed), 0u);
    VNNetConnectionStop(&handle);
    vnnet::Tuning().Reset();
}

}  // namespace
