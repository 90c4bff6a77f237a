/*
 * Keeps a running index of samples beside an MP4 being recorded and uses it to finish a file that
 * was cut off. Entries queue in memory in add() and go to disk in flush() once the caller reports
 * that their media bytes are in the MP4. Load() reads back the leading run of valid entries, and
 * Mp4RepairFile() hands that run to mp4_muxer to resume the file.
 */
#include "Mp4Sidecar.h"

#include <cstring>

#include <sys/file.h>

#include "VNFrameHead.h"
#include "mp4_muxer.h"

namespace {
const uint8_t kMagic[8] = {'V', 'N', 'I', 'D', 'X', 0, 0, 1};

void PutLe(uint8_t* p, uint64_t v, int n)
{
    for (int i = 0; i < n; ++i) {
        p[i] = uint8_t(v >> (8 * i));
    }
}
uint64_t GetLe(const uint8_t* p, int n)
{
    uint64_t v = 0;
    // Walks from the highest byte down, the reverse of PutLe: the bytes 34 12 give 0x1234.
    for (int i = n - 1; i >= 0; --i) {
        v = v << 8 | p[i];
    }
    return v;
}
} // namespace

// Keeps the sidecar on disk, so a recording that ends without close(true) can still be repaired.
Mp4Sidecar::~Mp4Sidecar() { close(false); }

bool Mp4Sidecar::open(const std::string& mp4Path)
{
    close(false);
    m_path = PathFor(mp4Path);
    m_file = std::fopen(m_path.c_str(), "wb");
    if (m_file == nullptr) {
        return false;
    }
    // Held while the recording runs: a repair never touches a file that is still written.
    ::flock(::fileno(m_file), LOCK_EX | LOCK_NB);
    m_headWritten = false;
    m_pending.clear();
    return true;
}

void Mp4Sidecar::add(const uint8_t* record, uint64_t offset, uint32_t size, int kind)
{
    if (m_file == nullptr) {
        return;
    }
    const std::size_t at = m_pending.size();
    // Zero-filling the new entry leaves its last three bytes, 61 to 63, as the padding of the
    // layout.
    m_pending.resize(at + kEntrySize, 0);
    std::memcpy(&m_pending[at], record, 48);
    PutLe(&m_pending[at + 48], offset, 8);
    PutLe(&m_pending[at + 56], size, 4);
    m_pending[at + 60] = uint8_t(kind);
}

bool Mp4Sidecar::flush(uint64_t end)
{
    if (m_file == nullptr) {
        return false;
    }
    bool ok = true;
    // The magic goes out with the first flush, so Load() turns down a sidecar that was opened but
    // never flushed.
    if (!m_headWritten) {
        m_headWritten = std::fwrite(kMagic, 1, sizeof kMagic, m_file) == sizeof kMagic;
        ok = m_headWritten;
    }
    std::size_t n = 0;
    // Stops at the first entry that ends past `end`, so file order equals add() order. With
    // samples ending at 100, 250 and 400 and `end` at 300, n becomes 128 and the third entry waits
    // for a later flush.
    while (n + kEntrySize <= m_pending.size()
           && GetLe(&m_pending[n + 48], 8) + GetLe(&m_pending[n + 56], 4) <= end) {
        n += kEntrySize;
    }
    if (ok && n > 0) {
        ok = std::fwrite(m_pending.data(), 1, n, m_file) == n;
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(n));
    }
    return std::fflush(m_file) == 0 && ok;
}

void Mp4Sidecar::close(bool remove)
{
    if (m_file == nullptr) {
        return;
    }
    std::fclose(m_file);
    m_file = nullptr;
    // Entries not yet flushed are dropped, so a caller that wants them on disk has to flush first.
    m_pending.clear();
    if (remove) {
        std::remove(m_path.c_str());
    }
}

bool Mp4Sidecar::Load(std::FILE* f, uint64_t mp4Size, std::vector<Mp4SidecarEntry>& entries)
{
    entries.clear();
    uint8_t head[8];
    if (f == nullptr || std::fread(head, 8, 1, f) != 1 || std::memcmp(head, kMagic, 8) != 0) {
        return false;
    }
    uint8_t e[kEntrySize];
    // A last entry cut short, under 64 bytes, ends the loop without an error and the entries
    // before it are kept.
    while (std::fread(e, kEntrySize, 1, f) == 1) {
        Mp4SidecarEntry entry;
        std::memcpy(entry.record, e, 48);
        entry.offset = GetLe(e + 48, 8);
        entry.size = uint32_t(GetLe(e + 56, 4));
        entry.kind = e[60];
        // The offset is checked before it is subtracted, so the room left cannot wrap: with
        // mp4Size 1000, offset 900 and size 200, only 100 bytes remain and the entry is rejected.
        // Samples must also follow each other without overlap.
        const bool sane = std::memcmp(entry.record, VN_FRAME_MAGIC, 4) == 0 && entry.kind <= 1
                          && entry.offset <= mp4Size && entry.size <= mp4Size - entry.offset
                          && (entries.empty() || entry.offset >= entries.back().offset + entries.back().size);
        if (!sane) {
            break;
        }
        entries.push_back(entry);
    }
    // A valid head with no valid entry still returns true, which is why the repair tests for an
    // empty list itself.
    return true;
}

bool Mp4Sidecar::Load(const std::string& mp4Path, uint64_t mp4Size, std::vector<Mp4SidecarEntry>& entries)
{
    std::FILE* f = std::fopen(PathFor(mp4Path).c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = Load(f, mp4Size, entries);
    std::fclose(f);
    return ok;
}

int Mp4RepairFile(const char* path)
{
    if (path == nullptr) {
        return -1;
    }
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        return -1;
    }
    ::fseeko(f, 0, SEEK_END);
    // A failed ftello gives -1, which the `size >= 0` test below catches before the cast to
    // unsigned.
    const off_t size = ::ftello(f);
    std::fclose(f);
    const std::string sidecarPath = Mp4Sidecar::PathFor(path);
    std::FILE* sidecar = std::fopen(sidecarPath.c_str(), "rb");
    if (sidecar == nullptr) {
        return -1;
    }
    // A writer still at work holds the sidecar locked.
    std::vector<Mp4SidecarEntry> entries;
    const bool usable = ::flock(::fileno(sidecar), LOCK_EX | LOCK_NB) == 0 && size >= 0
                        && Mp4Sidecar::Load(sidecar, uint64_t(size), entries) && !entries.empty();
    int rc = -1;
    if (usable) {
        mp4_muxer muxer;
        if (muxer.resume(path, entries) == 0) {
            // Removed only after a successful resume, so a failed repair leaves the sidecar for
            // another try. The stream stays open until the end to hold the lock throughout.
            std::remove(sidecarPath.c_str());
            rc = 0;
        }
    }
    std::fclose(sidecar);
    return rc;
}
