// The player's exported functions. Each instance function looks its handle up among the
// live instances and forwards to one operation of the instance; a null or unknown handle
// gets the failure value of that function.

#include "VNPlay.h"

#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "FrameHeadRules.h"
#include "PlayInstance.h"
#include "PlayLibrary.h"
#include "PlayInstanceFactory.h"
#include "CVNMP4RecordFile.h"
#include "RecordFileFactory.h"
#include "VNAviFile.h"
#include "file/LocalFilePlay.h"
#include "live/NetStreamPlay.h"

namespace {

// Turns the caller's opaque handle into an instance by asking the registry, so a handle that was
// destroyed or never created comes back as null instead of being dereferenced.
CPlayInstance* Lookup(void* handle)
{
    return CPlayLibrary::Instance().Instances().Find(handle);
}

} // namespace

// Declares inst in the calling function and may return from that function, so it needs a parameter
// named handle and fits once per scope. It expands to two statements, so it cannot be the body of
// an if without braces. The argument is the failure value, which differs where -1 would be a
// misleading answer.
#define VN_INSTANCE_OR(failure)          \
    CPlayInstance* inst = Lookup(handle); \
    if (inst == nullptr) {                \
        return failure;                   \
    }

/* Library */

int VNPlayInitPlayLib(int appType, int drawType, const char* libraryPath)
{
    return CPlayLibrary::Instance().Init(appType, drawType, libraryPath);
}

int VNPlayDeinitPlayLib(void)
{
    return CPlayLibrary::Instance().Deinit();
}

void VNPlayInitLog(const VNPlayLogParam* param)
{
    if (param != nullptr) {
        // sizeof gives the capacity of the array inside the struct, which is the limit for
        // InitLog's search for the end of the text.
        CPlayLibrary::Instance().InitLog(param->path, sizeof param->path, param->directory);
    }
}

// Takes no handle: the flags go to a static function of the network player, and the result is 0
// whatever they are.
int VNPlayClearFlag(int flags)
{
    CNetStreamPlay::ClearFlag(flags);
    return 0;
}

// The caller's buffer must hold the whole version text and its NUL, 23 + 1 = 24 bytes, because no
// size is passed in.
int VNPlayGetSDKVesion(char* buffer)
{
    if (buffer == nullptr) {
        return -1;
    }
    std::memcpy(buffer, CPlayLibrary::kVersionText, std::strlen(CPlayLibrary::kVersionText) + 1);
    return 0;
}

// Returns the limit as stored, not a status: a negative number is stored and returned as 0.
int VNPlaySetMaxHardwareDecodeNumber(int number)
{
    return CPlayLibrary::Instance().SetMaxHardwareDecodeNumber(number);
}

// Works without an instance, so a file can be examined before one is created; param goes on
// unchecked, null included.
int VNPlayGetFileInfo(VNPlayGetFileInfoParam* param)
{
    return CLocalFilePlay::GetFileInfo(param);
}

void* VNPlayCreatePlayInstance(unsigned int kind)
{
    CPlayInstance* inst = CPlayInstanceFactory::Create(kind);
    // Kinds that the factory does not make give null, which is never registered and goes back to
    // the caller as the failure value. A made instance is its own handle and lives until
    // VNPlayDestroyPlayInstance.
    if (inst != nullptr) {
        CPlayLibrary::Instance().Instances().Add(inst);
    }
    return inst;
}

// Returns 0 even for a null or unknown handle, so a second destroy of the same handle does nothing
// and still reports success.
int VNPlayDestroyPlayInstance(void* handle)
{
    CPlayInstance* inst = Lookup(handle);
    // The instance leaves the registry before it is deleted, so later lookups miss it. The result
    // of Remove decides who deletes: if two threads both found the instance, the one whose Remove
    // fails leaves it alone.
    if (inst != nullptr && CPlayLibrary::Instance().Instances().Remove(inst)) {
        // A group member leaves its group before it goes, so the time line never meets it again.
        if (auto* member = dynamic_cast<CNetStreamPlay*>(inst)) {
            member->LeaveGroup();
        }
        delete inst;
    }
    return 0;
}

/* Record files */

void* VNPlayCreateRecordFile(const char* path)
{
    // The path decides which kind of record file is made. While the unique_ptr owns it, a failed
    // Open destroys it on the way out.
    std::unique_ptr<CBaseRecordFile> file = NewRecordFileForPath(path);
    if (file == nullptr || file->Open(path, false, nullptr, true, nullptr) != 0) {
        return nullptr;
    }
    // Ownership passes to the handle only after Open has succeeded; from here
    // VNPlayDestroyRecordFile has to free it.
    CBaseRecordFile* handle = file.release();
    CPlayLibrary::Instance().RecordFiles().Add(handle);
    return handle;
}

int VNPlayInputRecordFile(void* file, const void* frame, int size)
{
    CBaseRecordFile* rf = CPlayLibrary::Instance().RecordFiles().Find(file);
    // Unlike VNPlayInputNetFrame, a null frame or a size of 0 has no special meaning here and is
    // refused.
    if (rf == nullptr || frame == nullptr || size <= 0) {
        return -1;
    }
    // A new day (2) is a failure here: this interface has no way to report it.
    return rf->WriteFrame(const_cast<void*>(frame), size) == 0 ? 0 : -1;
}

// Closes and frees a record file. An unknown handle gives 0, so -1 means that closing failed; the
// object is deleted and its handle is gone in either case.
int VNPlayDestroyRecordFile(void* file)
{
    CBaseRecordFile* rf = CPlayLibrary::Instance().RecordFiles().Find(file);
    int rc = 0;
    if (rf != nullptr && CPlayLibrary::Instance().RecordFiles().Remove(rf)) {
        // A file that could not be finished (index, trailer) is a failed write: say so.
        rc = rf->Close() == 0 ? 0 : -1;
        delete rf;
    }
    return rc;
}

// Returns 0 when the file was repaired or needs no repair. The format found from the path chooses
// the test: MP4 is repaired or else must open as finished, AVI goes to its own repair, and a
// private file has only to be readable.
int VNPlayRepairRecordFile(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return -1;
    }
    switch (CBaseRecordFile::FormatFromPath(path)) {
    case CBaseRecordFile::FormatMP4:
        // Repair is tried first; the check for a finished file below is the fallback when it
        // fails.
        if (CVNMP4RecordFile::Repair(path) == 0) {
            return 0;
        }
        // Without a sidecar only a finished file is whole; a cut one stays as it is.
        if (::access((std::string(path) + ".vnidx").c_str(), F_OK) != 0) {
            // Opening serves as the test that the file is whole. It is reached only without the
            // sidecar: if clip.mp4.vnidx still exists after Repair failed on clip.mp4, the answer
            // is -1 without trying to open it.
            CVNMP4RecordFile finished;
            if (finished.Open(path, true, nullptr, false, nullptr) == 0) {
                finished.Close();
                return 0;
            }
        }
        return -1;
    case CBaseRecordFile::FormatAVI:
        return AVI_repair(path) == 0 ? 0 : -1;
    case CBaseRecordFile::FormatPrivate:
        // Read by scanning its frames: nothing to finish, as long as it is there.
        return ::access(path, R_OK) == 0 ? 0 : -1;
    // A path with no known format shares the failure return after the switch.
    case CBaseRecordFile::FormatNone:
        break;
    }
    return -1;
}

/* Creation and control */

int VNPlaySetPlayWnd(void* handle, void* nativeView)
{
    VN_INSTANCE_OR(-1);
    return inst->SetPlayWnd(nativeView);
}

// A null options pointer is not refused here but handed on, so the instance has to deal with it.
int VNPlaySetPlayWndEx(void* handle, void* nativeView, const VNPlayWindowOptions* options)
{
    VN_INSTANCE_OR(-1);
    return inst->SetPlayWndEx(nativeView, options);
}

int VNPlayStartPlay(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->StartPlay();
}

int VNPlayStopPlay(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->StopPlay();
}

int VNPlaySetPlayMode(void* handle, int mode, int argument)
{
    VN_INSTANCE_OR(-1);
    return inst->SetPlayMode(mode, argument);
}

int VNPlayGetPlayMode(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->GetPlayMode();
}

// Passes one frame of the stream to the instance after checking its length. The order of the
// checks matters: a null frame means the end of the stream and is tested first, so its size is
// ignored and (null, 500) becomes (null, 0). With a real frame, -1 is refused, 0 skips the form
// check as a control frame, and a positive size must pass it.
int VNPlayInputNetFrame(void* handle, const void* frame, int size)
{
    VN_INSTANCE_OR(-1);
    if (frame == nullptr) {
        return inst->InputNetFrame(nullptr, 0); // the end of the stream
    }
    if (size < 0) {
        return -1;
    }
    // A length of 0 marks a control frame: only its header is read. Any other length must
    // hold the whole header and the payload that the header announces.
    if (size > 0 && !vn::IsWellFormedFrame(frame, std::size_t(size))) {
        return -1;
    }
    // From here a positive size is known to cover the header and its announced payload, which the
    // instance may rely on.
    return inst->InputNetFrame(static_cast<const __VN_FRAME_S__*>(frame), size);
}

// Neither the flag nor the milliseconds are range-checked here; the instance's result tells the
// caller whether they were taken.
int VNPlaySetCushionRange(void* handle, signed char enable, int milliseconds)
{
    VN_INSTANCE_OR(-1);
    return inst->SetCushionRange(enable, milliseconds);
}

int VNPlaySetNetPlayBufNum(void* handle, int count)
{
    VN_INSTANCE_OR(-1);
    return inst->SetNetPlayBufNum(count);
}

int VNPlayGetNetPlayBufNum(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->GetNetPlayBufNum();
}

int VNPlayClearFrameBuffer(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->ClearFrameBuffer();
}

int VNPlayClearTime(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->ClearTime();
}

// The return type is unsigned and cannot carry -1, so an unknown handle gives 0, which a caller
// cannot tell from a played time of 0.
unsigned long long VNPlayGetCurPlayedTime(void* handle)
{
    VN_INSTANCE_OR(0);
    return inst->GetCurPlayedTime();
}

int VNPlayGetPlayPicSize(void* handle, int* width, int* height)
{
    VN_INSTANCE_OR(-1);
    // Both outputs are required; a caller that wants one dimension still has to pass a place for
    // the other.
    if (width == nullptr || height == nullptr) {
        return -1;
    }
    return inst->GetPlayPicSize(width, height);
}

// The second argument is unnamed and ignored; it stays in the signature for callers that pass it.
int VNPlayGetFrameRate(void* handle, char)
{
    VN_INSTANCE_OR(-1);
    return inst->GetFrameRate();
}

// As with the frame rate, the second argument has no effect on the result.
int VNPlayGetBitRate(void* handle, char)
{
    VN_INSTANCE_OR(-1);
    return inst->GetBitRate();
}

int VNPlayGetFrameInfo(void* handle, VNPlayFrameInfo* info)
{
    VN_INSTANCE_OR(-1);
    if (info == nullptr) {
        return -1;
    }
    return inst->GetFrameInfo(info);
}

int VNPlayGetNetFrameInfo(void* handle, VNPlayFrameInfo* info)
{
    VN_INSTANCE_OR(-1);
    if (info == nullptr) {
        return -1;
    }
    return inst->GetNetFrameInfo(info);
}

// The table goes on unchecked, so a null table reaches the instance and its meaning is settled
// there.
int VNPlayRegisterManyCallbacks(void* handle, const VNPlayHookTable* table)
{
    VN_INSTANCE_OR(-1);
    return inst->RegisterManyCallbacks(table);
}

// Sets the old-style target. While CPlayMessages holds a target that is not null, it silences the
// callback set through VNPlaySetCallbackMessageEx.
int VNPlaySetCallbackMessage(void* handle, void* target, unsigned int message, void* user)
{
    VN_INSTANCE_OR(-1);
    return inst->SetCallbackMessage(target, message, user);
}

int VNPlaySetCallbackMessageEx(void* handle, VNPlayMessageCallback callback, void* user)
{
    VN_INSTANCE_OR(-1);
    return inst->SetCallbackMessageEx(callback, user);
}

int VNPlaySetCrossDayCallbackMessageEx(void* handle, VNPlayCrossDayCallback callback, void* user)
{
    VN_INSTANCE_OR(-1);
    return inst->SetCrossDayCallbackMessageEx(callback, user);
}

/* Files, seeking and conversion */

int VNPlayOpenPlayFile(void* handle, const char* path)
{
    VN_INSTANCE_OR(-1);
    // The plain form has no second argument to offer, so the instance receives null for it.
    return inst->OpenPlayFile(path, nullptr);
}

int VNPlayOpenPlayFileListEx(void* handle, const char* entries, unsigned long count)
{
    VN_INSTANCE_OR(-1);
    return inst->OpenPlayFileList(entries, count);
}

// This form and the V1 form below call the same method name; the type of param picks the overload,
// so a cast between the two structs would select the wrong reading.
int VNPlayNewOpenPlayFileListEx(void* handle, const VNPlayNewOpenPlayFileListExParam* param)
{
    VN_INSTANCE_OR(-1);
    return inst->OpenPlayFileList(param);
}

int VNPlayNewOpenPlayFileListExV1(void* handle, const VNPlayNewOpenPlayFileListExParamV1* param)
{
    VN_INSTANCE_OR(-1);
    return inst->OpenPlayFileList(param);
}

int VNPlayClosePlayFile(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->ClosePlayFile();
}

int VNPlaySetCurPlayedTime(void* handle, unsigned long long time)
{
    VN_INSTANCE_OR(-1);
    return inst->SetCurPlayedTime(time);
}

// Kept apart from VNPlaySetCurPlayedTime because the instance has two seek operations; the two
// calls are not aliases.
int VNPlaySetCurPlayedTimeEX(void* handle, unsigned long long time)
{
    VN_INSTANCE_OR(-1);
    return inst->SetCurPlayedTimeEx(time);
}

// Both outputs are set to 0 before the instance is asked, so a failure there does not leave the
// caller with old values. A null output or an unknown handle returns earlier and writes nothing.
int VNPlayGetPlayFileTimeRange(void* handle, unsigned long long* start, unsigned long long* end)
{
    VN_INSTANCE_OR(-1);
    if (start == nullptr || end == nullptr) {
        return -1;
    }
    *start = 0;
    *end = 0;
    return inst->GetPlayFileTimeRange(*start, *end);
}

// An unknown handle gives 0, a count that a caller can loop over without a special case, but which
// looks the same as a file without key frames.
int VNPlayGetKeyFrameCount(void* handle)
{
    VN_INSTANCE_OR(0);
    return inst->GetKeyFrameCount();
}

int VNPlaySeekByKeyFrameIndex(void* handle, int index)
{
    VN_INSTANCE_OR(-1);
    // The index is not compared with the key-frame count here; the instance judges whether it is
    // in range.
    return inst->SeekByKeyFrameIndex(index);
}

int VNPlayConvertFileStart(void* handle, const char* source, const char* target, void* user,
                           VNPlayConvertStatusCallback callback)
{
    VN_INSTANCE_OR(-1);
    return inst->PlayConvertFileStart(source, target, user, callback);
}

int VNPlayConvertFileStop(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->PlayConvertFileStop();
}

// Another name for VNPlayConvertFileStart. Nothing here demands an AVI target, and the handle is
// checked in the function it calls.
int VNPlay264ToAviStart(void* handle, const char* source, const char* target, void* user,
                        VNPlayConvertStatusCallback callback)
{
    return VNPlayConvertFileStart(handle, source, target, user, callback);
}

// Stops whatever conversion the instance runs, including one started through
// VNPlayConvertFileStart.
int VNPlay264ToAviStop(void* handle)
{
    return VNPlayConvertFileStop(handle);
}

int VNPlayCreatePicbylocalFile(void* handle, VNFILE_INFOEx* info)
{
    VN_INSTANCE_OR(-1);
    if (info == nullptr) {
        return -1;
    }
    return inst->CreatePicbylocalFile(info);
}

// Fails for every input; both arguments are ignored, so nothing is written through them.
int VNPlayGetPosImage(void*, void*)
{
    return -1;
}

/* Sound, capture and recording */

int VNPlayOpenSound(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->OpenSound();
}

int VNPlayCloseSound(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->CloseSound();
}

// The working volume call: it needs a handle, while VNPlaySetPlayVolume without the suffix has
// none and just returns -1.
int VNPlaySetPlayVolume_s(void* handle, int volume)
{
    VN_INSTANCE_OR(-1);
    return inst->SetPlayVolume(volume);
}

int VNPlayGetPlayVolume_s(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->GetPlayVolume();
}

int VNPlaySetMute_s(void* handle, char mute)
{
    VN_INSTANCE_OR(-1);
    // Anything but 0 mutes, so 1 and -1 have the same effect.
    return inst->SetMute(mute != 0);
}

// An unknown handle reads as not muted. A failure value of -1 would pass for muted in a caller
// that tests for nonzero.
int VNPlayGetMute_s(void* handle)
{
    VN_INSTANCE_OR(0);
    // The cast keeps the low byte with its sign: 0 and 1 are unchanged, while a low byte of 255 is
    // returned as -1.
    return static_cast<signed char>(inst->GetMute());
}

int VNPlayCapturePicture(void* handle, const char* path)
{
    VN_INSTANCE_OR(-1);
    return inst->CapturePicture(path);
}

int VNPlayCapturePictureToBuf(void* handle, VNPlayCaptureBufCallback callback, void* user, int format)
{
    VN_INSTANCE_OR(-1);
    return inst->CapturePictureBuf(callback, user, format);
}

// The format comes second here but last in the instance's method, so the arguments are reordered
// on the way.
int VNPlaySetCapturePictureCallback(void* handle, int format, VNPlayCapturedPicturesCallback callback, void* user)
{
    VN_INSTANCE_OR(-1);
    return inst->SetCapturePictureCallback(callback, user, format);
}

// Short form of VNPlayStartlocalrecordFile that builds the parameter struct for the caller; value
// becomes its setFlag field.
int VNPlayStartlocalrecord(void* handle, const char* path, int value, int recordMode)
{
    VN_INSTANCE_OR(-1);
    VNFILE_INFO info;
    // Fields that are not assigned below must reach the instance as 0 and not as whatever was on
    // the stack.
    std::memset(&info, 0, sizeof info);
    info.path = path;
    info.setFlag = value;
    info.recordMode = recordMode;
    // info ends with this call, so the instance must take what it needs before it returns.
    return inst->StartlocalrecordFile(&info);
}

int VNPlayStartlocalrecordFile(void* handle, VNFILE_INFO* info)
{
    VN_INSTANCE_OR(-1);
    if (info == nullptr) {
        return -1;
    }
    return inst->StartlocalrecordFile(info);
}

int VNPlayStartlocalrecordFileEx(void* handle, VNFILE_INFO_EX* info)
{
    VN_INSTANCE_OR(-1);
    if (info == nullptr) {
        return -1;
    }
    return inst->StartlocalrecordFileEx(info);
}

// The outputs are set to 0 first, so they hold defined values even if the instance finds nothing
// to stop. They stay untouched if the handle is unknown or either pointer is null.
int VNPlayStoplocalrecord(void* handle, unsigned long long* start, unsigned long long* end)
{
    VN_INSTANCE_OR(-1);
    if (start == nullptr || end == nullptr) {
        return -1;
    }
    *start = 0;
    *end = 0;
    return inst->StopLocalRecord(*start, *end);
}

int VNPlaySwitchRecordFile(void* handle, const char* path, int value)
{
    VN_INSTANCE_OR(-1);
    // A null path is not refused here, unlike in the repair function, and goes on to the instance.
    return inst->SwitchRecordFile(path, value);
}

/* Talk and synchronised play */

int VNPlayStartDualTalk(void* handle, AudioTalkConfig_t* config)
{
    VN_INSTANCE_OR(-1);
    return inst->StartDualTalk(config);
}

int VNPlayStopDualTalk(void* handle)
{
    VN_INSTANCE_OR(-1);
    return inst->StopDualTalk();
}

int VNPlayRegisterSetDualCallback(void* handle, VNPlayTalkAudioCallback callback, void* user)
{
    VN_INSTANCE_OR(-1);
    return inst->RegisterSetDualCallback(callback, user);
}

int VNPlayRegisterSetAudioDbCallback(void* handle, VNPlayAudioDbCallback callback, void* user)
{
    VN_INSTANCE_OR(-1);
    // Stricter than the other registrations: user must be set too, and a null callback is refused,
    // so this call cannot be used to clear the callback.
    if (callback == nullptr || user == nullptr) {
        return -1;
    }
    return inst->RegisterSetAudioDbCallback(callback, user);
}

// Both handles must be live. The member is looked up as well, so the group receives an instance
// that the registry knows and not the caller's raw pointer.
int VNPlayAddSyncPlayInstance(void* handle, void* member)
{
    VN_INSTANCE_OR(-1);
    CPlayInstance* m = Lookup(member);
    if (m == nullptr) {
        return -1;
    }
    return inst->AddSyncPlayInstance(m);
}

int VNPlayDelSyncPlayInstance(void* handle, void* member)
{
    VN_INSTANCE_OR(-1);
    // A member that was already destroyed is no longer found and gives -1; destroying a network
    // player takes it out of its group first.
    CPlayInstance* m = Lookup(member);
    if (m == nullptr) {
        return -1;
    }
    return inst->DelSyncPlayInstance(m);
}

/* Overlay, view and fisheye */

int VNPlaySetOsdString(void* handle, int index, const __osd_info_t* osd)
{
    VN_INSTANCE_OR(-1);
    if (osd == nullptr) {
        return -1;
    }
    // The instance's method reports nothing back, so 0 means that the request was passed on, not
    // that the index was in range.
    inst->SetOsdString(index, osd);
    return 0;
}

int VNPlayRemoveOsdstring(void* handle, int index)
{
    VN_INSTANCE_OR(-1);
    inst->RemoveOsdstring(index);
    return 0;
}

// No array sizes are passed, so the caller must give both arrays room for as many entries as the
// instance writes.
int VNPlayGetAllOsdstring(void* handle, __osd_info_t* osd, bool* inUse)
{
    VN_INSTANCE_OR(-1);
    if (osd == nullptr || inUse == nullptr) {
        return -1;
    }
    inst->GetAllOsdstring(osd, inUse);
    return 0;
}

// The same registration as the _s form below with a null extra pointer.
int VNPlayRegisterDrawFun(void* handle, VNPlayDrawCallback callback, void* user)
{
    VN_INSTANCE_OR(-1);
    inst->RegisterDrawFun(callback, user, nullptr);
    return 0;
}

int VNPlayRegisterDrawFun_s(void* handle, VNPlayDrawCallback callback, void* user, void* extra)
{
    VN_INSTANCE_OR(-1);
    inst->RegisterDrawFun(callback, user, extra);
    return 0;
}

int VNPlayRegisterSdkwrapperDrawCallback(void* handle, VNPlayWrapperDrawCallback callback, void* user)
{
    VN_INSTANCE_OR(-1);
    return inst->RegisterSdkwrapperDrawCallback(callback, user);
}

// Null is passed on and not refused, and 0 comes back in either case.
int VNPlayRegisterBeforeRenderCallback(void* handle, VNPlayBeforeRenderCallback callback, void* user)
{
    VN_INSTANCE_OR(-1);
    inst->RegisterBeforeRenderCallback(callback, user);
    return 0;
}

int VNPlayRegisterPictureCallback(void* handle, const PictureCallbackParam* param)
{
    VN_INSTANCE_OR(-1);
    return inst->RegisterPictureCallback(param);
}

int VNPlaySetZoomCallback(void* handle, const VNPlayZoomCallbackParam* param)
{
    VN_INSTANCE_OR(-1);
    if (param == nullptr) {
        return -1;
    }
    return inst->SetZoomCallback(param);
}

// The four edges go on as given; nothing here requires left to be below right or top below bottom,
// and 0 does not say that the area was accepted.
int VNPlayAdjustViewArea(void* handle, int left, int top, int right, int bottom)
{
    VN_INSTANCE_OR(-1);
    inst->AdjustViewArea(left, top, right, bottom);
    return 0;
}

int VNPlayRenderActualProportion(void* handle, int on)
{
    VN_INSTANCE_OR(-1);
    inst->RenderActualProportion(on);
    return 0;
}

// Answers 0 without looking at the handle, so it also gives 0 for a null one.
int VNPlayWindowInZoomStatus(void*)
{
    return 0;
}

// 0 means that the handle was live; an unsuitable mode is not reported to the caller.
int VNPlayFishSetMode(void* handle, int mode)
{
    VN_INSTANCE_OR(-1);
    inst->FishSetMode(mode);
    return 0;
}

int VNPlayFishControl(void* handle, _FISH_CONTROL_REQ_S_* request)
{
    VN_INSTANCE_OR(-1);
    if (request == nullptr) {
        return -1;
    }
    inst->FishControl(request);
    return 0;
}

int VNPlaySetColor(void* handle, const vn_color* color)
{
    VN_INSTANCE_OR(-1);
    if (color == nullptr) {
        return -1;
    }
    return inst->SetColor(color);
}

// Each line travels in a vn_rect. An empty list is an error and not a no-op: a count of 0 gives
// -1, as in the other shape calls below.
int VNPlayDrawLine(void* handle, const vn_rect* lines, int count)
{
    VN_INSTANCE_OR(-1);
    if (lines == nullptr || count <= 0) {
        return -1;
    }
    return inst->DrawLine(lines, count);
}

int VNPlayDrawRect(void* handle, const vn_rect* rects, int count)
{
    VN_INSTANCE_OR(-1);
    if (rects == nullptr || count <= 0) {
        return -1;
    }
    return inst->DrawRect(rects, count);
}

int VNPlayDrawHollowCircle(void* handle, const vn_rect* rects, int count)
{
    VN_INSTANCE_OR(-1);
    if (rects == nullptr || count <= 0) {
        return -1;
    }
    return inst->DrawHollowCircle(rects, count);
}

// The count is checked as for the outlined shapes, but alpha goes on without a range check.
int VNPlayDrawSolidRect(void* handle, const vn_rect* rects, int count, float alpha)
{
    VN_INSTANCE_OR(-1);
    if (rects == nullptr || count <= 0) {
        return -1;
    }
    return inst->DrawSolidRect(rects, count, alpha);
}

int VNPlayDrawText(void* handle, const char* text, const vn_rect* rect)
{
    VN_INSTANCE_OR(-1);
    if (text == nullptr || rect == nullptr) {
        return -1;
    }
    return inst->DrawText(text, rect);
}

int VNPlayUploadPictureFromMemory(void* handle, const char* data, int size)
{
    VN_INSTANCE_OR(-1);
    if (data == nullptr || size <= 0) {
        return -1;
    }
    // The instance's own result is returned unchanged, so a caller should not reduce it to success
    // or failure here.
    return inst->UploadPictureFromMemory(data, size);
}

int VNPlayDeletePicture(void* handle, int slot)
{
    VN_INSTANCE_OR(-1);
    // The slot is not checked at this level; the instance decides what an unused or negative one
    // gives.
    return inst->DeletePicture(slot);
}

int VNPlayDrawPicture(void* handle, int slot, const vn_rect* rect, float alpha)
{
    VN_INSTANCE_OR(-1);
    if (rect == nullptr) {
        return -1;
    }
    return inst->DrawPicture(slot, rect, alpha);
}

/* Kept for older callers; they do nothing. */

int VNPlayDelPlayWnd(void*) { return -1; }
int VNPlayHardwareStretch(void*, int) { return -1; }
// This and the next two global sound calls name no instance; the forms ending in _s take a handle
// and do the work.
int VNPlaySetPlayVolume(int) { return -1; }
int VNPlayGetPlayVolume(void) { return -1; }
int VNPlaySetMute(int) { return -1; }
int VNPlaySetPlayVolume_bysoft(void*, int) { return -1; }
int VNPlayRegisterDecCallback(void*, void*, void*) { return -1; }
int VNPlayImageCallback(void*, void*, void*) { return -1; }
int VNPlaySetRenderEffect(void*, int) { return -1; }
int VNPlayGetAudioCaptureInfo(void*) { return -1; }
int VNPlaySetHardWareDecode(void*, int) { return -1; }
int VNPlayFishGetChnNums(void*) { return -1; }
long long VNPlayRefreshImage(void*) { return -1; }
// Answers 0 where its neighbours answer -1, so a caller that tests for nonzero does not take the
// sound for muted.
int VNPlayGetMute(void) { return 0; }
int VNPlayRePaint(void*) { return 0; }
// The one stub here that returns 1; callers see a fixed value, whatever the handle.
int VNPlayNSynchroRePaint(void*) { return 1; }
void VNUseWaterMarkDecorder(int) {}
void VNPlaySetRenderStatus(void*, int) {}
int VNShowWaterMark(void*, int) { return 0; }

/* Named for older callers; they have no behaviour. */

int VNPlaySetPlayPicSize(void*, int, int) { return -1; }
int VNPlayGetPlayWnd(void*) { return -1; }
// VNPlayOpenPlayFileListEx takes the same arguments and does open the list.
int VNPlayOpenPlayFileList(void*, const char*, unsigned long) { return -1; }
int VNPlayGetImageiBpp(void*) { return -1; }
int VNPlayGetTotalFrames(void*) { return -1; }
int VNPlayGetListFrameNum(void*) { return -1; }
int VNPlaySetMicPlayVolume(void*, int) { return -1; }
int VNPlayGetMicPlayVolume(void*) { return -1; }
int VNPlaySetMicMute(void*, int) { return -1; }
int VNPlayGetMicMute(void*) { return -1; }
// Writes nothing to the buffer; VNPlayCapturePictureToBuf delivers a picture through a callback
// instead.
int VNPlayCapturePictureBuf(void*, unsigned char*, int) { return -1; }
int VNPlayCapturePictureCallUser(void*, void*, void*) { return -1; }
// No error code is kept between calls, so the return value of the failing call is what a caller
// has to go by.
int VNPlayGetLastError(void) { return -1; }
int VNPlayGetCurrentFrameNo(void*) { return -1; }
