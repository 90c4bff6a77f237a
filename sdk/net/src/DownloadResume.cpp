#include "DownloadResume.h"

#include <ctime>

namespace vnnet {

namespace {

constexpr uint64_t kMicrosPerSecond = 1000000;

}  // namespace

void CDownloadResume::NoteWritten(uint64_t timeUs, bool keyFrame)
{
    m_writtenAtLast = timeUs == m_lastUs ? m_writtenAtLast + 1 : 1;
    m_lastUs = timeUs;
    if (keyFrame) m_lastKeyUs = timeUs;
}

uint64_t CDownloadResume::ResumeSeconds() const
{
    const uint64_t seconds = (m_lastKeyUs != 0 ? m_lastKeyUs : m_lastUs) / kMicrosPerSecond;
    return seconds > 0 ? seconds - 1 : 0;
}

void CDownloadResume::BeginSkip()
{
    m_skipping = Written();
    m_skippedAtLast = 0;
}

bool CDownloadResume::Skip(uint64_t timeUs)
{
    if (!m_skipping) return false;
    if (timeUs < m_lastUs) return true;
    if (timeUs == m_lastUs && m_skippedAtLast < m_writtenAtLast) {
        ++m_skippedAtLast;
        return true;
    }
    m_skipping = false;
    return false;
}

DateTime CDownloadResume::ToDateTime(uint64_t seconds)
{
    DateTime out{};
    const std::time_t t = std::time_t(seconds);
    std::tm utc{};
    if (gmtime_r(&t, &utc) == nullptr) return out;
    out.year = uint16_t(utc.tm_year + 1900);
    out.month = uint8_t(utc.tm_mon + 1);
    out.day = uint8_t(utc.tm_mday);
    out.hour = uint8_t(utc.tm_hour);
    out.minute = uint8_t(utc.tm_min);
    out.second = uint8_t(utc.tm_sec);
    return out;
}

}  // namespace vnnet
