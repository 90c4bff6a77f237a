#ifndef VNNET_REQUEST_RECORD_H
#define VNNET_REQUEST_RECORD_H

// A request registered on a command connection whose answers arrive later, and the
// callback forms its answers are handed over in (chosen by the request's kind, sub type
// and type; see CRequestTable::HandOver).

#include <cstdint>
#include <variant>

#include "VNNet.h"
#include "WireFormat.h"

namespace vnnet {

// The per-record forms of list answers: one record, then a null record marking the end.
using DetailRecordCallback = void (*)(RecordDetailRsp* record, void* user);
using NewDetailRecordCallback = void (*)(NewRecordDetailRsp* record, void* user);
using OutlineRecordCallback = void (*)(RecordDayOutlineRsp* record, void* user);
// Answers of sub type 105: the acknowledgement code and the body.
using AckAnswerCallback = void (*)(uint32_t ackFlag, void* body);
// Every answer that is neither a list, an array, an acknowledgement nor JSON: the message
// type (or 367, 723), the body and its size.
using TypedAnswerCallback = void (*)(uint32_t type, void* answer, uint32_t size, void* user);

// The caller's callback, kept in the type the caller gave it in, so that it is called
// through that type. The array forms get the first record and the record count (null and
// 0 for none); JSON answers of kind 9 also get whether the device accepted.
using RequestCallback =
    std::variant<std::monostate, DetailRecordCallback, NewDetailRecordCallback, OutlineRecordCallback,
                 VNNetQueryRecordDetailCallbackFunEx, VNNetNewQueryRecordDetailCallbackFunEx,
                 VNNetQueryRecordDayOutlineCallbackFunEx, AckAnswerCallback, VNNetJsonAnswerCallback,
                 VNNetJsonResultCallback, TypedAnswerCallback>;

struct RequestRecord {
    MsgHeadWrap head{};  // as sent; its type, sub type and Seq identify the answers
    uint32_t kind = 0;
    RequestCallback callback;
    void* user = nullptr;
    bool erase = false;  // type 429 only: the record goes after its first answer
    // Called with noRight set when the device refused for lack of rights.
    VNNetQueryRecordStatusCallbackFun noRight = nullptr;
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
