// The bytes the AVI writer lays down: header, chunk tags and trailers, index, time table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include "AviTestSupport.h"
#include "CVNAVIRecordFile.h"
#include "VNAviFile.h"

using namespace avitest;

namespace {

// Writes small AVI files from made-up frames and checks the result byte by byte at fixed offsets.
// A file starts with a header area of 2048 bytes, followed by the media chunks, the "idx1" index
// and a JUNK chunk with one time stamp per video frame. MediaChunks walks the middle part and
// gives the tests the positions that the index must agree with. The last tests turn to reading
// back, reopening, repair and the error codes of the library calls underneath.
constexpr uint64_t kT0 = vn::testmedia::kDefaultFirstTimeUs;

// `pos` is the file offset of the tag, and `len` is the payload alone, without the 8 bytes of tag
// and length, the trailer or the pad byte.
struct Chunk {
    std::string tag;
    size_t pos;
    uint32_t len;
};

// Walks the media chunks from 2048 up to "idx1".
std::vector<Chunk> MediaChunks(const std::vector<uint8_t>& b, size_t* idxPos = nullptr)
{
    std::vector<Chunk> out;
    size_t pos = 2048;
    // A tag and its length take 8 bytes, so the walk ends when fewer are left. Without an index,
    // `idxPos` then receives the place where the walk gave up.
    while (pos + 8 <= b.size() && Tag(b, pos) != "idx1") {
        const std::string tag = Tag(b, pos);
        const uint32_t len = U32(b, pos + 4);
        // The trailer is not counted in the chunk's length field, so it must be added by hand: 48
        // bytes for audio, 40 for video.
        const size_t trailer = tag == "01wb" ? 48 : 40;
        out.push_back({tag, pos, len});
        // Payload and trailer are padded together to an even size. For 1001 + 40 = 1041 one byte
        // is added, and the step is 8 + 1041 + 1 = 1050.
        pos += 8 + len + trailer + ((len + trailer) & 1);
    }
    if (idxPos != nullptr) {
        *idxPos = pos;
    }
    return out;
}

class AviLayout : public ::testing::Test {
protected:
    void SetUp() override { m_dir = TempDir("layout"); }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    std::string m_dir;
};

TEST_F(AviLayout, KeyAndPredictedFramesGiveTagsIndexFlagsAndTimeTable)
{
    const std::string path = Path("ippi.avi");
    WriteAvi(path, {Video('I', 1, kT0), Video('P', 2, kT0 + 40000), Video('P', 3, kT0 + 80000),
                    Video('I', 4, kT0 + 120000)});
    const auto b = ReadBytes(path);
    size_t idx = 0;
    const auto chunks = MediaChunks(b, &idx);
    ASSERT_EQ(chunks.size(), 4u);
    const char* tags[] = {"00db", "00dc", "00dc", "00db"};
    // 0x10 is the key frame flag of an AVI index entry, so it goes with the "00db" tags.
    const uint32_t flags[] = {0x10, 0, 0, 0x10};
    ASSERT_EQ(Tag(b, idx), "idx1");
    // An index entry is 16 bytes: tag, flags, offset and length, in the order the loop checks
    // them.
    ASSERT_EQ(U32(b, idx + 4), 4u * 16);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chunks[i].tag, tags[i]);
        EXPECT_EQ(Tag(b, idx + 8 + 16 * i), tags[i]);
        EXPECT_EQ(U32(b, idx + 8 + 16 * i + 4), flags[i]);
        EXPECT_EQ(U32(b, idx + 8 + 16 * i + 8), chunks[i].pos) << "offsets are absolute";
        EXPECT_EQ(U32(b, idx + 8 + 16 * i + 12), 200u);
        // The trailer is the frame's own head.
        EXPECT_EQ(Tag(b, chunks[i].pos + 8 + 200), "VNFm");
    }
    // The time table follows directly after the index, past its 8-byte head and 4 * 16 = 64 bytes
    // of entries.
    const size_t table = idx + 8 + 64;
    ASSERT_EQ(Tag(b, table), "JUNK");
    // One 64-bit time in microseconds for each of the 4 video frames.
    ASSERT_EQ(U32(b, table + 4), 32u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(U64(b, table + 8 + 8 * i), kT0 + 40000 * i);
    }
    EXPECT_EQ(table + 8 + 32, b.size());
    EXPECT_EQ(Tag(b, 0), "RIFF");
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(U32(b, 44), 0x00010030u) << "avih flags after a close that wrote the index";
    EXPECT_EQ(U32(b, 48), 4u) << "total frames";
    EXPECT_EQ(U32(b, 108 + 32), 4u) << "video stream length";
    // The size of the movi list counts from its type word at 2044, so it includes those 4 bytes
    // and ends where "idx1" begins.
    EXPECT_EQ(U32(b, 2040), idx - 2044) << "movi covers the media chunks only";
}

TEST_F(AviLayout, HeaderListsAndJunkWithAndWithoutAudio)
{
    struct Case {
        bool audio;
        uint32_t hdrl;
        size_t junk;
        uint32_t junkLength;
        uint32_t streams;
    };
    // The JUNK chunk fills the header so that the movi list starts at 2036 either way. Without
    // audio, 20 + 192 = 212 and 212 + 8 + 1816 = 2036; with audio, 20 + 300 = 320 and 320 + 8 +
    // 1708 = 2036.
    for (const Case& c : {Case{false, 192, 212, 1816, 1}, Case{true, 300, 320, 1708, 2}}) {
        SCOPED_TRACE(c.audio ? "with audio" : "video only");
        const std::string path = Path(c.audio ? "a.avi" : "v.avi");
        std::vector<Frame> frames = {Video('I', 1, kT0)};
        if (c.audio) {
            // The audio has to come after the key frame, since the writer drops whatever comes
            // before the first one.
            frames.push_back(Audio(kT0, 1, 320, false));
        }
        frames.push_back(Video('P', 2, kT0 + 40000));
        WriteAvi(path, frames);
        const auto b = ReadBytes(path);
        EXPECT_EQ(Tag(b, 12), "LIST");
        EXPECT_EQ(U32(b, 16), c.hdrl);
        EXPECT_EQ(Tag(b, 24), "avih");
        EXPECT_EQ(U32(b, 56), c.streams);
        EXPECT_EQ(Tag(b, c.junk), "JUNK");
        EXPECT_EQ(U32(b, c.junk + 4), c.junkLength);
        EXPECT_EQ(Tag(b, 2036), "LIST");
        EXPECT_EQ(Tag(b, 2044), "movi");
        if (c.audio) {
            EXPECT_EQ(Tag(b, 232), "auds");
            // Format tag and block align are 16-bit fields, so the mask removes the neighbour that
            // is read along with them.
            EXPECT_EQ(U32(b, 304) & 0xFFFF, 6u) << "A-law format tag";
            EXPECT_EQ(U32(b, 304 + 12) & 0xFFFF, 320u) << "block align: a block without head is stored whole";
        }
    }
}

TEST_F(AviLayout, OddPayloadGetsTrailerAndOnePadByte)
{
    const std::string path = Path("odd.avi");
    WriteAvi(path, {Video('I', 1, kT0, 1001), Video('P', 2, kT0 + 40000, 10)});
    const auto b = ReadBytes(path);
    const auto chunks = MediaChunks(b);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].len, 1001u);
    EXPECT_EQ(Tag(b, 2048 + 8 + 1001), "VNFm");
    EXPECT_EQ(b[2048 + 8 + 1001 + 40], 0) << "pad byte";
    // The second chunk begins right after the pad byte, at an even offset.
    EXPECT_EQ(chunks[1].pos, 2048u + 8 + 1001 + 40 + 1);
}

TEST_F(AviLayout, HeaderJunkHoldsTheDurationInWholeSeconds)
{
    const std::string path = Path("long.avi");
    // 17 minutes 3 seconds between the truncated seconds of the first and last frame.
    WriteAvi(path, {Video('I', 1, kT0 + 500000), Video('P', 2, kT0 + 1023ULL * 1000000 + 400000)});
    const auto b = ReadBytes(path);
    EXPECT_EQ(U32(b, 212 + 8), 0u);
    EXPECT_EQ(U32(b, 212 + 12), 1023u);
}

TEST_F(AviLayout, FourccFoldsCodecAliases)
{
    const std::pair<int, const char*> cases[] = {{1, "H264"}, {2, "H264"}, {9, "H264"}, {7, "H265"},
                                                 {8, "H265"}, {10, "H265"}, {4, "MJPG"}, {5, "MJPG"}};
    for (const auto& [code, fourcc] : cases) {
        SCOPED_TRACE(code);
        EXPECT_STREQ(CVNAVIRecordFile::VideoFourcc(code), fourcc);
        const std::string path = Path("fourcc.avi");
        // The loop uses one path for every code, so the previous file is removed to let each case
        // start from nothing.
        std::filesystem::remove(path);
        WriteAvi(path, {Video('I', 1, kT0, 200, code), Video('P', 2, kT0 + 40000, 200, code)});
        const auto b = ReadBytes(path);
        EXPECT_EQ(Tag(b, 108 + 4), fourcc) << "stream handler";
        EXPECT_EQ(Tag(b, 172 + 16), fourcc) << "compression";
    }
}

TEST_F(AviLayout, FramePeriodAtCloseIsTheMeanGapNotTheAnnouncedRate)
{
    const std::string path = Path("slow.avi");
    std::vector<Frame> frames;
    for (uint32_t i = 0; i < 10; ++i) {
        // Each frame announces 25 per second, a gap of 40000, but the time stamps are 80000 apart.
        // Key frames are numbers 0 and 5.
        frames.push_back(Video(i % 5 ? 'P' : 'I', i + 1, kT0 + 80000ULL * i, 100, 2, 0, 25));
    }
    WriteAvi(path, frames, true);
    const auto b = ReadBytes(path);
    // The mean is the whole span over the number of gaps: 720000 / 9 = 80000.
    EXPECT_EQ(U32(b, 32), 80000u) << "avih microseconds per frame";
    EXPECT_EQ(U32(b, 108 + 20), 80000u) << "strh scale";
    EXPECT_EQ(U32(b, 108 + 24), 1000000u);

    // A single frame has no gap: the announced rate stays.
    const std::string one = Path("one.avi");
    WriteAvi(one, {Video('I', 1, kT0, 100, 2, 0, 20)});
    // 1000000 / 20 = 50000 microseconds.
    EXPECT_EQ(U32(ReadBytes(one), 32), 50000u);
}

TEST_F(AviLayout, WriterDropsUntilTheFirstKeyFrameAndReportsANewDay)
{
    const std::string path = Path("day.avi");
    // Midnight UTC of 2023-11-15 after kT0 (22:13:20 of the 14th).
    const uint64_t midnight = kT0 + (24 * 3600ULL - (22 * 3600ULL + 13 * 60 + 20)) * 1000000;
    std::vector<Frame> frames = {Video('P', 1, midnight - 7000000), Audio(midnight - 7000000, 1, 320, false)};
    for (uint32_t i = 0; i < 10; ++i) {
        frames.push_back(Video('I', i + 2, midnight - 5000000 + 1000000ULL * i));
    }
    const auto results = WriteAvi(path, frames);
    for (size_t i = 0; i < results.size(); ++i) {
        // The dropped frames 0 and 1 also return 0, so the result does not show that nothing was
        // stored. Frame 7 falls exactly on midnight and still gives 0; frame 11, 4 seconds past
        // it, gives 2.
        EXPECT_EQ(results[i], i == 11 ? 2 : 0) << "frame " << i;
    }
    const auto read = ReadAvi(path);
    // All ten key frames are in the file, including the one whose write returned 2.
    ASSERT_EQ(read.size(), 10u);
    EXPECT_EQ(read[0], frames[2].bytes());

    CVNAVIRecordFile file;
    ASSERT_EQ(file.Open(Path("range.avi").c_str(), false, nullptr, true, nullptr), 0);
    std::vector<uint8_t> p = Video('P', 1, kT0).bytes();
    std::vector<uint8_t> i1 = Video('I', 2, kT0 + 40000).bytes();
    std::vector<uint8_t> p2 = Video('P', 3, kT0 + 80000).bytes();
    for (auto* f : {&p, &i1, &p2}) {
        int size = int(f->size());
        EXPECT_EQ(file.WriteFrame(f->data(), size), 0);
    }
    unsigned long long start = 0;
    unsigned long long end = 0;
    file.GetTimeRange(start, end);
    // The range starts at the first stored frame, so the dropped P frame at kT0 does not count.
    EXPECT_EQ(start, kT0 + 40000);
    EXPECT_EQ(end, kT0 + 80000);
    // While the file is being written there is no key frame list to use: the count is 0 although
    // one was stored, and a seek fails.
    EXPECT_EQ(file.GetKeyFrameCount(), 0);
    EXPECT_EQ(file.SeekByKeyFrameIndex(0), -1);
}

TEST_F(AviLayout, ReopeningAPathCutsTheOldTail)
{
    const std::string path = Path("reuse.avi");
    std::vector<Frame> many;
    for (uint32_t i = 0; i < 20; ++i) {
        many.push_back(Video(i ? 'P' : 'I', i + 1, kT0 + 40000ULL * i, 3000));
    }
    WriteAvi(path, many);
    // The first file holds over 60000 bytes and the second far fewer. Old bytes left at the end
    // would make the file longer than its RIFF size says.
    WriteAvi(path, {Video('I', 1, kT0), Video('P', 2, kT0 + 40000)});
    EXPECT_EQ(ReadAvi(path).size(), 2u);
    const auto b = ReadBytes(path);
    EXPECT_EQ(U32(b, 4), b.size() - 8);
}

} // namespace

namespace {

TEST_F(AviLayout, LibraryCallsLeaveTheirErrorCodeOnTheCallingThread)
{
    const std::string missing = Path("missing/none.avi");
    const std::string empty = Path("empty.avi");
    const std::string wave = Path("wave.avi");
    std::fclose(std::fopen(empty.c_str(), "wb"));
    {
        FILE* f = std::fopen(wave.c_str(), "wb");
        // The text contains zero bytes, so the length of 12 is given outright. It is a proper RIFF
        // head of another type, which gets past the read and fails on the type.
        std::fwrite("RIFF\x04\x00\x00\x00WAVE", 1, 12, f);
        std::fclose(f);
    }
    struct Case {
        const std::string* path;
        int error;
    };
    for (const Case& c : {Case{&missing, AVI_ERR_OPEN}, Case{&empty, AVI_ERR_READ}, Case{&wave, AVI_ERR_NO_AVI}}) {
        SCOPED_TRACE(*c.path);
        // Cleared before each case, so that a code left by the previous one cannot pass for the
        // expected one.
        AVI_errno = 0;
        EXPECT_EQ(AVI_open_input_file(c.path->c_str(), 1), nullptr);
        EXPECT_EQ(AVI_errno, c.error);
    }

    // Another thread's failure leaves this thread's code alone.
    AVI_errno = 0;
    int other = 0;
    std::thread([&] {
        AVI_open_input_file(missing.c_str(), 1);
        // The code belongs to the thread that made the call, so it has to be copied out before
        // this thread ends.
        other = AVI_errno;
    }).join();
    EXPECT_EQ(other, AVI_ERR_OPEN);
    EXPECT_EQ(AVI_errno, 0);

    // A reader refuses to write; a writer refuses a chunk that would take the file to 2 GB.
    const std::string path = Path("small.avi");
    WriteAvi(path, {Video('I', 1, kT0), Video('P', 2, kT0 + 40000)});
    avi_t* reader = AVI_open_input_file(path.c_str(), 1);
    ASSERT_NE(reader, nullptr);
    const Frame key = Video('I', 3, kT0 + 80000);
    EXPECT_EQ(AVI_write_frame(reader, key.payload(), 10, 1, key.head(), 40), -1);
    EXPECT_EQ(AVI_errno, AVI_ERR_NOT_PERM);
    AVI_close(reader);

    avi_t* writer = AVI_open_output_file(Path("big.avi").c_str());
    ASSERT_NE(writer, nullptr);
    // 2048 + data + 40 + 16 + 32 reaches 2,000,000,001: refused before any data is read.
    EXPECT_EQ(AVI_write_frame(writer, key.payload(), 2000000001L - 2048 - 40 - 16 - 32, 1, key.head(), 40), -1);
    EXPECT_EQ(AVI_errno, AVI_ERR_SIZELIMIT);
    // The refusal leaves the writer usable. The single frame read back below shows that the
    // refused chunk left nothing behind.
    EXPECT_EQ(AVI_write_frame(writer, key.payload(), long(key.payloadSize()), 1, key.head(), 40), 0);
    EXPECT_EQ(AVI_close(writer), 0);
    EXPECT_EQ(ReadAvi(Path("big.avi")).size(), 1u);

    // Repairing a finished file changes nothing that matters.
    ASSERT_EQ(AVI_repair(path.c_str()), 0);
    EXPECT_EQ(ReadAvi(path).size(), 2u);
    EXPECT_EQ(U32(ReadBytes(path), 44), 0x00010030u);
}

} // namespace
