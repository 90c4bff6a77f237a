#ifndef VNNET_RECORD_QUERY_H
#define VNNET_RECORD_QUERY_H

// Record searches on the command connection: the month outline (which days hold
// recordings) and the day detail (which recordings a day holds), asked with a 136-byte
// query body under message type 111 (older answer layout) or 112 (newer layout).
// A synchronous search waits for its answer and hands it to the same list rule that
// delivers the answers of registered requests; an asynchronous one registers itself with
// the connection's request table and returns the Seq it was sent with.

#include <cstdint>

#include "RequestRecord.h"
#include "VNNet.h"

namespace vnnet {

class DevConnection;

constexpr uint16_t kMsgTypeRecordQuery = 111;
constexpr uint16_t kMsgTypeNewRecordQuery = 112;
constexpr uint16_t kSubTypeDayDetail = 101;
constexpr uint16_t kSubTypeMonthOutline = 102;
constexpr uint16_t kSubTypeDayDetailCount = 106;

class CRecordQuery {
public:
    // Bodies of the month and day requests built from the caller's fields.
    static RecordQueryReq MonthBody(const VNNetRecordByMonthParam& param);
    static RecordQueryReq DayBody(const VNNetRecordByDayParam& param);
    // The sub type of a day request: 106 when it carries a count.
    static uint16_t DaySubType(uint16_t count) { return count != 0 ? kSubTypeDayDetailCount : kSubTypeDayDetail; }
    // The per-record delivery kind of an answer of this type and sub type; 0 for a sub
    // type whose answer is not parsed.
    static uint32_t ListKind(uint16_t type, uint16_t subType);

    // Sends, waits and delivers records one by one with `callback` (kind 0: nothing is
    // parsed and the result is 0). 1 parsed, 2 refused for lack of rights, 0 otherwise.
    // `logName` (may be null) names the request in the record-play log lines.
    static int32_t Sync(DevConnection& link, uint16_t type, uint16_t subType, const RecordQueryReq& body,
                        uint32_t kind, const RequestCallback& callback, void* user, const char* logName);
    // Registers the answer's delivery, then sends. The request id (the Seq), or 0 when it
    // could not be registered or sent.
    static uint32_t Async(DevConnection& link, uint16_t type, uint16_t subType, const RecordQueryReq& body,
                          uint32_t kind, const RequestCallback& callback, void* user,
                          VNNetQueryRecordStatusCallbackFun noRight);
};

}  // namespace vnnet

#endif
