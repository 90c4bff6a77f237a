// The private format's writer: the file head and its empty form, padding, the index of key
// frames, the frames dropped before a key frame or after a broken reference, the password
// block, the backup block, the new-day result and a full disk.

#include <ctime>

#include "CVNPrivateRecordFile.h"
#include "PrivateTestSupport.h"

namespace {

using namespace vn::rftest;

// In microseconds, 80000 seconds into a UTC day. That is 6400 seconds before midnight, so the
// small steps used in these tests never reach a new day, where WriteFrame could answer 2 in place
// of 0.
constexpr uint64_t kStartUs = 1700000000000000ULL;
constexpr uint64_t kStep = 40000;

// Passes on the plain result of WriteFrame, so that 2 can be told from 0 and -1. The stored length
// is lost here; tests that need it call WriteFrame themselves.
int Write(CVNPrivateRecordFile& file, const Bytes& frame)
{
    Bytes copy = frame;
    int size = int(copy.size());
    return file.WriteFrame(copy.data(), size);
}

struct IndexEntry {
    uint64_t time;
    uint64_t offset;
};

// Finds the index through the offset in the file head and takes one entry for each 16 bytes of
// data, so a length of 48 gives three. Use it on a closed file only: with an offset of 0 it would
// read the file head as if it were an index.
std::vector<IndexEntry> IndexOf(const Bytes& file)
{
    std::vector<IndexEntry> entries;
    const uint64_t indexOffset = At<uint64_t>(file, 16);
    const uint32_t dataLength = At<uint32_t>(file, indexOffset + 12);
    for (uint64_t at = indexOffset + 16; at < indexOffset + 16 + dataLength; at += 16) {
        entries.push_back({At<uint64_t>(file, at), At<uint64_t>(file, at + 8)});
    }
    return entries;
}

TEST(PrivateRecordWriter, FileWithoutKeyFrameStays56BytesOfData)
{
    for (const char* password : {(const char*)nullptr, "secret"}) {
        TempFolder folder;
        const std::string path = folder.File("empty.rf");
        CVNPrivateRecordFile writer;
        ASSERT_EQ(writer.Open(path.c_str(), false, password, true, nullptr), 0);
        EXPECT_EQ(Write(writer, MakeFrame('P', 1, kStartUs, 100)), 0);
        EXPECT_EQ(Write(writer, MakeFrame('A', 1, kStartUs, 320)), 0);
        EXPECT_EQ(Write(writer, MakeFrame('V', 2, kStartUs, 100, 1)), 0);
        EXPECT_EQ(writer.Close(), 0);

        const Bytes file = ReadAll(path);
        ASSERT_EQ(file.size(), 56u);
        // The first 8 bytes tell whether the file is locked, and with a password they differ even
        // when no frame was stored.
        EXPECT_EQ(std::string(file.begin(), file.begin() + 8), password ? "KVORFile" : "ALVNFile");
        EXPECT_EQ(At<uint32_t>(file, 8), 16u);
        EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "Data");
        EXPECT_EQ(At<uint64_t>(file, 16), 0u);
        // The start and end times, 8 bytes each, which stay zero without a key frame.
        EXPECT_EQ(Bytes(file.begin() + 40, file.end()), Bytes(16, 0));
        // Compares two truths: the 16 bytes of the password block are all zero exactly when no
        // password was given.
        EXPECT_EQ(Bytes(file.begin() + 24, file.begin() + 40) == Bytes(16, 0), password == nullptr);
    }
}

// The expected file is built up beside the real one. Each frame has the length it should take on
// disk, with 0 for a frame that is to be dropped, and the padded bytes of the others are joined
// for comparison with everything between the head and the index.
TEST(PrivateRecordWriter, ClosedFileHoldsPaddedFramesOneEntryPerKeyFrameAndItsTimes)
{
    TempFolder folder;
    const std::string path = folder.File("layout.rf");
    // P, A and V before the first I are dropped; payloads 1, 8 and 9 take 48, 48, 56 bytes.
    const std::vector<std::pair<Bytes, int>> frames = {
        {MakeFrame('P', 1, kStartUs, 50), 0},
        {MakeFrame('A', 1, kStartUs, 320), 0},
        {MakeFrame('V', 2, kStartUs + kStep, 50, 1), 0},
        {MakeFrame('I', 10, kStartUs + 2 * kStep, 1), 48},
        {MakeFrame('P', 11, kStartUs + 3 * kStep, 8), 48},
        {MakeFrame('A', 5, kStartUs + 3 * kStep, 9), 56},
        {MakeFrame('V', 12, kStartUs + 4 * kStep, 9, 2), 56},
        {MakeFrame('I', 13, kStartUs + 5 * kStep, 100), 144},
        {MakeFrame('P', 14, kStartUs + 6 * kStep, 100), 144},
    };
    CVNPrivateRecordFile writer;
    ASSERT_EQ(writer.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    Bytes expectedFrames;
    for (const auto& [frame, stored] : frames) {
        Bytes copy = frame;
        int size = int(copy.size());
        ASSERT_EQ(writer.WriteFrame(copy.data(), size), 0);
        if (stored != 0) {
            // WriteFrame puts the stored length into size. A payload of 1 makes 40 + 1 = 41 bytes,
            // stored as 48.
            EXPECT_EQ(size, stored);
            const Bytes padded = Padded(frame);
            expectedFrames.insert(expectedFrames.end(), padded.begin(), padded.end());
        }
    }
    unsigned long long start = 0;
    unsigned long long end = 0;
    EXPECT_EQ(writer.GetTimeRange(start, end), 0);
    EXPECT_EQ(start, kStartUs + 2 * kStep);
    EXPECT_EQ(end, kStartUs + 5 * kStep);
    EXPECT_EQ(writer.SeekByTime(kStartUs), -1) << "a writer does not move";
    EXPECT_EQ(writer.SeekByKeyFrameIndex(0), -1);
    // One more frame after the refused seeks, to show that they did not disturb the place where
    // the writer goes on.
    Bytes last = MakeFrame('P', 15, kStartUs + 7 * kStep, 16);
    int lastSize = int(last.size());
    ASSERT_EQ(writer.WriteFrame(last.data(), lastSize), 0);
    const Bytes lastPadded = Padded(last);
    expectedFrames.insert(expectedFrames.end(), lastPadded.begin(), lastPadded.end());
    ASSERT_EQ(writer.Close(), 0);

    const Bytes file = ReadAll(path);
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "Full");
    const uint64_t indexOffset = At<uint64_t>(file, 16);
    // The stored frames take 48 + 48 + 56 + 56 + 144 + 144 + 56 = 552 bytes, so the index begins
    // at 608. This is an ASSERT because the next line uses the offset to cut a range out of the
    // file.
    ASSERT_EQ(indexOffset, 56 + expectedFrames.size());
    EXPECT_EQ(Bytes(file.begin() + 56, file.begin() + long(indexOffset)), expectedFrames);
    EXPECT_EQ(At<uint64_t>(file, 40), kStartUs + 2 * kStep);
    // The P frame at 7 steps, written after GetTimeRange was asked, has not moved the end.
    EXPECT_EQ(At<uint64_t>(file, 48), kStartUs + 5 * kStep);

    // The string is built up to the first zero byte, so it relies on the one after "ListIdx" that
    // the next line checks.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + indexOffset)), "ListIdx");
    EXPECT_EQ(file[indexOffset + 7], 0);
    EXPECT_EQ(At<uint16_t>(file, indexOffset + 8), 0u);
    EXPECT_EQ(At<uint16_t>(file, indexOffset + 10), 16u);
    // Three entries of 16 bytes, without the 16 bytes of the index's own head.
    EXPECT_EQ(At<uint32_t>(file, indexOffset + 12), 48u);
    const std::vector<IndexEntry> index = IndexOf(file);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].time, kStartUs + 2 * kStep);
    EXPECT_EQ(index[0].offset, 56u);
    EXPECT_EQ(index[1].time, kStartUs + 4 * kStep);
    // The V frame comes after the I, P and A frames, at 56 + 152 = 208. Offsets count from the
    // start of the file and not from the first frame.
    EXPECT_EQ(index[1].offset, 56u + 48 + 48 + 56);
    EXPECT_EQ(index[2].offset, 56u + 48 + 48 + 56 + 56);
    EXPECT_EQ(file.size(), indexOffset + 16 + 48) << "no backup block was given";
}

TEST(PrivateRecordWriter, BrokenReferenceDropsUpToTheNextKeyFrameAndKeepsTheFirstStart)
{
    TempFolder folder;
    const std::string path = folder.File("dropped.rf");
    CVNPrivateRecordFile writer;
    ASSERT_EQ(writer.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    EXPECT_EQ(Write(writer, MakeFrame('I', 1, kStartUs, 16)), 0);
    EXPECT_EQ(Write(writer, MakeFrame('P', 2, kStartUs + kStep, 16)), 0);
    EXPECT_EQ(Write(writer, MakeFrame('V', 3, kStartUs + 2 * kStep, 16, 1)), 0) << "refers to frame 2: dropped";
    EXPECT_EQ(Write(writer, MakeFrame('P', 4, kStartUs + 3 * kStep, 16)), 0);
    EXPECT_EQ(Write(writer, MakeFrame('I', 5, kStartUs + 4 * kStep, 16)), 0);
    EXPECT_EQ(Write(writer, MakeFrame('V', 6, kStartUs + 5 * kStep, 16, 1)), 0);
    ASSERT_EQ(writer.Close(), 0);

    const Bytes file = ReadAll(path);
    const uint64_t indexOffset = At<uint64_t>(file, 16);
    // Each frame is 40 + 16 = 56 bytes and needs no padding, so four of them end at 280.
    EXPECT_EQ(indexOffset, 56u + 4 * 56) << "I, P, I, V written";
    EXPECT_EQ(At<uint64_t>(file, 40), kStartUs) << "start stays at the first key frame";
    EXPECT_EQ(At<uint64_t>(file, 48), kStartUs + 5 * kStep);
    const std::vector<IndexEntry> index = IndexOf(file);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].offset, 56u);
    EXPECT_EQ(index[1].offset, 56u + 2 * 56);
    EXPECT_EQ(index[2].offset, 56u + 3 * 56);
}

// A frame with a payload of 20 is 60 bytes long, or 64 with its padding. One byte too few and
// anything above the padded length are refused. After each refusal the writer stays open and still
// takes a good frame.
TEST(PrivateRecordWriter, RefusesFramesWhoseLengthDisagreesWithTheirHead)
{
    TempFolder folder;
    const std::string path = folder.File("bad.rf");
    CVNPrivateRecordFile writer;
    ASSERT_EQ(writer.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    Bytes frame = MakeFrame('I', 1, kStartUs, 20);
    int size = int(frame.size()) - 1; // shorter than its FrameSize
    EXPECT_EQ(writer.WriteFrame(frame.data(), size), -1);
    frame.resize(frame.size() + 16, 0);
    size = int(frame.size()); // longer than its padded length
    EXPECT_EQ(writer.WriteFrame(frame.data(), size), -1);
    // The length is right again for this one, so the changed first byte alone must be the reason
    // for refusing it.
    frame[0] = 'X';
    size = 60;
    EXPECT_EQ(writer.WriteFrame(frame.data(), size), -1);
    // Fewer bytes than the 40 of a frame head, so there is not even a whole head to look at.
    size = 10;
    EXPECT_EQ(writer.WriteFrame(frame.data(), size), -1);
    // A delivered (padded) frame is written as it is.
    frame = Padded(MakeFrame('I', 1, kStartUs, 20));
    size = int(frame.size());
    EXPECT_EQ(writer.WriteFrame(frame.data(), size), 0);
    EXPECT_EQ(size, 64);
    ASSERT_EQ(writer.Close(), 0);
    // The index begins right after one 64-byte frame, so none of the refused frames left bytes in
    // the file.
    EXPECT_EQ(At<uint64_t>(ReadAll(path), 16), 56u + 64);
}

TEST(PrivateRecordWriter, BackupBlockFollowsTheIndexWithTagChannelAndTimes)
{
    TempFolder folder;
    const std::string path = folder.File("backup.rf");
    backupspecialinfo_t info;
    // A fill that is not zero makes each byte the writer sets stand out from those it must hand
    // through unchanged.
    std::memset(&info, 0xA5, sizeof info); // tag and size are the writer's
    CVNPrivateRecordFile writer;
    ASSERT_EQ(writer.Open(path.c_str(), false, nullptr, true, &info), 0);
    EXPECT_EQ(Write(writer, MakeFrame('I', 1, kStartUs, 8, 0, 9)), 0);
    // The channel differs from that of the first key frame, so the check below can tell which of
    // the two the writer kept.
    EXPECT_EQ(Write(writer, MakeFrame('I', 2, kStartUs + kStep, 8, 0, 3)), 0);
    ASSERT_EQ(writer.Close(), 0);

    const Bytes file = ReadAll(path);
    // Past the 16-byte head of the index and its two entries, 32 bytes.
    const uint64_t block = At<uint64_t>(file, 16) + 16 + 32;
    ASSERT_EQ(file.size(), block + 512);
    EXPECT_EQ(std::string(file.begin() + long(block), file.begin() + long(block) + 8), "BackInfo");
    EXPECT_EQ(At<uint32_t>(file, block + 8), 512u);
    EXPECT_EQ(At<uint32_t>(file, block + 12), 9u) << "channel of the first key frame";
    EXPECT_EQ(At<uint64_t>(file, block + 112), kStartUs);
    EXPECT_EQ(At<uint64_t>(file, block + 120), kStartUs + kStep);
    // The caller's bytes survive between the fields that are filled in: 16 to 111, and then 128 to
    // the end of the 512.
    EXPECT_EQ(Bytes(file.begin() + long(block) + 16, file.begin() + long(block) + 112), Bytes(96, 0xA5));
    EXPECT_EQ(Bytes(file.begin() + long(block) + 128, file.end()), Bytes(384, 0xA5));
}

// Passing midnight is not reported at once. In this run the answer 2 comes on the tenth key frame,
// the fifth one after midnight, and the next key frame gives 0 again. A caller must not expect it
// on the very first frame of the day.
TEST(PrivateRecordWriter, AnswersTwoOnTheFirstEvaluatedKeyFrameOfANewUtcDay)
{
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 12;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 58;
    // timegm reads the fields as UTC, so the result does not depend on the time zone of the
    // machine that runs the test.
    const uint64_t before = uint64_t(timegm(&tm)) * 1000000ULL;
    const uint64_t after = before + 4000000ULL; // 00:00:02 the next day

    TempFolder folder;
    CVNPrivateRecordFile writer;
    ASSERT_EQ(writer.Open(folder.File("midnight.rf").c_str(), false, nullptr, true, nullptr), 0);
    std::vector<int> results;
    uint32_t no = 1;
    for (int i = 0; i < 5; ++i) {
        results.push_back(Write(writer, MakeFrame('I', no++, before, 8)));
        // These results are checked here and kept out of the list, which holds key frames only.
        EXPECT_EQ(Write(writer, MakeFrame('P', no++, before, 8)), 0);
    }
    for (int i = 0; i < 6; ++i) {
        results.push_back(Write(writer, MakeFrame(i % 2 ? 'V' : 'I', no, after, 8, 1)));
        ++no;
    }
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}));
}

// The password a file is written with, the one it is opened with, whether Open is asked to check
// it, and the answer expected from Open.
struct PasswordCase {
    const char* written;
    const char* given;
    bool check;
    int result;
};

TEST(PrivateRecordWriter, PasswordBlockOpensWithTheRightPasswordOnly)
{
    const char* longPassword = "0123456789abcdefXYZ!"; // 20 bytes, stored as its first 16
    // Only the first 16 bytes of a password count, so a longer one is matched by its own first 16
    // but not by 15 of them. A wrong, empty or absent password gives -4 when the check is on. With
    // the check off, a locked file opens without one, and a file that was never locked opens
    // whatever is given.
    const PasswordCase cases[] = {
        {"secret", "secret", true, 0},
        {"secret", "secreT", true, -4},
        {"secret", "secret2", true, -4},
        {"secret", nullptr, true, -4},
        {"secret", "", true, -4},
        {"secret", nullptr, false, 0},
        {longPassword, longPassword, true, 0},
        {longPassword, "0123456789abcdef", true, 0},
        {longPassword, "0123456789abcdeX", true, -4},
        {longPassword, "0123456789abcde", true, -4},
        {"0123456789abcdef", "0123456789abcdef", true, 0},
        {nullptr, "anything", true, 0},
        {"", nullptr, true, 0},
    };
    TempFolder folder;
    int n = 0;
    for (const auto& c : cases) {
        // A new file name for each case, so that no case can read what an earlier one wrote.
        const std::string path = folder.File("pw" + std::to_string(n++) + ".rf");
        {
            CVNPrivateRecordFile writer;
            ASSERT_EQ(writer.Open(path.c_str(), false, c.written, true, nullptr), 0);
            ASSERT_EQ(Write(writer, MakeFrame('I', 1, kStartUs, 8)), 0);
            ASSERT_EQ(writer.Close(), 0);
        }
        const Bytes file = ReadAll(path);
        // A null password and an empty one both mean an unlocked file.
        const bool locked = c.written != nullptr && c.written[0] != '\0';
        EXPECT_EQ(std::string(file.begin(), file.begin() + 8), locked ? "KVORFile" : "ALVNFile");
        if (locked) {
            // Never stored in the clear.
            const std::string block(file.begin() + 24, file.begin() + 40);
            // Looks for the first four characters only, so that a partial copy of the password
            // would be found as well.
            EXPECT_EQ(block.find(std::string(c.written).substr(0, 4)), std::string::npos);
        }
        CVNPrivateRecordFile reader;
        EXPECT_EQ(reader.Open(path.c_str(), true, c.given, c.check, nullptr), c.result)
            << (c.written ? c.written : "(none)") << " / " << (c.given ? c.given : "(null)");
        // After a refused password the reader must not count as open.
        EXPECT_EQ(reader.IsOpen(), c.result == 0);
    }
}

TEST(PrivateRecordWriter, FullDiskMakesWriteFrameAndCloseFail)
{
    TempFolder folder;
    const std::string path = folder.File("full.rf");
    // On Linux every write to /dev/full fails for lack of space. The writer reaches it through the
    // link as if it were a normal file.
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    CVNPrivateRecordFile writer;
    ASSERT_EQ(writer.Open(path.c_str(), false, nullptr, true, nullptr), 0) << "the head is still buffered";
    int failures = 0;
    int firstFailure = -1;
    for (uint32_t no = 1; no <= 64; ++no) {
        const int result = Write(writer, MakeFrame(no % 8 == 1 ? 'I' : 'P', no, kStartUs + no * kStep, 1000));
        if (result == -1) {
            ++failures;
            if (firstFailure < 0) {
                firstFailure = int(no);
            }
        }
    }
    EXPECT_GT(failures, 0);
    // Each frame takes 1040 bytes, so 16 of them are 16640. The loss may go unseen while the
    // stream still holds the data, but it must show by then.
    EXPECT_LE(firstFailure, 16) << "once the stream's buffer is written";
    // The caller must also hear of the loss at the end, even if it took no notice of the failed
    // writes.
    EXPECT_EQ(writer.Close(), -1);

    // Even the head alone, still buffered at close, is reported lost.
    CVNPrivateRecordFile empty;
    ASSERT_EQ(empty.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    // No frame was written, so the 56 bytes of the head first reach the disk in Close, and its
    // result is the only sign that they were lost.
    EXPECT_EQ(empty.Close(), -1);
}

} // namespace
