#ifndef VN_LOCAL_FILE_PLAY_H
#define VN_LOCAL_FILE_PLAY_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "SyncEvent.h"
#include "file/LocalFileList.h"
#include "live/NetStreamPlay.h"

class CBaseRecordFile;

// The local-file play instance (kind 0): plays record files kept on the computer, one file or
// a list played in order. A reading task on the pool feeds the inherited input queue, which
// does the decoding, pacing, rendering and sound; the task stops while more than 200 frames
// are queued and the decode step starts it again at 99 or fewer. On top of that: seeks by
// time (in a file or across the list) and by key-frame number, the file's time range and
// key-frame count, conversion of a file into another format, a picture of a file's first
// moment, and file information without an instance.
//
// Playback and conversion read the same record file, so each refuses (-1) while the other
// runs. m_fileMutex guards the list and its reader; m_stateMutex the reading, playing and
// converting flags. Neither is held while a callback runs or while a task is waited for.
class CLocalFilePlay : public CNetStreamPlay {
public:
    static constexpr int kQueueLimit = 800;

    CLocalFilePlay();
    ~CLocalFilePlay() override;

    int StartPlay() override;
    int StopPlay() override;
    int SetPlayMode(int mode, int argument) override;
    int SetCurPlayedTime(unsigned long long time) override;
    int SetCurPlayedTimeEx(unsigned long long time) override;
    int OpenPlayFile(const char* path, const char* password) override;
    int OpenPlayFileList(const char* entries, unsigned long count) override;
    int OpenPlayFileList(const VNPlayNewOpenPlayFileListExParam* param) override;
    int OpenPlayFileList(const VNPlayNewOpenPlayFileListExParamV1* param) override;
    int ClosePlayFile() override;
    int GetPlayFileTimeRange(unsigned long long& start, unsigned long long& end) override;
    int CreatePicbylocalFile(VNFILE_INFOEx* info) override;
    int PlayConvertFileStart(const char* source, const char* target, void* user,
                             VNPlayConvertStatusCallback callback) override;
    int PlayConvertFileStop() override;
    int GetKeyFrameCount() override;
    int SeekByKeyFrameIndex(int index) override;
    int GetFrame(__VN_FRAME_S__*& frame) override;

    // Time range and special-backup fields of a record file, without an instance or password.
    static int GetFileInfo(VNPlayGetFileInfoParam* param);

private:
    // Sound, volume, mute and mode, kept across the stop and start of a seek.
    struct PlayState {
        bool soundOpen = false;
        int volume = 50;
        int mute = 0;
        ModeFields mode;
    };
    PlayState SaveState();
    void RestoreState(const PlayState& state);
    bool Converting();
    int OpenList(std::vector<CLocalFileList::Entry> entries);
    // Stops the reading task, runs `change` on the files under the file mutex and lets play
    // go on afterwards; `change`'s answer. An open (`opening`) replaces the stream: what was
    // queued from the old file is dropped and reading starts again from the new one.
    int ChangeFiles(const std::function<int()>& change, bool opening);
    // Seeks the open file with `seek` between a stop and a start of play; -1 without a file.
    template <typename Seek>
    int SeekInFile(Seek seek);

    void StartReading();
    void StopReadingAndWait();
    static long ReadTask(void* self);
    void ReadLoop();
    static long ConvertTask(void* self);
    void ConvertLoop();
    void ReportProgress(int status);

    std::mutex m_fileMutex;
    CLocalFileList m_list;

    std::mutex m_stateMutex;
    std::condition_variable m_readEnded;
    bool m_filePlaying = false; // the reading task may run
    bool m_reading = false;     // a reading task is queued or runs
    bool m_converting = false;  // a conversion is being started or runs

    std::unique_ptr<CBaseRecordFile> m_target; // the conversion task's
    std::atomic<bool> m_convertStop{false};
    CSyncEvent m_convertDone{true, true};
    VNPlayConvertStatusCallback m_convertCallback = nullptr;
    void* m_convertUser = nullptr;
};

#endif
