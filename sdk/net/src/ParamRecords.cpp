/*
 * Turns a caller's parameter records into length-prefixed bodies and unpacks device answers into
 * the buffer or callbacks a caller supplies. Both MakeReqData forms copy records by the StructSize
 * in their first word. In the other direction, ParseAnswer walks a framed body and passes its
 * records through Adapt, which may edit them in place, while ParseTemporary and TakeRaw leave the
 * body untouched and hand out copies. Callbacks run while the walk is still going on, so what they
 * receive must be used or copied before they return.
 */
#include "ParamRecords.h"

#include <algorithm>
#include <cstring>

#include "NetLog.h"
#include "NetState.h"

namespace vnnet {

namespace {

constexpr uint32_t kSizeWord = 4;
// The largest body a message can carry.
constexpr uint64_t kMaxBodyBytes = 16u * 1024 * 1024;

// Copies the word out with memcpy because records and size words can start at any byte offset,
// where a direct uint32_t read could be misaligned. The bytes are taken in host order.
uint32_t ReadU32(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Append(std::vector<uint8_t>& out, const void* data, std::size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    Append(out, &v, sizeof v);
}

}  // namespace

// The size ends up in the body twice: once as the leading word and once as the record's own first
// field. A record with StructSize 12 gives 16 bytes. The record must have as many readable bytes
// as its StructSize says.
std::vector<uint8_t> CParamRecords::MakeReqData(const void* record)
{
    std::vector<uint8_t> out;
    if (record == nullptr) return out;
    const uint32_t length = ReadU32(record);
    out.reserve(std::size_t(length) + kSizeWord);
    AppendU32(out, length);
    Append(out, record, length);
    return out;
}

bool CParamRecords::MakeReqData(const void* record, const void* list, uint32_t count, std::vector<uint8_t>& out)
{
    // Cleared before any check, so a refused request leaves the vector empty instead of holding an
    // earlier body.
    out.clear();
    const bool hasList = list != nullptr && count != 0;
    if (record == nullptr && !hasList) return true;
    // This word is a complete record by itself: its value 4 is its own StructSize, so the size
    // read and the copy below treat it like a record from the caller.
    static const uint32_t cEmptyStruct = kSizeWord;
    const void* main = record != nullptr ? record : &cEmptyStruct;
    const uint64_t recordSize = ReadU32(main);
    uint64_t total = recordSize;
    uint64_t listSize = 0;
    uint32_t elementSize = 0;
    if (hasList) {
        // Only the first element's StructSize is read; the loop below steps by it, so the elements
        // must lie back to back with the same size.
        elementSize = ReadU32(list);
        // Each element costs its own bytes plus a size word. An 8-byte record with two 12-byte
        // elements gives a listSize of 2 * (12 + 4) = 32 and a total of 8 + 32 + 4 = 44, hence a
        // 48-byte body.
        listSize = uint64_t(count) * (uint64_t(elementSize) + kSizeWord);
        total += listSize + kSizeWord;
    }
    // The total does not count its own word, so that word is added before comparing with the
    // limit.
    if (total + kSizeWord > kMaxBodyBytes) return false;
    out.reserve(std::size_t(total) + kSizeWord);
    AppendU32(out, uint32_t(total));
    Append(out, main, std::size_t(recordSize));
    if (hasList) {
        AppendU32(out, uint32_t(listSize));
        const uint8_t* element = static_cast<const uint8_t*>(list);
        for (uint32_t i = 0; i < count; ++i, element += elementSize) {
            AppendU32(out, elementSize);
            Append(out, element, elementSize);
        }
    }
    return true;
}

uint8_t* CParamRecords::Adapt(uint8_t* record, uint32_t structSize, uint32_t size, bool keepDeviceSize,
                              std::vector<uint8_t>& scratch)
{
    // With a 40-byte device record and a caller expecting 64, the copy has 24 zero bytes at its
    // end and StructSize 64, or 40 when the device's size is kept. A caller expecting 32 gets the
    // original pointer with StructSize 32.
    if (structSize < size) {
        // The assignment replaces what an earlier call left here, so a pointer returned from
        // scratch holds its record only until the next widened one.
        scratch.assign(size, 0);
        std::memcpy(scratch.data(), record, structSize);
        if (!keepDeviceSize) std::memcpy(scratch.data(), &size, kSizeWord);
        return scratch.data();
    }
    std::memcpy(record, &size, kSizeWord);
    return record;
}

bool CParamRecords::ParseAnswer(uint8_t* body, uint32_t size, const Sink& sink)
{
    if (body == nullptr || size <= kSizeWord) return false;
    const uint32_t total = ReadU32(body);
    // The total must account for the body exactly: a 48-byte answer has to announce 44.
    if (total == 0 || uint64_t(total) + kSizeWord != size) return false;
    const uint64_t recordStart = kSizeWord;
    if (recordStart + kSizeWord > size) return false;
    const uint32_t recordSize = ReadU32(body + recordStart);
    // Worked out before Adapt can overwrite the record's StructSize, since the list is found from
    // this offset.
    const uint64_t recordEnd = recordStart + recordSize;
    CNetLog::Write(gEnableFrameData, "---get paramters paramSize=%d listParamSize=%d\n", int(sink.recordSize),
                   int(sink.elementSize));
    if (recordSize < kSizeWord || recordEnd > size) {
        CNetLog::Write(gEnableFrameData, "parameter record of %u bytes in an answer of %u refused\n", recordSize, size);
        return false;
    }
    const bool keep = sink.type == kParamTypeKeepsDeviceSize;
    std::vector<uint8_t> scratch;
    if (sink.recordCallback != nullptr) {
        sink.recordCallback(Adapt(body + recordStart, recordSize, sink.recordSize, keep, scratch), sink.user);
    }
    bool listDelivered = false;
    // Without an element callback the list is not looked at, so damage in it does not fail the
    // call. A body that ends with the record simply has no list.
    if (sink.elementCallback != nullptr && recordEnd < size) {
        if (recordEnd + kSizeWord > size) return false;
        const uint64_t listStart = recordEnd + kSizeWord;
        // In a 48-byte answer with an 8-byte record, recordEnd is 12, the list's size word 32 sits
        // there, and the elements run from 16 to 48.
        const uint64_t listEnd = listStart + ReadU32(body + recordEnd);
        CNetLog::Write(gEnableFrameData, "---get paramters pos=%d posEnd=%d\n", int(listStart), int(listEnd));
        if (listEnd > size) return false;
        uint64_t pos = listStart;
        for (int count = 0; pos < listEnd; ++count) {
            if (pos + kSizeWord > listEnd) return false;
            const uint32_t space = ReadU32(body + pos);
            const uint64_t element = pos + kSizeWord;
            if (element + kSizeWord > listEnd) return false;
            const uint32_t elementSize = ReadU32(body + element);
            CNetLog::Write(gEnableFrameData, "---get paramters count=%d rspListElementSize=%d rspListParamSize=%d\n",
                           count, int(space), int(elementSize));
            // The space may be larger than the element, which allows padding after it, but not
            // smaller. With StructSize at least 4, every round also moves forward, so the loop
            // ends.
            if (elementSize < kSizeWord || element + elementSize > listEnd || space < elementSize) {
                CNetLog::Write(gEnableFrameData, "parameter element %d of %u bytes in %u refused\n", count,
                               elementSize, space);
                return false;
            }
            sink.elementCallback(Adapt(body + element, elementSize, sink.elementSize, keep, scratch), sink.user);
            listDelivered = true;
            // Steps by the space read before the callback, not by StructSize, which Adapt may have
            // changed. With two 12-byte elements from 16, pos goes 16, 32, 48.
            pos = element + space;
        }
    }
    CNetLog::Write(gEnableFrameData, listDelivered ? "*****get paramters true\n" : "---get paramters true\n");
    return true;
}

// The body has two layouts, told apart by whether a buffer is given. With one, a size word
// precedes the record; without one, the body is a plain run of records and its first word is
// already the first StructSize.
bool CParamRecords::ParseTemporary(const uint8_t* body, uint32_t size, void* buffer, const Sink& sink)
{
    if (body == nullptr || size == 0) return true;
    if (size < kSizeWord) return false;
    const uint32_t first = ReadU32(body);
    uint64_t start = 0;
    bool extra = false;
    if (buffer != nullptr) {
        // The announced record must fit the size the caller gave for its buffer.
        if (first == 0 || first > sink.recordSize) return false;
        start = kSizeWord;
        // Bytes beyond the size word and the announced record count as extra: 40 announced in a
        // 60-byte answer leaves 16.
        extra = uint64_t(first) + kSizeWord != size;
    } else {
        // The run must divide evenly by its first StructSize: 120 bytes with 40-byte records pass,
        // 130 do not.
        if (first == 0 || size % first != 0) return false;
    }
    if (start + kSizeWord > size) return false;
    const uint32_t recordSize = ReadU32(body + start);
    if (recordSize < kSizeWord || start + recordSize > size) {
        CNetLog::Write(gEnableFrameData, "temporary record of %u bytes in an answer of %u refused\n", recordSize,
                       size);
        return false;
    }
    std::vector<uint8_t> scratch;
    if (buffer != nullptr || sink.recordCallback != nullptr) {
        // Always a copy: the element walk below reads the record's own StructSize again.
        scratch.assign(std::max<uint32_t>(sink.recordSize, kSizeWord), 0);
        // Copies no more than either side has; a shorter device record leaves zeros at the end.
        // The four-byte minimum above leaves room for the StructSize write that follows, even for
        // a recordSize of 0.
        std::memcpy(scratch.data(), body + start, std::min(recordSize, sink.recordSize));
        std::memcpy(scratch.data(), &sink.recordSize, kSizeWord);
        if (buffer != nullptr) {
            uint8_t* out = static_cast<uint8_t*>(buffer);
            std::memcpy(out, scratch.data(), sink.recordSize);
            if (extra) {
                // The caller says in the word after its record how many extra bytes it has
                // room for; the answer says how many there are.
                const uint64_t from = start + sink.recordSize;
                const uint64_t available = from < size ? size - from : 0;
                // This word lies just past the record copied above, so it is still the caller's.
                // With room for 10 and 16 available, 10 bytes are copied. The buffer must
                // therefore extend past recordSize whenever the answer has extra bytes.
                const uint64_t count = std::min<uint64_t>(ReadU32(out + sink.recordSize), available);
                std::memcpy(out + sink.recordSize + kSizeWord, body + from, std::size_t(count));
            }
        } else {
            sink.recordCallback(scratch.data(), sink.user);
        }
    }
    if (sink.elementCallback != nullptr) {
        // The walk starts at the main record, so the first element delivered is that same record,
        // now sized by elementSize. There are no space words here; each StructSize leads to the
        // next element.
        uint64_t pos = start;
        while (pos < size) {
            if (pos + kSizeWord > size) return false;
            const uint32_t elementSize = ReadU32(body + pos);
            if (elementSize < kSizeWord || pos + elementSize > size) return false;
            scratch.assign(std::max<uint32_t>(sink.elementSize, kSizeWord), 0);
            std::memcpy(scratch.data(), body + pos, std::min(elementSize, sink.elementSize));
            std::memcpy(scratch.data(), &sink.elementSize, kSizeWord);
            sink.elementCallback(scratch.data(), sink.user);
            pos += elementSize;
        }
    }
    return true;
}

// Reads no StructSize and writes none: the bytes are handed over as they came. An empty answer
// succeeds without touching the buffer or calling back.
bool CParamRecords::TakeRaw(const uint8_t* body, uint32_t size, void* buffer, const Sink& sink)
{
    if (body == nullptr || size == 0) return true;
    if (buffer == nullptr && sink.recordCallback == nullptr) return false;
    CNetLog::Write(gEnableFrameData, "---get paramters paramSize=%d\n", int(sink.recordSize));
    if (buffer != nullptr) {
        // Without a record size nothing bounds what the buffer can hold.
        if (sink.recordSize == 0) return false;
        // If the answer is shorter than the record, the rest of the buffer keeps its previous
        // contents, unlike the callback's copy, which is zero-filled.
        const uint32_t take = std::min(sink.recordSize, size);
        CNetLog::Write(gEnableFrameData, "---get paramters pos=%d posEnd=%d\n", 0, int(take));
        std::memcpy(buffer, body, take);
        return true;
    }
    // A recordSize of 0 passes the whole answer. With 100, a 60-byte answer arrives followed by 40
    // zeros, and a 300-byte one is cut to 100.
    const uint32_t take = sink.recordSize == 0 ? size : std::min(sink.recordSize, size);
    CNetLog::Write(gEnableFrameData, "---get paramters pos=%d posEnd=%d\n", 0, int(take));
    // The callback may read the whole record size it expects: the rest is zero.
    std::vector<uint8_t> copy(std::max(take, sink.recordSize), 0);
    std::memcpy(copy.data(), body, take);
    sink.recordCallback(copy.data(), sink.user);
    return true;
}

}  // namespace vnnet
