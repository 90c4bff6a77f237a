/*
 * Plays a pushed stream: frames come in through InputNetFrame, wait in a queue, are decoded by
 * DecodeStep into a short list of pictures, and are shown by RenderStep. Each step runs as a pool
 * task, and the flags m_decodeBusy and m_renderBusy allow one of each at a time; a step that ends
 * starts its successor if there is work. PaceLocked decides when the next picture is due, unless
 * the instance belongs to a group, which then claims the render step itself. Where locks nest, the
 * queue mutex comes before the picture mutex and that before the time mutex. Messages and record
 * events are delivered after the queue mutex is released.
 */
#include "live/NetStreamPlay.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "FrameHeadRules.h"
#include "PlayLibrary.h"
#include "SysMMTimerMngr.h"
#include "TaskPool.h"
#include "audio/AudioRenderWrapper.h"
#include "decoder/FFmpegDecoder.h"
#include "decoder/ShortageLog.h"
#include "render/CaptureParam.h"
#include "sync/SyncPlay.h"

// Counts the instances that are playing, not those that exist: StartPlay adds one and StopPlay
// takes it away.
std::atomic<int> CNetStreamPlay::s_total_player{0};
// Shared by all instances: once it is above zero, InputNetFrame queues no more frames and
// DecodeStep makes no more pictures until ClearFlag(1) sets it back.
std::atomic<int> CNetStreamPlay::s_lack_resource{0};
bool CNetStreamPlay::s_has_send_to_app = false;
std::mutex CNetStreamPlay::s_mutex_has_send_to_app;

namespace {

uint64_t NowMs()
{
    return CSysMMTimerMngr::NowMilliseconds();
}

} // namespace

// The kind sets the starting policy: a net stream shows pictures as they come and queues up to 250
// frames, while the other kinds are paced and may queue 10000.
CNetStreamPlay::CNetStreamPlay(unsigned int kind)
    : CPlayInstance(kind),
      m_realTime(kind == VNPLAY_KIND_NET_STREAM),
      m_queue(kind == VNPLAY_KIND_NET_STREAM ? CNetFrameQueue::kMaxQueuedLive : CNetFrameQueue::kMaxQueuedFile),
      m_render(g_AppType),
      m_sound(new AudioRenderWrapper)
{
    // Pictures keep the decoder's frames rather than copies of them. The thumbnail kind
    // decodes through the same wrapper outside the decode step and keeps nothing.
    m_decoder.SetHandOverFrames(kind != VNPLAY_KIND_THUMBNAIL);
    Reset();
}

// The order matters: the group must let go first, then StopPlay waits for running steps, and only
// then may the renderer and the pictures go. Reset is called again because StopPlay returns early
// on an instance that is not playing, which may still hold queued frames.
CNetStreamPlay::~CNetStreamPlay()
{
    LeaveGroup();
    StopPlay();
    Reset();
    m_render.DestroyRenderer();
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    // The current picture may be the placeholder itself, which is freed just below; without this
    // test it would be freed twice.
    if (m_current != m_placeholder) {
        PictureBlock::Free(m_current);
    }
    PictureBlock::Free(m_placeholder);
    PictureBlock::Free(m_retiredPlaceholder);
    PictureBlock::Free(m_black);
}

uint64_t CNetStreamPlay::NowUs()
{
    return NowMs() * 1000;
}

/* Process-wide state */

void CNetStreamPlay::ClearFlag(int flags)
{
    // Bit 0 lifts the shortage for the whole process. The report latch is opened again whatever
    // the flags are, so the next shortage is told once more.
    if (flags & 1) {
        s_lack_resource = 0;
    }
    std::lock_guard<std::mutex> lock(s_mutex_has_send_to_app);
    s_has_send_to_app = false;
}

// Raises the process-wide shortage count, writes the log line and, with `tell`, sends the message.
// Callers that hold a lock pass false, so that no message goes out under it.
void CNetStreamPlay::NoteShortage(bool tell, const char* format, ...)
{
    s_lack_resource.fetch_add(1);
    char text[256];
    va_list args;
    va_start(args, format);
    // A text longer than 255 characters is cut, and it is then passed on as an argument of "%s" so
    // that a percent sign in it is not read as a format.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    vn::play::LogShortage("%s", text);
    if (tell) {
        ReportLackResource();
    }
}

void CNetStreamPlay::ReportLackResource()
{
    {
        // The latch lets one message through for the whole process until ClearFlag opens it. The
        // mutex is released before the message goes out, so a receiver may call ClearFlag, which
        // takes the same mutex.
        std::lock_guard<std::mutex> lock(s_mutex_has_send_to_app);
        if (s_has_send_to_app) {
            return;
        }
        s_has_send_to_app = true;
    }
    SendMessage(VNPLAY_MSG_LACK_RESOURCE);
}

void CNetStreamPlay::SendMessage(unsigned int message)
{
    m_messages.Send(message);
}

/* Reset and lifecycle */

void CNetStreamPlay::FreePicturesLocked()
{
    // The pictures go back to the pool for reuse rather than being freed; StopPlay empties the
    // pool afterwards. The caller holds the queue mutex.
    for (PictureBlock* p : m_pictures) {
        m_picturePool.Give(p);
    }
    m_pictures.clear();
}

// Needs the queue mutex held and no step running, because it clears the busy flags. The current
// picture, the placeholder, the group link and the cushion settings survive it.
void CNetStreamPlay::ResetLocked()
{
    m_queue.Reset();
    FreePicturesLocked();
    std::free(m_lastKeyFrame);
    m_lastKeyFrame = nullptr;
    m_decodeBusy = false;
    m_renderBusy = false;
    m_timerPending = false;
    m_decodedOnce = false;
    m_endSeen = false;
    m_discard = false;
    m_reverse = false;
    // Only the flag is cleared here, the audio output is not closed. StopPlay therefore calls
    // CloseSound before Reset; the other way round CloseSound would find the flag down and do
    // nothing.
    m_soundOpen = false;
    m_skipP = false;
    m_skipSecond = false;
    m_nextDueUs = 0;
    m_lastPtsUs = 0;
    m_lastWasKey = false;
    m_maxPictures = kMaxPictures;
    m_mode = kModeNormal;
    m_recorder.ResetLimits();
    m_marker = kNoMarker;
    m_markerKey = false;
    m_markerPublished = false;
    m_memberEvent.Reset();
    std::lock_guard<std::mutex> lock(m_timeMutex);
    m_playedTime = 0;
    m_shown.Clear();
}

void CNetStreamPlay::Reset()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    ResetLocked();
}

void CNetStreamPlay::SetFlowOnBytes()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.SetFlowOnBytes(true);
}

// Refuses a frame that could never be queued before any work is spent on it. The line is printed
// after the lock is released, so slow output does not hold up the steps.
bool CNetStreamPlay::CanQueue(const __VN_FRAME_S__& frame)
{
    bool fits;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        fits = m_queue.CanHold(frame);
    }
    if (!fits) {
        std::printf("===brixo refuse frame type:%d, frame_no:%u, size:%u, ch:%d\n", int(frame.FrameType),
                    unsigned(frame.FrameNo), unsigned(frame.FrameSize), int(frame.Channel));
    }
    return fits;
}

void CNetStreamPlay::DropStream()
{
    // Goes further than ClearFrameBuffer: the frame chain, the received statistics and the pacing
    // schedule are forgotten too, so the first picture of what follows is shown at once.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.Reset();
    FreePicturesLocked();
    // A decode step now running still holds a frame of the old stream; the flag makes it give its
    // picture back instead of listing it.
    m_discard = m_decodeBusy;
    m_endSeen = false;
    m_nextDueUs = 0;
    m_lastPtsUs = 0;
    m_lastWasKey = false;
}

int CNetStreamPlay::StartPlay()
{
    // The exchange makes a second StartPlay leave the player count alone, so that the single
    // decrement in StopPlay matches.
    if (!m_playing.exchange(true)) {
        s_total_player.fetch_add(1);
    }
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // In black mode a single render step loops on its own, so no decoding is started here.
    if (m_mode == kModeBlack) {
        if (!m_renderBusy) {
            m_renderBusy = true;
            StartRenderLocked();
        }
        return 0;
    }
    bool havePlaceholder;
    {
        std::lock_guard<std::mutex> pictureLock(m_pictureMutex);
        // A group member shows nothing before the time line asks it to.
        havePlaceholder = m_placeholder != nullptr && m_group == nullptr;
        if (havePlaceholder && m_current == nullptr) {
            m_current = m_placeholder;
        }
    }
    if (havePlaceholder && !m_renderBusy) {
        // Shows the placeholder at once; the step ends without pacing while nothing waits.
        m_renderBusy = true;
        StartRenderLocked();
    }
    // Frames may have been queued while the instance was stopped; without this they would wait for
    // the next input to start the decoding.
    if (!m_queue.Empty() && CanDecodeLocked()) {
        StartDecodeLocked();
    }
    return 0;
}

// Must not be called from within a decode or render step, for example from a callback that a step
// makes: it waits for both steps to end and would wait for itself.
int CNetStreamPlay::StopPlay()
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (!m_playing) {
            return 0;
        }
        // Changed under the queue mutex, which the steps also hold when they test it and start a
        // successor. After this line they start none.
        m_playing = false;
    }
    // Pending timers fire now, so that a render step they would start runs and ends.
    if (CSysMMTimerMngr* timers = Singleton<CSysMMTimerMngr>::peek()) {
        timers->NotifyStopPlay(this);
    }
    // Polled without the queue mutex, since a step needs that mutex to clear its flag.
    while (m_decodeBusy || m_renderBusy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kStopPollMs));
    }
    CloseSound();
    Reset();
    m_picturePool.Clear();
    // fetch_sub returns the value before the subtraction, so 1 means that the last playing
    // instance has stopped; the shortage state is then cleared for the next one.
    if (s_total_player.fetch_sub(1) == 1) {
        ClearFlag(1);
    }
    return 0;
}

/* Input */

uint64_t CNetStreamPlay::ShownTime()
{
    {
        // Prefers the time of the picture on screen and falls back to the played time when there
        // is none or its time is 0. InputNetFrame calls this with the queue mutex held, so nothing
        // here may take that mutex.
        std::lock_guard<std::mutex> pictureLock(m_pictureMutex);
        if (m_current != nullptr && m_current->head.TimeStamp != 0) {
            return m_current->head.TimeStamp;
        }
    }
    return GetCurPlayedTime();
}

// Returns 0 when the frame was taken or dropped on purpose, and -2 for a stopped group member. -1
// has two meanings: the frame was refused or could not be copied, or it was queued and the feeder
// should slow down.
int CNetStreamPlay::InputNetFrame(const __VN_FRAME_S__* frame, int size)
{
    if (m_mode == kModeBlack) {
        return 0;
    }
    if (frame == nullptr) {
        // The end marker: once the decode step reaches it, the instance reports the end.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        const bool above = m_queue.Push(nullptr);
        // The marker travels through the queue like a frame, so everything queued before it is
        // decoded first.
        if ((HasOutput() || Kind() == VNPLAY_KIND_DECODE) && m_playing && CanDecodeLocked()) {
            StartDecodeLocked();
        }
        if (m_group != nullptr && !m_playing) {
            return -2;
        }
        return above ? -1 : 0;
    }
    if (vn::IsControlFrame(*frame, std::size_t(size))) {
        // FrameNo 1 clears the synchronised-play marker, 0 also marks a jump so that frames
        // before the picture now shown are dropped.
        if (frame->FrameNo == VN_CONTROL_STREAM_JUMP || frame->FrameNo == VN_CONTROL_CLEAR_SYNC_MARK) {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_marker = kNoMarker;
            m_markerKey = false;
            // With no shown time there is nothing to compare later frames with, so the skip marker
            // is not set.
            if (frame->FrameNo == VN_CONTROL_STREAM_JUMP && ShownTime() != 0) {
                m_queue.MarkJump();
            }
        }
        return 0;
    }

    if (!CanQueue(*frame)) {
        return -1;
    }

    CLocalRecorder::Events recorded;
    bool shortage = false;
    bool onlyRecorded = false;
    {
        // The input state is shared with stop and reset on other threads.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Audio is left out of the received statistics. The count is made inside Admit, before the
        // shortage test, so the figures go on while resources are short.
        const bool countReceived = Kind() == VNPLAY_KIND_NET_STREAM && !vn::IsAudioFrameType(frame->FrameType);
        if (!m_queue.Admit(*frame, countReceived, NowMs(), m_reverse, [this] { return ShownTime(); })) {
            return 0;
        }
        // Recording without display, or while resources are short: the frame is only written.
        const bool recordNow = m_recorder.Recording() && m_recorder.RecordMode() == 0;
        shortage = s_lack_resource != 0;
        onlyRecorded = shortage || (recordNow && !HasOutput());
        // No copy is made on this path, so the caller's frame is written directly.
        if (onlyRecorded && recordNow) {
            m_recorder.Write(frame, m_lastKeyFrame, &recorded);
        }
    }
    if (onlyRecorded) {
        if (shortage) {
            ReportLackResource();
        }
        DeliverRecordEvents(&recorded);
        return 0;
    }
    if (m_group != nullptr && !m_playing) {
        return -2; // a stopped member takes no frames: its group decides when it plays
    }

    // Allocated and copied outside the lock, so that a big frame does not hold up the decode and
    // render steps.
    uint8_t* copy = CNetFrameQueue::Copy(frame, size);
    if (copy == nullptr) {
        NoteShortage(false, "input net frame malloc fail, size:%d, ch:%d", size + int(CNetFrameQueue::kCopyTailBytes),
                     int(frame->Channel));
        return -1;
    }

    bool above;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Record mode 0 writes frames as they arrive; the other modes write them in TakeLocked,
        // when the decode step takes them.
        if (m_recorder.Recording() && m_recorder.RecordMode() == 0) {
            m_recorder.Write(reinterpret_cast<__VN_FRAME_S__*>(copy), m_lastKeyFrame, &recorded);
        }
        above = m_queue.Push(copy);
        if (HasOutput() || Kind() == VNPLAY_KIND_DECODE) {
            if (m_playing && CanDecodeLocked()) {
                StartDecodeLocked();
            }
        } else {
            // Nothing will be shown, so the played time follows the input instead of the pictures.
            SetPlayedTime(frame->TimeStamp);
        }
    }
    DeliverRecordEvents(&recorded);
    return above ? -1 : 0;
}

bool CNetStreamPlay::HasOutput() const
{
    return m_render.HasOutput();
}

// The limit on waiting pictures is what holds the decoder back: RenderStep starts the decoding
// again when it takes one out. The caller holds the queue mutex.
bool CNetStreamPlay::CanDecodeLocked() const
{
    return int(m_pictures.size()) < m_maxPictures && !m_decodeBusy;
}

void CNetStreamPlay::StartDecodeLocked()
{
    m_decodeBusy = true;
    // Decoding may fall behind for a while, the window may not: the steps run at a lower
    // priority than the GUI and its renderer (the render steps stay in the process pool).
    if (CTaskPool::Background().Add(&CNetStreamPlay::DecodeTask, this) != 0) {
        m_decodeBusy = false; // the step never runs: nothing may wait for it
    }
}

void CNetStreamPlay::StartRenderLocked()
{
    // A step that could not be posted will not clear its flag, and StopPlay would wait for it
    // without end.
    if (sl_task_add(&CNetStreamPlay::RenderTask, this) != 0) {
        m_renderBusy = false;
    }
}

long CNetStreamPlay::DecodeTask(void* self)
{
    static_cast<CNetStreamPlay*>(self)->DecodeStep();
    return 0;
}

long CNetStreamPlay::RenderTask(void* self)
{
    static_cast<CNetStreamPlay*>(self)->RenderStep();
    return 0;
}

int CNetStreamPlay::TimerFired(void* self)
{
    // Runs under the timer manager's lock: only post the render step.
    auto* play = static_cast<CNetStreamPlay*>(self);
    // The busy flag was set by PaceLocked when it added the timer and stays set until the posted
    // step ends; only a failed post clears it here.
    if (sl_task_add(&CNetStreamPlay::RenderTask, play) != 0) {
        play->m_renderBusy = false;
    }
    return 0;
}

void CNetStreamPlay::SetPlayedTime(uint64_t time)
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    m_playedTime = time;
}

/* Decode step */

void CNetStreamPlay::TakeLocked(Taken* taken)
{
    // Pops entries until one video frame is found or the queue is empty. Audio frames met on the
    // way are collected, skipped ones are freed, and the video frame passes to the caller, who
    // must free it. The caller holds the queue mutex.
    for (;;) {
        bool empty = false;
        uint8_t* copy = m_queue.Pop(&empty);
        if (empty) {
            break;
        }
        if (copy == nullptr) {
            m_endSeen = true;
            continue;
        }
        auto* f = reinterpret_cast<__VN_FRAME_S__*>(copy);
        if (m_endSeen && m_group != nullptr && vn::IsVideoFrameType(f->FrameType)) {
            m_endSeen = false; // a member's stream goes on after its end marker
        }
        if (m_recorder.Recording() && m_recorder.RecordMode() != 0) {
            m_recorder.Write(f, m_lastKeyFrame, &taken->record);
        }
        if (f->FrameType == VN_FRAME_A) {
            // Sound is collected only at normal speed; in the other modes the frame is freed.
            if (m_soundOpen && m_mode == kModeNormal) {
                taken->audio.push_back(copy);
            } else {
                std::free(copy);
            }
        } else if (f->FrameType == VN_FRAME_P && m_skipP) {
            std::free(copy);
        } else if (vn::IsVideoFrameType(f->FrameType)) {
            taken->video = f;
            break;
        } else {
            std::free(copy);
        }
    }
    // Asked after the pops, because it compares the level they have just lowered.
    taken->resumed = m_queue.TakeResume();
    if (m_endSeen && m_group != nullptr) {
        // A member tells its group instead; pictures still waiting, or the one being shown,
        // publish the end when their turn is over.
        if (taken->video == nullptr && m_pictures.empty() && !m_renderBusy) {
            PublishMarkerLocked();
        }
    } else {
        taken->ended = m_endSeen;
    }
}

void CNetStreamPlay::Deliver(Taken* taken)
{
    // Called without the queue mutex, as audio output, record callbacks and messages all run here.
    // The resume message goes only to the net file kind.
    for (uint8_t* copy : taken->audio) {
        PlayAudioFrame(reinterpret_cast<__VN_FRAME_S__*>(copy));
        std::free(copy);
    }
    taken->audio.clear();
    DeliverRecordEvents(&taken->record);
    if (taken->resumed && Kind() == VNPLAY_KIND_NET_FILE) {
        SendMessage(VNPLAY_MSG_NET_FILE_RESUME);
    }
    if (taken->ended) {
        SendMessage(VNPLAY_MSG_PLAY_END);
    }
}

// Takes one video frame and delivers what was met on the way. `frame` is null when the queue held
// no video frame, otherwise the caller owns it; 1 is returned when the queue has drained to the
// resume level.
int CNetStreamPlay::GetFrame(__VN_FRAME_S__*& frame)
{
    Taken taken;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        TakeLocked(&taken);
    }
    Deliver(&taken);
    frame = taken.video;
    return taken.resumed ? 1 : 0;
}

void CNetStreamPlay::PlayAudioFrame(__VN_FRAME_S__* frame)
{
    m_sound->Update(frame, VN_FRAME_HEAD_SIZE + std::size_t(frame->FrameSize));
}

// Takes one frame, decodes it without a lock, turns the result into a picture and lists it. At the
// end it starts the next decode step itself, so decoding runs on until the queue is empty or
// enough pictures wait.
void CNetStreamPlay::DecodeStep()
{
    __VN_FRAME_S__* frame = nullptr;
    GetFrame(frame);
    if (frame == nullptr) {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_decodeBusy = false;
        m_discard = false; // this step decoded nothing that a clear could have meant
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_timeMutex);
        // 0 means that no time is known yet. The first frame sets it, and ShowCurrent moves it on
        // only once it is set.
        if (m_playedTime == 0) {
            m_playedTime = frame->TimeStamp;
        }
    }

    __VN_DEC_FRAME_S__ dec{};
    const int rc = m_decoder.DecodeVideoFrame(frame, VN_FRAME_HEAD_SIZE + std::size_t(frame->FrameSize), &dec, true);
    // The head is copied because the frame is freed just below, or becomes m_lastKeyFrame, which a
    // later key frame or a reset frees.
    const __VN_FRAME_S__ head = *frame;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (frame->FrameType == VN_FRAME_I) {
            // The newest key frame is kept because each write to the recorder is passed it; the
            // one before is freed.
            std::free(m_lastKeyFrame);
            m_lastKeyFrame = frame;
        } else {
            std::free(frame);
        }
    }

    PictureBlock* picture = nullptr;
    if (rc == -2) {
        NoteShortage(true, "decode return -2, w:%d, h:%d, ch:%d", int(head.VideoHead.Width),
                     int(head.VideoHead.Height), int(head.Channel));
    } else if (rc == 0 && !head.DecodeOnly && s_lack_resource == 0) {
        m_decodedOnce = true;
        // With a capture callback registered the decoded frame goes there alone: no picture is
        // made, so nothing is listed for showing.
        if (m_capture.HasCapturedPicturesCallback()) {
            m_capture.Deliver(head, dec);
        } else if (dec.pDecFrame != nullptr) {
            // The decoder handed its frame over: the picture keeps it instead of a copy.
            picture = PictureBlock::FromReference(head, dec);
            if (picture == nullptr) {
                NoteShortage(true, "picture malloc fail, w:%d, h:%d, ch:%d", int(dec.uWidth), int(dec.uHeight),
                             int(head.Channel));
            } else {
                // The picture owns the decoder's frame from here. Clearing the pointer keeps the
                // VNFreeAVFrame call below from releasing it a second time.
                dec.pDecFrame = nullptr;
            }
        } else {
            // Without a frame handed over, the decoded planes are copied into a block from the
            // pool.
            picture = m_picturePool.Take(dec.uWidth, dec.uHeight);
            if (picture == nullptr) {
                NoteShortage(true, "picture malloc fail, w:%d, h:%d, ch:%d", int(dec.uWidth), int(dec.uHeight),
                             int(head.Channel));
            } else if (!picture->CopyDecoded(head, dec)) {
                m_picturePool.Give(picture);
                picture = nullptr;
            }
        }
    }
    // A frame the decoder handed over that no picture took (a reference-only frame, a
    // shortage, a capture callback) goes back to it now.
    CFFmpegDecoder::VNFreeAVFrame(static_cast<unsigned char*>(dec.pDecFrame));

    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_decodeBusy = false;
    if (picture != nullptr) {
        if (m_discard) {
            m_picturePool.Give(picture);
        } else {
            m_pictures.push_back(picture);
            // A free instance paces itself. A group member publishes the time of its first
            // picture, but leaves a marker already published in place unless that one said there
            // was no picture.
            if (m_group == nullptr) {
                PaceLocked();
            } else if (!m_markerPublished || m_marker == kNoMarker) {
                PublishMarkerLocked();
            }
        }
    }
    // The flag was meant for this one step; left set, it would also throw away the first picture
    // of the new frames.
    m_discard = false;
    if (m_playing && !m_queue.Empty() && CanDecodeLocked()) {
        StartDecodeLocked();
    }
}

/* Pacing and render step */

int64_t CNetStreamPlay::PacingInterval(const PacingInput& in)
{
    // Works out how long the last picture stays before the next one, in microseconds. A pts of
    // 1,040,000 after 1,000,000 gives 40,000, which is then adjusted for the cushion or for the
    // speed, never for both.
    int64_t interval;
    if (in.reverse && in.pts < in.lastPts) {
        interval = int64_t(in.lastPts - in.pts);
    } else {
        // The subtraction is unsigned, so a pts that steps back becomes negative through the cast
        // and is replaced by the default below.
        interval = int64_t(in.pts - in.lastPts);
    }
    if (interval == 0) {
        interval = kDefaultIntervalUs;
    }
    // Two key frames in a row outside normal mode have their own limit, since the frames between
    // them may have been skipped. A gap above the limit counts as a break in the stream and gets
    // the default interval.
    const int64_t limit = (in.key && in.lastWasKey && in.mode != kModeNormal) ? kKeyGapLimitUs : kGapLimitUs;
    if (interval > limit || interval < 0) {
        interval = kDefaultIntervalUs;
    }
    if (in.liveCushion) {
        // Catch up when more than the cushion is buffered, the more the further behind.
        if (in.cushionMs > 0 && in.haveQueued) {
            // The span from the last paced picture to the newest queued frame, with the pts in
            // microseconds turned into milliseconds.
            const int64_t bufferedMs = (int64_t(in.newestQueuedPts) - int64_t(in.lastPts)) / 1000;
            const int64_t c = in.cushionMs;
            if (bufferedMs >= c) {
                // With a cushion of 300 ms, 300 to 449 ms buffered shortens 40,000 to 38,000, 450
                // to 599 ms to 34,000, and 600 ms or more to 30,000. Below 300 ms the interval is
                // left as it is.
                if (bufferedMs * 2 < 3 * c) {
                    interval = interval * 19 / 20;
                } else if (bufferedMs < 2 * c) {
                    interval = interval * 17 / 20;
                } else {
                    interval = interval * 15 / 20;
                }
            }
        }
        return interval;
    }
    return ApplySpeed(interval, in.mode);
}

int64_t CNetStreamPlay::ApplySpeed(int64_t interval, int mode)
{
    // Modes 4 to 7 lengthen the interval and 16 to 19 shorten it: 40,000 becomes 80,000 in mode 4
    // and 10,000 in mode 17. Other modes leave it unchanged.
    switch (mode) {
    case 4: return interval * 2;
    case 5: return interval * 4;
    case 6: return interval * 8;
    case 7: return interval * 16;
    case 16: return interval / 2;
    case 17: return interval / 4;
    case 18: return interval / 8;
    case 19: return interval / 16;
    default: return interval;
    }
}

// Decides when the next render step runs: now, by timer, or not at all. It claims m_renderBusy
// itself and returns -1 when the instance is stopped or a render step is already under way. The
// caller holds the queue mutex.
int CNetStreamPlay::PaceLocked()
{
    if (m_mode == kModeBlack) {
        if (!m_renderBusy) {
            m_renderBusy = true;
            StartRenderLocked();
        }
        return 0;
    }
    if (!m_playing || m_renderBusy) {
        return -1;
    }
    m_renderBusy = true;
    // m_timerPending marks a timer that only looks again: the render step it starts redraws the
    // current picture and takes no new one.
    m_timerPending = false;

    // With no picture waiting, the current one is redrawn after a short delay. If there is none
    // either, the render step rests until DecodeStep lists a picture and calls this again.
    if (m_pictures.empty()) {
        bool haveCurrent;
        {
            std::lock_guard<std::mutex> pictureLock(m_pictureMutex);
            haveCurrent = m_current != nullptr;
        }
        if (haveCurrent) {
            m_timerPending = true;
            Singleton<CSysMMTimerMngr>::instance()->AddTimer(NowMs() + kRecheckDelayMs, &TimerFired, this);
        } else {
            m_renderBusy = false;
        }
        return 0;
    }
    // Real-time play ignores the time stamps and shows the picture straight away.
    if (m_realTime) {
        StartRenderLocked();
        return 0;
    }

    const PictureBlock* next = m_pictures.front();
    const uint64_t pts = next->head.Pts;
    const bool key = next->IsKey();
    const uint64_t now = NowUs();
    // 0 means that no schedule exists yet, after a reset or DropStream: this picture is shown now
    // and the later ones are timed from it.
    if (m_nextDueUs == 0 || m_lastPtsUs == 0) {
        m_nextDueUs = now;
        m_lastPtsUs = pts;
        m_lastWasKey = key;
        StartRenderLocked();
        return 0;
    }

    PacingInput in{};
    in.pts = pts;
    in.lastPts = m_lastPtsUs;
    in.key = key;
    in.lastWasKey = m_lastWasKey;
    in.mode = m_mode;
    in.reverse = m_reverse;
    in.liveCushion = Kind() == VNPLAY_KIND_NET_STREAM;
    in.cushionMs = m_cushionMs;
    in.haveQueued = m_queue.NewestPts(&in.newestQueuedPts);
    const int64_t interval = PacingInterval(in);

    // Due times build on the previous due time, not on the moment of display, so small delays do
    // not add up. If the last was due at 5,000,000 and the interval is 40,000, the next is due at
    // 5,040,000; at 5,030,000 the lead is 10,000.
    const uint64_t due = m_nextDueUs + uint64_t(interval);
    const int64_t lead = int64_t(due) - int64_t(now);
    // Too early to commit: the schedule is left untouched and worked out again after the recheck,
    // so a change of speed or mode in the meantime takes effect.
    if (lead >= kRecheckLeadUs) {
        m_timerPending = true;
        Singleton<CSysMMTimerMngr>::instance()->AddTimer(NowMs() + kRecheckDelayMs, &TimerFired, this);
        return 0;
    }
    // From here on the picture is settled, so the schedule moves on before the step is started or
    // timed.
    m_nextDueUs = due;
    m_lastPtsUs = pts;
    m_lastWasKey = key;
    if (lead > kTimerLeadUs) {
        // The timer takes milliseconds, the schedule is in microseconds. m_timerPending stays
        // false, so the step started by this timer does take the picture.
        Singleton<CSysMMTimerMngr>::instance()->AddTimer(due / 1000, &TimerFired, this);
        return 0;
    }
    // When playback has fallen behind, the schedule starts again from now; otherwise the following
    // pictures would all be overdue and rush past.
    if (lead <= -kTimerLeadUs) {
        m_nextDueUs = now;
    }
    StartRenderLocked();
    return 0;
}

void CNetStreamPlay::SetCurrentPicture(PictureBlock* picture)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    // The placeholder belongs to the instance and must not enter the pool, and the same picture
    // set again must not be given away while it is current.
    if (m_current != nullptr && m_current != m_placeholder && m_current != picture) {
        m_picturePool.Give(m_current);
    }
    m_current = picture;
}

void CNetStreamPlay::ShowBlackWhilePlaying()
{
    // Holds the render step for as long as black mode lasts, with m_renderBusy set. StopPlay
    // clears m_playing and then waits for this loop to notice, at most one interval and one
    // drawing later.
    while (m_mode == kModeBlack && m_playing) {
        if (m_black == nullptr) {
            m_black = PictureBlock::MakeBlack();
        }
        if (m_black != nullptr && m_render.Show(m_black, m_render.CurrentRoute())) {
            m_black = nullptr; // the hook took it, as it may take the placeholder
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kBlackIntervalMs));
    }
}

void CNetStreamPlay::ShowPicture(PictureBlock* picture, const CRenderWrapper::Route& route)
{
    // Called with no lock held; meanwhile RegisterPictureCallback may replace the placeholder,
    // which is why the pointers are compared again under the lock below.
    const bool taken = m_render.Show(picture, route);
    PictureBlock* retired = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        m_showing = nullptr;
        retired = m_retiredPlaceholder;
        m_retiredPlaceholder = nullptr;
        // A picture that was taken is no longer ours: every pointer that still names it is
        // dropped, so that it is not freed or shown again.
        if (taken) {
            if (picture == m_placeholder) {
                m_placeholder = nullptr;
            }
            if (retired == picture) {
                retired = nullptr;
            }
        } else if (route.hook != nullptr && retired != picture) {
            // The hook left it with the instance: current again, unless another took its place.
            if (m_current == nullptr) {
                m_current = picture;
            } else if (m_current != picture && picture != m_placeholder) {
                m_picturePool.Give(picture);
            }
        }
    }
    PictureBlock::Free(retired);
}

// Moves on to the next picture if one may be taken, shows the current one, and then arranges the
// next step. m_renderBusy is set when it starts and is cleared under the queue mutex before the
// next step is claimed.
void CNetStreamPlay::RenderStep()
{
    if (m_mode == kModeBlack) {
        ShowBlackWhilePlaying();
        // The loop ends on a stop or on a change of mode. A stop in black mode ends the step here,
        // while another mode lets it go on as a normal one.
        if (m_mode == kModeBlack) {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_renderBusy = false;
            return;
        }
    }

    bool pausedWithPicture;
    {
        std::lock_guard<std::mutex> pictureLock(m_pictureMutex);
        // A paused instance redraws what it has; without a current picture it may still take one,
        // so that the pause has something to show.
        pausedWithPicture = m_mode == kModePause && m_current != nullptr;
    }
    if (!pausedWithPicture && m_playing) {
        PictureBlock* taken = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (!m_timerPending && !m_pictures.empty()) {
                taken = m_pictures.front();
                m_pictures.pop_front();
                // Taking a picture out has made room in the list, so a decoder that was held back
                // by the limit is started again.
                if (m_playing && !m_queue.Empty() && CanDecodeLocked()) {
                    StartDecodeLocked();
                }
            }
        }
        if (taken != nullptr) {
            SetCurrentPicture(taken);
            // Single step shows one new picture and then falls back to pause.
            if (m_mode == kModeStep) {
                m_mode = kModePause;
            }
        }
    }

    ShowCurrent();

    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_renderBusy = false;
    if (!m_playing) {
        return;
    }
    // A free instance times its next picture. A member withdraws its old marker and offers the
    // picture now at the front, then waits for the group to claim the next render step.
    if (m_group == nullptr) {
        PaceLocked();
    } else {
        m_timerPending = false; // a timer left from before the instance joined has fired
        m_markerPublished = false;
        PublishMarkerLocked();
    }
}

void CNetStreamPlay::ShowCurrent(bool again)
{
    // The picture is shown with no lock held. While the render hook has it, it is not the
    // current picture: a capture then finds none rather than one the hook may be freeing.
    // Otherwise it stays current and m_showing keeps a new placeholder from freeing it.
    // A view is drawn again at every step; the picture callback gets each picture once, and
    // only the placeholder and a redraw that asks for it (`again`) come more than once.
    const CRenderWrapper::Route route = m_render.CurrentRoute();
    PictureBlock* shown = nullptr;
    {
        std::lock_guard<std::mutex> pictureLock(m_pictureMutex);
        if (m_current != nullptr && m_current != m_placeholder) {
            std::lock_guard<std::mutex> timeLock(m_timeMutex);
            // After ClearTime the value stays 0 until the decode step has set it from a new frame.
            if (m_playedTime != 0) {
                m_playedTime = m_current->head.TimeStamp;
            }
            m_shown.CountShown(NowMs(), m_current->head);
        }
        shown = m_current;
        if (shown != nullptr && route.hook == nullptr && route.pictureCallback != nullptr && shown != m_placeholder) {
            if (shown->Delivered() && !again) {
                shown = nullptr;
            } else {
                shown->MarkDelivered();
            }
        }
        if (shown != nullptr) {
            if (route.ToView()) {
                // The channel is read without the queue mutex, which the queue allows for this one
                // value. -1 becomes 0 and only the low seven bits are kept, so 130 becomes 2.
                shown->head.Channel = uint16_t(m_queue.Channel() < 0 ? 0 : m_queue.Channel()) & 0x7F;
            }
            if (route.hook != nullptr) {
                m_current = nullptr;
            }
            m_showing = shown;
        }
    }
    if (shown != nullptr) {
        ShowPicture(shown, route);
    }
}

/* Member of a synchronised group */

bool CNetStreamPlay::PublishMarkerLocked()
{
    // Publishes the time and key flag of the first waiting picture or, when the stream has ended
    // and none waits, the absence of one. With neither it returns false and leaves the event
    // unset, so the group keeps waiting for this member. The caller holds the queue mutex.
    if (!m_pictures.empty()) {
        m_marker = m_pictures.front()->head.TimeStamp;
        m_markerKey = m_pictures.front()->IsKey();
    } else if (m_endSeen) {
        m_marker = kNoMarker;
        m_markerKey = false;
    } else {
        return false;
    }
    m_markerPublished = true;
    m_memberEvent.Set();
    return true;
}

void CNetStreamPlay::LinkGroup(CSyncPlay* group)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Once the link is set, DecodeStep and RenderStep publish markers instead of pacing.
    m_group = group;
}

void CNetStreamPlay::UnlinkGroup()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_group == nullptr) {
        return;
    }
    m_group = nullptr;
    m_marker = kNoMarker;
    m_markerKey = false;
    m_markerPublished = false;
    m_memberEvent.Reset();
    // Pictures listed while the group was in charge would otherwise stay until the next decoded
    // one, so the instance takes up its own pacing now.
    if (m_playing && !m_pictures.empty()) {
        PaceLocked();
    }
}

void CNetStreamPlay::LeaveGroup()
{
    // The pointer is loaded once, so the test and the call use the same value even if it is
    // cleared in between.
    if (CSyncPlay* group = m_group.load()) {
        group->Release(this);
    }
}

void CNetStreamPlay::ReadMarker(uint64_t* time, bool* key)
{
    // The lock makes the time and the key flag belong to the same picture.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    *time = m_marker;
    *key = m_markerKey;
}

// Reserves the render step for the group. After Claimed, the caller has to go on with RenderNext,
// RenderWithBlack or RenderWithCurrentPicture, because these lead to m_renderBusy being cleared;
// otherwise StopPlay would wait for it.
CNetStreamPlay::RenderClaim CNetStreamPlay::ClaimRender()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (!m_playing) {
        return RenderClaim::Stopped;
    }
    if (m_renderBusy) {
        return RenderClaim::Busy;
    }
    m_renderBusy = true;
    return RenderClaim::Claimed;
}

void CNetStreamPlay::RenderNext()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    StartRenderLocked();
}

void CNetStreamPlay::RenderWithBlack()
{
    PictureBlock* black = PictureBlock::MakeBlack();
    // Show returns true when the hook has taken the block; in the other case it is freed here.
    if (black != nullptr && !m_render.Show(black, m_render.CurrentRoute())) {
        PictureBlock::Free(black);
    }
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_renderBusy = false;
}

void CNetStreamPlay::RenderWithCurrentPicture()
{
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        // A render hook may have taken the current picture, so the placeholder stands in; if that
        // is missing too, nothing is drawn.
        if (m_current == nullptr) {
            m_current = m_placeholder;
        }
    }
    // The redraw is asked for explicitly, so the picture callback gets the picture even if it has
    // had it before.
    ShowCurrent(true);
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_renderBusy = false;
}

/* Control */

int CNetStreamPlay::SetCushionRange(signed char enable, int milliseconds)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // Enabling the cushion also switches from showing at once to pacing, with the length kept
    // within its two limits. Disabling leaves the stored length as it is.
    if (enable != 0) {
        m_realTime = false;
        m_cushionMs = milliseconds < kCushionMinMs ? kCushionMinMs : milliseconds > kCushionMaxMs ? kCushionMaxMs : milliseconds;
    } else {
        m_realTime = true;
    }
    return 0;
}

int CNetStreamPlay::CushionMs()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_cushionMs;
}

int CNetStreamPlay::SetNetPlayBufNum(int count)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.SetMaxQueued(count);
    return 0;
}

void CNetStreamPlay::SetQueueCapBytes(uint64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.SetCapBytes(bytes);
}

int CNetStreamPlay::GetNetPlayBufNum()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_queue.Count();
}

// Black mode is accepted at any time, even for real-time or stopped instances, so it is handled
// first. The other modes need an instance that is paced and playing.
int CNetStreamPlay::SetPlayMode(int mode, int argument)
{
    if (mode == kModeBlack) {
        if (m_mode == kModeBlack) {
            return 0;
        }
        if (m_playing) {
            StopPlay();
            // Set between the two calls: StopPlay puts the mode back to normal, and StartPlay must
            // see black to start the loop.
            m_mode = kModeBlack;
            StartPlay();
        } else {
            m_mode = kModeBlack;
        }
        return 0;
    }
    if (m_realTime) {
        return -1; // live pictures are shown as they come; there is no speed to change
    }
    if (!m_playing || mode == m_mode) {
        return 0; // a stopped instance keeps its mode
    }
    if (mode == kModeRestart || mode == kModeReverse) {
        // StopPlay resets all of these, so they are read first and put back after the restart. The
        // reverse flag is not saved: a restart therefore plays forwards again.
        const int previous = m_mode;
        const bool skipP = m_skipP;
        const bool skipSecond = m_skipSecond;
        const bool soundWasOpen = m_soundOpen;
        const int volume = GetPlayVolume();
        const int mute = GetMute();
        StopPlay();
        if (mode == kModeReverse) {
            // Set before StartPlay, so that the first frames are already compared and paced in
            // reverse.
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_reverse = true;
        }
        StartPlay();
        m_mode = previous;
        m_skipP = skipP;
        m_skipSecond = skipSecond;
        if (soundWasOpen) {
            OpenSound();
            SetPlayVolume(volume);
            SetMute(mute != 0);
        }
        return 0;
    }
    m_mode = mode;
    // In the fast modes of this range TakeLocked frees P frames undecoded.
    m_skipP = m_skipSecond = (mode >= kModeFast4 && mode <= kModeFastNoPacing);
    return 0;
}

CNetStreamPlay::ModeFields CNetStreamPlay::SaveModeFields()
{
    // Copies the fields that a reset would put back to their defaults, so that RestoreModeFields
    // can set them again after one.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    ModeFields fields;
    fields.mode = m_mode;
    fields.skipP = m_skipP;
    fields.skipSecond = m_skipSecond;
    fields.reverse = m_reverse;
    return fields;
}

void CNetStreamPlay::RestoreModeFields(const ModeFields& fields)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_mode = fields.mode;
    m_skipP = fields.skipP;
    m_skipSecond = fields.skipSecond;
    m_reverse = fields.reverse;
}

int CNetStreamPlay::GetPlayMode()
{
    return m_mode;
}

unsigned long long CNetStreamPlay::GetCurPlayedTime()
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    return m_playedTime;
}

int CNetStreamPlay::ClearFrameBuffer()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // The frame chain, the statistics and the pacing schedule are kept, unlike in DropStream, so
    // the same stream can go on.
    m_queue.Clear();
    FreePicturesLocked();
    // A picture being decoded now came from the frames cleared: the decode step drops it.
    m_discard = m_decodeBusy;
    return 0;
}

int CNetStreamPlay::ClearTime()
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    // ShowCurrent leaves a time of 0 alone, so it stays 0 until the next frame is decoded.
    m_playedTime = 0;
    m_shown.Clear();
    return 0;
}

int CNetStreamPlay::GetPlayFileTimeRange(unsigned long long& start, unsigned long long& end)
{
    // A live instance has no file to play: the times are those of the file being recorded.
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_recorder.TimeRange(start, end);
    return -1;
}

/* Local recording */

void CNetStreamPlay::DeliverRecordEvents(CLocalRecorder::Events* events)
{
    // Called with no instance lock held, because making covers and calling back may take long or
    // lead back into the instance. The events are emptied at the end, so passing the same object
    // again delivers nothing twice.
    if (events->Empty()) {
        return;
    }
    CLocalRecorder::MakeCovers(&events->covers);
    for (int i = 0; i < events->createFailed; ++i) {
        SendMessage(VNPLAY_MSG_FILE_CREATE_FAILED);
    }
    for (int i = 0; i < events->writeFailed; ++i) {
        SendMessage(VNPLAY_MSG_FILE_WRITE_FAILED);
    }
    if (events->crossDay > 0) {
        VNPlayCrossDayCallback callback;
        void* user;
        {
            // The callback and its user pointer are copied as a pair, and the call is made without
            // the mutex.
            std::lock_guard<std::mutex> lock(m_callbackMutex);
            callback = m_crossDayCallback;
            user = m_crossDayUser;
        }
        for (int i = 0; callback != nullptr && i < events->crossDay; ++i) {
            callback(0, user);
        }
    }
    *events = CLocalRecorder::Events();
}

int CNetStreamPlay::StartRecording(const CLocalRecorder::StartParams& params)
{
    CLocalRecorder::Events recorded;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        const bool wasRecording = m_recorder.Recording();
        if (m_recorder.Start(params) != 0) {
            return -1;
        }
        // Only for a new recording that writes at input: if one was already running, the queued
        // frames were written when they came in and would appear twice.
        if (!wasRecording && m_recorder.RecordMode() == 0) {
            // The recording begins with what the cushion holds, up to the end of the stream.
            for (uint8_t* copy : m_queue.Entries()) {
                if (copy == nullptr) {
                    break;
                }
                m_recorder.Write(reinterpret_cast<__VN_FRAME_S__*>(copy), m_lastKeyFrame, &recorded);
            }
        }
    }
    DeliverRecordEvents(&recorded);
    return 0;
}

int CNetStreamPlay::StartlocalrecordFile(VNFILE_INFO* info)
{
    if (info == nullptr) {
        return -1;
    }
    CLocalRecorder::StartParams params;
    params.path = info->path;
    // A plain start passes the record mode on and leaves the limits at their defaults; the
    // extended one below does the reverse.
    params.coverPath = info->coverPath;
    params.recordMode = info->recordMode;
    return StartRecording(params);
}

int CNetStreamPlay::StartlocalrecordFileEx(VNFILE_INFO_EX* info)
{
    if (info == nullptr) {
        return -1;
    }
    CLocalRecorder::StartParams params;
    params.path = info->path;
    params.coverPath = info->coverPath;
    // The extended start sets no record mode, so the default of StartParams applies.
    params.extended = true;
    params.sizeLimitMiB = info->sizeLimitMiB;
    params.backup = info->backupInfo;
    params.firstFrameTime = info->firstFrameTime;
    return StartRecording(params);
}

int CNetStreamPlay::StopLocalRecord(unsigned long long& start, unsigned long long& end)
{
    CLocalRecorder::Events recorded;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // A stopped instance may have collected frames just for the recording, and no decode step
        // will take them.
        if (m_recorder.Recording() && !m_playing) {
            m_queue.Clear(); // nothing will take these frames any more
        }
        m_recorder.Stop(start, end, &recorded);
    }
    DeliverRecordEvents(&recorded);
    return 0;
}

int CNetStreamPlay::SwitchRecordFile(const char* path, int value)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    return m_recorder.Switch(path, value);
}

void CNetStreamPlay::SetAviRollOverBytes(int64_t bytes)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_recorder.SetAviRollOverBytes(bytes);
}

/* Callbacks and statistics */

int CNetStreamPlay::SetCallbackMessage(void* target, unsigned int message, void* user)
{
    m_messages.SetTarget(target, message);
    return 0;
}

int CNetStreamPlay::SetCallbackMessageEx(VNPlayMessageCallback callback, void* user)
{
    // The renderer gets the same callback, as it sends messages of its own.
    m_messages.SetCallback(callback, user);
    m_render.SetMessageCallback(callback, user);
    return 0;
}

int CNetStreamPlay::SetCrossDayCallbackMessageEx(VNPlayCrossDayCallback callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_callbackMutex);
    m_crossDayCallback = callback;
    m_crossDayUser = user;
    return 0;
}

int CNetStreamPlay::RegisterManyCallbacks(const VNPlayHookTable* table)
{
    // A null table becomes a zeroed one, which takes the hooks away from the decoder, the sound
    // and the renderer alike.
    VNPlayHookTable copy{};
    if (table != nullptr) {
        copy = *table;
    }
    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        m_hooks = copy;
    }
    m_decoder.SetUserDecodeFunction(copy.decode, copy.user);
    m_sound->SetHookTable(copy);
    m_render.SetHooks(copy);
    return 0;
}

int CNetStreamPlay::GetFrameRate()
{
    // The figures of the shown pictures are guarded by the time mutex, those of the received
    // stream in GetNetFrameInfo by the queue mutex.
    std::lock_guard<std::mutex> lock(m_timeMutex);
    return int(m_shown.Frames());
}

int CNetStreamPlay::GetBitRate()
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    return int(m_shown.BitRate());
}

int CNetStreamPlay::GetFrameInfo(VNPlayFrameInfo* info)
{
    std::lock_guard<std::mutex> lock(m_timeMutex);
    m_shown.Fill(info, false);
    return 0;
}

int CNetStreamPlay::GetNetFrameInfo(VNPlayFrameInfo* info)
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    m_queue.FillReceived(info);
    return 0;
}

/* Sound */

int CNetStreamPlay::OpenSound()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    // The flag makes repeated calls harmless, and it is also what lets TakeLocked collect audio
    // frames.
    if (!m_soundOpen) {
        m_sound->OpenSound();
        m_soundOpen = true;
    }
    return 0;
}

int CNetStreamPlay::CloseSound()
{
    std::lock_guard<std::mutex> lock(m_queueMutex);
    if (m_soundOpen) {
        m_soundOpen = false;
        m_sound->CloseSound();
    }
    return 0;
}

int CNetStreamPlay::SetPlayVolume(int volume) { return m_sound->SetPlayVolume(volume); }
int CNetStreamPlay::GetPlayVolume() { return m_sound->GetPlayVolume(); }
int CNetStreamPlay::SetMute(bool mute) { return m_sound->SetMute(mute); }
int CNetStreamPlay::GetMute() { return m_sound->GetMute(); }

/* View, overlay and fisheye */

int CNetStreamPlay::SetPlayWnd(void* nativeView)
{
    m_render.SetView(nativeView);
    return 0;
}

int CNetStreamPlay::SetPlayWndEx(void* nativeView, const VNPlayWindowOptions* options)
{
    if (options != nullptr && options->noHardware != 0) {
        // Read by the decode step when it makes its next decoder.
        m_decoder.SetDecoderFlag(false);
    }
    return SetPlayWnd(nativeView);
}

// This and the following view, overlay and fisheye calls go to m_render without taking the queue
// or picture mutex, and its result is returned unchanged.
int CNetStreamPlay::GetPlayPicSize(int* width, int* height) { return m_render.GetPicSize(width, height); }
int CNetStreamPlay::SetOsdString(int index, const __osd_info_t* osd) { return m_render.SetOsdString(index, osd); }
int CNetStreamPlay::RemoveOsdstring(int index) { return m_render.RemoveOsdstring(index); }
int CNetStreamPlay::GetAllOsdstring(__osd_info_t* osd, bool* inUse) { return m_render.GetAllOsdstring(osd, inUse); }
int CNetStreamPlay::RegisterDrawFun(VNPlayDrawCallback callback, void* user, void*)
{
    return m_render.RegisterDrawFun(callback, user);
}
int CNetStreamPlay::AdjustViewArea(int left, int top, int right, int bottom)
{
    return m_render.AdjustViewArea(left, top, right, bottom);
}
int CNetStreamPlay::RenderActualProportion(int on) { return m_render.RenderActualProportion(on); }
int CNetStreamPlay::SetZoomCallback(const VNPlayZoomCallbackParam* param) { return m_render.SetZoomCallback(param); }
int CNetStreamPlay::RegisterBeforeRenderCallback(VNPlayBeforeRenderCallback callback, void* user)
{
    return m_render.RegisterBeforeRenderCallback(callback, user);
}
int CNetStreamPlay::RegisterSdkwrapperDrawCallback(VNPlayWrapperDrawCallback callback, void* user)
{
    return m_render.RegisterSdkwrapperDrawCallback(callback, user);
}
int CNetStreamPlay::UploadPictureFromMemory(const char* data, int size)
{
    return m_render.UploadPictureFromMemory(data, size);
}
int CNetStreamPlay::DeletePicture(int slot) { return m_render.DeletePicture(slot); }
int CNetStreamPlay::SetColor(const vn_color* color) { return m_render.SetColor(color); }
int CNetStreamPlay::DrawLine(const vn_rect* lines, int count) { return m_render.DrawLine(lines, count); }
int CNetStreamPlay::DrawRect(const vn_rect* rects, int count) { return m_render.DrawRect(rects, count); }
int CNetStreamPlay::DrawSolidRect(const vn_rect* rects, int count, float alpha)
{
    return m_render.DrawSolidRect(rects, count, alpha);
}
int CNetStreamPlay::DrawHollowCircle(const vn_rect* rects, int count) { return m_render.DrawHollowCircle(rects, count); }
int CNetStreamPlay::DrawText(const char* text, const vn_rect* rect) { return m_render.DrawText(text, rect); }
int CNetStreamPlay::DrawPicture(int slot, const vn_rect* rect, float alpha) { return m_render.DrawPicture(slot, rect, alpha); }
int CNetStreamPlay::FishSetMode(int mode) { return m_render.FishSetMode(mode); }
int CNetStreamPlay::FishControl(_FISH_CONTROL_REQ_S_* request) { return m_render.FishControl(request); }

/* Captures and picture delivery */

int CNetStreamPlay::RegisterPictureCallback(const PictureCallbackParam* param)
{
    // The new placeholder is built before the lock is taken, and the old one is freed after it is
    // released, so the render step is held up only for the exchange of pointers.
    PictureBlock* placeholder = nullptr;
    if (param != nullptr) {
        m_render.SetPictureCallback(param->callback, param->user);
        if (param->placeholder != nullptr && param->placeholderSize > 0) {
            // A malformed image leaves the instance without a placeholder.
            placeholder = PictureBlock::FromBmp(param->placeholder, std::size_t(param->placeholderSize));
        }
    }
    PictureBlock* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        // The old placeholder is about to go, so it must not stay current. The new one becomes
        // current at the next StartPlay or group redraw that finds no picture.
        if (m_current == m_placeholder) {
            m_current = nullptr;
        }
        if (m_placeholder != nullptr && m_placeholder == m_showing) {
            // The render step is showing it: it frees it when the show is over.
            PictureBlock::Free(m_retiredPlaceholder);
            m_retiredPlaceholder = m_placeholder;
        } else {
            old = m_placeholder;
        }
        m_placeholder = placeholder;
    }
    PictureBlock::Free(old);
    return 0;
}

int CNetStreamPlay::SetCapturePictureCallback(VNPlayCapturedPicturesCallback callback, void* user, int format)
{
    // While such a callback is set, DecodeStep hands its decoded frames to it and lists no
    // pictures.
    m_capture.SetCapturedPicturesCallback(callback, user, format);
    return 0;
}

int CNetStreamPlay::CaptureCurrent(int kind, const char* path, VNPlayCaptureBufCallback callback, void* user, int format)
{
    // There must have been a decoded picture since the last reset, otherwise the current one could
    // be left over from an earlier run.
    if (!m_playing || !m_decodedOnce) {
        return -1;
    }
    // Copy the picture on screen under the picture lock, then encode without it.
    PictureBlock* copy = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_current == nullptr || m_current == m_placeholder) {
            return -1;
        }
        // The block may be replaced as soon as the lock is released, so encoding works on a copy
        // of its own.
        copy = PictureBlock::FromDecoded(m_current->head, m_current->dec);
        if (copy == nullptr) {
            // One and a half bytes per pixel, the size of a 4:2:0 picture: 1920 by 1080 gives
            // 3,110,400. It is used only for the log.
            const int bytes = int(std::size_t(m_current->dec.uWidth) * m_current->dec.uHeight * 3 / 2);
            NoteShortage(false, kind == VN_CAPTURE_TO_FILE ? "capture new fail, size:%d"
                                                           : "capture to buffer new fail, size:%d",
                         bytes);
            return -1;
        }
    }
    const int rc = CPictureCapture::Save(*copy, kind, path, callback, user, format);
    PictureBlock::Free(copy);
    return rc;
}

int CNetStreamPlay::CapturePicture(const char* path)
{
    const int format = CPictureCapture::FormatOfPath(path);
    // A path whose format is not recognised fails here, before a picture is copied.
    if (format < 0) {
        return -1;
    }
    return CaptureCurrent(VN_CAPTURE_TO_FILE, path, nullptr, nullptr, format);
}

int CNetStreamPlay::CapturePictureBuf(VNPlayCaptureBufCallback callback, void* user, int format)
{
    if (callback == nullptr) {
        return -1;
    }
    return CaptureCurrent(VN_CAPTURE_TO_BUFFER, nullptr, callback, user, format);
}
