// The session entry points of the exported interface: each start checks its request and
// starts a session on the connection, each stop ends and frees its session, and the
// steering functions forward to a running playback, talk or alarm-parameter session.
// A start whose checks pass but whose session kind this library does not run answers null;
// so does a start whose session task could not start.

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AlarmParamInfo.h"
#include "AlarmRequestInfo.h"
#include "AsyncDeviceCapture.h"
#include "ChannelThumbnailsConn.h"
#include "DevConnection.h"
#include "DevDownloadRecord.h"
#include "DevDualtalk.h"
#include "DevRecordPlay.h"
#include "DevRecordPlayBase.h"
#include "DevRemoteUpgrade.h"
#include "DevSession.h"
#include "DownloadRecord.h"
#include "GetDevicePicture.h"
#include "NetState.h"
#include "SessionRequestChecks.h"
#include "ThumbnailsConn.h"
#include "TimingConn.h"
#include "VNFrameHead.h"
#include "VNNet.h"
#include "WireFormat.h"

using vnnet::CSessionRequestChecks;
using vnnet::DevConnection;
using vnnet::DevDownloadRecord;
using vnnet::DownloadRecord;
using vnnet::DevRecordPlay;
using vnnet::DevRecordPlayBase;
using vnnet::DevConnection;
using vnnet::DevDualtalk;
using vnnet::DevRemoteUpgrade;
using vnnet::DevSession;

namespace {

constexpr uint16_t kMsgTypeAlarmParamJson = 283;
// The older upgrade request ends after the first channel mask word.
constexpr std::size_t kOlderUpgradeBytes = offsetof(VNNetRemoteUpgradeParam, pauseMs);

// Builds the session of kind T on the connection and starts it; null when it cannot start.
template <class T, class Param>
void* LaunchOn(void* connection, const Param& param)
{
    // The session is owned by the unique_ptr until Launch takes it, so a constructor that throws
    // leaks nothing. Only an allocation failure becomes null; other exceptions pass through. The
    // connection is dereferenced here, so callers test it for null first.
    try {
        std::unique_ptr<T> session(new T(*static_cast<DevConnection*>(connection), param));
        return DevSession::Launch(std::move(session));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A handle is a DevSession pointer stored as void, so it has to be cast back to exactly that type
// before going down to the playback class. The second cast is unchecked: the handle must come from
// one of the playback or capture starts.
DevRecordPlayBase* Playback(void* handle)
{
    return static_cast<DevRecordPlayBase*>(static_cast<DevSession*>(handle));
}

// The connection is dereferenced without a test, so both callers refuse null before they get here.
// The request is moved along, which avoids copying its target list again.
void* StartLegacyDownload(void* connection, DevDownloadRecord::Params request)
{
    return DevSession::Launch(DevDownloadRecord::Create(*static_cast<DevConnection*>(connection), std::move(request)));
}

// The two older forms: 264-byte targets widened to the long form with an empty password.
void* StartOlderDownload(void* connection, const VNNetDownloadRecordParamEx* param,
                         VNNetDownloadRecordStatusCallbackFun oldestCallback, bool pictures)
{
    // The list and target pointers are tested even when the count is 0.
    if (connection == nullptr || param == nullptr || param->list == nullptr || param->targets == nullptr) {
        return nullptr;
    }
    // The fields are carried over one by one because the two forms are different types. The list
    // is passed on as the caller's pointer, while the targets are copied into the request.
    DevDownloadRecord::Params request;
    request.form.channel = param->channel;
    request.form.list = param->list;
    request.form.count = param->count;
    request.form.singleSpan = param->singleSpan;
    request.form.longHead = param->longHead;
    request.form.statusCallback = param->statusCallback;
    request.form.userData = param->userData;
    request.oldestCallback = oldestCallback;
    request.pictures = pictures;
    const auto* targets = static_cast<const VNNetDownloadTarget*>(param->targets);
    try {
        // Resizing value-initialises the new targets, so whatever the loop below does not set,
        // such as the password, keeps its initial value.
        request.targets.resize(param->count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    for (uint32_t i = 0; i < param->count; ++i) {
        // The copy is bounded by the older, shorter path, so the destination must be at least that
        // long. The elements differ in size, which rules out copying the whole array at once.
        std::memcpy(request.targets[i].path, targets[i].path, sizeof targets[i].path);
        request.targets[i].value = targets[i].value;
    }
    return StartLegacyDownload(connection, std::move(request));
}

// A playback or I-frame capture session on the connection, or null when its task could
// not start.
void* StartPlayback(void* connection, const VNNetRecordPlayParam* param, bool older, bool flowControl)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    // The nothrow form turns a failed allocation of the session object into null instead of an
    // exception crossing the exported interface.
    std::unique_ptr<DevRecordPlay> session(new (std::nothrow) DevRecordPlay(*static_cast<DevConnection*>(connection)));
    if (!session) return nullptr;
    const bool started =
        older ? session->StartRecordPlay(*param, flowControl) : session->StartRecordPlayEx(*param, flowControl);
    // Returning here destroys the session through the unique_ptr, so a failed start leaves nothing
    // for the caller to stop.
    if (!started) return nullptr;
    // Ownership passes to the caller, who gives it back through a stop function. The cast to
    // DevSession matters because the handle's users cast back from that type.
    return static_cast<DevSession*>(session.release());
}

}  // namespace

// Remote playback and I-frame capture.

VN_API void* VNNetStartRecordPlay(void* connection, const VNNetRecordPlayParam* param)
{
    // Uses the older start method with flow control on; the Ex entry point below differs only in
    // the start method.
    return StartPlayback(connection, param, true, true);
}

VN_API void* VNNetStartRecordPlayEx(void* connection, const VNNetRecordPlayParam* param)
{
    return StartPlayback(connection, param, false, true);
}

// Capture is an ordinary playback session started the older way with flow control off. Its handle
// therefore works with the reposition and replay functions that expect a playback session.
VN_API void* VNNetStartCaptureIFrame(void* connection, const VNNetRecordPlayParam* param)
{
    return StartPlayback(connection, param, true, false);
}

// The stop functions can share one implementation because every handle is a DevSession pointer,
// whatever the kind of session. They take the address of the caller's handle, not the handle
// itself.
VN_API void VNNetStopRecordPlay(void** handle)
{
    DevSession::StopHandle(handle);
}

VN_API void VNNetStopCaptureIFrame(void** handle)
{
    DevSession::StopHandle(handle);
}

VN_API void VNNetReqRecordData(void* handle)
{
    if (handle == nullptr) return;
    Playback(handle)->ReqRecordData();
}

// Repositions in the forward mode only; VNNetReverseRecordData is the entry that takes a mode from
// the caller. A null span is ignored and leaves the playback as it is.
VN_API void VNNetReposRecordData(void* handle, const DateTime* span)
{
    if (handle == nullptr || span == nullptr) return;
    Playback(handle)->ReposRecordData(span, DevRecordPlayBase::kReposForward);
}

VN_API void VNNetReposIFrameData(void* handle, const DateTime* span)
{
    VNNetReposRecordData(handle, span);
}

VN_API void VNNetReverseRecordData(void* handle, const DateTime* span, int32_t mode)
{
    // The mode is checked before it reaches the session, and one that is not accepted is dropped
    // without any report to the caller.
    if (handle == nullptr || span == nullptr || !CSessionRequestChecks::ReverseMode(mode)) return;
    Playback(handle)->ReposRecordData(span, mode);
}

VN_API void VNNetReqRecordPlayCtrol(void* handle, uint32_t control)
{
    if (handle == nullptr) return;
    // Only the low 16 bits are passed on, so 65537 arrives as 1.
    Playback(handle)->ReqRecordPlayCtrol(uint16_t(control));
}

VN_API void VNNetReplayRecordData(void* handle)
{
    if (handle == nullptr) return;
    Playback(handle)->ReplayRecordData();
}

VN_API void VNNetReplayIFrameData(void* handle)
{
    VNNetReplayRecordData(handle);
}

// Two-way talk.

VN_API void* VNNetStartDualtalk(void* connection, const VNNetDualtalkParam* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    std::unique_ptr<DevDualtalk> talk(new (std::nothrow) DevDualtalk(*static_cast<DevConnection*>(connection)));
    // A failed start frees the session here, so the handle returned below belongs to a talk that
    // has started.
    if (!talk || !talk->Start(*param)) return nullptr;
    return static_cast<DevSession*>(talk.release());
}

// The frame must be one contiguous block, a VNFrameHead followed by FrameSize bytes, since the
// total is taken from the head. The bytes are copied, so the caller may reuse its buffer as soon
// as this returns.
VN_API void VNNetSendDualtalkData(void* handle, const void* frame)
{
    if (handle == nullptr || frame == nullptr) return;
    const auto* head = static_cast<const VNFrameHead*>(frame);
    // Added in 64 bits so that a FrameSize near the 32-bit limit does not wrap to a small total.
    const uint64_t total = uint64_t(sizeof(VNFrameHead)) + head->FrameSize;
    std::vector<uint8_t> copy;
    try {
        copy.assign(static_cast<const uint8_t*>(frame), static_cast<const uint8_t*>(frame) + std::size_t(total));
    } catch (const std::bad_alloc&) {
        // The frame is dropped silently when memory runs out, as the function has no result to
        // report it with.
        return;
    }
    // An inactive session drops the frame.
    static_cast<DevSession*>(handle)->QueueMessage(std::move(copy));
}

VN_API void VNNetStopDualtalk(void** handle)
{
    DevSession::StopHandle(handle);
}

// Firmware upgrade.

VN_API void* VNNetStartRemoteUpgradeEx(void* connection, const VNNetRemoteUpgradeParam* param)
{
    // The path is the only field tested here; the rest of the request is left to Start.
    if (connection == nullptr || param == nullptr || param->path == nullptr) return nullptr;
    std::unique_ptr<DevRemoteUpgrade> upgrade(
        new (std::nothrow) DevRemoteUpgrade(*static_cast<DevConnection*>(connection)));
    if (!upgrade || !upgrade->Start(*param)) return nullptr;
    return static_cast<DevSession*>(upgrade.release());
}

VN_API void* VNNetStartRemoteUpgrade(void* connection, const void* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    VNNetRemoteUpgradeParam full{};
    // Only the leading part that both forms share is read, because the caller's older block may
    // end there. Everything from pauseMs onward stays zero. Going through the Ex entry point also
    // applies its path check.
    std::memcpy(&full, param, kOlderUpgradeBytes);
    return VNNetStartRemoteUpgradeEx(connection, &full);
}

VN_API void VNNetStopRemoteUpgrade(void** handle)
{
    DevSession::StopHandle(handle);
}

// Thumbnails.

VN_API void* VNNetStartGetPlaybackThumbnails(void* connection, const VNNetPlaybackThumbnailsParam* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    // Checked before a session is built, so a refused request never touches the connection.
    if (!CSessionRequestChecks::PlaybackThumbnails(*param)) return nullptr;
    return LaunchOn<vnnet::CThumbnailsConn>(connection, *param);
}

VN_API void VNNetStopGetPlaybackThumbnails(void** handle)
{
    DevSession::StopHandle(handle);
}

VN_API void* VNNetStartGetChannelThumbnails(void* connection, const VNNetChannelThumbnailsParam* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    if (!CSessionRequestChecks::ChannelThumbnails(*param)) return nullptr;
    return LaunchOn<vnnet::CChannelThumbnailsConn>(connection, *param);
}

VN_API void VNNetStopGetChannelThumbnails(void** handle)
{
    DevSession::StopHandle(handle);
}

// Timing, asynchronous capture and device pictures.

VN_API void* VNNetStartTiming(void* connection, const VNNetTimingParam* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    // A negative length marks a request that cannot be started; zero is let through.
    if (vnnet::CTimingConn::BlockLength(param->request) < 0) return nullptr;
    return LaunchOn<vnnet::CTimingConn>(connection, *param);
}

VN_API void VNNetStopTiming(void** handle)
{
    DevSession::StopHandle(handle);
}

VN_API void* VNNetAsyncCapture(void* connection, const VNNetDevCaptureParam* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    // An unusable path is refused here, before a session exists.
    if (!vnnet::CAsyncDeviceCapture::PathUsable(*param)) return nullptr;
    return LaunchOn<vnnet::CAsyncDeviceCapture>(connection, *param);
}

VN_API void VNNetStopCapture(void** handle)
{
    DevSession::StopHandle(handle);
}

VN_API void* VNNetStartGetPicture(void* connection, const VNNetGetPictureParam* param)
{
    // Only the pointers are tested, so the contents of the request go to the session as they are.
    if (connection == nullptr || param == nullptr) return nullptr;
    return LaunchOn<vnnet::GetDevicePicture>(connection, *param);
}

VN_API void VNNetStopGetPicture(void** handle)
{
    DevSession::StopHandle(handle);
}

// Record and picture downloads.

VN_API void* VNNetStartNewDownloadRecordEx(void* connection, const VNNetNewDownloadRecordParamEx* param)
{
    if (connection == nullptr || param == nullptr || param->list == nullptr || param->targets == nullptr) {
        return nullptr;
    }
    DevDownloadRecord::Params request;
    // Copies the form with its pointers, so its list still points to the caller's memory. The
    // targets are copied element by element below, and a count of 0 gives an empty list.
    request.form = *param;
    const auto* targets = static_cast<const VNNetDownloadTargetEx*>(param->targets);
    try {
        request.targets.assign(targets, targets + param->count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return StartLegacyDownload(connection, std::move(request));
}

VN_API void* VNNetStartDownloadRecordEx(void* connection, const VNNetDownloadRecordParamEx* param)
{
    // No oldest-form callback is passed; the status callback travels inside the form. The picture
    // entry point below differs only in its last argument.
    return StartOlderDownload(connection, param, nullptr, false);
}

VN_API void* VNNetStartDownloadPictureEx(void* connection, const VNNetDownloadRecordParamEx* param)
{
    return StartOlderDownload(connection, param, nullptr, true);
}

VN_API void* VNNetStartDownloadRecord(void* connection, const VNNetDownloadRecordParam* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    // A single record is treated as a list of one, its record and target pointers serving as
    // one-element arrays. The temporary form may live on the stack because its fields are copied
    // before the call returns. The status callback is of another type, so it goes as a separate
    // argument and the form's own stays null. A null record or target is refused by the shared
    // function.
    VNNetDownloadRecordParamEx older{};
    older.channel = param->channel;
    older.list = param->record;
    older.targets = param->target;
    older.count = 1;
    older.userData = param->userData;
    return StartOlderDownload(connection, &older, param->statusCallback, false);
}

VN_API void VNNetStopDownloadRecord(void** handle)
{
    DevSession::StopHandle(handle);
}

VN_API void VNNetStopDownloadPicture(void** handle)
{
    DevSession::StopHandle(handle);
}

VN_API void* VNNetStartDownloadByFile(void* connection, const VNNetDownloadByFileParam* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    if (!CSessionRequestChecks::DownloadByFile(*param)) return nullptr;
    // The by-file and by-time starts differ in their request check and in the factory that builds
    // the session; both then launch it the same way.
    return DevSession::Launch(DownloadRecord::ByFile(*static_cast<DevConnection*>(connection), *param));
}

VN_API void* VNNetStartDownloadByTime(void* connection, const VNNetDownloadByTimeParam* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    if (!CSessionRequestChecks::DownloadByTime(*param)) return nullptr;
    return DevSession::Launch(DownloadRecord::ByTime(*static_cast<DevConnection*>(connection), *param));
}

VN_API void VNNetStopDownloadFile(void** handle)
{
    DevSession::StopHandle(handle);
}

// Alarm and face reports.

VN_API void* VNNetStartAlarmRequestInfo(void* connection, const VNNetAlarmRequestInfoParam* param)
{
    // A data callback is required, so a request without one is refused before a session is built.
    if (connection == nullptr || param == nullptr || param->dataCallback == nullptr) return nullptr;
    return LaunchOn<vnnet::CAlarmRequestInfo>(connection, *param);
}

VN_API void VNNetStopAlarmRequestInfo(void** handle)
{
    DevSession::StopHandle(handle);
}

VN_API void* VNNetStartAlarmParamInfo(void* connection, const VNNetAlarmParamInfoParam* param)
{
    if (connection == nullptr || param == nullptr || param->dataCallback == nullptr) return nullptr;
    return LaunchOn<vnnet::CAlarmParamInfo>(connection, *param);
}

VN_API void VNNetSendAlarmParamJson(void* handle, const VNNetAlarmParamJson* json)
{
    // The size is signed, so zero and negative values must be ruled out before the unsigned cast
    // in the limit check below.
    if (handle == nullptr || json == nullptr || json->param == nullptr || json->param_size <= 0) return;
    // No message body may be larger; the device could not take it.
    if (uint32_t(json->param_size) > vnnet::kMaxBodyBytes) return;
    // One complete message; the sender puts the connection's encoding bits into byte 0.
    vnnet::MsgHeadWrap head{};
    head.MsgType = kMsgTypeAlarmParamJson;
    // MsgSize counts the JSON bytes alone, not the head. A text of 100 bytes gives a MsgSize of
    // 100 and a buffer of the head's size plus 100.
    head.MsgSize = uint32_t(json->param_size);
    head.Seq = vnnet::NextSeq();
    std::vector<uint8_t> message;
    try {
        message.resize(sizeof head + std::size_t(head.MsgSize));
    } catch (const std::bad_alloc&) {
        return;
    }
    std::memcpy(message.data(), &head, sizeof head);
    // Exactly param_size bytes are copied, so a terminating zero is sent only if the caller
    // counted it. The session gets its own copy, and the caller's text is not needed after the
    // return.
    std::memcpy(message.data() + sizeof head, json->param, head.MsgSize);
    // An unconnected session drops the message.
    static_cast<DevSession*>(handle)->QueueMessage(std::move(message));
}

VN_API void VNNetStopAlarmParamInfo(void** handle)
{
    DevSession::StopHandle(handle);
}
