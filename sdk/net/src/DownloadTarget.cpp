/*
 * Writes a download under a temporary name and renames it only after the record file closed
 * without error. Open, Write and Close follow each other for every file, and Abandon takes the
 * place of Close when the transfer did not finish.
 */
#include "DownloadTarget.h"

#include <cstdio>
#include <ctime>

#include "RecordFileFactory.h"

namespace vnnet {

namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;

}  // namespace

bool CDownloadTarget::Open(const std::string& path, Kind kind, const char* password, const backupspecialinfo_t* backup)
{
    Close();
    std::unique_ptr<CBaseRecordFile> file =
        kind == Kind::Bare ? std::make_unique<CBaseRecordFile>() : NewRecordFileForPath(path.c_str());
    if (!file) return false;
    const std::string partial = path + kPartialSuffix;
    // A failed open removes its partial file and leaves m_file empty, so IsOpen stays false.
    if (file->Open(partial.c_str(), false, password, false, backup) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    m_file = std::move(file);
    m_path = path;
    return true;
}

int CDownloadTarget::Write(uint8_t* frame, int size)
{
    if (!m_file) return -1;
    return m_file->WriteFrame(frame, size);
}

void CDownloadTarget::Abandon()
{
    if (!m_file) return;
    m_file->Close();
    m_file.reset();
}

bool CDownloadTarget::Close()
{
    if (!m_file) return true;
    const bool closed = m_file->Close() == 0;
    // The record file is released even when closing failed, so a second Close finds nothing open
    // and returns true.
    m_file.reset();
    const std::string partial = m_path + kPartialSuffix;
    return closed && std::rename(partial.c_str(), m_path.c_str()) == 0;
}

bool CDownloadTarget::SplitName(const std::string& path, uint64_t timeUs, std::string& name)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.size() + kSplitSuffixChars >= kNameBufferBytes) return false;
    // Adding half a second rounds to the nearest one: 1499999 gives 1 and 1500000 gives 2.
    const std::time_t seconds = std::time_t((timeUs + kMicrosPerSecond / 2) / kMicrosPerSecond);
    std::tm utc{};
    if (gmtime_r(&seconds, &utc) == nullptr) return false;
    char suffix[kNameBufferBytes];
    std::snprintf(suffix, sizeof suffix, "_%04d-%02d-%02d_%02d-%02d-%02d.%s", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, path.c_str() + dot + 1);
    name = path.substr(0, dot) + suffix;
    return name.size() < kNameBufferBytes;
}

}  // namespace vnnet
