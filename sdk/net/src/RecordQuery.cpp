/*
 * Builds record search bodies and runs the searches over a DevConnection. Sync and Async both
 * describe the delivery with a RequestRecord: Async registers it for an answer still to come,
 * while Sync fills one in after its wait and gives it directly to the request table's HandOver.
 */
#include "RecordQuery.h"

#include <cstring>
#include <memory>

#include "DevConnection.h"
#include "MsgBuf.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "RequestTable.h"

namespace vnnet {

RecordQueryReq CRecordQuery::MonthBody(const VNNetRecordByMonthParam& param)
{
    RecordQueryReq body{};
    body.channel = param.channelMask[0];
    // The first mask word travels in the channel field and the remaining ones in the extension.
    // The count stays zero, as a month request has none.
    std::memcpy(body.channelMaskExt, param.channelMask + 1, sizeof body.channelMaskExt);
    body.begin = param.begin;
    body.end = param.end;
    body.recordType = param.recordType;
    body.streamType = param.streamType;
    body.option = param.option;
    body.extra = param.extra;
    std::memcpy(body.extension, param.extension, sizeof body.extension);
    return body;
}

RecordQueryReq CRecordQuery::DayBody(const VNNetRecordByDayParam& param)
{
    RecordQueryReq body{};
    body.channel = param.channel;
    body.begin = param.begin;
    body.end = param.end;
    body.recordType = param.recordType;
    body.streamType = param.streamType;
    body.option = param.option;
    // A nonzero count goes with sub type 106, which DaySubType picks from the same value.
    body.count = param.count;
    body.extra = param.extra;
    std::memcpy(body.extension, param.extension, sizeof body.extension);
    return body;
}

uint32_t CRecordQuery::ListKind(uint16_t type, uint16_t subType)
{
    if (subType == kSubTypeMonthOutline) return kKindList12;
    if (subType == kSubTypeDayDetail || subType == kSubTypeDayDetailCount) {
        // The message type decides the record layout: sub type 106 gives kKindList48 under type
        // 112 and kKindList28 under 111.
        return type == kMsgTypeNewRecordQuery ? kKindList48 : kKindList28;
    }
    return 0;
}

int32_t CRecordQuery::Sync(DevConnection& link, uint16_t type, uint16_t subType, const RecordQueryReq& body,
                           uint32_t kind, const RequestCallback& callback, void* user, const char* logName)
{
    if (logName != nullptr) CNetLog::Write(gEnableRecordPlayStatus, "%s begin\n", logName);
    const MsgHeadWrap head = link.MakeHead(type, subType, sizeof body);
    auto answer = std::make_unique<MsgBuf>();
    int32_t result = VNNET_RESULT_FAIL;
    if (link.RequestAndWait(head, &body, *answer, Tuning().recordQueryWaitMs)) {
        const uint16_t ack = answer->Head.AckFlag;
        if (ack == kAckNoRight) {
            // Told apart from a plain failure so the caller can report missing rights. Other
            // nonzero acknowledgements, a failed wait and kind 0 all keep VNNET_RESULT_FAIL.
            result = VNNET_RESULT_NO_RIGHT;
        } else if (ack == 0 && kind != 0) {
            // This record never enters the connection's table; it only carries the kind, callback
            // and user data that HandOver takes.
            RequestRecord record;
            record.head = head;
            record.kind = kind;
            record.callback = callback;
            record.user = user;
            CRequestTable::HandOver(record, answer->Body(), answer->Head.MsgSize, 0);
            result = VNNET_RESULT_OK;
        }
    }
    if (logName != nullptr) CNetLog::Write(gEnableRecordPlayStatus, "%s end\n", logName);
    return result;
}

uint32_t CRecordQuery::Async(DevConnection& link, uint16_t type, uint16_t subType, const RecordQueryReq& body,
                             uint32_t kind, const RequestCallback& callback, void* user,
                             VNNetQueryRecordStatusCallbackFun noRight)
{
    RequestRecord record;
    record.head = link.MakeHead(type, subType, sizeof body);
    record.kind = kind;
    record.callback = callback;
    record.user = user;
    record.noRight = noRight;
    // Registered first, so that an answer arriving at once finds its entry.
    if (!link.RegisterRequest(record)) return 0;
    if (!link.SendCommand(record.head, &body)) {
        // Takes the entry back after a failed send, since the caller gets 0 and would have no id
        // to stop it with.
        link.RemoveRequest(record.head.Seq);
        return 0;
    }
    return record.head.Seq;
}

}  // namespace vnnet
