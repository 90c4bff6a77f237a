#include "live/LocalRecorder.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include <sys/stat.h>

#include "RecordFileFactory.h"
#include "decoder/VideoDecodeWrapper.h"
#include "live/PictureBlock.h"
#include "live/PictureCapture.h"
#include "render/CaptureParam.h"

namespace {

// Where the file name's extension begins (its dot), or npos: a dot in a folder's name is no
// extension.
std::size_t ExtensionDot(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string::npos : dot;
}

bool HasDot(const std::string& path)
{
    return ExtensionDot(path) != std::string::npos;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::size_t FrameBytes(const __VN_FRAME_S__* frame)
{
    return VN_FRAME_HEAD_SIZE + std::size_t(frame->FrameSize);
}

std::vector<uint8_t> CopyOf(const __VN_FRAME_S__* frame)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
    return std::vector<uint8_t>(bytes, bytes + FrameBytes(frame));
}

} // namespace

CLocalRecorder::CLocalRecorder() = default;
CLocalRecorder::~CLocalRecorder() = default;

std::string CLocalRecorder::RollOverName(const std::string& path, uint64_t timeStamp)
{
    const std::size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) {
        return std::string();
    }
    const time_t seconds = time_t((timeStamp + 500000) / 1000000);
    struct tm utc;
    if (::gmtime_r(&seconds, &utc) == nullptr) {
        return std::string();
    }
    char text[64];
    std::snprintf(text, sizeof text, "_%04d-%02d-%02d-%02d-%02d-%02d.", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return path.substr(0, dot) + text + path.substr(dot + 1);
}

std::unique_ptr<CBaseRecordFile> CLocalRecorder::OpenFile(const std::string& path, bool withBackup) const
{
    std::unique_ptr<CBaseRecordFile> file = NewRecordFileForPath(path.c_str());
    if (file == nullptr) {
        return nullptr;
    }
    if (file->Open(path.c_str(), false, nullptr, true, withBackup ? m_backup.get() : nullptr) != 0) {
        return nullptr;
    }
    return file;
}

int CLocalRecorder::Start(const StartParams& params)
{
    if (params.path == nullptr) {
        return -1;
    }
    // A negative limit would roll over at every key frame.
    if (params.extended && params.sizeLimitMiB < 0) {
        return -1;
    }
    m_bytesWritten = 0;
    m_currentPath.clear();
    m_coverTemplate.clear();
    m_pendingCover.clear();
    if (params.extended) {
        m_sizeLimit = int64_t(params.sizeLimitMiB) * kBytesPerMiB;
        m_backup.reset();
        if (params.backup != nullptr) {
            m_backup.reset(new (std::nothrow) backupspecialinfo_t(*params.backup));
        }
    } else {
        m_sizeLimit = 0;
    }
    if (m_recording) {
        return 0; // the running recording keeps its file and takes the new limits
    }
    m_file.reset();
    const std::string path = params.path;
    if (!HasDot(path)) {
        return -1;
    }
    m_file = OpenFile(path, params.extended);
    if (m_file == nullptr) {
        return -1;
    }
    m_firstFrameTime = params.firstFrameTime;
    m_shiftKnown = false;
    m_shiftUs = 0;
    m_currentPath = path;
    m_coverTemplate = params.coverPath != nullptr ? params.coverPath : "";
    m_recordMode = params.extended ? 0 : params.recordMode;
    m_recording = true;
    m_firstFrameOfFile = true;
    m_pendingCover = m_coverTemplate;
    return 0;
}

void CLocalRecorder::Stop(unsigned long long& start, unsigned long long& end, Events* events)
{
    if (m_recording) {
        if (m_file != nullptr) {
            CloseFile(events);
            // Read after closing: frames that never reached the disk are not counted.
            m_file->GetTimeRange(start, end);
            m_file.reset();
        }
        m_recording = false;
    }
    m_firstFrameTime = 0;
    m_shiftKnown = false;
    m_shiftUs = 0;
    m_firstFrameOfFile = true;
    m_bytesWritten = 0;
    m_sizeLimit = 0;
    m_currentPath.clear();
    m_coverTemplate.clear();
    m_pendingCover.clear();
}

void CLocalRecorder::CloseFile(Events* events)
{
    // A file that cannot be finished (index, trailer) lost what it was still to hold.
    if (m_file->Close() != 0) {
        ++events->writeFailed;
    }
}

void CLocalRecorder::Replace(std::unique_ptr<CBaseRecordFile> next, Events* events)
{
    CloseFile(events);
    m_file = std::move(next);
}

int CLocalRecorder::Switch(const char* path, int value)
{
    // A path without '.' selects no format: as a pending switch it would hold back every
    // later key frame.
    if (m_switchPending || path == nullptr || !HasDot(path)) {
        return -1;
    }
    m_switchPath = path;
    m_switchValue = value;
    m_switchPending = true;
    return 0;
}

void CLocalRecorder::ResetLimits()
{
    m_sizeLimit = 0;
    m_bytesWritten = 0;
    m_currentPath.clear();
    m_coverTemplate.clear();
    m_pendingCover.clear();
    m_backup.reset();
}

bool CLocalRecorder::TimeRange(unsigned long long& start, unsigned long long& end)
{
    if (m_file == nullptr) {
        return false;
    }
    m_file->GetTimeRange(start, end);
    return true;
}

int CLocalRecorder::WriteOne(const __VN_FRAME_S__* frame, Events* events)
{
    int size = int(FrameBytes(frame));
    // Writers only read the frame.
    const int rc = m_file->WriteFrame(const_cast<__VN_FRAME_S__*>(frame), size);
    if (rc == -1) {
        ++events->writeFailed;
        return rc;
    }
    if (rc == 2) {
        ++events->crossDay;
    }
    m_bytesWritten += size;
    return rc;
}

bool CLocalRecorder::SwitchIfPending(Events* events)
{
    std::unique_ptr<CBaseRecordFile> next = OpenFile(m_switchPath, true);
    if (next == nullptr) {
        ++events->createFailed; // the old file goes on; the switch is tried again
        return false;
    }
    Replace(std::move(next), events);
    m_bytesWritten = 0;
    m_currentPath = m_switchPath;
    m_switchPending = false;
    m_firstFrameOfFile = true;
    return true;
}

bool CLocalRecorder::RollOverIfDue(const __VN_FRAME_S__* frame, Events* events)
{
    if (frame->FrameType != VN_FRAME_I || m_currentPath.empty()) {
        return false;
    }
    const bool overLimit = m_sizeLimit > 0 && m_bytesWritten > m_sizeLimit;
    const bool aviFull = CBaseRecordFile::FormatFromPath(m_currentPath.c_str()) == CBaseRecordFile::FormatAVI
                         && m_bytesWritten > m_aviRollOverBytes;
    if (!overLimit && !aviFull) {
        return false;
    }
    const std::string name = RollOverName(m_currentPath, frame->TimeStamp);
    // Names have one-second resolution: a file of that name is never overwritten; the
    // current file goes on until a key frame whose name is free.
    if (name.empty() || Exists(name)) {
        return false;
    }
    std::unique_ptr<CBaseRecordFile> next = OpenFile(name, true);
    if (next == nullptr) {
        ++events->createFailed;
        return false;
    }
    Replace(std::move(next), events);
    m_bytesWritten = 0;
    m_firstFrameOfFile = true;
    m_pendingCover = RollOverName(m_coverTemplate, frame->TimeStamp);
    return true;
}

const __VN_FRAME_S__* CLocalRecorder::Stamped(const __VN_FRAME_S__* frame, std::vector<uint8_t>& scratch) const
{
    if (m_firstFrameTime == 0 || frame == nullptr) {
        return frame;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
    scratch.assign(bytes, bytes + FrameBytes(frame));
    auto* copy = reinterpret_cast<__VN_FRAME_S__*>(scratch.data());
    copy->TimeStamp = uint64_t(int64_t(frame->TimeStamp) + m_shiftUs);
    return copy;
}

void CLocalRecorder::Write(const __VN_FRAME_S__* frame, const __VN_FRAME_S__* keptKey, Events* events)
{
    if (!m_recording || m_file == nullptr || frame == nullptr) {
        return;
    }
    const uint8_t type = frame->FrameType;
    const bool vWithKey = type == VN_FRAME_V && keptKey != nullptr;
    const bool key = type == VN_FRAME_I || vWithKey;

    if (m_firstFrameTime != 0) {
        if (!m_shiftKnown) {
            // The recording's times count from its first key frame; nothing before it is stored.
            if (!key) {
                return;
            }
            const __VN_FRAME_S__* first = (m_firstFrameOfFile && vWithKey) ? keptKey : frame;
            m_shiftUs = int64_t(m_firstFrameTime) - int64_t(first->TimeStamp);
            m_shiftKnown = true;
        }
        frame = Stamped(frame, m_stampedFrame);
        keptKey = Stamped(keptKey, m_stampedKey);
    }

    if (m_switchPending && key) {
        SwitchIfPending(events);
    }
    // The 'I' frame that passes the limit begins the next file, so that no group of
    // pictures is split between two files.
    RollOverIfDue(frame, events);

    if (m_firstFrameOfFile && vWithKey) {
        // A file that begins at a 'V' frame begins with the key frame it refers to.
        WriteOne(keptKey, events);
    }
    WriteOne(frame, events);

    if (m_firstFrameOfFile && key) {
        if (!m_pendingCover.empty()) {
            CoverJob job;
            job.path = m_pendingCover;
            if (vWithKey) {
                job.frames.push_back(CopyOf(keptKey));
            }
            job.frames.push_back(CopyOf(frame));
            events->covers.push_back(std::move(job));
            m_pendingCover.clear();
        }
        m_firstFrameOfFile = false;
    }
}

void CLocalRecorder::MakeCovers(std::vector<CoverJob>* jobs)
{
    for (CoverJob& job : *jobs) {
        const int format = CPictureCapture::FormatOfPath(job.path.c_str());
        if (format < 0 || job.frames.empty()) {
            continue;
        }
        CVideoDecodeWrapper decoder;
        __VN_DEC_FRAME_S__ picture{};
        int rc = -1;
        for (std::vector<uint8_t>& bytes : job.frames) {
            // The decoder reads a little past the payload: give it a zeroed tail.
            const std::size_t size = bytes.size();
            bytes.resize(size + 64, 0);
            rc = decoder.DecodeVideoFrame(reinterpret_cast<__VN_FRAME_S__*>(bytes.data()), size, &picture, true);
        }
        if (rc != 0) {
            continue;
        }
        const auto* head = reinterpret_cast<const __VN_FRAME_S__*>(job.frames.back().data());
        PictureBlock* block = PictureBlock::FromDecoded(*head, picture);
        if (block != nullptr) {
            CPictureCapture::Save(*block, VN_CAPTURE_TO_FILE, job.path.c_str(), nullptr, nullptr, format);
            PictureBlock::Free(block);
        }
    }
    jobs->clear();
}
