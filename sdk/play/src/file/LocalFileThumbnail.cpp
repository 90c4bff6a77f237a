/*
 * Turns requested times into still pictures on one pool task. SetCurPlayedTimeEx queues a time and
 * wakes the worker; Work takes the times in order of arrival, and Serve seeks, decodes and hands
 * the picture over. StartPlay puts the worker on the pool, and StopPlay waits until it has left.
 * File, request queue and callback have separate mutexes, so a time can be queued while a picture
 * is decoded.
 */
#include "file/LocalFileThumbnail.h"

#include "TaskPool.h"
#include "live/RenderWrapper.h"
#include "render/CaptureParam.h"

CLocalFileThumbnail::CLocalFileThumbnail() : CNetStreamPlay(VNPLAY_KIND_THUMBNAIL) {}

CLocalFileThumbnail::~CLocalFileThumbnail()
{
    StopPlay(); // the worker holds this instance
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_list.Clear();
}

int CLocalFileThumbnail::StartPlay()
{
    if (m_running.exchange(true)) {
        return 0;
    }
    if (sl_task_add(&CLocalFileThumbnail::WorkerTask, this) != 0) {
        // With no worker to set m_done, a flag left true would make the next StopPlay wait
        // forever.
        m_running = false;
        return -1;
    }
    return 0;
}

int CLocalFileThumbnail::StopPlay()
{
    if (!m_running.exchange(false)) {
        return 0;
    }
    // The flag is already false, so the woken worker leaves its loop; without the wake it would
    // stay in its endless wait.
    m_wake.Set();
    m_done.Wait(CSyncEvent::kInfinite);
    return 0;
}

int CLocalFileThumbnail::SetCurPlayedTimeEx(unsigned long long time)
{
    {
        std::lock_guard<std::mutex> lock(m_requestMutex);
        m_requests.push_back(time);
    }
    m_wake.Set();
    return 0;
}

int CLocalFileThumbnail::SetCurPlayedTime(unsigned long long time)
{
    return SetCurPlayedTimeEx(time);
}

int CLocalFileThumbnail::OpenPlayFile(const char* path, const char* password)
{
    if (path == nullptr) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_list.Clear();
    return m_list.OpenFile(path, password);
}

int CLocalFileThumbnail::OpenPlayFileList(const char* entries, unsigned long count)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_list.OpenList(CLocalFileList::FromText(entries, count));
}

int CLocalFileThumbnail::OpenPlayFileList(const VNPlayNewOpenPlayFileListExParam* param)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_list.OpenList(CLocalFileList::FromParam(param));
}

int CLocalFileThumbnail::OpenPlayFileList(const VNPlayNewOpenPlayFileListExParamV1* param)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_list.OpenList(CLocalFileList::FromParam(param));
}

int CLocalFileThumbnail::ClosePlayFile()
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_list.CloseFile();
    return 0;
}

int CLocalFileThumbnail::SetCapturePictureCallback(VNPlayCapturedPicturesCallback callback, void* user, int format)
{
    {
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        m_callback = callback;
        m_user = user;
        m_format = format;
    }
    return CNetStreamPlay::SetCapturePictureCallback(callback, user, format);
}

long CLocalFileThumbnail::WorkerTask(void* self)
{
    static_cast<CLocalFileThumbnail*>(self)->Work();
    return 0;
}

bool CLocalFileThumbnail::TakeRequest(uint64_t* time)
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    if (m_requests.empty()) {
        return false;
    }
    *time = m_requests.front();
    m_requests.pop_front();
    return true;
}

void CLocalFileThumbnail::Work()
{
    uint64_t lastTime = 0;
    while (m_running) {
        m_wake.Wait(CSyncEvent::kInfinite);
        uint64_t time = 0;
        // One wake drains the queue, so requests whose wakes fall together are still served.
        // Testing m_running before each request lets a stop wait for the current one at most; the
        // rest stay queued.
        while (m_running && TakeRequest(&time)) {
            Serve(time, &lastTime);
        }
    }
    // The worker's last use of the instance: after this StopPlay returns and the destructor may go
    // on.
    m_done.Set();
}

void CLocalFileThumbnail::Serve(uint64_t time, uint64_t* lastTime)
{
    __VN_DEC_FRAME_S__ picture{};
    {
        // Held from the seek to the last decode, so no open or close can change the file between a
        // key frame and its 'V' frame.
        std::lock_guard<std::mutex> lock(m_fileMutex);
        if (!m_list.IsOpen() || m_list.File()->SeekByTime(time) != 0) {
            return;
        }
        int size = 0;
        __VN_FRAME_S__* frame = m_list.ReadFrame(&size);
        if (frame == nullptr) {
            return;
        }
        if (frame->DecodeOnly) {
            // The key frame a 'V' frame refers to: decoded as reference, then the 'V' itself.
            // The repeat test below is made on the 'V': its key frame may well be the picture
            // of the request before, and the 'V' is still a picture of its own.
            const uint64_t keyTime = frame->TimeStamp;
            const int rc = DecodeWrapper().DecodeVideoFrame(frame, std::size_t(size), &picture, false);
            frame = rc == 0 || rc == -3 ? m_list.ReadFrame(&size) : nullptr;
            if (frame == nullptr) {
                *lastTime = keyTime;
                return;
            }
        }
        // If requests 5000000 and 5200000 both reach a frame stamped 5000000, the first sets
        // lastTime and the second ends here without a callback. Only the latest stamp is kept.
        if (frame->TimeStamp == *lastTime) {
            return; // the same picture went out for an earlier request
        }
        *lastTime = frame->TimeStamp;
        if (DecodeWrapper().DecodeVideoFrame(frame, std::size_t(size), &picture, false) != 0) {
            return;
        }
    }
    // The picture stays with the decoder, which only this worker uses, until its next call.
    _CAPTURE_CALLBACK_PARAM_ param{};
    param.kind = VN_CAPTURE_TO_PICTURES;
    {
        // Copied as one set and unlocked before the call, so the callback may register another one
        // without a deadlock.
        std::lock_guard<std::mutex> lock(m_callbackMutex);
        param.picturesCallback = m_callback;
        param.user = m_user;
        param.value = m_format;
    }
    param.time = time;
    if (param.picturesCallback != nullptr) {
        CRenderWrapper::SaveStill(picture, param);
    }
}
