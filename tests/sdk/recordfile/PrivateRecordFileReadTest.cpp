// The private format's reader: frames back byte for byte, seeking with the reference key
// frame marked DecodeOnly, files that were never closed (or whose close was cut short),
// a bare frame stream, and files whose head or index lie.

#include <functional>

#include "CBaseRecordFile.h"
#include "CVNPrivateRecordFile.h"
#include "PrivateTestSupport.h"
#include "TestMedia.h"

namespace {

using namespace vn::rftest;

// Frame times run in microseconds and move on by 40 ms, so a time in these tests can be read as a
// number of steps after kT0.
constexpr uint64_t kT0 = 1700000000000000ULL;
constexpr uint64_t kStep = 40000;

// Hands the frames to the writer one at a time and then closes the file, which is what writes the
// index and the "Full" mark that Unclose later takes away. An ASSERT that fails here leaves only
// this helper, not the test that called it.
void WriteFile(const std::string& path, const std::vector<Bytes>& frames, bool close = true)
{
    CVNPrivateRecordFile writer;
    ASSERT_EQ(writer.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    for (const Bytes& frame : frames) {
        // The frames are needed again for comparison after reading, so the writer gets a copy. The
        // size has to be a variable too, because WriteFrame changes it to the stored length.
        Bytes copy = frame;
        int size = int(copy.size());
        ASSERT_EQ(writer.WriteFrame(copy.data(), size), 0);
    }
    ASSERT_EQ(writer.Close(), 0);
}

// Reads on from wherever the reader stands, so a test can seek first and then look at the next few
// frames. The end of the file and a read error both end the loop in the same way; callers must
// check the number of frames they get back.
std::vector<Bytes> ReadFrames(CBaseRecordFile& reader, std::size_t limit = 10000)
{
    std::vector<Bytes> frames;
    Bytes buffer(1 << 20);
    while (frames.size() < limit) {
        // On the way in this is the room in the buffer, on the way out the length of the frame. It
        // must be set anew each time round, or the next frame would be offered only as much room
        // as the last one took.
        int size = int(buffer.size());
        if (reader.ReadFrame(buffer.data(), size) != 0) {
            break;
        }
        frames.emplace_back(buffer.begin(), buffer.begin() + size);
    }
    return frames;
}

// I P P V P I P V P with the V frames referring back to the I frame of their group.
std::vector<Bytes> GroupedFrames()
{
    std::vector<Bytes> frames;
    uint32_t no = 1;
    uint64_t t = kT0;
    for (int group = 0; group < 2; ++group) {
        const uint32_t key = no;
        frames.push_back(MakeFrame('I', no++, t, 300));
        t += kStep;
        frames.push_back(MakeFrame('P', no++, t, 100));
        t += kStep;
        // The A frame has the V frame's number and time and is stored just before it. A seek to
        // that time must therefore choose the V frame and not simply the first frame with a
        // matching time.
        frames.push_back(MakeFrame('A', no, t, 320));
        frames.push_back(MakeFrame('V', no, t, 120, uint16_t(no - key)));
        ++no;
        t += kStep;
        frames.push_back(MakeFrame('P', no++, t, 100));
        t += kStep;
    }
    frames.push_back(MakeFrame('I', no++, t, 300));
    frames.push_back(MakeFrame('P', no++, t + kStep, 100));
    return frames;
}

// Cuts a closed file back to what a writer that never closed leaves on disk, or to what a
// close cut short after writing the index offset and times leaves.
void Unclose(const std::string& path, bool keepTimesAndIndex)
{
    Bytes file = ReadAll(path);
    // Must be read before the head is changed, since the same field is set to zero further down
    // and the file has to be cut at the old value.
    const uint64_t indexOffset = At<uint64_t>(file, 16);
    // With "Data" in place of "Full" the file counts as not closed, even where a whole index still
    // follows the frames.
    std::memcpy(file.data() + 12, "Data", 4);
    if (!keepTimesAndIndex) {
        // The index starts right after the last frame, so cutting here removes it and leaves every
        // frame whole. The index offset and both times then go back to zero, as in a head that was
        // never completed.
        file.resize(indexOffset);
        Put<uint64_t>(file, 16, 0);
        Put<uint64_t>(file, 40, 0);
        Put<uint64_t>(file, 48, 0);
    }
    WriteAll(path, file);
}

// The same expectations hold for all three files: variant 0 is closed, variant 1 has lost its
// index and times, and variant 2 has both but is still marked "Data". The reader must come to the
// same key frames and times whether or not it can use an index.
TEST(PrivateRecordReader, ReadsEveryFrameBackFromClosedAndUnclosedFiles)
{
    const std::vector<Bytes> frames = GroupedFrames();
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        TempFolder folder;
        const std::string path = folder.File("round.rf");
        WriteFile(path, frames);
        if (variant > 0) {
            Unclose(path, variant == 2);
        }
        CVNPrivateRecordFile reader;
        ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, true, nullptr), 0);
        EXPECT_EQ(reader.GetKeyFrameCount(), 5);
        unsigned long long start = 0;
        unsigned long long end = 0;
        EXPECT_EQ(reader.GetTimeRange(start, end), 0);
        EXPECT_EQ(start, kT0);
        // The range ends at the last key frame, 8 steps after kT0, and not at the P frame that
        // follows it at 9 steps.
        EXPECT_EQ(end, Head(frames[frames.size() - 2])->TimeStamp);
        const std::vector<Bytes> read = ReadFrames(reader);
        // An ASSERT, because the loop below indexes both lists by the same number.
        ASSERT_EQ(read.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // The writer stores frames filled up with zeros to a multiple of 8 and the reader
            // returns them that way, so the frame as it was made would be too short to match.
            EXPECT_EQ(read[i], Padded(frames[i])) << i;
        }
    }
}

TEST(PrivateRecordReader, RealStreamWithAudioReadsBackByteIdentical)
{
    using namespace vn::testmedia;
    StreamSpec spec;
    spec.frames = 30;
    spec.gop = 10;
    const std::vector<Frame> media = Interleave(VideoFrames(spec), AudioFrames(1200));
    TempFolder folder;
    const std::string path = folder.File("media.lf");
    std::vector<Bytes> frames;
    for (const Frame& f : media) {
        frames.push_back(f.bytes());
    }
    WriteFile(path, frames);
    CVNPrivateRecordFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, true, nullptr), 0);
    // 30 video frames in groups of 10 give three key frames. The audio frames mixed in between add
    // none.
    EXPECT_EQ(reader.GetKeyFrameCount(), 3);
    const std::vector<Bytes> read = ReadFrames(reader);
    ASSERT_EQ(read.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(read[i], Padded(frames[i])) << i;
    }
}

TEST(PrivateRecordReader, SeekOntoAVFrameDeliversItsKeyFrameDecodeOnlyThenTheVFrame)
{
    const std::vector<Bytes> frames = GroupedFrames();
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "scanned");
        TempFolder folder;
        const std::string path = folder.File("seek.rf");
        WriteFile(path, frames);
        if (!closed) {
            Unclose(path, false);
        }
        CVNPrivateRecordFile reader;
        ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, true, nullptr), 0);

        // Between the second group's V (frames[8]) and the next I (frames[10]).
        const uint64_t vTime = Head(frames[8])->TimeStamp;
        // Half a step past the V frame no frame has exactly this time, so the seek must fall back
        // to the last key frame at or before it.
        ASSERT_EQ(reader.SeekByTime(vTime + kStep / 2), 0);
        std::vector<Bytes> read = ReadFrames(reader, 3);
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(Head(read[0])->FrameType, 'I');
        EXPECT_EQ(Head(read[0])->FrameNo, Head(frames[5])->FrameNo);
        EXPECT_EQ(Head(read[0])->DecodeOnly, 1);
        EXPECT_EQ(read[1], Padded(frames[8])) << "the V frame, not marked";
        EXPECT_EQ(read[2], Padded(frames[9]));

        // Onto a key frame exactly, and before the first frame.
        ASSERT_EQ(reader.SeekByTime(Head(frames[10])->TimeStamp), 0);
        read = ReadFrames(reader, 1);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0], Padded(frames[10]));
        // A time before the first key frame is no error; reading starts from the first frame.
        ASSERT_EQ(reader.SeekByTime(0), 0);
        read = ReadFrames(reader, 1);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0], Padded(frames[0]));

        // Key frame indexes: the last one is not accepted.
        const int count = reader.GetKeyFrameCount();
        // With five key frames the valid indexes are 0 to 3, so 4 is refused although that key
        // frame exists and can be reached by time.
        EXPECT_EQ(reader.SeekByKeyFrameIndex(count - 1), -1);
        EXPECT_EQ(reader.SeekByKeyFrameIndex(-1), -1);
        ASSERT_EQ(reader.SeekByKeyFrameIndex(1), 0);
        read = ReadFrames(reader, 2);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(Head(read[0])->DecodeOnly, 1);
        EXPECT_EQ(read[1], Padded(frames[3]));
    }
}

TEST(PrivateRecordReader, FileBeginningWithAReferenceKeyFrameStartsAtItsVFrame)
{
    const std::vector<Bytes> frames = {
        MakeFrame('I', 1, kT0, 200), MakeFrame('V', 30, kT0 + 30 * kStep, 80, 29),
        MakeFrame('P', 31, kT0 + 31 * kStep, 80), MakeFrame('I', 32, kT0 + 32 * kStep, 200),
        MakeFrame('P', 33, kT0 + 33 * kStep, 80)};
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "scanned");
        TempFolder folder;
        const std::string path = folder.File("ref.rf");
        WriteFile(path, frames);
        if (!closed) {
            Unclose(path, false);
        }
        CVNPrivateRecordFile reader;
        ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, true, nullptr), 0);
        unsigned long long start = 0;
        unsigned long long end = 0;
        reader.GetTimeRange(start, end);
        EXPECT_EQ(start, kT0 + 30 * kStep);
        EXPECT_EQ(end, kT0 + 32 * kStep);
        const std::vector<Bytes> read = ReadFrames(reader);
        ASSERT_EQ(read.size(), frames.size());
        EXPECT_EQ(Head(read[0])->DecodeOnly, 1);
        // Starts at 1 because the first frame comes back with its DecodeOnly flag changed and so
        // no longer equals the frame that was written.
        for (std::size_t i = 1; i < read.size(); ++i) {
            EXPECT_EQ(read[i], Padded(frames[i])) << i;
        }
        // Seeking to the second I shows it; seeking back to the start decodes the reference
        // frame again without showing it.
        ASSERT_EQ(reader.SeekByTime(kT0 + 32 * kStep), 0);
        std::vector<Bytes> again = ReadFrames(reader, 1);
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0], Padded(frames[3]));
        ASSERT_EQ(reader.SeekByTime(0), 0);
        again = ReadFrames(reader, 2);
        ASSERT_EQ(again.size(), 2u);
        EXPECT_EQ(Head(again[0])->DecodeOnly, 1);
        EXPECT_EQ(again[1], Padded(frames[1]));
    }
}

// The last key frame cannot be reached by index, so with a single one no index is valid. Opening
// and reading from the start must still work.
TEST(PrivateRecordReader, OneKeyFrameIsEnoughToOpen)
{
    const std::vector<Bytes> frames = {MakeFrame('I', 1, kT0, 64), MakeFrame('P', 2, kT0 + kStep, 64)};
    for (bool closed : {true, false}) {
        TempFolder folder;
        const std::string path = folder.File("one.rf");
        WriteFile(path, frames);
        if (!closed) {
            Unclose(path, false);
        }
        CVNPrivateRecordFile reader;
        ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, true, nullptr), 0) << closed;
        EXPECT_EQ(reader.GetKeyFrameCount(), 1);
        EXPECT_EQ(ReadFrames(reader).size(), 2u);
    }
}

TEST(PrivateRecordReader, OpensABareFrameStream)
{
    const std::vector<Bytes> frames = GroupedFrames();
    TempFolder folder;
    const std::string path = folder.File("bare.dat");
    {
        // The base class writes the frames here. The inner block makes sure that this writer is
        // destroyed before the reader opens the file, as there is no call to Close.
        CBaseRecordFile writer;
        ASSERT_EQ(writer.Open(path.c_str(), false, nullptr, true, nullptr), 0);
        for (const Bytes& frame : frames) {
            Bytes copy = frame;
            int size = int(copy.size());
            ASSERT_EQ(writer.WriteFrame(copy.data(), size), 0);
        }
    }
    CVNPrivateRecordFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, true, nullptr), 0);
    // No index was written, so the five key frames have to be found from the frames themselves.
    EXPECT_EQ(reader.GetKeyFrameCount(), 5);
    const std::vector<Bytes> read = ReadFrames(reader);
    ASSERT_EQ(read.size(), frames.size());
    EXPECT_EQ(read.back(), Padded(frames.back()));
    ASSERT_EQ(reader.SeekByTime(Head(frames[3])->TimeStamp), 0);
    EXPECT_EQ(Head(ReadFrames(reader, 1).at(0))->DecodeOnly, 1);
}

// One way to damage a good closed file, with the answer Open must then give. The function may
// change the bytes and the length of the file; the index offset it receives is that of the
// undamaged file.
struct DamageCase {
    const char* name;
    std::function<void(Bytes&, uint64_t indexOffset)> damage;
    int result;
};

TEST(PrivateRecordReader, LyingHeadsAndIndexesAreRefused)
{
    const std::vector<Bytes> frames = GroupedFrames();
    // Within the index, i + 8 holds the length of an extra head, i + 10 the entry size and i + 12
    // the data length. Entries of a time and an offset begin at i + 16, so i + 24 is the first
    // offset and i + 24 + 4 * 16 the fifth and last. Values close to ~0ULL test for overflow:
    // ~0ULL - 8 plus a 16-byte head wraps round to 7, which a plain comparison with the file size
    // would accept.
    const DamageCase cases[] = {
        {"short head", [](Bytes& f, uint64_t) { f.resize(30); }, -1},
        {"unknown magic", [](Bytes& f, uint64_t) { f[0] = 'X'; }, -1},
        {"info length 15", [](Bytes& f, uint64_t) { Put<uint32_t>(f, 8, 15); }, -1},
        {"info length past the end", [](Bytes& f, uint64_t) { Put<uint32_t>(f, 8, 0xFFFFFFF0u); }, -1},
        {"full with index offset 0", [](Bytes& f, uint64_t) { Put<uint64_t>(f, 16, 0); }, -1},
        {"index offset past the end", [](Bytes& f, uint64_t) { Put<uint64_t>(f, 16, ~0ULL - 8); }, -1},
        {"index offset into the head", [](Bytes& f, uint64_t) { Put<uint64_t>(f, 16, 8); }, -1},
        {"entry size 8", [](Bytes& f, uint64_t i) { Put<uint16_t>(f, i + 10, 8); }, -1},
        {"data length past the end", [](Bytes& f, uint64_t i) { Put<uint32_t>(f, i + 12, 0xFFFFFFF0u); }, -1},
        {"extra head longer than data", [](Bytes& f, uint64_t i) { Put<uint16_t>(f, i + 8, 100); }, -1},
        {"no entries", [](Bytes& f, uint64_t i) { Put<uint32_t>(f, i + 12, 0); }, -1},
        {"entry before the first frame", [](Bytes& f, uint64_t i) { Put<uint64_t>(f, i + 24, 8); }, -1},
        {"entry past the index", [](Bytes& f, uint64_t i) { Put<uint64_t>(f, i + 24, i + 4); }, -1},
        {"entry offset wrapping round", [](Bytes& f, uint64_t i) { Put<uint64_t>(f, i + 24 + 4 * 16, ~0ULL - 20); }, -1},
        {"entries out of order", // the last entry points back at the first key frame
         [](Bytes& f, uint64_t i) { Put<uint64_t>(f, i + 24 + 4 * 16, At<uint64_t>(f, i + 24)); }, -1},
        {"entry on a P frame",
         [](Bytes& f, uint64_t i) { Put<uint64_t>(f, i + 24 + 16, At<uint64_t>(f, i + 24) + 344); }, -1},
        {"V frame whose key frame is elsewhere",
         [](Bytes& f, uint64_t i) {
             // The second entry leads to the first V frame. Adding 1 << 2 to the field at byte 38
             // leaves its two low bits alone and changes the reference, which then no longer fits
             // the key frame in front.
             const uint64_t v = At<uint64_t>(f, i + 24 + 16);
             Put<uint16_t>(f, v + 38, uint16_t(At<uint16_t>(f, v + 38) + (1 << 2)));
         },
         -1},
        {"backup block longer than 512",
         [](Bytes& f, uint64_t i) {
             // The end of the index: 16 bytes of head and five entries of 16 bytes. A backup block
             // would begin here.
             const std::size_t at = i + 16 + 80;
             // All 600 bytes are really there, so the file is not too short and only the limit of
             // 512 can be the ground for refusing it.
             f.resize(at + 600, 0);
             std::memcpy(f.data() + at, "BackInfo", 8);
             Put<uint32_t>(f, at + 8, 600);
         },
         -1},
        {"backup block cut short",
         [](Bytes& f, uint64_t i) {
             const std::size_t at = i + 16 + 80;
             f.resize(at + 100, 0);
             std::memcpy(f.data() + at, "BackInfo", 8);
             // The length itself is allowed, but just 100 of the 512 bytes are present.
             Put<uint32_t>(f, at + 8, 512);
         },
         -1},
        {"other block before the index is skipped",
         [](Bytes& f, uint64_t i) {
             Bytes block(16 + 24, 0);
             std::memcpy(block.data(), "Other\0\0\0", 8);
             // The length at byte 12 leaves out the 16 bytes of the block's own head, as in the
             // index, so the reader has to step 40 bytes to reach the next block.
             Put<uint32_t>(block, 12, 24);
             // The head still points to i, where the new block now stands, with the index 40 bytes
             // further on. The entries stay right because every frame lies before i.
             f.insert(f.begin() + long(i), block.begin(), block.end());
         },
         0},
        {"unknown tail after the entries", [](Bytes& f, uint64_t) { f.resize(f.size() + 40, 0x5A); }, 0},
    };
    TempFolder folder;
    const std::string path = folder.File("good.rf");
    WriteFile(path, frames);
    const Bytes good = ReadAll(path);
    const uint64_t indexOffset = At<uint64_t>(good, 16);
    for (const auto& c : cases) {
        // Each case starts from the good bytes again, so that one damage cannot hide or cause the
        // result of another.
        Bytes bad = good;
        c.damage(bad, indexOffset);
        const std::string badPath = folder.File("bad.rf");
        WriteAll(badPath, bad);
        CVNPrivateRecordFile reader;
        EXPECT_EQ(reader.Open(badPath.c_str(), true, nullptr, true, nullptr), c.result) << c.name;
        EXPECT_EQ(reader.IsOpen(), c.result == 0) << c.name;
        if (c.result == 0) {
            // Opening is not enough: reading must also stop after the 12 frames and not take the
            // added bytes for another one.
            EXPECT_EQ(ReadFrames(reader).size(), frames.size()) << c.name;
        }
    }
}

TEST(PrivateRecordReader, UnclosedFileWithoutKeyFrameOrWithACutFrameIsHandled)
{
    TempFolder folder;
    // Only P frames after the head: nothing to play.
    Bytes file(56, 0);
    std::memcpy(file.data(), "ALVNFile", 8);
    Put<uint32_t>(file, 8, 16);
    std::memcpy(file.data() + 12, "Data", 4);
    const Bytes p = MakeFrame('P', 1, kT0, 30);
    Bytes onlyP = file;
    onlyP.insert(onlyP.end(), p.begin(), p.end());
    // Padding the whole file is the same as padding the frame, because the head's 56 bytes are a
    // multiple of 8: 56 + 70 = 126 becomes 128, and the frame alone goes from 70 to 72.
    WriteAll(folder.File("p.rf"), Padded(onlyP));
    // The same reader is used for all three opens, so a failed Open must leave it fit for the next
    // one.
    CVNPrivateRecordFile reader;
    EXPECT_EQ(reader.Open(folder.File("p.rf").c_str(), true, nullptr, true, nullptr), -1);
    EXPECT_EQ(reader.Open(folder.File("missing.rf").c_str(), true, nullptr, true, nullptr), -1);

    // A key frame cut in its payload is not indexed; the complete one before it is played.
    const std::vector<Bytes> frames = GroupedFrames();
    WriteFile(folder.File("cut.rf"), frames);
    Unclose(folder.File("cut.rf"), false);
    Bytes cut = ReadAll(folder.File("cut.rf"));
    cut.resize(cut.size() - Padded(frames.back()).size() - 100); // into the last I frame
    WriteAll(folder.File("cut.rf"), cut);
    ASSERT_EQ(reader.Open(folder.File("cut.rf").c_str(), true, nullptr, true, nullptr), 0);
    EXPECT_EQ(reader.GetKeyFrameCount(), 4);
    // A time past the end goes to the last key frame that was indexed, which is now the second
    // group's V frame.
    EXPECT_EQ(reader.SeekByTime(~0ULL), 0);
    const std::vector<Bytes> read = ReadFrames(reader);
    // Only the first frame is checked; how many follow before the cut is left open.
    ASSERT_GE(read.size(), 1u);
    EXPECT_EQ(Head(read[0])->FrameType, 'I') << "the V frame's key frame";
}

} // namespace
