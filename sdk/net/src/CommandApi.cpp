// Commands of the exported interface on the logged-in command connection: waiting
// requests (control, PTZ, JSON), commands sent without waiting (key frame, alarm
// subscription) and asynchronous requests whose answers reach the caller's callback on the
// connection thread (JSON, remote tests, device pictures).

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "DevConnection.h"
#include "MsgBuf.h"
#include "NetLog.h"
#include "NetState.h"
#include "RequestRecord.h"
#include "VNNet.h"

using vnnet::DevConnection;
using vnnet::kAckNoRight;
using vnnet::MsgBuf;
using vnnet::MsgHeadWrap;
using vnnet::RequestRecord;

namespace {

// Used when the caller gives a time-out of 0.
constexpr uint32_t kDefaultControlWaitMs = 25000;
constexpr uint32_t kPtzWaitMs = 5000;
constexpr uint32_t kJsonQueryWaitMs = 30000;
constexpr uint32_t kJsonSetWaitMs = 25000;
constexpr uint16_t kMsgTypePtz = 101;
// The one PTZ command whose answer is copied back into the caller's request.
constexpr uint16_t kPtzCommandWithAnswer = 52;
constexpr uint32_t kPtzAnswerMaxBytes = 32;
constexpr uint16_t kMsgTypeKeyFrame = 87;
constexpr uint16_t kMsgTypeAlarmSubscribe = 896;
constexpr uint16_t kSubTypeSubscribe = 196;
constexpr uint16_t kSubTypeUnsubscribe = 198;
constexpr uint16_t kMsgTypeRemoteTestForm = 211;
// A message type in the caller's parameters that is not sent as such: it selects the framed form,
// which goes out as message 211 with 723 as the sub type.
constexpr uint32_t kRemoteTestParamForm = 723;
constexpr uint16_t kMsgTypePicture = 111;

#pragma pack(push, 1)
struct KeyFrameRequest {
    uint32_t channel;
    uint8_t streamType;
    uint8_t reserved[7];
};
#pragma pack(pop)
static_assert(sizeof(KeyFrameRequest) == 12, "key-frame request is 12 bytes");

// Sends and waits; the answer is valid only when the result is true.
bool Exchange(DevConnection* link, uint16_t type, uint16_t subType, const void* body, uint32_t size,
              MsgBuf& answer, uint32_t timeoutMs)
{
    // Without a body the head announces 0 bytes whatever size was passed, so the device does not
    // wait for bytes that never come.
    const MsgHeadWrap head = link->MakeHead(type, subType, body == nullptr ? 0 : size);
    return link->RequestAndWait(head, body, answer, timeoutMs);
}

// Registers the record, then sends; on any failure nothing stays registered (0).
uint32_t StartPending(DevConnection* link, const RequestRecord& record, const void* body)
{
    // Registered before sending, because the answer arrives on the connection thread and could
    // otherwise come before its record exists. The sequence number serves as the caller's id for
    // stopping the request.
    if (!link->RegisterRequest(record)) return 0;
    if (!link->SendCommand(record.head, body)) {
        link->RemoveRequest(record.head.Seq);
        return 0;
    }
    return record.head.Seq;
}

// A framed record goes out as its own size word, then that many of its bytes.
std::vector<uint8_t> Framed(const void* record)
{
    // The record's first word is its size and counts itself. A size of 100 gives a body of 104
    // bytes: the word, then the first 100 bytes of the record, which begin with the same word
    // again. The caller must provide at least that many readable bytes.
    uint32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    std::vector<uint8_t> body(sizeof size + std::size_t(size));
    std::memcpy(body.data(), &size, sizeof size);
    std::memcpy(body.data() + sizeof size, record, size);
    return body;
}

uint32_t StartRemoteTest(DevConnection* link, const VNNetRemoteTestParam& param)
{
    RequestRecord record;
    // Declared outside the branch because `body` may point into it until the command has been
    // sent.
    std::vector<uint8_t> framed;
    const void* body = param.body;
    uint32_t size = param.body == nullptr ? 0 : param.bodySize;
    // In this form the length comes from the record's own size word, and bodySize is not used for
    // it.
    if (param.msgType == kRemoteTestParamForm) {
        if (param.body != nullptr) {
            framed = Framed(param.body);
            body = framed.data();
            size = uint32_t(framed.size());
        }
        record.head = link->MakeHead(kMsgTypeRemoteTestForm, uint16_t(kRemoteTestParamForm), size);
    } else {
        record.head = link->MakeHead(uint16_t(param.msgType), 0, size);
    }
    record.callback = param.callback;
    record.user = param.userData;
    return StartPending(link, record, body);
}

}  // namespace

VN_API int32_t VNNetReqControl(void* handle, VNNetReqControlParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(handle);
    auto answer = std::make_unique<MsgBuf>();
    const uint32_t wait = param->timeoutMs == 0 ? kDefaultControlWaitMs : param->timeoutMs;
    if (!Exchange(link, uint16_t(param->msgType), uint16_t(param->subType), param->body, param->bodySize, *answer,
                  wait) ||
        answer->Head.AckFlag != 0) {
        return 0;
    }
    // The copy is cut to the caller's buffer: an answer of 100 bytes into a buffer of 64 copies 64
    // and still returns 1. The caller is not told how many bytes were copied.
    const uint32_t take = std::min(answer->Head.MsgSize, param->answerSize);
    if (param->answer != nullptr && take != 0) {
        std::memcpy(param->answer, answer->Body(), take);
    }
    return 1;
}

VN_API int32_t VNNetPTZControl(void* handle, uint32_t command, PTZControlReq* request)
{
    if (handle == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(handle);
    vnnet::CNetLog::Write(vnnet::gEnableMsgStatus, "PTZ MsgType=%u, MsgSubType=%u, flag=%u\n",
                          unsigned(kMsgTypePtz), unsigned(command), request == nullptr ? 0u : unsigned(request->flag));
    auto answer = std::make_unique<MsgBuf>();
    if (!Exchange(link, kMsgTypePtz, uint16_t(command), request, uint32_t(sizeof(PTZControlReq)), *answer,
                  kPtzWaitMs)) {
        return 0;
    }
    const uint16_t ack = answer->Head.AckFlag;
    // A missing right has a result of its own, 2, so the caller can tell it from other failures,
    // which give 0.
    if (ack == kAckNoRight) return 2;
    if (ack != 0) return 0;
    // Compared after the same narrowing as the sent sub type, so both agree: 65588 goes out as 52
    // and is treated as 52 here.
    if (uint16_t(command) == kPtzCommandWithAnswer && request != nullptr) {
        // The device's answer replaces the request from its second word on.
        const uint32_t take = std::min(answer->Head.MsgSize, kPtzAnswerMaxBytes);
        // The first word keeps the caller's value. At most 32 bytes are copied, so nothing beyond
        // byte 35 of the request changes.
        std::memcpy(reinterpret_cast<uint8_t*>(request) + sizeof(uint32_t), answer->Body(), take);
    }
    return 1;
}

VN_API int32_t VNNetForceIFrame(void* handle, uint32_t channel, uint8_t streamType)
{
    if (handle == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(handle);
    KeyFrameRequest body{};
    body.channel = channel;
    body.streamType = streamType;
    // A result of 1 means only that the message was sent, as no answer is waited for.
    return link->SendCommand(link->MakeHead(kMsgTypeKeyFrame, 0, sizeof body), &body) ? 1 : 0;
}

VN_API void VNNetAlarmSubscribe(void* handle, uint8_t on)
{
    if (handle == nullptr) return;
    auto* link = static_cast<DevConnection*>(handle);
    // The flag also decides what the connection asks for after its next login, so it is
    // kept even when the message cannot go out now.
    link->SetAlarmSubscribe(on != 0);
    link->SendCommand(link->MakeHead(kMsgTypeAlarmSubscribe, on != 0 ? kSubTypeSubscribe : kSubTypeUnsubscribe, 0),
                      nullptr);
}

VN_API int32_t VNNetQueryParamJson(void* handle, const VNNetQueryParamJsonParam* param)
{
    if (handle == nullptr || param == nullptr || param->callback == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(handle);
    auto answer = std::make_unique<MsgBuf>();
    if (!Exchange(link, uint16_t(param->msgType), 0, param->json, param->size, *answer, kJsonQueryWaitMs) ||
        answer->Head.AckFlag != 0) {
        return 0;
    }
    const uint32_t size = answer->Head.MsgSize;
    // Called on the caller's own thread before this function returns. The text lies in the answer
    // buffer, which is freed on return, and an empty answer is passed as null with size 0.
    param->callback(size == 0 ? nullptr : reinterpret_cast<const char*>(answer->Body()), size, param->userData);
    return 1;
}

VN_API int32_t VNNetSetParamJson(void* handle, const VNNetSetParamJsonParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(handle);
    auto answer = std::make_unique<MsgBuf>();
    // Only the AckFlag decides the result; an answer body is ignored, and the callback in the
    // parameters is not called.
    return Exchange(link, uint16_t(param->msgType), 0, param->json, param->size, *answer, kJsonSetWaitMs) &&
                   answer->Head.AckFlag == 0
               ? 1
               : 0;
}

VN_API uint32_t VNNetAsyncStartQueryParamJson(void* handle, const VNNetAsyncQueryParamJsonParam* param)
{
    if (handle == nullptr || param == nullptr || param->callback == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(handle);
    RequestRecord record;
    record.head = link->MakeHead(uint16_t(param->msgType), 0, param->json == nullptr ? 0 : param->size);
    record.callback = param->callback;
    record.user = param->userData;
    record.erase = param->singleAnswer != 0;
    // Returns the id that VNNetAsyncStopQueryParamJson() takes, or 0 when the request could not be
    // registered or sent.
    return StartPending(link, record, param->json);
}

VN_API void VNNetAsyncStopQueryParamJson(void* handle, uint32_t id)
{
    if (handle == nullptr || id == 0) return;
    // Only the local record goes; no message tells the device to stop.
    static_cast<DevConnection*>(handle)->RemoveRequest(id);
}

VN_API uint32_t VNNetAsyncStartSetParamJson(void* handle, const VNNetSetParamJsonParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(handle);
    RequestRecord record;
    record.head = link->MakeHead(uint16_t(param->msgType), 0, param->json == nullptr ? 0 : param->size);
    // The kind tells this answer apart from that of a JSON query, which leaves the record's
    // default. Unlike the query, a set request is also accepted without a callback.
    record.kind = vnnet::kKindJsonResult;
    record.callback = param->callback;
    record.user = param->userData;
    record.erase = param->singleAnswer != 0;
    return StartPending(link, record, param->json);
}

VN_API void VNNetAsyncStopSetParamJson(void* handle, uint32_t id)
{
    if (handle == nullptr || id == 0) return;
    static_cast<DevConnection*>(handle)->RemoveRequest(id);
}

VN_API int32_t VNNetRemoteTest(void* handle, const VNNetRemoteTestParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    // The id is reduced to 1 or 0, so a caller that wants to stop the test later needs
    // VNNetRemoteTestEx().
    return StartRemoteTest(static_cast<DevConnection*>(handle), *param) != 0 ? 1 : 0;
}

VN_API uint32_t VNNetRemoteTestEx(void* handle, const VNNetRemoteTestParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    return StartRemoteTest(static_cast<DevConnection*>(handle), *param);
}

VN_API void VNNetRemoteTestStopEx(void* handle, const VNNetRemoteTestParam* param, uint32_t id)
{
    if (handle == nullptr || id == 0) return;
    auto* link = static_cast<DevConnection*>(handle);
    // Removed before the stop message goes out, so later answers to the test find no record.
    // Without `param` this is all that happens, and the device is not told.
    link->RemoveRequest(id);
    if (param == nullptr) return;
    // The device is told to end the test with the request's own type and body.
    const uint32_t size = param->body == nullptr ? 0 : param->bodySize;
    link->SendCommand(link->MakeHead(uint16_t(param->msgType), 0, size), param->body);
}

VN_API uint32_t VNNetQueryOrDelPicture(void* handle, const VNNetQueryOrDelPictureParam* param)
{
    if (handle == nullptr || param == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(handle);
    RequestRecord record;
    record.head = link->MakeHead(kMsgTypePicture, uint16_t(param->subType), uint32_t(sizeof(RecordQueryReq)));
    // Deletion (105) and listing have different callbacks. Every sub type other than 105 takes the
    // list callback together with the list kind, and the two must be changed together.
    if (param->subType == 105) {
        record.callback = param->deleteCallback;
    } else {
        record.kind = vnnet::kKindList28;
        record.callback = param->listCallback;
    }
    record.user = param->userData;
    // The body is the structure embedded in the parameters, so its length is fixed and there is no
    // null case.
    return StartPending(link, record, &param->body);
}

VN_API void VNNetQueryOrDelPictureStop(void* handle, uint32_t id)
{
    if (handle == nullptr || id == 0) return;
    // As with the JSON requests, this ends only the local waiting, and nothing is sent to the
    // device.
    static_cast<DevConnection*>(handle)->RemoveRequest(id);
}
