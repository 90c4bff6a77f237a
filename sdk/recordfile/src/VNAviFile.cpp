#include "VNAviFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "VNFrameHead.h"

thread_local int AVI_errno = 0;

namespace {

constexpr int kModeWrite = 0;
constexpr int kModeRead = 1;
constexpr uint32_t kFlagsRecording = 0x00010020;
constexpr uint32_t kFlagsIndexed = 0x00010030;
constexpr uint32_t kIndexKeyFlag = 0x10;
constexpr uint32_t kHeaderHasIndex = 0x10; // in the main header's flags
constexpr size_t kGrowStep = 4096;
// What a power loss may take on top of the chunk being written; small next to a second of
// video, large enough that the writes go to the system in few aligned blocks.
constexpr size_t kWriteBufferBytes = 256 * 1024;
constexpr int64_t kPage = 4096;

struct IndexEntry {
    char tag[4];
    uint32_t flags;
    uint32_t offset; // absolute offset of the chunk's tag
    uint32_t length;
};

// One per video chunk, an hour holds some 90,000: kept to 16 bytes, since the open fills
// fresh memory with them.
struct VideoRecord {
    VideoRecord() : key(false), indexKey(false), refOnly(false), headRead(false) {}
    int64_t pos = 0; // data position
    uint32_t len = 0;
    uint8_t type = 0;
    bool key : 1;      // "00db", or a 'V' frame once its trailer is read
    bool indexKey : 1; // "00db": an I frame by the index
    bool refOnly : 1;
    bool headRead : 1; // `type` holds the frame type from the trailer
};
static_assert(sizeof(VideoRecord) == 16, "a video record stays 16 bytes");

struct AudioRecord {
    int64_t pos = 0;
    uint32_t len = 0;
    uint64_t before = 0;
};

void PutU16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = uint8_t(v >> (8 * i));
    }
}

uint32_t GetU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool SeekTo(FILE* f, int64_t pos) { return pos >= 0 && fseeko(f, off_t(pos), SEEK_SET) == 0; }

bool ReadAt(FILE* f, int64_t pos, void* buf, size_t len)
{
    return SeekTo(f, pos) && std::fread(buf, 1, len, f) == len;
}

// Writes the pieces at `pos` as one call where the system allows, going on after a short
// write; false on any failure.
bool WriteAt(int fd, struct iovec* iov, int count, int64_t pos)
{
    while (count > 0) {
        const ssize_t n = ::pwritev(fd, iov, count, off_t(pos));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            return false;
        }
        pos += n;
        size_t left = size_t(n);
        while (count > 0 && left >= iov->iov_len) {
            left -= iov->iov_len;
            ++iov;
            --count;
        }
        if (count > 0) {
            iov->iov_base = static_cast<uint8_t*>(iov->iov_base) + left;
            iov->iov_len -= left;
        }
    }
    return true;
}

bool WriteAt(int fd, const void* data, size_t length, int64_t pos)
{
    struct iovec iov = {const_cast<void*>(data), length};
    return WriteAt(fd, &iov, 1, pos);
}

} // namespace

struct avi_t {
    FILE* file = nullptr; // reading
    int fd = -1;          // writing: every chunk goes to the system in one call
    int mode = kModeWrite;
    bool anyChunk = false;
    int64_t firstSec = 0;
    int64_t lastSec = 0;

    int width = 0;
    int height = 0;
    int bitCount = 12;
    double fps = 0;
    char fourcc[4] = {'H', '2', '6', '4'};
    uint64_t videoFrames = 0;

    int aFormat = 0;
    int aChannels = 0;
    long aRate = 0;
    int aBits = 0;
    int aBlockAlign = 0;
    long aBitRate = 0;
    uint64_t audioBytes = 0;
    bool audioStarted = false;

    int64_t length = 0; // end of the data written so far, buffered bytes included
    // Chunks are gathered here and reach the system in page-aligned blocks.
    std::vector<uint8_t> wbuf;
    size_t wfill = 0;
    int64_t wpos = 0; // file offset of wbuf[0]; length == wpos + wfill
    std::vector<IndexEntry> index;
    std::vector<uint64_t> times;

    // Reading.
    int64_t fileSize = 0;
    int64_t moviPos = 0; // right after the "movi" fourcc
    std::vector<uint8_t> hdrl;
    // The first whole "idx1" chunk: read in pieces straight into the records at the open.
    int64_t idxPos = 0;
    size_t idxCount = 0;
    std::vector<VideoRecord> video;
    std::vector<AudioRecord> audio;
    char vtag[4] = {'0', '0', 'd', 'b'};
    char atag[4] = {'9', '9', 'w', 'b'};
    int64_t pos = 0;
    int64_t pendingJump = -1;
    bool wantDecodeOnly = false;
    bool beginsWithRef = false;
    bool timesSorted = false; // the time table never goes back: a seek may search it
    bool unfinished = false; // no index, and a header its writer never finished
    bool dropped = false; // writing: chunks accepted were left out at close
};

namespace {

template <typename T>
bool Append(std::vector<T>& v, const T& value)
{
    try {
        if (v.size() == v.capacity()) {
            v.reserve(v.capacity() + kGrowStep);
        }
        v.push_back(value);
        return true;
    } catch (const std::bad_alloc&) {
        AVI_errno = AVI_ERR_NO_MEM;
        return false;
    }
}

uint32_t MicrosPerFrame(double fps)
{
    if (fps < 0.001) {
        return 0;
    }
    return uint32_t(std::lround(1000000.0 / fps));
}

// The frame period written at close: the mean gap of the time table, so that a camera
// that announces one rate and sends another still plays at its own pace. Falls back to
// the announced rate with fewer than two frames or times that do not go forward.
uint32_t ClosingMicrosPerFrame(const avi_t* avi)
{
    if (avi->times.size() >= 2 && avi->times.back() > avi->times.front()) {
        const uint64_t span = avi->times.back() - avi->times.front();
        const uint64_t gaps = avi->times.size() - 1;
        const uint64_t period = (span + gaps / 2) / gaps;
        if (period > 0 && period <= 0xFFFFFFFFULL) {
            return uint32_t(period);
        }
    }
    return MicrosPerFrame(avi->fps);
}

bool HasAudioList(const avi_t* avi) { return avi->audioStarted || (avi->audioBytes > 0 && avi->aChannels > 0); }

void BuildHeader(const avi_t* avi, bool withAudio, uint32_t flags, uint32_t usPerFrame, int64_t fileLength,
                 uint8_t* h)
{
    std::memset(h, 0, AVI_HEADER_BYTES);
    const uint32_t frames = uint32_t(avi->videoFrames);
    std::memcpy(h, "RIFF", 4);
    PutU32(h + 4, uint32_t(fileLength - 8));
    std::memcpy(h + 8, "AVI ", 4);
    std::memcpy(h + 12, "LIST", 4);
    PutU32(h + 16, withAudio ? 300 : 192);
    std::memcpy(h + 20, "hdrl", 4);
    std::memcpy(h + 24, "avih", 4);
    PutU32(h + 28, 56);
    uint8_t* m = h + 32;
    PutU32(m + 0, usPerFrame);
    PutU32(m + 4, 10000000);
    PutU32(m + 8, 0);
    PutU32(m + 12, flags);
    PutU32(m + 16, frames);
    PutU32(m + 20, 0);
    PutU32(m + 24, withAudio ? 2 : 1);
    PutU32(m + 28, 0);
    PutU32(m + 32, uint32_t(avi->width));
    PutU32(m + 36, uint32_t(avi->height));

    std::memcpy(h + 88, "LIST", 4);
    PutU32(h + 92, 116);
    std::memcpy(h + 96, "strl", 4);
    std::memcpy(h + 100, "strh", 4);
    PutU32(h + 104, 56);
    uint8_t* s = h + 108;
    std::memcpy(s, "vids", 4);
    std::memcpy(s + 4, avi->fourcc, 4);
    PutU32(s + 8, 1);
    PutU32(s + 20, usPerFrame);
    PutU32(s + 24, 1000000);
    PutU32(s + 32, frames);
    PutU32(s + 44, 0xFFFFFFFFu);
    std::memcpy(h + 164, "strf", 4);
    PutU32(h + 168, 40);
    uint8_t* f = h + 172;
    PutU32(f, 40);
    PutU32(f + 4, uint32_t(avi->width));
    PutU32(f + 8, uint32_t(avi->height));
    PutU16(f + 12, 1);
    PutU16(f + 14, uint32_t(avi->bitCount));
    std::memcpy(f + 16, avi->fourcc, 4);
    PutU32(f + 20, uint32_t(uint64_t(avi->width) * uint64_t(avi->height) * 4));

    int junk = 212;
    if (withAudio) {
        std::memcpy(h + 212, "LIST", 4);
        PutU32(h + 216, 100);
        std::memcpy(h + 220, "strl", 4);
        std::memcpy(h + 224, "strh", 4);
        PutU32(h + 228, 64);
        uint8_t* a = h + 232;
        std::memcpy(a, "auds", 4);
        PutU32(a + 20, uint32_t(avi->aBlockAlign));
        PutU32(a + 24, uint32_t(avi->aBitRate / 8));
        PutU32(a + 32, avi->aBlockAlign > 0 ? uint32_t(avi->audioBytes / uint64_t(avi->aBlockAlign)) : 0);
        PutU32(a + 40, 0xFFFFFFFFu);
        PutU32(a + 44, uint32_t(avi->aBlockAlign));
        std::memcpy(h + 296, "strf", 4);
        PutU32(h + 300, 16);
        uint8_t* af = h + 304;
        PutU16(af, uint32_t(avi->aFormat));
        PutU16(af + 2, uint32_t(avi->aChannels));
        PutU32(af + 4, uint32_t(avi->aRate));
        PutU32(af + 8, uint32_t(avi->aBitRate / 8));
        PutU16(af + 12, uint32_t(avi->aBlockAlign));
        PutU16(af + 14, uint32_t(avi->aBits));
        junk = 320;
    }
    std::memcpy(h + junk, "JUNK", 4);
    PutU32(h + junk + 4, uint32_t(2028 - junk));
    PutU32(h + junk + 12, uint32_t(avi->anyChunk ? avi->lastSec - avi->firstSec : 0));

    std::memcpy(h + 2036, "LIST", 4);
    const int64_t moviEnd = avi->length > AVI_HEADER_BYTES ? avi->length : AVI_HEADER_BYTES;
    PutU32(h + 2040, uint32_t(moviEnd - 2044));
    std::memcpy(h + 2044, "movi", 4);
}

// Writes the header at offset 0, cuts whatever lies behind the data (a reused path keeps
// no stale tail) and goes on at the end of the data.
bool WriteProvisionalHeader(avi_t* avi, bool withAudio)
{
    uint8_t h[AVI_HEADER_BYTES];
    const int64_t end = avi->length > AVI_HEADER_BYTES ? avi->length : AVI_HEADER_BYTES;
    BuildHeader(avi, withAudio, kFlagsRecording, MicrosPerFrame(avi->fps), end, h);
    if (!WriteAt(avi->fd, h, sizeof h, 0)) {
        AVI_errno = AVI_ERR_WRITE;
        return false;
    }
    struct stat st;
    if (fstat(avi->fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > end) {
        if (ftruncate(avi->fd, off_t(end)) != 0) {
            AVI_errno = AVI_ERR_WRITE;
            return false;
        }
    }
    avi->length = end;
    if (avi->wfill == 0) {
        avi->wpos = end;
    }
    return true;
}

// Writes the buffered bytes: all of them, or (to keep later writes page-aligned) those up
// to the last page boundary, the rest staying at the front of the buffer.
bool FlushBuffer(avi_t* avi, bool all)
{
    if (avi->wfill == 0) {
        return true;
    }
    size_t n = avi->wfill;
    if (!all) {
        const int64_t alignedEnd = (avi->wpos + int64_t(avi->wfill)) / kPage * kPage;
        if (alignedEnd > avi->wpos) {
            n = size_t(alignedEnd - avi->wpos);
        }
    }
    if (!WriteAt(avi->fd, avi->wbuf.data(), n, avi->wpos)) {
        return false;
    }
    std::memmove(avi->wbuf.data(), avi->wbuf.data() + n, avi->wfill - n);
    avi->wfill -= n;
    avi->wpos += int64_t(n);
    return true;
}

int64_t ChunkEnd(const IndexEntry& e)
{
    const int64_t body = int64_t(e.length) + (e.tag[2] == 'd' ? AVI_VIDEO_TRAILER : AVI_AUDIO_TRAILER);
    return int64_t(e.offset) + 8 + body + (body & 1);
}

// When the last buffered bytes cannot be written at close, only the bytes before the
// buffer's start are known to be in the file: the chunks that do not lie wholly before it
// leave the index, the time table and the counts, and the index goes where the last whole
// chunk ends.
void DropUnwritten(avi_t* avi)
{
    while (!avi->index.empty() && ChunkEnd(avi->index.back()) > avi->wpos) {
        const IndexEntry& e = avi->index.back();
        if (e.tag[2] == 'd') {
            if (!avi->times.empty()) {
                avi->times.pop_back();
            }
            if (avi->videoFrames > 0) {
                --avi->videoFrames;
            }
        } else if (avi->audioBytes >= e.length) {
            avi->audioBytes -= e.length;
        }
        avi->index.pop_back();
    }
    avi->wpos = avi->index.empty() ? int64_t(AVI_HEADER_BYTES) : ChunkEnd(avi->index.back());
    avi->wfill = 0;
    avi->length = avi->wpos;
}

// Puts one chunk (head, data, trailer, pad) behind the data through the buffer, which goes
// out whenever it is full. When a write is refused, the chunk leaves the buffer again and
// everything before it stays (in the file or in the buffer).
bool AppendChunkBytes(avi_t* avi, const struct iovec* pieces, int count)
{
    if (avi->wbuf.empty()) {
        try {
            avi->wbuf.resize(kWriteBufferBytes);
        } catch (const std::bad_alloc&) {
            AVI_errno = AVI_ERR_NO_MEM;
            return false;
        }
    }
    const int64_t chunkPos = avi->wpos + int64_t(avi->wfill);
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = static_cast<const uint8_t*>(pieces[i].iov_base);
        size_t n = pieces[i].iov_len;
        while (n > 0) {
            const size_t k = std::min(n, avi->wbuf.size() - avi->wfill);
            std::memcpy(avi->wbuf.data() + avi->wfill, p, k);
            avi->wfill += k;
            p += k;
            n -= k;
            if (avi->wfill == avi->wbuf.size() && !FlushBuffer(avi, false)) {
                if (avi->wpos <= chunkPos) {
                    avi->wfill = size_t(chunkPos - avi->wpos);
                } else {
                    avi->wpos = chunkPos;
                    avi->wfill = 0;
                }
                return false;
            }
        }
    }
    return true;
}

int WriteChunk(avi_t* avi, const char* tag, uint32_t flags, const void* data, long length, const void* trailer,
               int trailerLength, bool video)
{
    if (avi == nullptr) {
        AVI_errno = AVI_ERR_NOT_PERM;
        return -1;
    }
    if (avi->mode != kModeWrite) {
        AVI_errno = AVI_ERR_NOT_PERM;
        return -1;
    }
    if (length < 0 || length > 0x7FFFFFFF || (length > 0 && data == nullptr) || trailerLength < 0
        || (trailerLength > 0 && trailer == nullptr)) {
        AVI_errno = AVI_ERR_WRITE;
        return -1;
    }
    if (video && avi->videoFrames < 2) {
        if (!WriteProvisionalHeader(avi, HasAudioList(avi))) {
            return -1;
        }
    } else if (!video && !avi->audioStarted) {
        avi->audioStarted = true;
        if (!WriteProvisionalHeader(avi, true)) {
            avi->audioStarted = false;
            return -1;
        }
    }
    if (avi->length + int64_t(length) + trailerLength + 16 * int64_t(avi->index.size() + 1) + 32
        >= AVI_MAX_FILE_BYTES) {
        AVI_errno = AVI_ERR_SIZELIMIT;
        return -1;
    }
    const int64_t chunkPos = avi->length;
    const int pad = ((length + trailerLength) & 1) ? 1 : 0;
    uint8_t head[8];
    std::memcpy(head, tag, 4);
    PutU32(head + 4, uint32_t(length));
    static uint8_t zero = 0;
    struct iovec iov[4];
    int count = 0;
    iov[count++] = {head, 8};
    if (length > 0) {
        iov[count++] = {const_cast<void*>(data), size_t(length)};
    }
    if (trailerLength > 0) {
        iov[count++] = {const_cast<void*>(trailer), size_t(trailerLength)};
    }
    if (pad != 0) {
        iov[count++] = {&zero, 1};
    }
    // A refused write keeps the buffered chunks: they go out with a later write once the
    // disk has room again; only this chunk is lost.
    if (!AppendChunkBytes(avi, iov, count)) {
        AVI_errno = AVI_ERR_WRITE;
        return -1;
    }
    IndexEntry entry;
    std::memcpy(entry.tag, tag, 4);
    entry.flags = flags;
    entry.offset = uint32_t(chunkPos);
    entry.length = uint32_t(length);
    if (!Append(avi->index, entry)) {
        return -1;
    }
    avi->length = chunkPos + 8 + length + trailerLength + pad;
    uint64_t time = 0;
    if (trailerLength >= VN_FRAME_HEAD_SIZE) {
        std::memcpy(&time, static_cast<const uint8_t*>(trailer) + 16, 8);
    }
    const int64_t sec = int64_t(time / 1000000);
    if (!avi->anyChunk) {
        avi->firstSec = sec;
        avi->anyChunk = true;
    }
    avi->lastSec = sec;
    if (video) {
        if (!Append(avi->times, time)) {
            return -1;
        }
        ++avi->videoFrames;
    } else {
        avi->audioBytes += uint64_t(length);
    }
    return 0;
}

// Finishes the file: index, time table, final header. The header is rewritten even when
// the index could not be, so that the counts stay right.
int FinishFile(avi_t* avi)
{
    int result = 0;
    if (!FlushBuffer(avi, true)) {
        DropUnwritten(avi);
        avi->dropped = true;
        AVI_errno = AVI_ERR_WRITE;
        result = -1;
    }
    const uint64_t idxBytes = uint64_t(avi->index.size()) * 16;
    const uint64_t tableBytes = uint64_t(avi->times.size()) * 8;
    bool indexed = true;
    {
        std::vector<uint8_t> buf;
        try {
            buf.resize(size_t(8 + idxBytes + 8 + tableBytes));
        } catch (const std::bad_alloc&) {
            AVI_errno = AVI_ERR_NO_MEM;
            return -1;
        }
        std::memcpy(buf.data(), "idx1", 4);
        PutU32(buf.data() + 4, uint32_t(idxBytes));
        uint8_t* p = buf.data() + 8;
        for (const IndexEntry& e : avi->index) {
            std::memcpy(p, e.tag, 4);
            PutU32(p + 4, e.flags);
            PutU32(p + 8, e.offset);
            PutU32(p + 12, e.length);
            p += 16;
        }
        std::memcpy(p, "JUNK", 4);
        PutU32(p + 4, uint32_t(tableBytes));
        p += 8;
        for (uint64_t t : avi->times) {
            std::memcpy(p, &t, 8);
            p += 8;
        }
        if (!WriteAt(avi->fd, buf.data(), size_t(8 + idxBytes), avi->length)) {
            AVI_errno = AVI_ERR_WRITE_INDEX;
            indexed = false;
            result = -1;
        } else if (!WriteAt(avi->fd, buf.data() + 8 + idxBytes, size_t(8 + tableBytes),
                            avi->length + int64_t(8 + idxBytes))) {
            AVI_errno = AVI_ERR_WRITE_INDEX;
            result = -1;
        }
    }
    const int64_t total = avi->length + (indexed ? int64_t(8 + idxBytes + 8 + tableBytes) : 0);
    uint8_t h[AVI_HEADER_BYTES];
    BuildHeader(avi, avi->audioBytes > 0 && avi->aChannels > 0, indexed ? kFlagsIndexed : kFlagsRecording,
                ClosingMicrosPerFrame(avi), total, h);
    bool ok = WriteAt(avi->fd, h, sizeof h, 0);
    struct stat st;
    if (ok && fstat(avi->fd, &st) == 0 && S_ISREG(st.st_mode)) {
        ok = ftruncate(avi->fd, off_t(total)) == 0;
    }
    if (!ok) {
        AVI_errno = AVI_ERR_CLOSE;
        result = -1;
    }
    return result;
}

// ---- reading ----

bool IsVideoTag(const char* t)
{
    return (t[2] == 'd' || t[2] == 'D') && (t[3] == 'b' || t[3] == 'c' || t[3] == 'B' || t[3] == 'C');
}

bool IsAudioTag(const char* t) { return (t[2] == 'w' || t[2] == 'W') && (t[3] == 'b' || t[3] == 'B'); }

// Chunk tags are four printable characters; anything else is not a chunk head (media
// bytes met after a stale list length, or damage), and walking on through it by its
// "length" would take a step of a few bytes at a time through the whole file.
bool IsChunkTag(const uint8_t* t)
{
    for (int i = 0; i < 4; ++i) {
        if (t[i] < 0x20 || t[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

bool ParseHdrl(avi_t* avi)
{
    const std::vector<uint8_t>& b = avi->hdrl;
    size_t p = 0;
    int stream = 0;
    bool haveVideo = false;
    bool haveVideoFormat = false;
    bool haveAudio = false;
    while (p + 8 <= b.size()) {
        const uint8_t* c = b.data() + p;
        const uint64_t len = GetU32(c + 4);
        if (std::memcmp(c, "LIST", 4) == 0 && p + 12 <= b.size() && std::memcmp(c + 8, "strl", 4) == 0) {
            const uint64_t end = std::min<uint64_t>(b.size(), uint64_t(p) + 8 + len);
            size_t q = p + 12;
            int kind = 0; // 1 video, 2 audio
            while (q + 8 <= end) {
                const uint8_t* s = b.data() + q;
                const uint64_t slen = GetU32(s + 4);
                if (q + 8 + slen > end) {
                    break;
                }
                const uint8_t* d = s + 8;
                if (std::memcmp(s, "strh", 4) == 0 && slen >= 36) {
                    if (std::memcmp(d, "vids", 4) == 0 && !haveVideo) {
                        kind = 1;
                        haveVideo = true;
                        std::memcpy(avi->fourcc, d + 4, 4);
                        const uint32_t scale = GetU32(d + 20);
                        const uint32_t rate = GetU32(d + 24);
                        avi->fps = scale != 0 ? double(rate) / double(scale) : 0;
                        avi->videoFrames = GetU32(d + 32);
                        avi->vtag[0] = char('0' + (stream / 10) % 10);
                        avi->vtag[1] = char('0' + stream % 10);
                    } else if (std::memcmp(d, "auds", 4) == 0 && !haveAudio) {
                        kind = 2;
                        haveAudio = true;
                        avi->atag[0] = char('0' + (stream / 10) % 10);
                        avi->atag[1] = char('0' + stream % 10);
                    } else {
                        kind = 0;
                    }
                } else if (std::memcmp(s, "strf", 4) == 0) {
                    if (kind == 1 && slen >= 12 && !haveVideoFormat) {
                        haveVideoFormat = true;
                        avi->width = int(GetU32(d + 4) & 0x7FFFFFFF);
                        avi->height = int(GetU32(d + 8) & 0x7FFFFFFF);
                    } else if (kind == 2 && slen >= 16) {
                        avi->aFormat = GetU16(d);
                        avi->aChannels = GetU16(d + 2);
                        avi->aRate = long(GetU32(d + 4));
                        avi->aBitRate = long(GetU32(d + 8)) * 8;
                        avi->aBlockAlign = GetU16(d + 12);
                        avi->aBits = GetU16(d + 14);
                    }
                    kind = 0;
                }
                q += size_t(8 + slen + (slen & 1));
            }
            ++stream;
        }
        const uint64_t next = uint64_t(p) + 8 + len + (len & 1);
        if (next > b.size()) {
            break;
        }
        p = size_t(next);
    }
    if (haveAudio && avi->aChannels == 0) {
        std::memcpy(avi->atag, "99wb", 4);
    }
    if (!haveAudio) {
        std::memcpy(avi->atag, "99wb", 4);
    }
    if (!haveVideo || !haveVideoFormat) {
        AVI_errno = AVI_ERR_NO_VIDS;
        return false;
    }
    return true;
}

struct FoundChunk {
    char tag[4];
    int64_t pos; // data position
    uint32_t len;
};

// Walks the movi data from its start to the end of the file, taking every complete chunk
// with its trailer. Stops at the index, at a chunk cut by the end of the file, or at bytes
// that are no chunk.
bool ScanChunks(avi_t* avi, std::vector<FoundChunk>& out)
{
    int64_t pos = avi->moviPos;
    uint8_t head[8];
    while (pos + 8 <= avi->fileSize) {
        if (!ReadAt(avi->file, pos, head, 8)) {
            break;
        }
        const char* tag = reinterpret_cast<const char*>(head);
        const int64_t len = GetU32(head + 4);
        if (std::memcmp(tag, "LIST", 4) == 0) {
            pos += 12;
            continue;
        }
        if (std::memcmp(tag, "idx1", 4) == 0) {
            break;
        }
        int trailer = -1;
        if (IsVideoTag(tag)) {
            trailer = AVI_VIDEO_TRAILER;
        } else if (IsAudioTag(tag)) {
            trailer = AVI_AUDIO_TRAILER;
        }
        if (trailer < 0) {
            if (std::memcmp(tag, "JUNK", 4) != 0) {
                break;
            }
            pos += 8 + len + (len & 1);
            continue;
        }
        const int64_t body = len + trailer;
        if (pos + 8 + body > avi->fileSize) {
            break; // cut by the end of the file
        }
        FoundChunk c;
        std::memcpy(c.tag, tag, 4);
        c.pos = pos + 8;
        c.len = uint32_t(len);
        if (!Append(out, c)) {
            return false;
        }
        pos += 8 + body + (body & 1);
    }
    return true;
}

bool ChunkHeadMatches(avi_t* avi, int64_t pos, const IndexEntry& e)
{
    uint8_t head[8];
    if (pos < 0 || pos + 8 > avi->fileSize || !ReadAt(avi->file, pos, head, 8)) {
        return false;
    }
    return std::memcmp(head, e.tag, 4) == 0 && GetU32(head + 4) == e.length;
}

// Adds one chunk of the index or the scan to the per-stream records; false when it points
// outside the file. `audioTotal` carries the audio bytes before the chunk.
bool AddRecord(avi_t* avi, const FoundChunk& c, uint64_t& audioTotal)
{
    if (std::memcmp(c.tag, avi->vtag, 3) == 0) {
        if (c.pos + int64_t(c.len) + AVI_VIDEO_TRAILER > avi->fileSize) {
            return false;
        }
        VideoRecord r;
        r.pos = c.pos;
        r.len = c.len;
        r.key = std::memcmp(c.tag, avi->vtag, 4) == 0;
        r.indexKey = r.key;
        return Append(avi->video, r);
    }
    if (std::memcmp(c.tag, avi->atag, 4) == 0) {
        if (c.pos + int64_t(c.len) + AVI_AUDIO_TRAILER > avi->fileSize) {
            return false;
        }
        AudioRecord r;
        r.pos = c.pos;
        r.len = c.len;
        r.before = audioTotal;
        audioTotal += c.len;
        return Append(avi->audio, r);
    }
    return true;
}

// Turns the scan into per-stream records; false when a chunk points outside the file.
bool BuildRecords(avi_t* avi, const std::vector<FoundChunk>& chunks)
{
    avi->video.clear();
    avi->audio.clear();
    uint64_t audioTotal = 0;
    for (const FoundChunk& c : chunks) {
        if (!AddRecord(avi, c, audioTotal)) {
            return false;
        }
    }
    return true;
}

IndexEntry ParseIndexEntry(const uint8_t* e)
{
    IndexEntry entry;
    std::memcpy(entry.tag, e, 4);
    entry.flags = GetU32(e + 4);
    entry.offset = GetU32(e + 8);
    entry.length = GetU32(e + 12);
    return entry;
}

// Entries of the index read per piece.
constexpr size_t kIndexPieceEntries = 4096;

// Calls `take` with each entry of the index, in order, reading it a piece at a time so that
// an hour's index is never held whole; `take` answers false to stop. -1 on a read error,
// 0 when `take` stopped, 1 at the end.
template <typename Take>
int ForEachIndexEntry(avi_t* avi, std::vector<uint8_t>& piece, Take take)
{
    for (size_t done = 0; done < avi->idxCount;) {
        const size_t n = std::min(kIndexPieceEntries, avi->idxCount - done);
        piece.resize(n * 16);
        if (!ReadAt(avi->file, avi->idxPos + int64_t(done) * 16, piece.data(), n * 16)) {
            return -1;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!take(ParseIndexEntry(piece.data() + 16 * i))) {
                return 0;
            }
        }
        done += n;
    }
    return 1;
}

// Turns the index into per-stream records. The offsets count from the file's start or from
// the "movi" fourcc, whichever the first video entry matches; false when neither does or an
// entry points outside the file (the chunks are then walked), -1 on a read error.
int RecordsFromIdx1(avi_t* avi)
{
    avi->video.clear();
    avi->audio.clear();
    std::vector<uint8_t> piece;
    IndexEntry first;
    bool found = false;
    const int searched = ForEachIndexEntry(avi, piece, [&](const IndexEntry& e) {
        if (std::memcmp(e.tag, avi->vtag, 3) != 0) {
            return true;
        }
        first = e;
        found = true;
        return false;
    });
    if (searched < 0) {
        return -1;
    }
    if (!found) {
        return 0;
    }
    int64_t base = 0;
    if (ChunkHeadMatches(avi, int64_t(first.offset), first)) {
        base = 0;
    } else if (ChunkHeadMatches(avi, int64_t(first.offset) + avi->moviPos - 4, first)) {
        base = avi->moviPos - 4;
    } else {
        return 0;
    }
    // Room for every entry at once: an hour holds some 90,000, and growing by steps copies
    // the list over and over. Reserved pages that audio entries leave unused are never touched.
    try {
        avi->video.reserve(avi->idxCount);
    } catch (const std::bad_alloc&) {
        AVI_errno = AVI_ERR_NO_MEM;
        return 0;
    }
    uint64_t audioTotal = 0;
    bool inside = true;
    const int built = ForEachIndexEntry(avi, piece, [&](const IndexEntry& e) {
        FoundChunk c;
        std::memcpy(c.tag, e.tag, 4);
        c.pos = int64_t(e.offset) + base + 8;
        c.len = e.length;
        inside = AddRecord(avi, c, audioTotal);
        return inside;
    });
    if (built < 0) {
        return -1;
    }
    return inside ? 1 : 0;
}

// The first video chunk is followed by a frame head that carries our magic and the chunk's
// length.
bool CarriesFrameHeads(avi_t* avi)
{
    const VideoRecord& r = avi->video.front();
    __VN_FRAME_S__ head;
    if (!ReadAt(avi->file, r.pos + r.len, &head, sizeof head)) {
        return false;
    }
    return std::memcmp(head.Magic, VN_FRAME_MAGIC, 4) == 0 && head.FrameSize == r.len;
}

void ResetReadState(avi_t* avi)
{
    avi->pos = avi->moviPos;
    avi->pendingJump = -1;
    avi->wantDecodeOnly = false;
    avi->beginsWithRef = false;
}

// Reads a video record's trailer (zeros where it cannot be read) and keeps its frame type;
// a V frame is a key frame as well.
__VN_FRAME_S__ ReadTrailer(avi_t* avi, VideoRecord& r)
{
    __VN_FRAME_S__ head;
    std::memset(&head, 0, sizeof head);
    ReadAt(avi->file, r.pos + r.len, &head, sizeof head);
    r.type = head.FrameType;
    r.headRead = true;
    if (r.type == VN_FRAME_V) {
        r.key = true;
    }
    return head;
}

// The frame type from a video record's trailer, read once; a trailer that cannot be read
// counts as no frame type at all.
uint8_t FrameTypeOf(avi_t* avi, size_t i)
{
    VideoRecord& r = avi->video[i];
    if (!r.headRead) {
        ReadTrailer(avi, r);
    }
    return r.type;
}

// The I frame record `i` depends on: the last record up to `i` whose trailer says I. Records
// whose trailers were not read yet are taken as I frames only where the index marks them
// key, so the walk back reads one trailer per key entry, not one per chunk.
long IFrameOf(avi_t* avi, size_t i)
{
    for (size_t j = i + 1; j-- > 0;) {
        const VideoRecord& r = avi->video[j];
        if ((r.headRead || r.indexKey) && FrameTypeOf(avi, j) == VN_FRAME_I) {
            return long(j);
        }
    }
    return -1;
}

// An indexed file with its time table: only the first two trailers are read at the open (a
// file may begin with a reference key frame); the others when a seek needs them.
void ReadOpeningHeads(avi_t* avi)
{
    avi->timesSorted = std::is_sorted(avi->times.begin(), avi->times.end());
    if (avi->video.size() < 2) {
        return;
    }
    __VN_FRAME_S__ heads[2];
    for (size_t i = 0; i < 2; ++i) {
        VideoRecord& r = avi->video[i];
        std::memset(&heads[i], 0, sizeof heads[i]);
        ReadAt(avi->file, r.pos + r.len, &heads[i], sizeof heads[i]);
        r.type = heads[i].FrameType;
        r.headRead = true;
        if (r.type == VN_FRAME_V) {
            r.key = true;
        }
    }
    const __VN_FRAME_S__& first = heads[0];
    const __VN_FRAME_S__& second = heads[1];
    if (first.FrameType == VN_FRAME_I && second.FrameType == VN_FRAME_V && second.FrameNo >= first.FrameNo
        && second.FrameNo - first.FrameNo >= 2) {
        avi->video[0].refOnly = true;
        avi->beginsWithRef = true;
    }
}

} // namespace

avi_t* AVI_open_output_file(const char* path)
{
    if (path == nullptr) {
        AVI_errno = AVI_ERR_OPEN;
        return nullptr;
    }
    avi_t* avi = new (std::nothrow) avi_t;
    if (avi == nullptr) {
        AVI_errno = AVI_ERR_NO_MEM;
        return nullptr;
    }
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        delete avi;
        AVI_errno = AVI_ERR_OPEN;
        return nullptr;
    }
    // Held while the recording runs: a repair never touches a file that is still written.
    ::flock(fd, LOCK_EX | LOCK_NB);
    avi->fd = fd;
    avi->mode = kModeWrite;
    return avi;
}

void AVI_set_video(avi_t* avi, int width, int height, const char* fourcc, int bitCount, double fps)
{
    if (avi == nullptr || avi->mode != kModeWrite) {
        return;
    }
    avi->width = width;
    avi->height = height;
    if (fourcc != nullptr) {
        std::memcpy(avi->fourcc, fourcc, 4);
    }
    avi->bitCount = bitCount;
    avi->fps = fps;
}

void AVI_set_audio(avi_t* avi, int channels, long rate, int bits, int blockAlign, long bitRate, int format)
{
    if (avi == nullptr || avi->mode != kModeWrite) {
        return;
    }
    avi->aChannels = channels;
    avi->aRate = rate;
    avi->aBits = bits;
    avi->aBlockAlign = blockAlign;
    avi->aBitRate = bitRate;
    avi->aFormat = format;
}

int AVI_write_frame(avi_t* avi, const void* data, long length, int key, const void* trailer, int trailerLength)
{
    return WriteChunk(avi, key ? "00db" : "00dc", key ? kIndexKeyFlag : 0, data, length, trailer, trailerLength,
                      true);
}

int AVI_write_audio(avi_t* avi, const void* data, long length, const void* trailer, int trailerLength)
{
    return WriteChunk(avi, "01wb", 0, data, length, trailer, trailerLength, false);
}

int AVI_close(avi_t* avi) { return AVI_close_ex(avi, nullptr); }

int AVI_close_ex(avi_t* avi, uint64_t* keptUntil)
{
    if (avi == nullptr) {
        return -1;
    }
    int result = 0;
    if (avi->mode == kModeWrite && avi->fd >= 0 && avi->anyChunk) {
        result = FinishFile(avi);
    }
    if (keptUntil != nullptr) {
        *keptUntil = !avi->dropped ? UINT64_MAX : avi->times.empty() ? 0 : avi->times.back();
    }
    if (avi->fd >= 0 && ::close(avi->fd) != 0) {
        AVI_errno = AVI_ERR_CLOSE;
        result = -1;
    }
    if (avi->file != nullptr) {
        std::fclose(avi->file);
    }
    delete avi;
    return result;
}

avi_t* AVI_open_input_file(const char* path, int withIndex)
{
    if (path == nullptr) {
        AVI_errno = AVI_ERR_OPEN;
        return nullptr;
    }
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) {
        AVI_errno = AVI_ERR_OPEN;
        return nullptr;
    }
    return AVI_open_input_stream(f, withIndex);
}

avi_t* AVI_open_input_stream(FILE* file, int withIndex)
{
    if (file == nullptr) {
        AVI_errno = AVI_ERR_OPEN;
        return nullptr;
    }
    avi_t* avi = new (std::nothrow) avi_t;
    if (avi == nullptr) {
        std::fclose(file);
        AVI_errno = AVI_ERR_NO_MEM;
        return nullptr;
    }
    avi->file = file;
    avi->mode = kModeRead;
    auto fail = [avi](int code) -> avi_t* {
        std::printf("===brixo avi open refused: error %d, file size %lld\n", code, (long long)avi->fileSize);
        std::fclose(avi->file);
        delete avi;
        AVI_errno = code;
        return nullptr;
    };
    if (fseeko(file, 0, SEEK_END) != 0) {
        return fail(AVI_ERR_READ);
    }
    avi->fileSize = int64_t(ftello(file));
    uint8_t riff[12];
    if (avi->fileSize < 12 || !ReadAt(file, 0, riff, 12)) {
        return fail(AVI_ERR_READ);
    }
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "AVI ", 4) != 0) {
        return fail(AVI_ERR_NO_AVI);
    }
    bool haveHdrl = false;
    int64_t pos = 12;
    uint8_t head[12];
    try {
        while (pos + 8 <= avi->fileSize) {
            if (!ReadAt(file, pos, head, 8)) {
                break;
            }
            if (!IsChunkTag(head)) {
                break;
            }
            const int64_t len = GetU32(head + 4);
            const int64_t dataPos = pos + 8;
            if (std::memcmp(head, "LIST", 4) == 0 && len >= 4 && ReadAt(file, dataPos, head + 8, 4)) {
                if (std::memcmp(head + 8, "hdrl", 4) == 0 && !haveHdrl) {
                    const int64_t n = std::min<int64_t>(len - 4, avi->fileSize - dataPos - 4);
                    avi->hdrl.resize(size_t(std::max<int64_t>(n, 0)));
                    if (n > 0 && !ReadAt(file, dataPos + 4, avi->hdrl.data(), size_t(n))) {
                        return fail(AVI_ERR_READ);
                    }
                    haveHdrl = true;
                } else if (std::memcmp(head + 8, "movi", 4) == 0 && avi->moviPos == 0) {
                    avi->moviPos = dataPos + 4;
                }
            } else if (std::memcmp(head, "idx1", 4) == 0 && avi->idxCount == 0) {
                if (dataPos + len <= avi->fileSize) {
                    avi->idxPos = dataPos;
                    avi->idxCount = size_t(len / 16);
                    const int64_t next = dataPos + len + (len & 1);
                    uint8_t jh[8];
                    if (next + 8 <= avi->fileSize && ReadAt(file, next, jh, 8) && std::memcmp(jh, "JUNK", 4) == 0) {
                        const int64_t jlen = GetU32(jh + 4);
                        if (next + 8 + jlen <= avi->fileSize) {
                            avi->times.resize(size_t(jlen / 8));
                            if (!avi->times.empty()
                                && !ReadAt(file, next + 8, avi->times.data(), avi->times.size() * 8)) {
                                avi->times.clear();
                            }
                        }
                    }
                }
            }
            pos = dataPos + len + (len & 1);
        }
    } catch (const std::bad_alloc&) {
        return fail(AVI_ERR_NO_MEM);
    }
    if (!haveHdrl) {
        return fail(AVI_ERR_NO_HDRL);
    }
    if (avi->moviPos == 0) {
        return fail(AVI_ERR_NO_MOVI);
    }
    if (!ParseHdrl(avi)) {
        return fail(AVI_ERR_NO_VIDS);
    }
    if (!withIndex) {
        ResetReadState(avi);
        return avi;
    }
    const int fromIndex = avi->idxCount > 0 ? RecordsFromIdx1(avi) : 0;
    if (fromIndex < 0) {
        return fail(AVI_ERR_READ);
    }
    const bool indexed = fromIndex > 0;
    if (!indexed) {
        // No index, or one that does not match the chunks: a file whose writer stopped
        // early. Index it by walking the chunks; the times come from their trailers.
        if (avi->idxCount > 0) {
            std::printf("===brixo avi index does not match the chunks: %zu entries, indexing by scan\n",
                        avi->idxCount);
        }
        std::vector<FoundChunk> chunks;
        avi->times.clear();
        if (!ScanChunks(avi, chunks) || !BuildRecords(avi, chunks)) {
            return fail(AVI_errno == AVI_ERR_NO_MEM ? AVI_ERR_NO_MEM : AVI_ERR_NO_IDX);
        }
        // A header that still says "recording" marks a file whose writer stopped before
        // finishing it; any other file that needs the walk is damaged, not cut.
        avi->unfinished = avi->hdrl.size() >= 24 && std::memcmp(avi->hdrl.data(), "avih", 4) == 0
                          && (GetU32(avi->hdrl.data() + 20) & kHeaderHasIndex) == 0;
    }
    if (avi->video.empty()) {
        return fail(AVI_ERR_NO_VIDS);
    }
    if (!CarriesFrameHeads(avi)) {
        // Another program's AVI: its chunks are not followed by our frame heads, so neither
        // times nor frames could be read from it.
        return fail(AVI_ERR_NO_AVI);
    }
    ResetReadState(avi);
    if (indexed && avi->times.size() == avi->video.size()) {
        ReadOpeningHeads(avi);
        avi->wantDecodeOnly = avi->beginsWithRef;
    } else if (AVI_read_ref_frame_info(avi) != 0) {
        return fail(AVI_errno);
    }
    return avi;
}

int AVI_read_ref_frame_info(avi_t* avi)
{
    if (avi == nullptr || avi->mode != kModeRead) {
        AVI_errno = AVI_ERR_NOT_PERM;
        return -1;
    }
    // A time table that does not match the chunks (missing, or cut) is rebuilt from the
    // frame heads behind the chunks.
    const bool rebuildTimes = avi->times.size() != avi->video.size();
    std::vector<uint64_t> times;
    try {
        if (rebuildTimes) {
            times.reserve(avi->video.size());
        }
    } catch (const std::bad_alloc&) {
        AVI_errno = AVI_ERR_NO_MEM;
        return -1;
    }
    const off_t saved = ftello(avi->file);
    long iIndex = -1;
    uint32_t iFrameNo = 0;
    for (size_t i = 0; i < avi->video.size(); ++i) {
        const __VN_FRAME_S__ head = ReadTrailer(avi, avi->video[i]);
        if (head.FrameType == VN_FRAME_I) {
            iIndex = long(i);
            iFrameNo = head.FrameNo;
        } else if (head.FrameType == VN_FRAME_V) {
            if (i == 1 && iIndex == 0 && head.FrameNo >= iFrameNo && head.FrameNo - iFrameNo >= 2) {
                avi->video[0].refOnly = true;
                avi->beginsWithRef = true;
            }
        }
        if (rebuildTimes) {
            times.push_back(head.TimeStamp);
        }
    }
    if (rebuildTimes) {
        avi->times.swap(times);
    }
    avi->timesSorted = std::is_sorted(avi->times.begin(), avi->times.end());
    if (saved >= 0) {
        fseeko(avi->file, saved, SEEK_SET);
    }
    avi->wantDecodeOnly = avi->beginsWithRef;
    return 0;
}

int AVI_read_data(avi_t* avi, void* buf, long size)
{
    if (avi == nullptr || avi->mode != kModeRead || buf == nullptr || size <= 0) {
        return 0;
    }
    uint8_t* out = static_cast<uint8_t*>(buf);
    uint8_t head[8];
    for (;;) {
        if (avi->pos + 8 > avi->fileSize || !ReadAt(avi->file, avi->pos, head, 8)) {
            return 0;
        }
        const char* tag = reinterpret_cast<const char*>(head);
        const int64_t len = GetU32(head + 4);
        const int64_t dataPos = avi->pos + 8;
        if (std::memcmp(tag, "LIST", 4) == 0) {
            avi->pos += 12;
            continue;
        }
        if (std::memcmp(tag, avi->vtag, 3) == 0) {
            const int64_t body = len + AVI_VIDEO_TRAILER;
            if (dataPos + body > avi->fileSize) {
                return 0; // cut by the end of the file
            }
            const int64_t next = dataPos + body + (body & 1);
            if (body > int64_t(size)) {
                avi->pos = next;
                return -1;
            }
            if ((len > 0 && std::fread(out + VN_FRAME_HEAD_SIZE, 1, size_t(len), avi->file) != size_t(len))
                || std::fread(out, 1, VN_FRAME_HEAD_SIZE, avi->file) != VN_FRAME_HEAD_SIZE) {
                return 0;
            }
            __VN_FRAME_S__* fh = reinterpret_cast<__VN_FRAME_S__*>(out);
            if (std::memcmp(fh->Magic, VN_FRAME_MAGIC, 4) != 0 || fh->FrameSize != uint32_t(len)) {
                return 0; // not one of our frames: the end of the usable data
            }
            if (avi->wantDecodeOnly) {
                fh->DecodeOnly = 1;
                avi->wantDecodeOnly = false;
            }
            if (avi->pendingJump >= 0) {
                avi->pos = avi->pendingJump;
                avi->pendingJump = -1;
            } else {
                avi->pos = next;
            }
            return 1;
        }
        if (std::memcmp(tag, avi->atag, 4) == 0) {
            const int64_t body = len + AVI_AUDIO_TRAILER;
            if (dataPos + body > avi->fileSize) {
                return 0;
            }
            const int64_t next = dataPos + body + (body & 1);
            if (body > int64_t(size)) {
                avi->pos = next;
                return -2;
            }
            uint8_t trailer[AVI_AUDIO_TRAILER];
            if ((len > 0 && std::fread(out + 44, 1, size_t(len), avi->file) != size_t(len))
                || std::fread(trailer, 1, sizeof trailer, avi->file) != sizeof trailer) {
                return 0;
            }
            if (std::memcmp(trailer, VN_FRAME_MAGIC, 4) != 0) {
                return 0;
            }
            std::memcpy(out, trailer, VN_FRAME_HEAD_SIZE);
            __VN_FRAME_S__* fh = reinterpret_cast<__VN_FRAME_S__*>(out);
            if (std::memcmp(trailer + 44, AVI_AUDIO_MARK_WHOLE, 4) == 0) {
                std::memmove(out + VN_FRAME_HEAD_SIZE, out + 44, size_t(len));
                fh->FrameSize = uint32_t(len);
            } else {
                std::memcpy(out + VN_FRAME_HEAD_SIZE, trailer + VN_FRAME_HEAD_SIZE, 4);
                fh->FrameSize = uint32_t(len + 4);
            }
            avi->pos = next;
            return 2;
        }
        const int64_t next = dataPos + len + (len & 1);
        if (next > avi->fileSize || !IsChunkTag(head)) {
            return 0;
        }
        avi->pos = next;
    }
}

int AVI_seek_by_time(avi_t* avi, uint64_t time)
{
    if (avi == nullptr || avi->mode != kModeRead || avi->times.size() != avi->video.size()
        || avi->video.empty()) {
        return -1;
    }
    avi->pendingJump = -1;
    // The last record stamped before the time; a table that goes back is walked whole.
    size_t last = avi->video.size() - 1;
    if (avi->timesSorted) {
        const auto at = std::lower_bound(avi->times.begin(), avi->times.end(), time);
        if (at == avi->times.begin()) {
            last = 0;
        } else {
            last = size_t(at - avi->times.begin()) - 1;
        }
    }
    const off_t saved = ftello(avi->file);
    for (size_t i = last; i >= 1; --i) {
        VideoRecord& r = avi->video[i];
        if (avi->times[i] >= time) {
            continue;
        }
        if (!r.indexKey) {
            FrameTypeOf(avi, i); // a 'V' frame is a key record too
        }
        if (r.key && !r.refOnly) {
            const long iIndex = IFrameOf(avi, i);
            if (iIndex == long(i) || iIndex < 0) {
                avi->pos = r.pos - 8;
                avi->wantDecodeOnly = false;
            } else {
                avi->pos = avi->video[size_t(iIndex)].pos - 8;
                avi->pendingJump = r.pos - 8;
                avi->wantDecodeOnly = true;
            }
            if (saved >= 0) {
                fseeko(avi->file, saved, SEEK_SET);
            }
            return 0;
        }
    }
    if (saved >= 0) {
        fseeko(avi->file, saved, SEEK_SET);
    }
    avi->pos = avi->video[0].pos - 8;
    avi->wantDecodeOnly = avi->beginsWithRef;
    return 0;
}

int AVI_get_time_range(avi_t* avi, uint64_t* start, uint64_t* end)
{
    if (avi == nullptr || start == nullptr || end == nullptr) {
        return -1;
    }
    *start = 0;
    *end = 0;
    if (avi->times.empty()) {
        return 0;
    }
    *end = avi->times.back();
    *start = (avi->beginsWithRef && avi->times.size() > 1) ? avi->times[1] : avi->times[0];
    return 0;
}

long AVI_video_frames(const avi_t* avi)
{
    if (avi == nullptr) {
        return 0;
    }
    return avi->mode == kModeRead ? long(avi->video.size()) : long(avi->videoFrames);
}

int AVI_video_width(const avi_t* avi) { return avi ? avi->width : 0; }
int AVI_video_height(const avi_t* avi) { return avi ? avi->height : 0; }
double AVI_frame_rate(const avi_t* avi) { return avi ? avi->fps : 0; }
const char* AVI_video_compressor(const avi_t* avi) { return avi ? avi->fourcc : ""; }
int AVI_audio_format(const avi_t* avi) { return avi ? avi->aFormat : 0; }
int AVI_audio_channels(const avi_t* avi) { return avi ? avi->aChannels : 0; }

bool AVI_is_unfinished(const avi_t* avi) { return avi != nullptr && avi->unfinished; }

int AVI_repair(const char* path)
{
    if (path == nullptr) {
        AVI_errno = AVI_ERR_OPEN;
        return -1;
    }
    // A writer still at work holds its file locked.
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        AVI_errno = AVI_ERR_OPEN;
        return -1;
    }
    avi_t* reader = AVI_open_input_file(path, 1);
    if (reader == nullptr) {
        ::close(fd);
        return -1;
    }
    // The header written back numbers the video stream 0, as our writer does: a file that
    // numbers it otherwise would not read after the repair.
    if (std::memcmp(reader->vtag, "00", 2) != 0) {
        AVI_close(reader);
        ::close(fd);
        AVI_errno = AVI_ERR_NO_VIDS;
        return -1;
    }
    // Rebuild everything from the chunks themselves, whatever index the file may carry.
    std::vector<FoundChunk> chunks;
    reader->times.clear();
    const bool scanned = ScanChunks(reader, chunks) && BuildRecords(reader, chunks);
    if (!scanned || reader->video.empty() || AVI_read_ref_frame_info(reader) != 0) {
        AVI_close(reader);
        ::close(fd);
        AVI_errno = AVI_ERR_NO_IDX;
        return -1;
    }
    avi_t* writer = new (std::nothrow) avi_t;
    if (writer == nullptr) {
        AVI_close(reader);
        ::close(fd);
        AVI_errno = AVI_ERR_NO_MEM;
        return -1;
    }
    writer->mode = kModeWrite;
    writer->width = reader->width;
    writer->height = reader->height;
    std::memcpy(writer->fourcc, reader->fourcc, 4);
    writer->fps = reader->fps;
    writer->aFormat = reader->aFormat;
    writer->aChannels = reader->aChannels;
    writer->aRate = reader->aRate;
    writer->aBits = reader->aBits;
    writer->aBlockAlign = reader->aBlockAlign;
    writer->aBitRate = reader->aBitRate;
    int64_t end = AVI_HEADER_BYTES;
    bool ok = true;
    for (const FoundChunk& c : chunks) {
        const bool isVideo = std::memcmp(c.tag, reader->vtag, 3) == 0;
        const bool isAudio = std::memcmp(c.tag, reader->atag, 4) == 0;
        const int trailerLen = isVideo ? AVI_VIDEO_TRAILER : AVI_AUDIO_TRAILER;
        uint8_t trailer[AVI_AUDIO_TRAILER] = {};
        if (!ReadAt(reader->file, c.pos + c.len, trailer, size_t(trailerLen))) {
            ok = false;
            break;
        }
        IndexEntry e;
        std::memcpy(e.tag, c.tag, 4);
        e.flags = std::memcmp(c.tag, reader->vtag, 4) == 0 ? kIndexKeyFlag : 0;
        e.offset = uint32_t(c.pos - 8);
        e.length = c.len;
        uint64_t time = 0;
        std::memcpy(&time, trailer + 16, 8);
        const int64_t sec = int64_t(time / 1000000);
        if (!writer->anyChunk) {
            writer->firstSec = sec;
            writer->anyChunk = true;
        }
        writer->lastSec = sec;
        if (!Append(writer->index, e)) {
            ok = false;
            break;
        }
        if (isVideo) {
            if (!Append(writer->times, time)) {
                ok = false;
                break;
            }
            ++writer->videoFrames;
        } else if (isAudio) {
            writer->audioBytes += c.len;
        }
        const int64_t body = int64_t(c.len) + trailerLen;
        end = c.pos + body + (body & 1);
    }
    AVI_close(reader);
    if (!ok) {
        delete writer;
        ::close(fd);
        AVI_errno = AVI_ERR_READ;
        return -1;
    }
    if (writer->audioBytes == 0) {
        writer->aChannels = 0;
    }
    writer->fd = fd;
    writer->length = end;
    writer->wpos = end;
    return AVI_close(writer);
}
