/*
 * Matches each incoming answer to a stored request by its Seq and turns it into the callback form
 * that the record's sub type, type and kind select. Dispatch copies the record, lets HandOver
 * deliver the answer and then erases the record unless it stays for more. Drain takes the opposite
 * order, erasing first and then handing over an empty answer. The table functions share one lock,
 * while HandOver touches only its arguments. List delivery writes into the body it is given, so
 * that buffer must be writable.
 */
#include "RequestTable.h"

#include <cstring>
#include <vector>

#include "NetLog.h"
#include "NetState.h"

namespace vnnet {

namespace {

static_assert(sizeof(QueryStatusCallbackInfo) == 256, "a refusal is reported in a 256-byte block");
constexpr uint16_t kTypeJson = 429;
constexpr uint16_t kTypeAckRecord = 367;
constexpr uint16_t kSubTypeRemoteTest = 723;
constexpr uint32_t kAckRecordBytes = 72;
constexpr uint32_t kListRecordMinBytes = 4;  // a record's first u32 is its length

// Copied with memcpy because the words read here can lie at unaligned offsets. The caller must
// have checked that four bytes are readable.
uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Register replaces records of these types instead of refusing a duplicate. Type 429 is left out
// because its records stay only while erase is unset, and a duplicate of one is refused.
bool StaysForType(uint16_t type)
{
    return type == 309 || type == 331 || type == 374;
}

// Record length of a list or array answer; 0 when there are no records.
uint32_t RecordLength(const uint8_t* body, uint32_t size)
{
    if (body == nullptr || size < kListRecordMinBytes) return 0;
    // The first record's length is taken for the whole body. With a size of 60, a first word of 28
    // gives 28, while a first word of 72 gives 0 because the record would not fit.
    const uint32_t length = ReadU32(body);
    if (length == 0 || length > size) return 0;
    // A length of 1 to 3 cannot even cover the length word itself. Zero means no records and is
    // not logged.
    if (length < kListRecordMinBytes) {
        CNetLog::Write(gEnableFrameData, "list record of %u bytes refused\n", length);
        return 0;
    }
    return length;
}

// The record's callback when it is of the form `Callback`; null otherwise. An answer
// is never handed to a callback of another form: calling it through a type it does not
// have would be undefined.
template <class Callback>
Callback Held(const RequestRecord& record)
{
    // An empty variant gives null silently, and only a callback of another form is logged. A
    // stored callback of the right form may itself be null, so callers still test the result.
    if (const Callback* callback = std::get_if<Callback>(&record.callback)) return *callback;
    if (!std::holds_alternative<std::monostate>(record.callback)) {
        CNetLog::Write(gEnableMsgStatus, "answer to %u/%u (kind %u) dropped: its callback is of another form\n",
                       unsigned(record.head.MsgType), unsigned(record.head.MsgSubType), unsigned(record.kind));
    }
    return nullptr;
}

// The closing null record is sent even when the body is empty or refused, so a receiver can rely
// on it to finish. Without a callback or a user pointer no call is made at all.
template <class Record>
void DeliverList(void (*callback)(Record*, void*), void* user, uint8_t* body, uint32_t size, uint32_t recordBytes)
{
    const bool call = callback != nullptr && user != nullptr;
    const uint32_t length = RecordLength(body, size);
    if (length != 0) {
        std::vector<uint8_t> padded;
        // The division drops an incomplete last record: 90 bytes of 28-byte records give 3
        // records, and the last 6 bytes are ignored.
        const uint32_t count = size / length;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* entry = body + std::size_t(i) * length;
            if (length < recordBytes) {
                // A short record is widened into a zeroed record of the expected size.
                padded.assign(recordBytes, 0);
                std::memcpy(padded.data(), entry, length);
                entry = padded.data();
            }
            // The length word is set to the delivered size: a 20-byte record widened to 28 says 28
            // and has zeros in its last 8 bytes. The walk is not disturbed, because its step was
            // read before the first overwrite.
            std::memcpy(entry, &recordBytes, 4);
            if (call) callback(reinterpret_cast<Record*>(entry), user);
        }
    }
    if (call) callback(nullptr, user);
}

// One call carries all records. Unlike the list form nothing is widened or rewritten, so the
// records stay as far apart as their received length.
template <class Record>
void DeliverArray(void (*callback)(Record*, uint32_t, void*), void* user, uint8_t* body, uint32_t size)
{
    if (callback == nullptr || user == nullptr) return;
    const uint32_t length = RecordLength(body, size);
    if (length == 0) {
        callback(nullptr, 0, user);
    } else {
        callback(reinterpret_cast<Record*>(body), size / length, user);
    }
}

// 48-byte detail records go to a callback of either detail form: the older form's
// records are the first 28 bytes of the newer one's.
void DeliverList48(const RequestRecord& record, uint8_t* body, uint32_t size)
{
    // The newer form is tested without Held so that a mismatch is logged only when the callback
    // has neither form. Both branches write 48 into the length word.
    if (std::holds_alternative<NewDetailRecordCallback>(record.callback)) {
        DeliverList(Held<NewDetailRecordCallback>(record), record.user, body, size, 48);
    } else {
        DeliverList(Held<DetailRecordCallback>(record), record.user, body, size, 48);
    }
}

// Collects the used bytes of every part of a remote-test answer; empty when there are none.
std::vector<uint8_t> CollectRemoteTestParts(const uint8_t* body, uint32_t size)
{
    std::vector<uint8_t> out;
    if (size < 8) return out;
    // The word at offset 4 counts from byte 4, so a value of 4 puts the list at offset 8, its
    // length word there and the first part at 12. The sums are 64-bit so that large words cannot
    // wrap past the bounds checks.
    const uint64_t listOffset = 4 + uint64_t(ReadU32(body + 4));
    if (listOffset + 4 > size) return out;
    const uint64_t listEnd = std::min<uint64_t>(size, listOffset + 4 + ReadU32(body + listOffset));
    uint64_t part = listOffset + 4;
    // A small step can make parts overlap, so the output is also capped at the size of the answer.
    // Every round advances by at least 4 bytes.
    while (part + 8 <= listEnd && out.size() < size) {
        const uint32_t step = ReadU32(body + part);
        const uint64_t block = part + 4;
        const uint32_t used = ReadU32(body + block);
        // The used size includes its own word, hence the minimum of 4. Parts collected before a
        // refused one are kept.
        if (used < 4 || block + used > listEnd) {
            CNetLog::Write(gEnableFrameData, "remote test part of %u bytes past the answer refused\n", used);
            break;
        }
        const std::size_t take = std::min<std::size_t>(used, size - out.size());
        out.insert(out.end(), body + block, body + block + take);
        part += uint64_t(step) + 4;
    }
    return out;
}

}  // namespace

void CRequestTable::HandOver(const RequestRecord& record, uint8_t* body, uint32_t size, uint16_t ack)
{
    if (body == nullptr) size = 0;
    // This notice comes in addition to the normal answer, which is still handed over below.
    if (ack == kAckNoRight && record.noRight != nullptr) {
        QueryStatusCallbackInfo info{};
        info.noRight = 1;
        record.noRight(&info, record.user);
    }
    // The sub type is decided before the type, so a type 429 record with sub type 105 gets the
    // acknowledgement form. In the list sub types, a kind that matches no branch ends without a
    // call.
    switch (record.head.MsgSubType) {
    case 101:
    case 104:
    case 106:
        if (record.kind == kKindList28) {
            DeliverList(Held<DetailRecordCallback>(record), record.user, body, size, 28);
        } else if (record.kind == kKindList48) {
            DeliverList48(record, body, size);
        } else if (record.kind == kKindArray5) {
            DeliverArray(Held<VNNetQueryRecordDetailCallbackFunEx>(record), record.user, body, size);
        } else if (record.kind == kKindArray7) {
            DeliverArray(Held<VNNetNewQueryRecordDetailCallbackFunEx>(record), record.user, body, size);
        }
        return;
    case 102:
        if (record.kind == kKindArray6) {
            DeliverArray(Held<VNNetQueryRecordDayOutlineCallbackFunEx>(record), record.user, body, size);
        } else if (record.kind == kKindList12) {
            DeliverList(Held<OutlineRecordCallback>(record), record.user, body, size, 12);
        }
        return;
    case 105:
        if (auto callback = Held<AckAnswerCallback>(record)) callback(ack, body);
        return;
    default:
        break;
    }
    if (record.head.MsgType == kTypeJson) {
        const char* text = reinterpret_cast<const char*>(body);
        if (record.kind == kKindJsonResult) {
            if (auto callback = Held<VNNetJsonResultCallback>(record)) callback(ack == 0, text, size, record.user);
        } else {
            if (auto callback = Held<VNNetJsonAnswerCallback>(record)) callback(text, size, record.user);
        }
        return;
    }
    auto typed = Held<TypedAnswerCallback>(record);
    if (typed == nullptr) return;
    // The body is ignored for this type. The callback gets a zeroed block holding its length, 72,
    // and then the acknowledgement code; the block lives on the stack and is gone after the call.
    if (record.head.MsgType == kTypeAckRecord) {
        uint8_t answer[kAckRecordBytes] = {};
        const uint32_t length = kAckRecordBytes;
        const uint32_t ackWord = ack;
        std::memcpy(answer, &length, 4);
        std::memcpy(answer + 4, &ackWord, 4);
        typed(kTypeAckRecord, answer, kAckRecordBytes, record.user);
        return;
    }
    if (record.head.MsgSubType == kSubTypeRemoteTest) {
        // An empty answer is passed on as null and 0, whereas a body that yields no usable part
        // causes no call.
        if (body == nullptr || size == 0) {
            typed(kSubTypeRemoteTest, nullptr, 0, record.user);
            return;
        }
        std::vector<uint8_t> parts = CollectRemoteTestParts(body, size);
        if (!parts.empty()) {
            typed(kSubTypeRemoteTest, parts.data(), uint32_t(parts.size()), record.user);
        }
        return;
    }
    typed(record.head.MsgType, body, size, record.user);
}

bool CRequestTable::StaysAfterAnswer(const RequestRecord& record)
{
    if (StaysForType(record.head.MsgType)) return true;
    return record.head.MsgType == kTypeJson && !record.erase;
}

// The scan compares type, sub type and Seq, but the map is keyed by Seq alone. A record with the
// same Seq and another type therefore passes the scan and still makes emplace fail, which also
// returns false.
bool CRequestTable::Register(const RequestRecord& record)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (auto it = m_records.begin(); it != m_records.end();) {
        const MsgHeadWrap& h = it->second.head;
        if (h.MsgType == record.head.MsgType && h.MsgSubType == record.head.MsgSubType &&
            h.Seq == record.head.Seq) {
            if (!StaysForType(h.MsgType)) return false;
            it = m_records.erase(it);
        } else {
            ++it;
        }
    }
    return m_records.emplace(record.head.Seq, record).second;
}

// An unknown Seq is ignored. Called from another thread, this waits until a running callback has
// returned.
void CRequestTable::Remove(uint32_t seq)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_records.erase(seq);
}

bool CRequestTable::Dispatch(uint32_t seq, uint8_t* body, uint32_t size, uint16_t ack)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto it = m_records.find(seq);
    if (it == m_records.end()) return false;
    const RequestRecord record = it->second;
    HandOver(record, body, size, ack);
    if (!StaysAfterAnswer(record)) {
        // Erased by key, not through the iterator, which is invalid if the callback has removed
        // the record itself.
        m_records.erase(seq);
    }
    return true;
}

void CRequestTable::Drain()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    while (!m_records.empty()) {
        const RequestRecord record = m_records.begin()->second;
        // Removed before its callback runs, so each record is handed over once, including those
        // that would stay after an ordinary answer.
        m_records.erase(m_records.begin());
        HandOver(record, nullptr, 0, 0);
    }
}

std::size_t CRequestTable::Size() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_records.size();
}

}  // namespace vnnet
