// The parameter-record functions of the exported interface: queries of current values,
// factory defaults and temporary parameters, and writes. All wait on the caller's thread
// and call its callbacks there before they return.

#include <memory>
#include <vector>

#include "DevConnection.h"
#include "MsgBuf.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "ParamRecords.h"
#include "VNNet.h"

using vnnet::CParamRecords;
using vnnet::DevConnection;
using vnnet::kAckNoRight;
using vnnet::MsgBuf;
using vnnet::MsgHeadWrap;

namespace {

constexpr uint16_t kMsgTypeQueryParam = 211;
constexpr uint16_t kMsgTypeSetParam = 216;

// A requested time of 0 selects the tuned default, so a caller cannot use it to ask for no wait.
uint32_t WaitMs(uint32_t requested)
{
    return requested != 0 ? requested : vnnet::Tuning().paramWaitMs.load();
}

// Sends and waits; the result when there is no usable answer, or -1 to go on with `answer`.
int32_t Exchange(DevConnection& link, const MsgHeadWrap& head, const void* body, MsgBuf& answer, uint32_t timeoutMs)
{
    if (!link.RequestAndWait(head, body, answer, timeoutMs)) return VNNET_RESULT_FAIL;
    // Tested before the general case, so that a missing right is told apart from other refusals;
    // any other non-zero flag is a plain failure.
    if (answer.Head.AckFlag == kAckNoRight) return VNNET_RESULT_NO_RIGHT;
    if (answer.Head.AckFlag != 0) return VNNET_RESULT_FAIL;
    // Callers go on only when the result is below 0, so the VNNET_RESULT codes returned above must
    // stay non-negative.
    return -1;
}

// Shared path of the typed queries: builds the body, sends it, waits and hands the answer to the
// sink. The handle is used unchecked, so callers must have ruled out null.
int32_t Query(void* handle, uint16_t msgType, uint32_t type, const void* request, uint32_t timeoutMs,
              const CParamRecords::Sink& sink)
{
    auto& link = *static_cast<DevConnection*>(handle);
    vnnet::CNetLog::Write(vnnet::gEnableLoginStatus, "type=%u size=%u listsize=%u\n", unsigned(type),
                          unsigned(sink.recordSize), unsigned(sink.elementSize));
    const std::vector<uint8_t> body = CParamRecords::MakeReqData(request);
    const MsgHeadWrap head = link.MakeHead(msgType, uint16_t(type), uint32_t(body.size()));
    // Allocated on the heap, which keeps the message buffer off the stack of the application's
    // thread.
    auto answer = std::make_unique<MsgBuf>();
    const int32_t early = Exchange(link, head, body.empty() ? nullptr : body.data(), *answer, WaitMs(timeoutMs));
    if (early >= 0) return early;
    // The sink's callbacks are reached through this parse, so a request that fails or is refused
    // in Exchange returns without calling them.
    return CParamRecords::ParseAnswer(answer->Body(), answer->Head.MsgSize, sink) ? VNNET_RESULT_OK
                                                                                   : VNNET_RESULT_FAIL;
}

// Hands the application's own callbacks and user data to the sink, so records go straight to the
// application.
int32_t QueryPlain(void* handle, uint16_t msgType, const VNNetQueryParamParam* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    CParamRecords::Sink sink;
    sink.type = uint16_t(param->type);
    sink.recordSize = param->recordSize;
    sink.recordCallback = param->recordCallback;
    sink.elementSize = param->elementSize;
    sink.elementCallback = param->elementCallback;
    sink.user = param->userData;
    return Query(handle, msgType, param->type, param->request, param->timeoutMs, sink);
}

int32_t QueryIntoBuffers(void* handle, uint16_t msgType, const VNNetQueryParamParamEx* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    // Lives on this stack frame and is passed to the callbacks as their user data. That holds
    // because Query waits and parses before it returns; an asynchronous query would leave the
    // pointer dangling.
    CParamRecords::ExBuffers buffers;
    buffers.record = static_cast<uint8_t*>(param->recordBuffer);
    buffers.recordSize = param->recordSize;
    buffers.elements = static_cast<uint8_t*>(param->elementBuffer);
    buffers.elementSize = param->elementSize;
    buffers.capacity = param->elementCapacity;
    CParamRecords::Sink sink;
    sink.type = uint16_t(param->type);
    sink.recordSize = param->recordSize;
    sink.elementSize = param->elementSize;
    sink.user = &buffers;
    // Each callback is set only when its buffer exists and its size is not 0, so a caller can ask
    // for the record, the elements or both.
    if (buffers.record != nullptr && buffers.recordSize != 0) sink.recordCallback = &DevConnection::ParamCallbackEx;
    if (buffers.elements != nullptr && buffers.elementSize != 0) {
        sink.elementCallback = &DevConnection::ListParamCallbackEx;
    }
    return Query(handle, msgType, param->type, param->request, param->timeoutMs, sink);
}

// Sends a finished body as it stands. The size must match the body, and the handle must not be
// null, as neither is checked here.
int32_t Write(void* handle, uint16_t msgType, uint16_t subType, const void* body, uint32_t size, uint32_t timeoutMs)
{
    auto& link = *static_cast<DevConnection*>(handle);
    auto answer = std::make_unique<MsgBuf>();
    const int32_t early = Exchange(link, link.MakeHead(msgType, subType, size), body, *answer, timeoutMs);
    // The answer's body is not read: its AckFlag says all.
    return early >= 0 ? early : VNNET_RESULT_OK;
}

int32_t WriteBuilt(void* handle, uint16_t msgType, uint16_t subType, const void* record, const void* list,
                   uint32_t count, uint32_t timeoutMs)
{
    std::vector<uint8_t> body;
    // A record and list that cannot be built into a body fail here, before anything is sent to the
    // device.
    if (!CParamRecords::MakeReqData(record, list, count, body)) return VNNET_RESULT_FAIL;
    // An empty body goes out as a null pointer with size 0, as in Query.
    return Write(handle, msgType, subType, body.empty() ? nullptr : body.data(), uint32_t(body.size()), timeoutMs);
}

}  // namespace

VN_API int32_t VNNetQueryParam(void* handle, const VNNetQueryParamParam* param)
{
    return QueryPlain(handle, kMsgTypeQueryParam, param);
}

VN_API int32_t VNNetQueryDefaultParam(void* handle, const VNNetQueryParamParam* param, uint32_t msgType)
{
    // The caller picks the message type, of which only the low 16 bits are used: 65747 would be
    // sent as 211.
    return QueryPlain(handle, uint16_t(msgType), param);
}

VN_API int32_t VNNetQueryParamEx(void* handle, const VNNetQueryParamParamEx* param)
{
    return QueryIntoBuffers(handle, kMsgTypeQueryParam, param);
}

VN_API int32_t VNNetQueryDefaultParamEx(void* handle, const VNNetQueryParamParamEx* param, uint32_t msgType)
{
    return QueryIntoBuffers(handle, uint16_t(msgType), param);
}

// Unlike the other queries, the caller chooses both main and sub type and supplies the request
// bytes raw, with no MakeReqData step.
VN_API int32_t VNNetQueryTemporaryParam(void* handle, const VNNetQueryTemporaryParamParam* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    auto& link = *static_cast<DevConnection*>(handle);
    vnnet::CNetLog::Write(vnnet::gEnableLoginStatus, "Maintype=%u Subtype=%u size=%u listsize=%u\n",
                          unsigned(param->mainType), unsigned(param->subType), unsigned(param->recordSize),
                          unsigned(param->elementSize));
    // Without a request pointer the size is forced to 0, so a stale requestSize cannot announce
    // bytes that do not exist.
    const uint32_t requestSize = param->request != nullptr ? param->requestSize : 0;
    const MsgHeadWrap head = link.MakeHead(uint16_t(param->mainType), uint16_t(param->subType), requestSize);
    auto answer = std::make_unique<MsgBuf>();
    // Temporary parameters have a tuned wait of their own; the caller's record is not consulted
    // for one.
    const int32_t early =
        Exchange(link, head, param->request, *answer, vnnet::Tuning().temporaryParamWaitMs.load());
    if (early >= 0) return early;
    CParamRecords::Sink sink;
    sink.recordSize = param->recordSize;
    sink.recordCallback = param->recordCallback;
    sink.elementSize = param->elementSize;
    sink.elementCallback = param->elementCallback;
    sink.user = param->userData;
    const uint8_t* body = answer->Body();
    const uint32_t size = answer->Head.MsgSize;
    // The sub type of the request decides how the body is read, not anything in the answer: 0 is
    // parsed as a temporary record, any other value is taken raw. Both may fill recordBuffer and
    // use the sink.
    const bool ok = head.MsgSubType == 0 ? CParamRecords::ParseTemporary(body, size, param->recordBuffer, sink)
                                         : CParamRecords::TakeRaw(body, size, param->recordBuffer, sink);
    return ok ? VNNET_RESULT_OK : VNNET_RESULT_FAIL;
}

VN_API int32_t VNNetSetParam(void* handle, const VNNetSetParamParam* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    // The body is always built from record, list and count here; a caller with ready-made bytes
    // uses VNNetSetParamEx with build at 0.
    return WriteBuilt(handle, kMsgTypeSetParam, uint16_t(param->type), param->record, param->list, param->count,
                      WaitMs(param->timeoutMs));
}

VN_API int32_t VNNetSetParamEx(void* handle, const VNNetSetParamParamEx* param)
{
    if (handle == nullptr || param == nullptr) return VNNET_RESULT_FAIL;
    const uint16_t type = uint16_t(param->msgType);
    const uint16_t subType = uint16_t(param->subType);
    // This variant waits for the tuned time, with no per-call value as in VNNetSetParam.
    const uint32_t timeoutMs = vnnet::Tuning().paramWaitMs;
    // Non-zero build assembles the body from record, list and count, and rawSize is ignored. With
    // 0 the record is sent unchanged and list and count are ignored.
    if (param->build != 0) {
        return WriteBuilt(handle, type, subType, param->record, param->list, param->count, timeoutMs);
    }
    // A null record sends size 0 whatever rawSize says, which gives a message without a body.
    const uint32_t size = param->record != nullptr ? param->rawSize : 0;
    return Write(handle, type, subType, param->record, size, timeoutMs);
}
