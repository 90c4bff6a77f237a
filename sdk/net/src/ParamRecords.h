#ifndef VNNET_PARAM_RECORDS_H
#define VNNET_PARAM_RECORDS_H

// Parameter records as they travel: every record, main or list element, begins with its
// own u32 size (StructSize). This class frames requests and write bodies and parses the
// device's answers, handing each record over adapted to the size the caller expects: a
// shorter record as a zero-filled copy, a longer one in place with its StructSize cut to
// the caller's size. It knows nothing of the records' contents, and every length in an
// answer is checked against the answer before it is used.

#include <cstdint>
#include <vector>

namespace vnnet {

// The parameter type whose widened records keep the device's StructSize.
constexpr uint16_t kParamTypeKeepsDeviceSize = 524;

class CParamRecords {
public:
    using Callback = void (*)(void* record, void* user);

    // Where the records of an answer go.
    struct Sink {
        uint16_t type = 0;  // parameter type
        uint32_t recordSize = 0;
        Callback recordCallback = nullptr;
        uint32_t elementSize = 0;
        Callback elementCallback = nullptr;
        void* user = nullptr;
    };

    // The fixed buffers of the Ex queries (user data of the two Ex callbacks).
    struct ExBuffers {
        uint8_t* record = nullptr;
        uint32_t recordSize = 0;
        uint8_t* elements = nullptr;
        uint32_t elementSize = 0;
        uint32_t capacity = 0;  // elements the buffer holds
        uint32_t stored = 0;
    };

    // Query request: the record's StructSize L, then its first L bytes. Empty for null.
    static std::vector<uint8_t> MakeReqData(const void* record);
    // Write body: total, record (or the 4-byte empty record when only a list is given),
    // then the list's size and each element framed by the first element's StructSize.
    // Empty with neither record nor list; false when the sizes do not fit a message.
    static bool MakeReqData(const void* record, const void* list, uint32_t count, std::vector<uint8_t>& out);

    // Answer of a query: total C, main record, then (when the body goes on) list size D
    // and the elements, each after its u32 space. True when the answer is well formed up
    // to where the caller's callbacks needed it; elements delivered before a failure stay
    // delivered. The body is changed in place (StructSize fields).
    static bool ParseAnswer(uint8_t* body, uint32_t size, const Sink& sink);
    // Answer of a temporary query with sub type 0. `buffer` (may be null) takes the main
    // record, followed by extra bytes: up to the count the caller left in the u32 right
    // after its record, never more than the answer holds after the record.
    static bool ParseTemporary(const uint8_t* body, uint32_t size, void* buffer, const Sink& sink);
    // Answer of a temporary query with another sub type: its first bytes as the record.
    // A buffer needs a record size (there is no other bound on what it can hold).
    static bool TakeRaw(const uint8_t* body, uint32_t size, void* buffer, const Sink& sink);

    // A record adapted to `size`: in place (StructSize set to `size`) when it is at least
    // that long, else a zero-filled copy in `scratch` whose StructSize is `size` unless
    // `keepDeviceSize`. The record must hold `structSize` >= 4 readable bytes.
    static uint8_t* Adapt(uint8_t* record, uint32_t structSize, uint32_t size, bool keepDeviceSize,
                          std::vector<uint8_t>& scratch);
};

}  // namespace vnnet

#endif
