/*
 * Gives every kind of player one set of virtual operations, so code holding a base pointer can
 * call any of them without knowing the kind. A call goes to the kind's override if there is one,
 * and otherwise ends in a default that ignores its arguments, writes no output and changes no
 * state. The kind number is the only data kept here, so buffers, locks and any order of calls
 * belong to the derived classes. A default -1 is the same value as an ordinary failure, so a
 * caller cannot tell an unsupported operation from one that failed.
 */
#ifndef VN_PLAY_INSTANCE_H
#define VN_PLAY_INSTANCE_H

#include "VNPlay.h"

// Base of every play instance. Each exported instance function forwards to one of these
// operations; the base answers as an instance that supports nothing (-1, or 0 where a
// query has a neutral answer), and each kind overrides what it supports.
class CPlayInstance {
public:
    // The number is fixed here for the life of the object; explicit keeps a bare integer from
    // turning into an instance by conversion.
    explicit CPlayInstance(unsigned int kind) : m_kind(kind) {}
    // Virtual because the factory hands out base pointers: deleting through one must run the
    // derived destructor first.
    virtual ~CPlayInstance() = default;
    // An instance is known by its address, so a copy would be a second object that no existing
    // handle refers to.
    CPlayInstance(const CPlayInstance&) = delete;
    CPlayInstance& operator=(const CPlayInstance&) = delete;

    // Can be read from any thread without a lock, since the value never changes after
    // construction.
    unsigned int Kind() const { return m_kind; }

    virtual int SetNetPlayBufNum(int count) { return -1; }
    virtual int SetPlayWnd(void* nativeView) { return -1; }
    virtual int StartPlay() { return -1; }
    virtual int StopPlay() { return -1; }
    // `size` is the whole frame length, header included; the exported function has checked
    // that the payload lies within it (0 marks a control frame).
    virtual int InputNetFrame(const __VN_FRAME_S__* frame, int size) { return -1; }
    virtual int SetCushionRange(signed char enable, int milliseconds) { return -1; }
    virtual int SetCallbackMessage(void* target, unsigned int message, void* user) { return -1; }
    virtual int SetCallbackMessageEx(VNPlayMessageCallback callback, void* user) { return -1; }
    virtual int SetCrossDayCallbackMessageEx(VNPlayCrossDayCallback callback, void* user) { return -1; }
    virtual int SetPlayMode(int mode, int argument) { return -1; }
    virtual int GetPlayMode() { return -1; }
    virtual int GetPlayPicSize(int* width, int* height) { return -1; }
    virtual int CapturePicture(const char* path) { return -1; }
    virtual int CapturePictureBuf(VNPlayCaptureBufCallback callback, void* user, int format) { return -1; }
    // The return type is unsigned, so -1 would come out as the largest 64-bit time; 0 is used
    // instead and looks the same as a position of zero.
    virtual unsigned long long GetCurPlayedTime() { return 0; }
    virtual int SetCurPlayedTime(unsigned long long time) { return -1; }
    virtual int SetCurPlayedTimeEx(unsigned long long time) { return -1; }
    virtual int OpenSound() { return -1; }
    virtual int CloseSound() { return -1; }
    virtual int SetPlayVolume(int volume) { return -1; }
    virtual int GetPlayVolume() { return -1; }
    virtual int SetMute(bool mute) { return -1; }
    // The unsupported answer is nonzero, so compare with -1 before using the result as a yes or
    // no.
    virtual int GetMute() { return -1; }
    virtual int OpenPlayFile(const char* path, const char* password) { return -1; }
    // Raw form of the list, read as 296-byte VNPlayFileListTextEntry records back to back: entry 2
    // starts at byte 592. A kind that overrides just one of the three overloads hides the other
    // two from calls made through its own type, though not through a base pointer.
    virtual int OpenPlayFileList(const char* entries, unsigned long count) { return -1; }
    virtual int OpenPlayFileList(const VNPlayNewOpenPlayFileListExParam* param) { return -1; }
    // Differs from the overload above by pointer type alone, so a literal nullptr argument would
    // be ambiguous.
    virtual int OpenPlayFileList(const VNPlayNewOpenPlayFileListExParamV1* param) { return -1; }
    virtual int ClosePlayFile() { return -1; }
    // The default leaves both references untouched, so the caller must set them beforehand or
    // ignore them when the result is -1.
    virtual int GetPlayFileTimeRange(unsigned long long& start, unsigned long long& end) { return -1; }
    virtual int StartDualTalk(AudioTalkConfig_t* config) { return -1; }
    virtual int StopDualTalk() { return -1; }
    virtual int RegisterSetDualCallback(VNPlayTalkAudioCallback callback, void* user) { return -1; }
    // Takes the member as an object, not a raw handle, so the lookup has to be done before this
    // call.
    virtual int AddSyncPlayInstance(CPlayInstance* member) { return -1; }
    virtual int DelSyncPlayInstance(CPlayInstance* member) { return -1; }
    virtual int SetOsdString(int index, const __osd_info_t* osd) { return -1; }
    virtual int RemoveOsdstring(int index) { return -1; }
    virtual int GetAllOsdstring(__osd_info_t* osd, bool* inUse) { return -1; }
    virtual int RegisterDrawFun(VNPlayDrawCallback callback, void* user, void* extra) { return -1; }
    virtual int AdjustViewArea(int left, int top, int right, int bottom) { return -1; }
    virtual int RenderActualProportion(int on) { return -1; }
    virtual int StartlocalrecordFile(VNFILE_INFO* info) { return -1; }
    virtual int StartlocalrecordFileEx(VNFILE_INFO_EX* info) { return -1; }
    virtual int CreatePicbylocalFile(VNFILE_INFOEx* info) { return -1; }
    virtual int StopLocalRecord(unsigned long long& start, unsigned long long& end) { return -1; }
    virtual int SwitchRecordFile(const char* path, int value) { return -1; }
    // Has no parameter for the second argument of the exported VNPlayGetPosImage.
    virtual int GetPosImage() { return -1; }
    virtual int PlayConvertFileStart(const char* source, const char* target, void* user,
                                     VNPlayConvertStatusCallback callback) { return -1; }
    virtual int PlayConvertFileStop() { return -1; }
    // The format comes last here but second in VNPlaySetCapturePictureCallback, so the arguments
    // must be reordered when forwarding.
    virtual int SetCapturePictureCallback(VNPlayCapturedPicturesCallback callback, void* user, int format) { return -1; }
    virtual int GetFrameRate() { return -1; }
    virtual int GetBitRate() { return -1; }
    virtual int FishSetMode(int mode) { return -1; }
    virtual int FishControl(_FISH_CONTROL_REQ_S_* request) { return -1; }
    virtual int ClearFrameBuffer() { return -1; }
    virtual int ClearTime() { return -1; }
    virtual int RegisterBeforeRenderCallback(VNPlayBeforeRenderCallback callback, void* user) { return -1; }
    // 0 means not zoomed; -1 would count as true in a plain test.
    virtual int WindowInZoomStatus() { return 0; }
    // With 0 key frames a loop over the indexes runs no pass, while a direct seek by index still
    // fails with -1.
    virtual int GetKeyFrameCount() { return 0; }
    virtual int SeekByKeyFrameIndex(int index) { return -1; }
    virtual int RegisterSdkwrapperDrawCallback(VNPlayWrapperDrawCallback callback, void* user) { return -1; }
    virtual int UploadPictureFromMemory(const char* data, int size) { return -1; }
    virtual int DeletePicture(int slot) { return -1; }
    virtual int SetColor(const vn_color* color) { return -1; }
    virtual int DrawLine(const vn_rect* lines, int count) { return -1; }
    virtual int DrawRect(const vn_rect* rects, int count) { return -1; }
    virtual int DrawSolidRect(const vn_rect* rects, int count, float alpha) { return -1; }
    virtual int DrawHollowCircle(const vn_rect* rects, int count) { return -1; }
    virtual int DrawText(const char* text, const vn_rect* rect) { return -1; }
    virtual int DrawPicture(int slot, const vn_rect* rect, float alpha) { return -1; }
    virtual int RegisterPictureCallback(const PictureCallbackParam* param) { return -1; }
    virtual int SetZoomCallback(const VNPlayZoomCallbackParam* param) { return -1; }
    virtual int RegisterSetAudioDbCallback(VNPlayAudioDbCallback callback, void* user) { return -1; }
    virtual int GetFrameInfo(VNPlayFrameInfo* info) { return -1; }
    virtual int GetNetFrameInfo(VNPlayFrameInfo* info) { return -1; }
    virtual int RegisterManyCallbacks(const VNPlayHookTable* table) { return -1; }
    virtual int SetPlayWndEx(void* nativeView, const VNPlayWindowOptions* options) { return -1; }
    virtual int GetNetPlayBufNum() { return -1; }
    // The decode step takes its next frame here; the caller owns the frame it gets.
    virtual int GetFrame(__VN_FRAME_S__*& frame) { return -1; }

private:
    // Const, so a derived class cannot change its kind later either.
    const unsigned int m_kind;
};

#endif
