/*
 * Writes and reads a frame file laid out as a 40-byte head, an info block with the start and end
 * times, the frames, an index of key frames and an optional backup block. A writer appends frames
 * from offset 56 and gathers index entries in memory; Close writes the index and turns the state
 * from Data to Full. A reader's Open checks the head, then loads the index of a Full file or
 * rebuilds it by walking the frames. Seeking picks an index entry, and ReadFrame carries out the
 * jump from a reference key frame to its V frame.
 */
#include "CVNPrivateRecordFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <openssl/evp.h>

#include "FrameHeadRules.h"

namespace {

// Both magics are copied and compared as 8 bytes, without the terminating zero; which one the head
// carries tells whether a password was set.
constexpr char kMagicPlain[] = "ALVNFile";
constexpr char kMagicPassword[] = "KVORFile";
constexpr char kStateData[] = "Data";
constexpr char kStateFull[] = "Full";
constexpr char kIndexTag[8] = {'L', 'i', 's', 't', 'I', 'd', 'x', '\0'};
constexpr uint32_t kInfoLength = 16;
constexpr uint64_t kFirstFrameOffset = sizeof(VNPrivateFileHead) + kInfoLength; // 56
// An entry is two 64-bit values: the frame's time, then its file offset.
constexpr uint16_t kEntrySize = 16;
constexpr std::size_t kPasswordBytes = 16;

// Built into the library: the password block is AES-128-OFB of the password's first 16
// bytes under these.
constexpr char kPasswordKey[] = "A1C0EDDADB3BDD8143899634085097898314387D95DF5CFBAFDFA2BD2A70DD18";
constexpr char kPasswordIv[] = "5ECC7C229BF140D67643AFF8EA527607";

// OFB is its own inverse: the same call encrypts and decrypts one 16-byte block.
bool PasswordCipher(const uint8_t in[kPasswordBytes], uint8_t out[kPasswordBytes])
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr) {
        return false;
    }
    int len = 0;
    int tail = 0;
    // OFB is a stream mode, so 16 bytes in give 16 bytes out; any other total counts as failure.
    const bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_128_ofb(), nullptr,
                                       reinterpret_cast<const unsigned char*>(kPasswordKey),
                                       reinterpret_cast<const unsigned char*>(kPasswordIv)) == 1
        && EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
        && EVP_EncryptUpdate(ctx, out, &len, in, int(kPasswordBytes)) == 1
        && EVP_EncryptFinal_ex(ctx, out + len, &tail) == 1 && len + tail == int(kPasswordBytes);
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

// The stored block holds at most 16 bytes of the password, so a longer one is compared by
// its first 16 bytes: both it and its cut form open the file.
bool PasswordMatches(const uint8_t stored[kPasswordBytes], const char* password)
{
    uint8_t plain[kPasswordBytes] = {};
    if (!PasswordCipher(stored, plain)) {
        return false;
    }
    // A short password is zero-filled, so the first zero ends it. A stored abc has length 3 and
    // fails against abcd on length alone, before bytes are compared.
    std::size_t storedLen = 0;
    while (storedLen < kPasswordBytes && plain[storedLen] != 0) {
        ++storedLen;
    }
    const std::size_t givenLen = std::min(std::strlen(password), kPasswordBytes);
    return storedLen == givenLen && std::memcmp(plain, password, givenLen) == 0;
}

bool IsKeyType(uint8_t type) { return type == VN_FRAME_I || type == VN_FRAME_V; }

} // namespace

CVNPrivateRecordFile::CVNPrivateRecordFile() { Tidy(); }

// A writer destroyed while still open gets its index and Full state through this call.
CVNPrivateRecordFile::~CVNPrivateRecordFile() { Close(); }

// Resets what belongs to one file. The backup block and its flag are left as they stand, so a call
// after the base Open does not lose them.
void CVNPrivateRecordFile::Tidy()
{
    std::memset(&m_head, 0, sizeof m_head);
    m_index.clear();
    m_startTime = 0;
    m_endTime = 0;
    m_waitKeyFrame = true;
    m_framesWritten = 0;
    // -1 means unknown; the bounds checks clamp it to 0, so nothing fits inside such a file.
    m_fileSize = -1;
    m_writeOffset = kFirstFrameOffset;
    m_pendingJump = 0;
    m_lastKeyOffset = 0;
    m_lastKeyNo = 0;
    m_keySeen = false;
    // False is the special case here: the next frame read is then marked DecodeOnly.
    m_markNextFrame = true;
    // False means the file begins with a reference key frame, so its time range starts at the
    // second index entry.
    m_startFromSecond = true;
}

int CVNPrivateRecordFile::Open(const char* path, bool read, const char* password,
                               bool checkPassword, const backupspecialinfo_t* backup)
{
    if (m_file != nullptr) {
        Close();
    }
    Tidy();
    if (CBaseRecordFile::Open(path, read, password, checkPassword, backup) != 0) {
        return -1;
    }
    if (!read) {
        VNPrivateFileHead head;
        std::memset(&head, 0, sizeof head);
        std::memcpy(head.Magic, kMagicPlain, 8);
        head.InfoLength = kInfoLength;
        std::memcpy(head.State, kStateData, 4);
        if (password != nullptr && password[0] != '\0') {
            std::memcpy(head.Magic, kMagicPassword, 8);
            uint8_t plain[kPasswordBytes] = {};
            std::memcpy(plain, password, std::min(std::strlen(password), kPasswordBytes));
            if (!PasswordCipher(plain, head.Password)) {
                // m_writeOffset still stands at the first frame's place, so this Close adds no
                // index.
                Close();
                return -1;
            }
        }
        // The start and end times are 0 on disk until Close fills them in.
        const uint8_t info[kInfoLength] = {};
        if (Write(&head, sizeof head) != 0 || Write(info, sizeof info) != 0) {
            Close();
            return -1;
        }
        Tidy();
        return 0;
    }

    // The size is taken first because the checks on the info block, the index and the frames are
    // made against it.
    m_fileSize = FileSize();
    int result = ReadFileHeadInfo(password, checkPassword);
    if (result == 0) {
        result = ReadFileTailInfo();
    }
    if (result == 0 && Seek(long(sizeof m_head + m_head.InfoLength), SEEK_SET) == 0) {
        return 0;
    }
    if (result == 0) {
        result = -1;
    }

    // Not a record file of this format: a bare frame stream is read from offset 0.
    __VN_FRAME_S__ first;
    std::memset(&first, 0, sizeof first);
    if (Seek(0, SEEK_SET) == 0 && ReadExact(&first, sizeof first) == 0 && vn::HasFrameMagic(first)) {
        // Tidy sets the size back to -1, which would make the walk below find nothing, so it is
        // carried across.
        const int64_t size = m_fileSize;
        Tidy();
        m_fileSize = size;
        // GenerateTailInfo walks from the current position, hence the seek before it; the one
        // after it makes the first frame the next to be read.
        if (Seek(0, SEEK_SET) == 0 && GenerateTailInfo() == 0 && Seek(0, SEEK_SET) == 0) {
            return 0;
        }
    }
    std::printf("===brixo private record file refused: error %d, file size %lld\n", result, (long long)m_fileSize);
    Close();
    return result;
}

// Answers -1 for a head that is not of this format or does not fit the file, and -4 for a refused
// password. With checkPassword false a locked file opens without one. On success the position is
// at the first frame.
int CVNPrivateRecordFile::ReadFileHeadInfo(const char* password, bool checkPassword)
{
    if (ReadExact(&m_head, sizeof m_head) != 0) {
        return -1;
    }
    const bool plain = std::memcmp(m_head.Magic, kMagicPlain, 8) == 0;
    const bool locked = std::memcmp(m_head.Magic, kMagicPassword, 8) == 0;
    if (!plain && !locked) {
        return -1;
    }
    if (locked && checkPassword) {
        if (password == nullptr || password[0] == '\0' || !PasswordMatches(m_head.Password, password)) {
            return -4;
        }
    }
    // The sum is made in 64 bits so that a huge InfoLength cannot wrap past the check. An
    // InfoLength of 32 puts the first frame at 40 + 32 = 72.
    if (m_head.InfoLength < kInfoLength
        || uint64_t(sizeof m_head) + m_head.InfoLength > uint64_t(std::max<int64_t>(m_fileSize, 0))) {
        return -1;
    }
    uint64_t times[2] = {};
    if (ReadExact(times, sizeof times) != 0) {
        return -1;
    }
    m_startTime = times[0];
    m_endTime = times[1];
    // A longer info block is stepped over, never read into memory by its length.
    return Seek(long(sizeof m_head + m_head.InfoLength), SEEK_SET);
}

// The state decides how the index is obtained: Full means Close got to its last step, otherwise
// the frames are walked from where ReadFileHeadInfo left the position. A Full file with a bad
// index gives -1 rather than a walk.
int CVNPrivateRecordFile::ReadFileTailInfo()
{
    if (std::memcmp(m_head.State, kStateFull, 4) == 0) {
        // The second call reads the frame behind each entry, so it needs the index loaded by the
        // first.
        if (DirectlyReadTailInfo() != 0 || ReadRefFrameInfo() != 0) {
            return -1;
        }
        return 0;
    }
    return GenerateTailInfo();
}

// Loads the index written at close, checking each length and offset against the file before using
// it, and then the backup block if there is one. KeyFrameOffset is provisional until
// ReadRefFrameInfo has run.
int CVNPrivateRecordFile::DirectlyReadTailInfo()
{
    const uint64_t fileSize = uint64_t(std::max<int64_t>(m_fileSize, 0));
    const uint64_t firstFrame = uint64_t(sizeof m_head) + m_head.InfoLength;
    const uint64_t indexOffset = m_head.IndexOffset;
    if (indexOffset == 0 || indexOffset < firstFrame || indexOffset > fileSize
        || Seek(long(indexOffset), SEEK_SET) != 0) {
        return -1;
    }

    uint64_t pos = indexOffset;
    VNPrivateIndexHead block;
    for (;;) {
        // Each pass moves pos on by at least one block head, so the search ends at the index tag
        // or at the end of the file.
        if (pos + sizeof block > fileSize || ReadExact(&block, sizeof block) != 0) {
            return -1;
        }
        pos += sizeof block;
        // Keeps the subtraction that gives the entries' length from wrapping below zero.
        if (block.DataLength < block.ExtraLength) {
            return -1;
        }
        if (std::memcmp(block.Tag, kIndexTag, 8) == 0) {
            break;
        }
        // A block of another kind: skipped by its length.
        if (pos + block.DataLength > fileSize || Seek(long(pos + block.DataLength), SEEK_SET) != 0) {
            return -1;
        }
        pos += block.DataLength;
    }

    // DataLength includes ExtraLength. With DataLength 56, ExtraLength 8 and EntrySize 24, 48
    // bytes remain: two entries, each read as 16 bytes with 8 stepped over.
    const uint64_t remaining = uint64_t(block.DataLength) - block.ExtraLength;
    pos += block.ExtraLength;
    // The lower limit also rules out a division by zero below, and the upper one guarantees at
    // least one entry.
    if (block.EntrySize < kEntrySize || block.EntrySize > remaining || pos + remaining > fileSize
        || Seek(long(pos), SEEK_SET) != 0) {
        return -1;
    }
    const uint64_t count = remaining / block.EntrySize;
    m_index.clear();
    uint64_t previousOffset = 0;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t entry[2] = {};
        if (ReadExact(entry, sizeof entry) != 0) {
            return -1;
        }
        // Entries are written in file order, each on a whole frame head before the index.
        if (entry[1] < firstFrame || entry[1] <= previousOffset || entry[1] >= indexOffset
            || indexOffset - entry[1] < VN_FRAME_HEAD_SIZE) {
            return -1;
        }
        previousOffset = entry[1];
        VNFileFrameIndexItem item;
        item.Time = entry[0];
        item.FrameOffset = entry[1];
        item.KeyFrameOffset = entry[1];
        m_index.push_back(item);
        if (block.EntrySize > kEntrySize && Seek(long(block.EntrySize - kEntrySize), SEEK_CUR) != 0) {
            return -1;
        }
    }
    pos += count * block.EntrySize;
    if (m_index.empty()) {
        return -1;
    }
    // If either stored time is 0, both are taken from the first and last entries.
    if (m_startTime == 0 || m_endTime == 0) {
        m_startTime = m_index.front().Time;
        m_endTime = m_index.back().Time;
    }

    // The special-backup block after the entries is optional.
    std::memset(&m_backupInfo, 0, sizeof m_backupInfo);
    m_hasBackupInfo = false;
    if (pos + 16 > fileSize || Seek(long(pos), SEEK_SET) != 0 || ReadExact(&m_backupInfo, 16) != 0
        || std::memcmp(m_backupInfo.Tag, VN_BACKUP_INFO_TAG, 8) != 0) {
        std::memset(&m_backupInfo, 0, sizeof m_backupInfo);
        return 0;
    }
    // Size counts the whole block, including the 16 bytes already read. A shorter block leaves the
    // remaining fields zero; a block with the right tag but an impossible size fails the open,
    // unlike a missing one.
    const uint32_t blockSize = m_backupInfo.Size;
    if (blockSize < 16 || blockSize > sizeof m_backupInfo || pos + blockSize > fileSize
        || ReadExact(reinterpret_cast<uint8_t*>(&m_backupInfo) + 16, blockSize - 16) != 0) {
        std::memset(&m_backupInfo, 0, sizeof m_backupInfo);
        return -1;
    }
    m_hasBackupInfo = true;
    return 0;
}

int CVNPrivateRecordFile::ReadRefFrameInfo()
{
    __VN_FRAME_S__ head;
    for (auto& item : m_index) {
        if (Seek(long(item.FrameOffset), SEEK_SET) != 0 || ReadExact(&head, sizeof head) != 0
            || !vn::HasFrameMagic(head)) {
            return -1;
        }
        if (head.FrameType == VN_FRAME_I) {
            m_lastKeyOffset = item.FrameOffset;
            m_lastKeyNo = head.FrameNo;
            m_keySeen = true;
        } else if (head.FrameType == VN_FRAME_V) {
            if (!m_keySeen || vn::ReferencedKeyFrameNo(head) != m_lastKeyNo) {
                return -1;
            }
            item.KeyFrameOffset = m_lastKeyOffset;
        } else {
            return -1;
        }
    }

    // A file that begins with a reference key frame: its first frame is decoded, not shown,
    // and the file starts at the 'V' frame after it.
    const VNFileFrameIndexItem& first = m_index.front();
    // The loop left the last entry's head in the variable, so the first one is read again for its
    // FrameSize.
    if (Seek(long(first.FrameOffset), SEEK_SET) != 0 || ReadExact(&head, sizeof head) != 0) {
        return -1;
    }
    const uint64_t next = first.FrameOffset + PaddedFrameLength(head.FrameSize);
    // The limit is the index, not the file's end, so index bytes are not taken for a frame head.
    if (next + sizeof head <= m_head.IndexOffset && Seek(long(next), SEEK_SET) == 0
        && ReadExact(&head, sizeof head) == 0 && vn::HasFrameMagic(head) && head.FrameType == VN_FRAME_V) {
        m_startTime = head.TimeStamp;
        m_index.front().RefOnly = true;
        m_markNextFrame = false;
        m_startFromSecond = false;
    }
    return 0;
}

// Rebuilds the index by stepping from frame head to frame head, starting at the current position.
// Running into damage or the end stops the walk without an error; what was found so far is kept,
// and only an empty index gives -1.
int CVNPrivateRecordFile::GenerateTailInfo()
{
    const uint64_t fileSize = uint64_t(std::max<int64_t>(m_fileSize, 0));
    const long startPos = Tell();
    if (startPos < 0) {
        return -1;
    }
    uint64_t pos = uint64_t(startPos);
    int videoFrames = 0;
    m_index.clear();
    __VN_FRAME_S__ head;
    for (;;) {
        if (pos + sizeof head > fileSize || ReadExact(&head, sizeof head) != 0 || !vn::HasFrameMagic(head)) {
            break;
        }
        // A frame cut short (a writer that lost power) is not indexed, nor anything after it.
        const uint64_t frameEnd = pos + sizeof head + head.FrameSize;
        // The test leaves out the padding: a last frame that lacks just its pad bytes is still
        // indexed, and the walk stops after it.
        if (frameEnd > fileSize) {
            break;
        }
        const uint8_t type = head.FrameType;
        if (type == VN_FRAME_I) {
            m_lastKeyOffset = pos;
            m_lastKeyNo = head.FrameNo;
            m_keySeen = true;
        } else if (type == VN_FRAME_V && videoFrames == 1 && !m_index.empty()) {
            // The second video frame is a V, so the first is there for reference. Audio between
            // them does not matter, as videoFrames counts video types alone.
            m_index.front().RefOnly = true;
            m_markNextFrame = false;
            m_startFromSecond = false;
        }
        // A 'V' frame is a seek point only behind the key frame it refers to.
        if (type == VN_FRAME_I || (type == VN_FRAME_V && m_keySeen)) {
            VNFileFrameIndexItem item;
            item.Time = head.TimeStamp;
            item.FrameOffset = pos;
            item.KeyFrameOffset = m_lastKeyOffset;
            m_index.push_back(item);
        }
        if (vn::IsVideoFrameType(type)) {
            ++videoFrames;
        }
        const uint64_t next = pos + PaddedFrameLength(head.FrameSize);
        if (next > fileSize || Seek(long(next), SEEK_SET) != 0) {
            break;
        }
        pos = next;
    }

    // One key frame is enough to play. The times of an interrupted close are replaced by
    // those of the frames actually found.
    if (m_index.empty()) {
        return -1;
    }
    m_startTime = (!m_startFromSecond && m_index.size() > 1) ? m_index[1].Time : m_index.front().Time;
    m_endTime = m_index.back().Time;
    return 0;
}

// Finishes a written file: index offset and times into the front, entries and backup block behind
// the frames, the state last. Until that last write the file still says Data, so a reader walks
// the frames instead of using a half-written index.
int CVNPrivateRecordFile::WriteFileInfo()
{
    if (m_writeOffset == kFirstFrameOffset) {
        return 0; // no frame: the file stays a 56-byte "Data" file
    }
    const uint64_t indexOffset = m_writeOffset;
    const uint64_t times[2] = {m_startTime, m_endTime};
    // Offset 16 is the head's IndexOffset field; offset 40, used next, is the info block right
    // behind the head.
    if (Seek(16, SEEK_SET) != 0 || Write(&indexOffset, sizeof indexOffset) != 0) {
        return -1;
    }
    if (Seek(40, SEEK_SET) != 0 || Write(times, sizeof times) != 0) {
        return -1;
    }

    VNPrivateIndexHead block;
    std::memset(&block, 0, sizeof block);
    std::memcpy(block.Tag, kIndexTag, 8);
    block.ExtraLength = 0;
    block.EntrySize = kEntrySize;
    // Three entries give 48; the block head itself is not counted.
    block.DataLength = uint32_t(m_index.size() * kEntrySize);
    std::vector<uint64_t> entries;
    entries.reserve(m_index.size() * 2);
    for (const auto& item : m_index) {
        entries.push_back(item.Time);
        entries.push_back(item.FrameOffset);
    }
    if (Seek(long(indexOffset), SEEK_SET) != 0 || Write(&block, sizeof block) != 0
        || Write(entries.data(), int(entries.size() * sizeof(uint64_t))) != 0) {
        return -1;
    }
    if (m_hasBackupInfo) {
        m_backupInfo.StartTime = m_startTime;
        m_backupInfo.EndTime = m_endTime;
        if (Write(&m_backupInfo, sizeof m_backupInfo) != 0) {
            return -1;
        }
    }
    // "Full" goes out only after everything before it has reached the file.
    if (std::fflush(m_file) != 0) {
        return -1;
    }
    // The state lies at offset 12, where these four bytes replace Data.
    if (Seek(12, SEEK_SET) != 0 || Write(kStateFull, 4) != 0) {
        return -1;
    }
    return 0;
}

// The index goes out before the base Close because it needs the open file. The base Close runs
// even if that failed, and a failure of either gives -1.
int CVNPrivateRecordFile::Close()
{
    int result = 0;
    if (m_file != nullptr && !m_readMode) {
        result = WriteFileInfo();
    }
    if (CBaseRecordFile::Close() != 0) {
        result = -1;
    }
    return result;
}

int CVNPrivateRecordFile::WriteFrame(void* frame, int& size)
{
    if (m_file == nullptr || m_readMode || frame == nullptr || size < VN_FRAME_HEAD_SIZE) {
        return -1;
    }
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame, sizeof head);
    // The reader finds the next frame by FrameSize: a frame whose length disagrees with it
    // would make the rest of the file unreadable.
    const uint64_t exact = uint64_t(VN_FRAME_HEAD_SIZE) + head.FrameSize;
    if (!vn::HasFrameMagic(head) || uint64_t(size) < exact || uint64_t(size) > PaddedFrameLength(head.FrameSize)) {
        return -1;
    }

    const uint8_t type = head.FrameType;
    if (m_waitKeyFrame) {
        if (type != VN_FRAME_I) {
            return 0;
        }
        m_waitKeyFrame = false;
        // The file starts at its first key frame; a later wait (after a dropped 'V') does
        // not move the start over the frames already written.
        if (m_index.empty()) {
            m_startTime = head.TimeStamp;
            m_backupInfo.Channel = head.Channel;
        }
    }
    if (type == VN_FRAME_V && (!m_keySeen || vn::ReferencedKeyFrameNo(head) != m_lastKeyNo)) {
        m_waitKeyFrame = true;
        return 0;
    }

    // Padding the caller may have passed is left out; the base call gets the head and FrameSize
    // bytes.
    int written = int(exact);
    if (CBaseRecordFile::WriteFrame(frame, written) != 0) {
        // Put the position back on the frame boundary so a later frame is not misplaced,
        // and write nothing until a key frame: what follows depends on the lost frame.
        Seek(long(m_writeOffset), SEEK_SET);
        m_waitKeyFrame = true;
        return -1;
    }

    int result = 0;
    if (type == VN_FRAME_I) {
        m_lastKeyOffset = m_writeOffset;
        m_lastKeyNo = head.FrameNo;
        m_keySeen = true;
    }
    if (IsKeyType(type)) {
        m_endTime = head.TimeStamp;
        VNFileFrameIndexItem item;
        item.Time = head.TimeStamp;
        item.FrameOffset = m_writeOffset;
        item.KeyFrameOffset = m_lastKeyOffset;
        m_index.push_back(item);
        result = CrossDay(m_endTime) ? 2 : 0;
    }
    // Moved on after the entry took the old value as the frame's start, by the length the base
    // call left in written.
    m_writeOffset += uint64_t(written);
    ++m_framesWritten;
    size = written;
    return result;
}

// After a seek to a V frame, its key frame is delivered first, marked DecodeOnly, and the jump
// follows. With the key at 56 and the V at 9000, the first call returns the frame at 56 and the
// second the one at 9000.
int CVNPrivateRecordFile::ReadFrame(void* frame, int& size)
{
    if (m_file == nullptr || !m_readMode) {
        return -1;
    }
    int result = CBaseRecordFile::ReadFrame(frame, size);
    if (result == 0 && m_pendingJump != 0) {
        result = Seek(long(m_pendingJump), SEEK_SET);
        m_pendingJump = 0;
    }
    if (result == 0 && !m_markNextFrame) {
        static_cast<__VN_FRAME_S__*>(frame)->DecodeOnly = 1;
        m_markNextFrame = true;
    }
    return result;
}

// Finds the last entry not later than the time, or entry 0 if the time lies before them all. For
// times 10, 20, 30, a time of 25 or 20 gives 1, and 5 gives 0. The search needs the times in
// ascending order.
std::size_t CVNPrivateRecordFile::GetFrameIndex(uint64_t time) const
{
    const auto after = std::upper_bound(m_index.begin(), m_index.end(), time,
                                        [](uint64_t t, const VNFileFrameIndexItem& item) { return t < item.Time; });
    return after == m_index.begin() ? 0 : std::size_t(after - m_index.begin()) - 1;
}

int CVNPrivateRecordFile::SeekByTime(unsigned long long time)
{
    // A writer never moves: its next frame goes at the end.
    if (m_file == nullptr || !m_readMode || m_index.empty()) {
        return -1;
    }
    const VNFileFrameIndexItem& item = m_index[GetFrameIndex(time)];
    if (Seek(long(item.KeyFrameOffset), SEEK_SET) != 0) {
        return -1;
    }
    // The offsets differ for a V frame alone: reading starts at its key frame, and ReadFrame makes
    // the jump afterwards.
    if (item.FrameOffset != item.KeyFrameOffset) {
        m_pendingJump = item.FrameOffset;
        m_markNextFrame = false;
    } else {
        // A key frame is shown, unless it is the reference frame a file begins with.
        m_pendingJump = 0;
        m_markNextFrame = !item.RefOnly;
    }
    return 0;
}

int CVNPrivateRecordFile::GetTimeRange(unsigned long long& start, unsigned long long& end)
{
    start = m_startTime;
    end = m_endTime;
    return 0;
}

// V frames count too, as does a first key frame kept for reference.
int CVNPrivateRecordFile::GetKeyFrameCount() { return int(m_index.size()); }

int CVNPrivateRecordFile::SeekByKeyFrameIndex(int index)
{
    if (index < 0 || uint64_t(index) + 1 >= m_index.size()) {
        return -1;
    }
    return SeekByTime(m_index[std::size_t(index)].Time);
}
