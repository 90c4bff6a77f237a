/*
 * Matches a repeated stream by time stamp alone: it keeps the last stamp written and the number of
 * frames that shared it, and skipping ends at the first frame beyond both.
 */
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
    // A key frame at 100400000 gives 100, and the request then starts at 99.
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

}  // namespace vnnet
