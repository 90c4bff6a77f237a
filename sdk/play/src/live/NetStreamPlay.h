#ifndef VN_NET_STREAM_PLAY_H
#define VN_NET_STREAM_PLAY_H

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "PlayInstance.h"
#include "PlayMessages.h"
#include "SyncEvent.h"
#include "decoder/VideoDecodeWrapper.h"
#include "live/LocalRecorder.h"
#include "live/NetFrameQueue.h"
#include "live/PictureBlock.h"
#include "live/PictureCapture.h"
#include "live/PicturePool.h"
#include "live/RenderWrapper.h"
#include "live/StreamStatistics.h"

class AudioRenderWrapper;
class CSyncPlay;

// The live-stream play instance (kind 2) and the engine of the live family. A feeder thread
// hands it frames; it copies them into its input queue (CNetFrameQueue), decodes them one at
// a time as tasks of the pool, keeps at most two decoded pictures, releases them at the pace
// of their presentation times with the timer manager, and shows each through its render
// wrapper. Audio frames go to the sound part; captures go through CPictureCapture.
//
// Locks: m_queueMutex guards the input queue, the picture list, the step flags and pacing;
// m_timeMutex the played time and the shown-picture statistics; m_pictureMutex the current
// picture, the placeholder and the picture being shown. m_queueMutex may be held while taking
// the other two, never the reverse. Timers fire under the timer manager's lock, so a timer
// only posts a task.
//
// Callbacks and hooks never run under these locks: the decode step runs the decode hook, the
// sound hook, the captured-pictures callback and messages 1, 11 and 21 after releasing the
// queue mutex; the render step runs the render hook, the picture callback and messages 34
// and 35 after releasing the picture mutex, with the picture it shows marked as m_showing so
// that nobody frees it meanwhile. The feeder may get message 21 from InputNetFrame, with no
// lock held.
class CNetStreamPlay : public CPlayInstance {
public:
    static constexpr int kMaxPictures = 2;
    static constexpr int kCushionDefaultMs = 100;
    static constexpr int kCushionMinMs = 100;
    static constexpr int kCushionMaxMs = 5000;
    static constexpr int64_t kDefaultIntervalUs = 40000;
    static constexpr int64_t kGapLimitUs = 1200000;
    static constexpr int64_t kKeyGapLimitUs = 20000000;
    static constexpr int64_t kRecheckLeadUs = 66667;
    static constexpr unsigned kRecheckDelayMs = 40;
    static constexpr int64_t kTimerLeadUs = 3000;
    static constexpr unsigned kBlackIntervalMs = 30;
    static constexpr unsigned kStopPollMs = 3;

    enum Mode {
        kModeNormal = 1,
        kModeRestart = 2,
        kModePause = 3,
        kModeSlow2 = 4,
        kModeSlow16 = 7,
        kModeFast2 = 16,
        kModeFast4 = 17,
        kModeFast16 = 19,
        kModeFastNoPacing = 20,
        kModeStep = 48,
        kModeBlack = 49,
        kModeReverse = 50,
    };

    explicit CNetStreamPlay(unsigned int kind = VNPLAY_KIND_NET_STREAM);
    // Stops a playing instance first: timers and pool tasks hold it until then.
    ~CNetStreamPlay() override;

    int SetNetPlayBufNum(int count) override;
    int GetNetPlayBufNum() override;
    int SetPlayWnd(void* nativeView) override;
    int SetPlayWndEx(void* nativeView, const VNPlayWindowOptions* options) override;
    int StartPlay() override;
    int StopPlay() override;
    int InputNetFrame(const __VN_FRAME_S__* frame, int size) override;
    int SetCushionRange(signed char enable, int milliseconds) override;
    int SetCallbackMessage(void* target, unsigned int message, void* user) override;
    int SetCallbackMessageEx(VNPlayMessageCallback callback, void* user) override;
    int SetCrossDayCallbackMessageEx(VNPlayCrossDayCallback callback, void* user) override;
    int SetPlayMode(int mode, int argument) override;
    int GetPlayMode() override;
    int GetPlayPicSize(int* width, int* height) override;
    int CapturePicture(const char* path) override;
    int CapturePictureBuf(VNPlayCaptureBufCallback callback, void* user, int format) override;
    unsigned long long GetCurPlayedTime() override;
    int OpenSound() override;
    int CloseSound() override;
    int SetPlayVolume(int volume) override;
    int GetPlayVolume() override;
    int SetMute(bool mute) override;
    int GetMute() override;
    int GetPlayFileTimeRange(unsigned long long& start, unsigned long long& end) override;
    int SetOsdString(int index, const __osd_info_t* osd) override;
    int RemoveOsdstring(int index) override;
    int GetAllOsdstring(__osd_info_t* osd, bool* inUse) override;
    int RegisterDrawFun(VNPlayDrawCallback callback, void* user, void* extra) override;
    int AdjustViewArea(int left, int top, int right, int bottom) override;
    int RenderActualProportion(int on) override;
    int SetCapturePictureCallback(VNPlayCapturedPicturesCallback callback, void* user, int format) override;
    int GetFrameRate() override;
    int GetBitRate() override;
    int FishSetMode(int mode) override;
    int FishControl(_FISH_CONTROL_REQ_S_* request) override;
    int ClearFrameBuffer() override;
    int ClearTime() override;
    int RegisterBeforeRenderCallback(VNPlayBeforeRenderCallback callback, void* user) override;
    int RegisterSdkwrapperDrawCallback(VNPlayWrapperDrawCallback callback, void* user) override;
    int UploadPictureFromMemory(const char* data, int size) override;
    int DeletePicture(int slot) override;
    int SetColor(const vn_color* color) override;
    int DrawLine(const vn_rect* lines, int count) override;
    int DrawRect(const vn_rect* rects, int count) override;
    int DrawSolidRect(const vn_rect* rects, int count, float alpha) override;
    int DrawHollowCircle(const vn_rect* rects, int count) override;
    int DrawText(const char* text, const vn_rect* rect) override;
    int DrawPicture(int slot, const vn_rect* rect, float alpha) override;
    int RegisterPictureCallback(const PictureCallbackParam* param) override;
    int SetZoomCallback(const VNPlayZoomCallbackParam* param) override;
    int GetFrameInfo(VNPlayFrameInfo* info) override;
    int GetNetFrameInfo(VNPlayFrameInfo* info) override;
    int RegisterManyCallbacks(const VNPlayHookTable* table) override;
    int GetFrame(__VN_FRAME_S__*& frame) override;
    int StartlocalrecordFile(VNFILE_INFO* info) override;
    int StartlocalrecordFileEx(VNFILE_INFO_EX* info) override;
    int StopLocalRecord(unsigned long long& start, unsigned long long& end) override;
    int SwitchRecordFile(const char* path, int value) override;

    // What decides the wait before a picture is shown.
    struct PacingInput {
        uint64_t pts;          // of the picture to show
        uint64_t lastPts;      // of the picture shown before
        bool key;
        bool lastWasKey;
        int mode;
        bool reverse;
        bool liveCushion;      // kind 2 with a cushion: the buffered time shortens the wait
        int cushionMs;
        bool haveQueued;
        uint64_t newestQueuedPts;
    };
    // The interval in microseconds between the last picture shown and this one.
    static int64_t PacingInterval(const PacingInput& in);
    // An interval stretched (slow modes) or shortened (fast modes) by the mode's speed.
    static int64_t ApplySpeed(int64_t interval, int mode);

    // Process-wide state of the live family.
    static void ClearFlag(int flags);
    static int TotalPlayers() { return s_total_player.load(); }
    static int LackResource() { return s_lack_resource.load(); }
    // Counts a shortage, as a failed allocation or decoder creation does.
    static void NoteLackResource() { s_lack_resource.fetch_add(1); }

    // The cushion that pacing uses, after the clamp.
    int CushionMs();

    // The decoder wrapper, for tests that stand in a shortage.
    CVideoDecodeWrapper& DecodeWrapper() { return m_decoder; }
    // The sound output, for tests that give it a capturing sink.
    AudioRenderWrapper& Sound() { return *m_sound; }
    // Test seam: the byte total of the input queue above which a full queue is halved.
    void SetQueueCapBytes(uint64_t bytes);
    // Test seam: the byte count after which an AVI recording rolls over.
    void SetAviRollOverBytes(int64_t bytes);

    // The member side of a synchronised group (CSyncPlay). A member never paces itself: after
    // each decode and render step it publishes the TimeStamp of its oldest waiting picture
    // (its marker; kNoMarker at the end of its stream) and sets its member event, and the
    // group's time line decides when it shows that picture. The link is changed only by the
    // group, under this instance's queue mutex.
    static constexpr uint64_t kNoMarker = ~uint64_t(0);
    enum class RenderClaim { Claimed, Busy, Stopped };
    void LinkGroup(CSyncPlay* group);
    // Back to its own pacing; a playing instance paces its waiting pictures at once.
    void UnlinkGroup();
    CSyncPlay* Group() const { return m_group.load(); }
    // Leaves its group for good, before it is destroyed; the group lets it go first.
    void LeaveGroup();
    CSyncEvent& MemberEvent() { return m_memberEvent; }
    // The marker as last published and whether its picture is a key picture.
    void ReadMarker(uint64_t* time, bool* key);
    // Marks the member rendering when it is playing and not rendering yet.
    RenderClaim ClaimRender();
    // Starts the render step of a claimed member: it shows its next picture and publishes.
    void RenderNext();
    // Show the black picture, or the current one again (the placeholder without one), on the
    // caller's thread; both end the rendering claimed before.
    void RenderWithBlack();
    void RenderWithCurrentPicture();
    // Sends a message through the message callback (none while an old-style target is set).
    void SendMessage(unsigned int message);

protected:
    // The feeder is held back by the queued bytes as well as the queued frames.
    void SetFlowOnBytes();
    // Whether InputNetFrame takes the frame at all: a type no frame has, or a frame bigger
    // than the whole queue may hold, is refused and logged.
    bool CanQueue(const __VN_FRAME_S__& frame);
    // Forgets the stream fed so far for a new one that replaces it (another file): the queued
    // frames, the pictures waiting, the end of the stream and the pacing. The picture on
    // screen stays until the new stream's first picture replaces it; one being decoded now is
    // dropped.
    void DropStream();

    // Sound for the audio frames the decode step meets.
    void PlayAudioFrame(__VN_FRAME_S__* frame);

    // What a stop and start in the middle of play (a seek) carries over: the mode, its skip
    // bytes and the direction.
    struct ModeFields {
        int mode = kModeNormal;
        bool skipP = false;
        bool skipSecond = false;
        bool reverse = false;
    };
    ModeFields SaveModeFields();
    void RestoreModeFields(const ModeFields& fields);
    bool IsSoundOpen() const { return m_soundOpen; }

private:
    static long DecodeTask(void* self);
    static long RenderTask(void* self);
    static int TimerFired(void* self);

    void DecodeStep();
    void RenderStep();
    // Shows the built-in black picture until the mode changes or the play stops.
    void ShowBlackWhilePlaying();
    // Shows one picture with no lock held; forgets it when the render hook takes it.
    void ShowPicture(PictureBlock* picture, const CRenderWrapper::Route& route);
    // Shows the current picture (counting it as shown) with no lock held; `again` hands it to
    // the picture callback even when it went there before.
    void ShowCurrent(bool again = false);
    // The following run with m_queueMutex held.
    void StartDecodeLocked();
    void StartRenderLocked();
    int PaceLocked();
    bool CanDecodeLocked() const;
    // A group member publishes its oldest waiting picture, or the end once nothing waits and
    // the stream has ended, and sets its member event; false when there is nothing to publish.
    bool PublishMarkerLocked();
    void FreePicturesLocked();
    void ResetLocked();
    bool HasOutput() const;

    // What the decode step takes from the queue under the lock and acts on after it.
    struct Taken {
        __VN_FRAME_S__* video = nullptr;
        std::vector<uint8_t*> audio; // to play, in queue order, then free
        bool resumed = false;
        bool ended = false;
        CLocalRecorder::Events record;
    };
    void TakeLocked(Taken* taken);
    void Deliver(Taken* taken);

    void Reset();
    // A shortage of memory or decoders: logged, counted, and told to the application once.
    void NoteShortage(bool tell, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void ReportLackResource();
    int StartRecording(const CLocalRecorder::StartParams& params);
    // Messages 31 and 32, the cross-day callback and cover pictures of the writes just done.
    void DeliverRecordEvents(CLocalRecorder::Events* events);
    void SetPlayedTime(uint64_t time);
    // The time of the picture on screen, or the played time without one.
    uint64_t ShownTime();
    void SetCurrentPicture(PictureBlock* picture);
    int CaptureCurrent(int kind, const char* path, VNPlayCaptureBufCallback callback, void* user, int format);
    static uint64_t NowUs();

    static std::atomic<int> s_total_player;
    static std::atomic<int> s_lack_resource;
    static bool s_has_send_to_app;
    static std::mutex s_mutex_has_send_to_app;

    // Limits and flags
    int m_maxPictures = kMaxPictures;
    int m_cushionMs = kCushionDefaultMs;
    std::atomic<bool> m_realTime;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_soundOpen{false};
    std::atomic<bool> m_decodeBusy{false};
    std::atomic<bool> m_renderBusy{false};
    std::atomic<bool> m_decodedOnce{false};
    bool m_timerPending = false;
    bool m_endSeen = false;
    bool m_discard = false; // the picture being decoded is thrown away (m_queueMutex)
    bool m_reverse = false;
    std::atomic<int> m_mode{kModeNormal};
    std::atomic<bool> m_skipP{false};      // modes 17 to 20: the decode step drops 'P' frames
    std::atomic<bool> m_skipSecond{false}; // set with m_skipP, read by the local-file class

    // Input queue and decoded pictures (m_queueMutex)
    std::mutex m_queueMutex;
    CNetFrameQueue m_queue;
    std::deque<PictureBlock*> m_pictures;
    __VN_FRAME_S__* m_lastKeyFrame = nullptr;
    CLocalRecorder m_recorder;

    // Current picture (m_pictureMutex)
    std::mutex m_pictureMutex;
    CPicturePool m_picturePool; // pictures shown, kept for the next decoded frames
    PictureBlock* m_current = nullptr;
    PictureBlock* m_placeholder = nullptr;
    PictureBlock* m_showing = nullptr;           // handed to the render wrapper right now
    PictureBlock* m_retiredPlaceholder = nullptr; // replaced while shown; freed by the render step
    PictureBlock* m_black = nullptr;             // render step only

    // Pacing (m_queueMutex)
    uint64_t m_nextDueUs = 0;
    uint64_t m_lastPtsUs = 0;
    bool m_lastWasKey = false;

    // Played time (m_timeMutex)
    std::mutex m_timeMutex;
    uint64_t m_playedTime = 0;
    CStreamStatistics m_shown;

    CPlayMessages m_messages;
    // Cross-day callback and hooks (m_callbackMutex, never held while one runs)
    std::mutex m_callbackMutex;
    VNPlayCrossDayCallback m_crossDayCallback = nullptr;
    void* m_crossDayUser = nullptr;
    VNPlayHookTable m_hooks{};

    CVideoDecodeWrapper m_decoder;
    CRenderWrapper m_render;
    CPictureCapture m_capture;
    std::unique_ptr<AudioRenderWrapper> m_sound;

    // Synchronised play (m_queueMutex for the marker fields)
    std::atomic<CSyncPlay*> m_group{nullptr};
    CSyncEvent m_memberEvent{true, false};
    uint64_t m_marker = kNoMarker;
    bool m_markerKey = false;
    bool m_markerPublished = false;
};

#endif
