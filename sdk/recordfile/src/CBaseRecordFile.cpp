#include "CBaseRecordFile.h"

#include <cstring>
#include <ctime>

#include "FrameHeadRules.h"

namespace {

CBaseRecordFile::FileOpener& Opener()
{
    static CBaseRecordFile::FileOpener opener;
    return opener;
}

FILE* OpenFile(const char* path, const char* mode)
{
    if (Opener()) {
        return Opener()(path, mode);
    }
    return std::fopen(path, mode);
}

} // namespace

CBaseRecordFile::Format CBaseRecordFile::FormatFromPath(const char* path)
{
    if (path == nullptr) {
        return FormatNone;
    }
    // The extension is the file name's own: a dot in a folder's name is no extension.
    const char* slash = std::strrchr(path, '/');
    const char* dot = std::strrchr(slash == nullptr ? path : slash + 1, '.');
    if (dot == nullptr) {
        return FormatNone;
    }
    const char* ext = dot + 1;
    if (std::strncmp(ext, "avi", 3) == 0) {
        return FormatAVI;
    }
    if (std::strncmp(ext, "mp4", 3) == 0) {
        return FormatMP4;
    }
    return FormatPrivate;
}

void CBaseRecordFile::SetFileOpener(FileOpener opener) { Opener() = std::move(opener); }

CBaseRecordFile::CBaseRecordFile() { std::memset(&m_backupInfo, 0, sizeof m_backupInfo); }

CBaseRecordFile::~CBaseRecordFile()
{
    // No format finishing here: a derived destructor has already closed its own way.
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

int CBaseRecordFile::Open(const char* path, bool read, const char* /*password*/,
                          bool /*checkPassword*/, const backupspecialinfo_t* backup)
{
    m_readMode = read;
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (path == nullptr) {
        return -1;
    }
    m_file = OpenFile(path, read ? "rb" : "wb");
    if (m_file == nullptr) {
        return -1;
    }
    if (!read) {
        if (backup != nullptr) {
            std::memcpy(&m_backupInfo, backup, sizeof m_backupInfo);
            m_hasBackupInfo = true;
        } else {
            std::memset(&m_backupInfo, 0, sizeof m_backupInfo);
            m_hasBackupInfo = false;
        }
        std::memcpy(m_backupInfo.Tag, VN_BACKUP_INFO_TAG, 8);
        m_backupInfo.Size = VN_BACKUP_INFO_SIZE;
    }
    return 0;
}

int CBaseRecordFile::Close()
{
    int result = 0;
    if (m_file != nullptr) {
        // A writer's last buffered bytes go out here: a failure is reported, not hidden.
        if (std::fclose(m_file) != 0 && !m_readMode) {
            result = -1;
        }
        m_file = nullptr;
    }
    m_crossDayCount = 0;
    m_lastHour = 0;
    m_lastDayOfYear = 0;
    m_dayKnown = false;
    m_hasBackupInfo = false;
    return result;
}

int CBaseRecordFile::ReadFrame(void* frame, int& size)
{
    if (m_file == nullptr || frame == nullptr || size <= 0) {
        return -1;
    }
    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    // A head cut by the end of the file is no frame.
    if (ReadExact(&head, sizeof head) != 0 || !vn::HasFrameMagic(head)) {
        return -1;
    }
    const uint64_t padded = PaddedFrameLength(head.FrameSize);
    if (uint64_t(size) < padded) {
        return -1;
    }
    std::memcpy(frame, &head, sizeof head);
    // A last frame cut short by the end of the file is delivered with the bytes that
    // exist; the rest of the buffer is cleared so nothing stale is passed on.
    uint8_t* body = static_cast<uint8_t*>(frame) + sizeof head;
    const std::size_t bodyLen = std::size_t(padded - sizeof head);
    std::memset(body, 0, bodyLen);
    if (Read(body, int(bodyLen)) != 0) {
        return -1;
    }
    size = int(padded);
    return 0;
}

int CBaseRecordFile::WriteFrame(void* frame, int& size)
{
    if (m_file == nullptr || frame == nullptr || size < 0) {
        return -1;
    }
    if (Write(frame, size) != 0) {
        return -1;
    }
    static const uint8_t zeros[8] = {};
    const int pad = (8 - (size & 7)) & 7;
    if (pad != 0 && Write(zeros, pad) != 0) {
        return -1;
    }
    size += pad;
    return 0;
}

int CBaseRecordFile::SeekByTime(unsigned long long /*time*/) { return -1; }

int CBaseRecordFile::GetTimeRange(unsigned long long& /*start*/, unsigned long long& /*end*/)
{
    return -1;
}

int CBaseRecordFile::GetKeyFrameCount() { return -1; }

int CBaseRecordFile::SeekByKeyFrameIndex(int /*index*/) { return -1; }

int CBaseRecordFile::Read(void* buf, int len)
{
    if (m_file == nullptr || buf == nullptr || len < 0) {
        return -1;
    }
    const std::size_t got = std::fread(buf, 1, std::size_t(len), m_file);
    if (got == std::size_t(len)) {
        return 0;
    }
    return std::feof(m_file) && !std::ferror(m_file) ? 0 : -1;
}

int CBaseRecordFile::ReadExact(void* buf, std::size_t len)
{
    if (m_file == nullptr || (buf == nullptr && len != 0)) {
        return -1;
    }
    return std::fread(buf, 1, len, m_file) == len ? 0 : -1;
}

int CBaseRecordFile::Write(const void* buf, int len)
{
    if (m_file == nullptr || buf == nullptr || len < 0) {
        return -1;
    }
    return std::fwrite(buf, 1, std::size_t(len), m_file) == std::size_t(len) ? 0 : -1;
}

int CBaseRecordFile::Seek(long offset, int whence)
{
    if (m_file == nullptr) {
        return -1;
    }
    return std::fseek(m_file, offset, whence) == 0 ? 0 : -1;
}

long CBaseRecordFile::Tell() { return m_file != nullptr ? std::ftell(m_file) : -1; }

int64_t CBaseRecordFile::FileSize()
{
    if (m_file == nullptr) {
        return -1;
    }
    const long here = std::ftell(m_file);
    if (here < 0 || std::fseek(m_file, 0, SEEK_END) != 0) {
        return -1;
    }
    const long end = std::ftell(m_file);
    std::fseek(m_file, here, SEEK_SET);
    return end;
}

bool CBaseRecordFile::CrossDay(unsigned long long time)
{
    if (++m_crossDayCount < 5) {
        return false;
    }
    const std::time_t seconds = std::time_t(time / 1000000ULL);
    std::tm utc;
    std::memset(&utc, 0, sizeof utc);
    if (gmtime_r(&seconds, &utc) == nullptr) {
        m_crossDayCount = 0;
        return false;
    }
    if (!m_dayKnown) {
        m_lastDayOfYear = utc.tm_yday;
        m_dayKnown = true;
    }
    const bool crossed = (utc.tm_hour == 0 && m_lastHour == 23) || utc.tm_yday != m_lastDayOfYear;
    m_lastHour = utc.tm_hour;
    m_lastDayOfYear = utc.tm_yday;
    m_crossDayCount = 0;
    return crossed;
}
