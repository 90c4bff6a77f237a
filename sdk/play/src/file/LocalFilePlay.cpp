#include "file/LocalFilePlay.h"

#include <cstring>
#include <string>
#include <vector>

#include "RecordFileFactory.h"
#include "TaskPool.h"
#include "live/RenderWrapper.h"
#include "render/CaptureParam.h"

CLocalFilePlay::CLocalFilePlay() : CNetStreamPlay(VNPLAY_KIND_LOCAL_FILE)
{
    SetNetPlayBufNum(kQueueLimit);
    SetFlowOnBytes();
}

CLocalFilePlay::~CLocalFilePlay()
{
    // Both tasks hold this instance, and so may a group's time line: they end before it goes.
    LeaveGroup();
    PlayConvertFileStop();
    StopPlay();
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_list.Clear();
}

/* Playing and reading */

int CLocalFilePlay::StartPlay()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_converting) {
            return -1; // the conversion reads the file
        }
        if (m_filePlaying) {
            return 0;
        }
        m_filePlaying = true;
    }
    CNetStreamPlay::StartPlay();
    StartReading();
    return 0;
}

int CLocalFilePlay::StopPlay()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_filePlaying = false;
    }
    // The reader ends before the queue is reset, so no frame of the old position is left.
    StopReadingAndWait();
    return CNetStreamPlay::StopPlay();
}

void CLocalFilePlay::StartReading()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (!m_filePlaying || m_reading) {
            return;
        }
        m_reading = true;
    }
    if (sl_task_add(&CLocalFilePlay::ReadTask, this) != 0) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_reading = false;
        m_readEnded.notify_all();
    }
}

void CLocalFilePlay::StopReadingAndWait()
{
    std::unique_lock<std::mutex> lock(m_stateMutex);
    m_readEnded.wait(lock, [this] { return !m_reading; });
}

long CLocalFilePlay::ReadTask(void* self)
{
    static_cast<CLocalFilePlay*>(self)->ReadLoop();
    return 0;
}

void CLocalFilePlay::ReadLoop()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            if (!m_filePlaying) {
                break;
            }
        }
        __VN_FRAME_S__* frame = nullptr;
        int size = 0;
        bool listEnded = false;
        {
            std::lock_guard<std::mutex> lock(m_fileMutex);
            if (!m_list.IsOpen()) {
                break;
            }
            // The end of a file, or a frame it cannot give, passes to the next entry that opens.
            while ((frame = m_list.ReadFrame(&size)) == nullptr) {
                if (!m_list.OpenNext()) {
                    listEnded = true;
                    break;
                }
            }
        }
        // The frame buffer is only replaced by an open or close, and those wait for this task.
        if (listEnded) {
            InputNetFrame(nullptr, 0);
            break;
        }
        if (!CanQueue(*frame)) {
            continue; // a damaged frame the queue refuses: the frames after it still play
        }
        if (InputNetFrame(frame, size) != 0) {
            break; // more than 200 queued: the decode step starts reading again at 99
        }
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_reading = false;
    m_readEnded.notify_all();
}

int CLocalFilePlay::GetFrame(__VN_FRAME_S__*& frame)
{
    if (CNetStreamPlay::GetFrame(frame) != 0) {
        StartReading();
    }
    return 0;
}

int CLocalFilePlay::SetPlayMode(int mode, int argument)
{
    // The fast modes skip P frames, so the file has been read ahead of the picture shown:
    // pausing goes back to it first.
    const int current = GetPlayMode();
    if (mode == kModePause && current >= kModeFast4 && current <= kModeFastNoPacing) {
        SetCurPlayedTime(GetCurPlayedTime());
    }
    return CNetStreamPlay::SetPlayMode(mode, argument);
}

/* Seeking */

CLocalFilePlay::PlayState CLocalFilePlay::SaveState()
{
    PlayState state;
    state.soundOpen = IsSoundOpen();
    state.volume = GetPlayVolume();
    state.mute = GetMute();
    state.mode = SaveModeFields();
    return state;
}

void CLocalFilePlay::RestoreState(const PlayState& state)
{
    RestoreModeFields(state.mode);
    if (state.soundOpen) {
        OpenSound();
    }
    SetPlayVolume(state.volume);
    SetMute(state.mute != 0);
}

bool CLocalFilePlay::Converting()
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_converting;
}

template <typename Seek>
int CLocalFilePlay::SeekInFile(Seek seek)
{
    if (Converting()) {
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        if (!m_list.IsOpen()) {
            return -1;
        }
    }
    const PlayState state = SaveState();
    StopPlay();
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        if (m_list.IsOpen()) {
            seek(m_list.File());
        }
    }
    StartPlay();
    RestoreState(state);
    return 0;
}

int CLocalFilePlay::SetCurPlayedTime(unsigned long long time)
{
    return SeekInFile([time](CBaseRecordFile* file) { file->SeekByTime(time); });
}

int CLocalFilePlay::SeekByKeyFrameIndex(int index)
{
    return SeekInFile([index](CBaseRecordFile* file) { file->SeekByKeyFrameIndex(index); });
}

int CLocalFilePlay::SetCurPlayedTimeEx(unsigned long long time)
{
    std::size_t entries;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        entries = m_list.EntryCount();
    }
    if (entries < 2) {
        return SetCurPlayedTime(time);
    }
    if (Converting()) {
        return -1;
    }
    const PlayState state = SaveState();
    StopPlay();
    bool opened;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        uint64_t wanted = time;
        opened = m_list.OpenForTime(&wanted);
    }
    if (opened) {
        StartPlay();
        RestoreState(state);
    }
    return 0; // past the last file: stopped, with no file open
}

/* Files */

int CLocalFilePlay::ChangeFiles(const std::function<int()>& change, bool opening)
{
    bool playing;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        playing = m_filePlaying;
        m_filePlaying = false;
    }
    StopReadingAndWait();
    int rc;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        rc = change();
    }
    if (opening) {
        DropStream();
    }
    if (playing) {
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_filePlaying = true;
        }
        if (opening) {
            StartReading();
        }
    }
    return rc;
}

int CLocalFilePlay::OpenPlayFile(const char* path, const char* password)
{
    if (path == nullptr || Converting()) {
        return -1;
    }
    return ChangeFiles(
        [&] {
            m_list.Clear(); // one file: no list entries after it
            return m_list.OpenFile(path, password);
        },
        true);
}

int CLocalFilePlay::OpenList(std::vector<CLocalFileList::Entry> entries)
{
    if (entries.empty() || Converting()) {
        return -1;
    }
    return ChangeFiles([&] { return m_list.OpenList(std::move(entries)); }, true);
}

int CLocalFilePlay::OpenPlayFileList(const char* entries, unsigned long count)
{
    return OpenList(CLocalFileList::FromText(entries, count));
}

int CLocalFilePlay::OpenPlayFileList(const VNPlayNewOpenPlayFileListExParam* param)
{
    return OpenList(CLocalFileList::FromParam(param));
}

int CLocalFilePlay::OpenPlayFileList(const VNPlayNewOpenPlayFileListExParamV1* param)
{
    return OpenList(CLocalFileList::FromParam(param));
}

int CLocalFilePlay::ClosePlayFile()
{
    if (Converting()) {
        return -1;
    }
    return ChangeFiles(
        [&] {
            m_list.CloseFile();
            return 0;
        },
        false);
}

int CLocalFilePlay::GetPlayFileTimeRange(unsigned long long& start, unsigned long long& end)
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    if (!m_list.IsOpen()) {
        return -1;
    }
    unsigned long long s = 0;
    unsigned long long e = 0;
    if (m_list.File()->GetTimeRange(s, e) != 0) {
        return -1;
    }
    start = s;
    end = e;
    return 0;
}

int CLocalFilePlay::GetKeyFrameCount()
{
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_list.IsOpen() ? m_list.File()->GetKeyFrameCount() : 0;
}

int CLocalFilePlay::GetFileInfo(VNPlayGetFileInfoParam* param)
{
    if (param == nullptr) {
        return -1;
    }
    const std::string path = CLocalFileList::BoundedText(param->path, sizeof param->path);
    std::unique_ptr<CBaseRecordFile> file;
    int rc = CLocalFileList::OpenReader(path.c_str(), nullptr, false, &file);
    if (rc != 0) {
        return rc;
    }
    unsigned long long start = 0;
    unsigned long long end = 0;
    rc = file->GetTimeRange(start, end);
    if (rc == 0) {
        param->startTime = start;
        param->endTime = end;
        backupspecialinfo_t backup;
        if (file->GetBackupInfo(&backup)) {
            param->channel = backup.Channel;
            std::memcpy(param->backup, backup.Content1, sizeof param->backup);
        } else {
            param->channel = 0;
            std::memset(param->backup, 0, sizeof param->backup);
        }
    }
    file->Close();
    return rc;
}

/* Picture of a file */

int CLocalFilePlay::CreatePicbylocalFile(VNFILE_INFOEx* info)
{
    if (info == nullptr || info->recordPath == nullptr || info->recordPath[0] == '\0' || info->picturePath == nullptr
        || info->picturePath[0] == '\0') {
        return -1;
    }
    std::unique_ptr<CBaseRecordFile> file;
    if (CLocalFileList::OpenReader(info->recordPath, nullptr, true, &file) != 0) {
        return -1;
    }
    unsigned long long start = 0;
    unsigned long long end = 0;
    int rc = -1;
    if (file->GetTimeRange(start, end) == 0 && file->SeekByTime(start) == 0) {
        std::vector<uint8_t> buffer(static_cast<std::size_t>(CLocalFileList::kFrameBufferSize));
        CVideoDecodeWrapper decoder;
        __VN_DEC_FRAME_S__ picture{};
        auto read = [&]() -> __VN_FRAME_S__* {
            int size = CLocalFileList::kFrameBufferSize;
            if (file->ReadFrame(buffer.data(), size) != 0 || size < int(VN_FRAME_HEAD_SIZE)) {
                return nullptr;
            }
            auto* f = reinterpret_cast<__VN_FRAME_S__*>(buffer.data());
            return uint64_t(VN_FRAME_HEAD_SIZE) + f->FrameSize <= uint64_t(size) ? f : nullptr;
        };
        __VN_FRAME_S__* frame = read();
        if (frame != nullptr && frame->DecodeOnly) {
            // The key frame a 'V' frame refers to: decoded as reference, then the 'V' itself.
            decoder.DecodeVideoFrame(frame, VN_FRAME_HEAD_SIZE + std::size_t(frame->FrameSize), &picture, false);
            frame = read();
        }
        if (frame != nullptr
            && decoder.DecodeVideoFrame(frame, VN_FRAME_HEAD_SIZE + std::size_t(frame->FrameSize), &picture, false) == 0) {
            _CAPTURE_CALLBACK_PARAM_ param{};
            param.kind = VN_CAPTURE_TO_FILE;
            param.path = info->picturePath;
            param.value = VN_CAPTURE_FORMAT_PNG; // for a name that asks for no known format
            rc = CRenderWrapper::SaveStill(picture, param) ? 0 : -1;
        }
    }
    file->Close();
    return rc;
}

/* Conversion */

int CLocalFilePlay::PlayConvertFileStart(const char* source, const char* target, void* user,
                                         VNPlayConvertStatusCallback callback)
{
    if (source == nullptr || source[0] == '\0' || target == nullptr || target[0] == '\0' || callback == nullptr) {
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (m_filePlaying || m_converting) {
            return -1; // one reader of the file at a time
        }
        m_converting = true;
    }
    auto giveUp = [this] {
        {
            std::lock_guard<std::mutex> lock(m_fileMutex);
            m_list.CloseFile();
        }
        m_target.reset();
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_converting = false;
        return -1;
    };
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        if (m_list.OpenFile(source, nullptr) != 0) {
            m_list.CloseFile();
            std::lock_guard<std::mutex> stateLock(m_stateMutex);
            m_converting = false;
            return -1;
        }
    }
    m_target = NewRecordFileForPath(target);
    if (m_target == nullptr || m_target->Open(target, false, nullptr, true, nullptr) != 0) {
        return giveUp();
    }
    m_convertCallback = callback;
    m_convertUser = user;
    m_convertStop = false;
    m_convertDone.Reset();
    if (sl_task_add(&CLocalFilePlay::ConvertTask, this) != 0) {
        m_convertDone.Set();
        return giveUp();
    }
    return 0;
}

int CLocalFilePlay::PlayConvertFileStop()
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (!m_converting) {
            return 0;
        }
    }
    m_convertStop = true;
    m_convertDone.Wait(CSyncEvent::kInfinite);
    return 0;
}

long CLocalFilePlay::ConvertTask(void* self)
{
    static_cast<CLocalFilePlay*>(self)->ConvertLoop();
    return 0;
}

void CLocalFilePlay::ReportProgress(int status)
{
    m_convertCallback(status, m_convertUser);
}

void CLocalFilePlay::ConvertLoop()
{
    unsigned long long start = 0;
    unsigned long long end = 0;
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        if (m_list.IsOpen()) {
            m_list.File()->GetTimeRange(start, end);
        }
    }
    const uint64_t span = end > start ? end - start : 0;
    const int64_t step = span < 10 ? 1 : int64_t(span / 10);
    int64_t nextReport = 1; // in tens of percent
    bool sourceEnded = false;
    bool failed = false;
    while (!m_convertStop) {
        int64_t progress = -1;
        {
            std::lock_guard<std::mutex> lock(m_fileMutex);
            int size = 0;
            __VN_FRAME_S__* frame = m_list.ReadFrame(&size);
            if (frame == nullptr) {
                sourceEnded = true;
                break;
            }
            int written = size;
            if (m_target->WriteFrame(frame, written) == -1) {
                failed = true;
                break;
            }
            // A reference key frame may be stamped before the range and frames after its end
            // (a private file's range ends at its last key frame): neither gives a value
            // outside 10 to 90. 100 is kept for the end, once the target is finished, so that
            // a caller who takes it for done does not stop a conversion that still writes.
            if (frame->TimeStamp >= start) {
                progress = int64_t((frame->TimeStamp - start) / uint64_t(step));
            }
        }
        if (progress >= nextReport && progress < 10) {
            ReportProgress(int(progress * 10));
            ++nextReport;
        }
    }
    // Finishing the target (index, trailer) can fail too: only a finished file is 100, and
    // a target that holds no frame (nothing in the source that it could take) is no result.
    const bool closed = m_target->Close() == 0;
    failed = failed || (sourceEnded && m_target->FramesWritten() == 0);
    m_target.reset();
    {
        std::lock_guard<std::mutex> lock(m_fileMutex);
        m_list.CloseFile();
    }
    if (failed || (sourceEnded && !closed)) {
        ReportProgress(-1);
    } else if (sourceEnded) {
        ReportProgress(100);
    }
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_converting = false;
    }
    m_convertDone.Set();
}
