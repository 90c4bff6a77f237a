#ifndef VNNET_REQUEST_RECORD_H
#define VNNET_REQUEST_RECORD_H

// A request registered on a command connection whose answers arrive later, and the
// callback forms its answers are handed over in (chosen by the request's kind, sub type
// and type; see CRequestTable::HandOver).

#include <cstdint>

#include "WireFormat.h"

namespace vnnet {

// One record of a list answer, then a null record marking the end of the list.
using RequestRecordCallback = void (*)(void* record, void* user);
// The first record and the record count of an array answer (null and 0 for none).
using RequestArrayCallback = void (*)(void* first, uint32_t count, void* user);
// Answers of sub type 105: the acknowledgement code and the body.
using RequestAckCallback = void (*)(uint32_t ack, void* body);
// JSON answers (type 429) of kind 9: whether the device accepted, and the body.
using RequestJsonResultCallback = void (*)(int accepted, void* body, uint32_t size, void* user);
// JSON answers (type 429) of other kinds.
using RequestJsonCallback = void (*)(void* body, uint32_t size, void* user);
// Every other answer: the message type (or 367, 723), the body and its size.
using RequestTypedCallback = void (*)(uint32_t type, void* body, uint32_t size, void* user);
// Called with a 256-byte block whose first byte is 1 when the device refused for lack of rights.
using RequestNoRightCallback = void (*)(void* block, void* user);

struct RequestRecord {
    MsgHeadWrap head{};  // as sent; its type, sub type and Seq identify the answers
    uint32_t kind = 0;
    void* callback = nullptr;
    void* user = nullptr;
    bool erase = false;  // type 429 only: the record goes after its first answer
    RequestNoRightCallback noRight = nullptr;
};

// Kinds of list and array delivery.
constexpr uint32_t kKindList28 = 1;
constexpr uint32_t kKindList12 = 2;
constexpr uint32_t kKindList48 = 4;
constexpr uint32_t kKindArray5 = 5;
constexpr uint32_t kKindArray6 = 6;
constexpr uint32_t kKindArray7 = 7;
constexpr uint32_t kKindJsonResult = 9;

}  // namespace vnnet

#endif
