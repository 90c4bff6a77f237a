#ifndef VN_LOCAL_FILE_THUMBNAIL_H
#define VN_LOCAL_FILE_THUMBNAIL_H

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "SyncEvent.h"
#include "file/LocalFileList.h"
#include "live/NetStreamPlay.h"

// The thumbnail instance (kind 7): still pictures of a local record file (or list) at the
// times its owner asks for. It opens files as the local-file instance does but does not play:
// a worker task on the pool waits for time requests, seeks, decodes one picture per request
// and hands it as PNG to the captured-pictures callback with the requested time. Of the live
// engine it uses only the video decoder and the callback registration; the queue, renderer
// and sound stay idle.
//
// Requests are queued under m_requestMutex from any thread; the worker takes one at a time.
// m_fileMutex guards the list and its reader; it is released before a picture is encoded and
// handed over, so the callback may call back into the instance (except StopPlay and the
// destructor, which wait for the worker).
class CLocalFileThumbnail : public CNetStreamPlay {
public:
    CLocalFileThumbnail();
    ~CLocalFileThumbnail() override;

    int StartPlay() override;
    int StopPlay() override;
    int SetCurPlayedTime(unsigned long long time) override;
    int SetCurPlayedTimeEx(unsigned long long time) override;
    int OpenPlayFile(const char* path, const char* password) override;
    int OpenPlayFileList(const char* entries, unsigned long count) override;
    int OpenPlayFileList(const VNPlayNewOpenPlayFileListExParam* param) override;
    int OpenPlayFileList(const VNPlayNewOpenPlayFileListExParamV1* param) override;
    int ClosePlayFile() override;
    int SetCapturePictureCallback(VNPlayCapturedPicturesCallback callback, void* user, int format) override;

private:
    static long WorkerTask(void* self);
    void Work();
    bool TakeRequest(uint64_t* time);
    // One request: seek, read and decode under the file lock, then the picture to the callback.
    void Serve(uint64_t time, uint64_t* lastTime);

    std::mutex m_fileMutex;
    CLocalFileList m_list;

    std::mutex m_requestMutex;
    std::deque<uint64_t> m_requests;
    CSyncEvent m_wake{false, false};
    CSyncEvent m_done{false, false};
    std::atomic<bool> m_running{false};

    std::mutex m_callbackMutex;
    VNPlayCapturedPicturesCallback m_callback = nullptr;
    void* m_user = nullptr;
    int m_format = 0;
};

#endif
