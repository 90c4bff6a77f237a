// The record-search functions of the exported interface: month outlines and day details,
// synchronous and asynchronous, and the stop of an asynchronous search.

#include "DevConnection.h"
#include "RecordQuery.h"
#include "VNNet.h"

using vnnet::CRecordQuery;
using vnnet::DevConnection;
using vnnet::RequestCallback;

namespace {

// Day modes: the answer layout, whether the records come one by one or as one array, and
// the callback type the caller's untyped callback has in that mode.
struct DayMode {
    // 111 for modes 1 and 3, 112 for modes 2 and 4.
    uint16_t type;
    // Used by the asynchronous search only. The synchronous one gets its kind from ListKind, which
    // gives the same value for modes 1 and 2.
    uint32_t kind;
    // Holds the callback under its real type, which must agree with the kind.
    RequestCallback callback;
};

// Fills `out` only when it returns true; for an unknown mode it stays as it was, so the result
// must be checked before use.
bool DayModeOf(const VNNetRecordByDayParam& p, DayMode& out)
{
    switch (p.mode) {
    case 1:
        // Type, kind and cast belong together: the cast asserts the signature of the caller's
        // function, and a mismatch with the records delivered would call it with the wrong
        // arguments.
        out = {vnnet::kMsgTypeRecordQuery, vnnet::kKindList28,
               reinterpret_cast<vnnet::DetailRecordCallback>(p.callback)};
        return true;
    case 2:
        out = {vnnet::kMsgTypeNewRecordQuery, vnnet::kKindList48,
               reinterpret_cast<vnnet::NewDetailRecordCallback>(p.callback)};
        return true;
    case 3:
        // Same message type as mode 1, so the device gets the same request; only the delivery on
        // this side differs, with an array kind in place of a list kind.
        out = {vnnet::kMsgTypeRecordQuery, vnnet::kKindArray5,
               reinterpret_cast<VNNetQueryRecordDetailCallbackFunEx>(p.callback)};
        return true;
    case 4:
        out = {vnnet::kMsgTypeNewRecordQuery, vnnet::kKindArray7,
               reinterpret_cast<VNNetNewQueryRecordDetailCallbackFunEx>(p.callback)};
        return true;
    default: return false;
    }
}

// The caller's callback for the answer of this sub type.
template <class Param>
RequestCallback RecordCallbackFor(const Param& p, uint16_t subType)
{
    // Sub types other than the month outline fall to the detail callback, including those for
    // which ListKind returns 0.
    if (subType == vnnet::kSubTypeMonthOutline) return p.outlineCallback;
    return p.detailCallback;
}

// The Ex request's body: its stream type and extra word replace the body's.
RecordQueryReq ExBody(const VNNetQueryRecordParamEx& p)
{
    // Works on a copy, so the caller's parameter block is not changed.
    RecordQueryReq body = p.body;
    body.streamType = p.streamType;
    body.extra = p.extra;
    return body;
}

// Expects a handle already checked for null. The kind follows from type and sub type, so a sub
// type ListKind does not know still sends and waits but ends in VNNET_RESULT_FAIL.
int32_t SyncQuery(void* handle, uint16_t type, uint16_t subType, const RecordQueryReq& body,
                  const RequestCallback& callback, void* user, const char* logName)
{
    return CRecordQuery::Sync(*static_cast<DevConnection*>(handle), type, subType, body,
                              CRecordQuery::ListKind(type, subType), callback, user, logName);
}

}  // namespace

VN_API int32_t VNNetQueryRecord(void* handle, const VNNetQueryRecordParam* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    const uint16_t subType = uint16_t(param->subType);
    // Sends the caller's body as it stands, with its own stream type and extra word.
    return SyncQuery(handle, vnnet::kMsgTypeRecordQuery, subType, param->body, RecordCallbackFor(*param, subType),
                     param->userData, "QueryRecord");
}

VN_API int32_t VNNetQueryRecordEx(void* handle, const VNNetQueryRecordParamEx* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    const uint16_t subType = uint16_t(param->subType);
    return SyncQuery(handle, vnnet::kMsgTypeRecordQuery, subType, ExBody(*param), RecordCallbackFor(*param, subType),
                     param->userData, "QueryRecordEx");
}

// Differs from VNNetQueryRecordEx in the message type, which turns day details into the
// kKindList48 layout. Month outlines keep kKindList12 under both types.
VN_API int32_t VNNetNewQueryRecordEx(void* handle, const VNNetQueryRecordParamEx* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    const uint16_t subType = uint16_t(param->subType);
    return SyncQuery(handle, vnnet::kMsgTypeNewRecordQuery, subType, ExBody(*param),
                     RecordCallbackFor(*param, subType), param->userData, "NewQueryRecordEx");
}

VN_API int32_t VNNetSyncQueryRecordFileByMonth(void* handle, const VNNetRecordByMonthParam* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    // Only outlineCallback is used here; the array form, outlineCallbackEx, is served by the
    // asynchronous month search. The null log name leaves out the begin and end lines.
    return SyncQuery(handle, vnnet::kMsgTypeRecordQuery, vnnet::kSubTypeMonthOutline, CRecordQuery::MonthBody(*param),
                     param->outlineCallback, param->userData, nullptr);
}

VN_API int32_t VNNetSyncQueryRecordFileByDay(void* handle, const VNNetRecordByDayParam* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    // Whole-array delivery exists only for answers that arrive later.
    DayMode mode;
    // The mode test comes first, so modes 3 and 4 fail before anything is sent, and `mode` is read
    // only after DayModeOf has filled it.
    if ((param->mode != 1 && param->mode != 2) || !DayModeOf(*param, mode)) return VNNET_RESULT_FAIL;
    // The count picks the sub type and also travels in the body: 0 asks with 101, and 5 asks with
    // 106.
    return SyncQuery(handle, mode.type, CRecordQuery::DaySubType(param->count), CRecordQuery::DayBody(*param),
                     mode.callback, param->userData, nullptr);
}

// Returns the Seq as the id for VNNetAsyncQueryRecordStop, or 0 on failure. No status callback is
// passed on, unlike in the Ex form.
VN_API uint32_t VNNetAsyncQueryRecord(void* handle, const VNNetQueryRecordParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    const uint16_t type = vnnet::kMsgTypeRecordQuery;
    const uint16_t subType = uint16_t(param->subType);
    return CRecordQuery::Async(*static_cast<DevConnection*>(handle), type, subType, param->body,
                               CRecordQuery::ListKind(type, subType), RecordCallbackFor(*param, subType),
                               param->userData, nullptr);
}

VN_API uint32_t VNNetAsyncQueryRecordEx(void* handle, const VNNetQueryRecordParamEx* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    const uint16_t type = vnnet::kMsgTypeRecordQuery;
    const uint16_t subType = uint16_t(param->subType);
    // The status callback becomes the request's `noRight` callback, the asynchronous counterpart
    // of the VNNET_RESULT_NO_RIGHT a synchronous search returns.
    return CRecordQuery::Async(*static_cast<DevConnection*>(handle), type, subType, ExBody(*param),
                               CRecordQuery::ListKind(type, subType), RecordCallbackFor(*param, subType),
                               param->userData, param->statusCallback);
}

VN_API uint32_t VNNetAsyncQueryRecordFileByMonth(void* handle, const VNNetRecordByMonthParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    uint32_t kind;
    RequestCallback callback;
    // When both callbacks are set, the one called per record wins and outlineCallbackEx is not
    // used.
    if (param->outlineCallback != nullptr) {
        kind = vnnet::kKindList12;
        callback = param->outlineCallback;
    } else if (param->outlineCallbackEx != nullptr) {
        // The kind is chosen here because ListKind yields list kinds only and would never select
        // array delivery.
        kind = vnnet::kKindArray6;
        callback = param->outlineCallbackEx;
    } else {
        // An answer nobody would receive is not asked for.
        return 0;
    }
    return CRecordQuery::Async(*static_cast<DevConnection*>(handle), vnnet::kMsgTypeRecordQuery,
                               vnnet::kSubTypeMonthOutline, CRecordQuery::MonthBody(*param), kind, callback,
                               param->userData, param->statusCallback);
}

// Accepts all four modes, so the records can come one by one or as one array.
VN_API uint32_t VNNetAsyncQueryRecordFileByDay(void* handle, const VNNetRecordByDayParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    DayMode mode;
    if (!DayModeOf(*param, mode)) return 0;
    // Passes the kind from DayModeOf rather than from ListKind, which would turn modes 3 and 4
    // into record-by-record delivery and no longer fit their callbacks.
    return CRecordQuery::Async(*static_cast<DevConnection*>(handle), mode.type, CRecordQuery::DaySubType(param->count),
                               CRecordQuery::DayBody(*param), mode.kind, mode.callback, param->userData,
                               param->statusCallback);
}

VN_API void VNNetAsyncQueryRecordStop(void* handle, uint32_t id)
{
    // 0 is what a failed start returns, so stopping a search that never began does nothing.
    if (handle == nullptr || id == 0) return;
    // The id is the Seq under which Async registered the request, so it must be used with the same
    // connection.
    static_cast<DevConnection*>(handle)->RemoveRequest(id);
}

VN_API void VNNetAsyncQueryRecordFileStop(void* handle, uint32_t id)
{
    // Month and day searches get their ids from the same Async call as the others, so one stop
    // serves them all.
    VNNetAsyncQueryRecordStop(handle, id);
}
