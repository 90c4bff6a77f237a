#ifndef VN_NET_STREAM_PLAY_H
#define VN_NET_STREAM_PLAY_H

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "PlayInstance.h"
#include "SyncEvent.h"
#include "decoder/VideoDecodeWrapper.h"
#include "live/PictureBlock.h"
#include "live/PicturePool.h"
#include "live/RenderWrapper.h"
#include "live/StreamStatistics.h"

class AudioRenderWrapper;

// The live-stream play instance (kind 2) and the engine of the live family. A feeder thread
// hands it frames; it copies them into a queue that keeps a cushion of a few hundred
// milliseconds, decodes them one at a time as tasks of the pool, keeps at most two decoded
// pictures, releases them at the pace of their presentation times with the timer manager,
// and shows each through its render wrapper. Audio frames go to the sound part.
//
// Locks: m_queueMutex guards the queue, the picture list, the step flags, pacing and the
// marker; m_timeMutex the played time and the shown-picture statistics; m_pictureMutex
// the current picture. m_queueMutex may be held while taking the other two, never the
// reverse. Timers fire under the timer manager's lock, so a timer only posts a task.
class CNetStreamPlay : public CPlayInstance {
public:
    static constexpr int kMaxPictures = 2;
    static constexpr int kMaxQueuedLive = 250;
    static constexpr int kMaxQueuedFile = 10000;
    static constexpr uint64_t kQueueCapBytes = 209715200;
    static constexpr int kQueueHighWater = 200;   // above: the feeder is told to slow down
    static constexpr int kQueueResumeLevel = 99;  // at or below: it may send again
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
    static constexpr std::size_t kCopyTailBytes = 64;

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

    // Process-wide state of the live family.
    static void ClearFlag(int flags);
    static int TotalPlayers() { return s_total_player.load(); }
    static int LackResource() { return s_lack_resource.load(); }
    // Counts a shortage, as a failed allocation or decoder creation does.
    static void NoteLackResource() { s_lack_resource.fetch_add(1); }

    // The decoder wrapper, for tests that stand in a shortage.
    CVideoDecodeWrapper& DecodeWrapper() { return m_decoder; }
    // The sound output, for tests that give it a capturing sink.
    AudioRenderWrapper& Sound() { return *m_sound; }

protected:
    // Sound for the audio frames the decode step meets.
    void PlayAudioFrame(__VN_FRAME_S__* frame);

private:
    static long DecodeTask(void* self);
    static long RenderTask(void* self);
    static int TimerFired(void* self);

    void DecodeStep();
    void RenderStep();
    // Both run with m_queueMutex held.
    void StartDecodeLocked();
    void StartRenderLocked();
    int PaceLocked();
    void DropLocked();
    bool CanDecodeLocked() const;
    bool HasOutput() const;

    void ResetLocked();
    void Reset();
    void ReportLackResource();
    void SendMessage(unsigned int message);
    void SetPlayedTime(uint64_t time);
    // The time of the picture on screen, or the played time without one.
    uint64_t ShownTime();
    void FreeQueueLocked();
    void SetCurrentPicture(PictureBlock* picture);
    int CaptureCurrent(int kind, const char* path, VNPlayCaptureBufCallback callback, void* user, int format);
    int DeliverCapturedPicture(const __VN_FRAME_S__& head, const __VN_DEC_FRAME_S__& dec);
    static uint64_t NowUs();

    static std::atomic<int> s_total_player;
    static std::atomic<int> s_lack_resource;
    static bool s_has_send_to_app;
    static std::mutex s_mutex_has_send_to_app;

    // Limits and flags
    int m_maxPictures = kMaxPictures;
    int m_maxQueued;
    int m_cushionMs = kCushionDefaultMs;
    std::atomic<bool> m_realTime;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_soundOpen{false};
    std::atomic<bool> m_decodeBusy{false};
    std::atomic<bool> m_renderBusy{false};
    bool m_timerPending = false;
    bool m_decodedOnce = false;
    bool m_queueAbove200 = false;
    bool m_endSeen = false;
    bool m_discard = false;
    bool m_skipUntilCurrent = false;
    bool m_reverse = false;
    std::atomic<int> m_mode{kModeNormal};
    std::atomic<bool> m_skipP{false};      // modes 17 to 20: the decode step drops 'P' frames
    std::atomic<bool> m_skipSecond{false}; // set with m_skipP, read by the local-file class

    // Queue and pictures (m_queueMutex)
    std::mutex m_queueMutex;
    std::deque<uint8_t*> m_queue; // frame copies; null is the end marker
    uint64_t m_queueBytes = 0;
    std::deque<PictureBlock*> m_pictures;
    __VN_FRAME_S__* m_lastKeyFrame = nullptr;

    // Current picture (m_pictureMutex)
    std::mutex m_pictureMutex;
    CPicturePool m_picturePool; // pictures shown, kept for the next decoded frames
    PictureBlock* m_current = nullptr;
    PictureBlock* m_placeholder = nullptr;
    PictureBlock* m_black = nullptr;

    // Pacing (m_queueMutex)
    uint64_t m_nextDueUs = 0;
    uint64_t m_lastPtsUs = 0;
    bool m_lastWasKey = false;

    // Continuity (input side; the feeder is one thread)
    uint32_t m_lastFrameNo = 0;
    std::atomic<int> m_channel{-1};

    // Played time (m_timeMutex)
    std::mutex m_timeMutex;
    uint64_t m_playedTime = 0;

    // Callbacks
    std::mutex m_callbackMutex; // guards the callbacks below
    VNPlayMessageCallback m_messageCallback = nullptr;
    void* m_messageUser = nullptr;
    void* m_oldTarget = nullptr;
    unsigned int m_oldMessage = 0;
    VNPlayCrossDayCallback m_crossDayCallback = nullptr;
    void* m_crossDayUser = nullptr;
    VNPlayCapturedPicturesCallback m_capturedCallback = nullptr;
    void* m_capturedUser = nullptr;
    int m_capturedFormat = 0;
    VNPlayHookTable m_hooks{};

    // Statistics
    CStreamStatistics m_received; // kind 2 input
    CStreamStatistics m_shown;    // under m_timeMutex

    CVideoDecodeWrapper m_decoder;
    CRenderWrapper m_render;
    std::unique_ptr<AudioRenderWrapper> m_sound;
};

#endif
