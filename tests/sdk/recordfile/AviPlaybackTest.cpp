// Written files as our reader gives them back: audio blocks, seeking, oversized frames,
// damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "AviTestSupport.h"
#include "MediaTools.h"
#include "CVNAVIRecordFile.h"
#include "VNAviFile.h"

using namespace avitest;
using vn::testmedia::Codec;

// This is libFuzzer's fixed entry signature with C linkage. It is declared here so that the
// damaged-file test can hand its bytes straight to the fuzz target too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Times are in microseconds. The frames below follow each other at steps of 40000, which is 25
// frames per second.
constexpr uint64_t kT0 = vn::testmedia::kDefaultFirstTimeUs;

// Keeps the files of a test in one directory under m_dir. googletest runs TearDown even when a
// failed ASSERT has left the test body early, so the directory goes away after failures too.
class AviPlayback : public ::testing::Test {
protected:
    void SetUp() override { m_dir = TempDir("play"); }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string m_dir;
};

TEST_F(AviPlayback, AudioBlocksAreStoredWithoutHeadsAndDeliveredOneFramePerBlock)
{
    const std::string path = Path("blocks.avi");
    const Frame talk = Audio(kT0, 3, 84, true);     // 3 blocks with heads
    const Frame onvif = Audio(kT0, 1, 320, false);  // one block, no head
    WriteAvi(path, {Video('I', 1, kT0), talk, onvif, Video('P', 2, kT0 + 40000)});

    const auto b = ReadBytes(path);
    size_t pos = 2048 + 8 + 200 + 40;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Tag(b, pos), "01wb");
        EXPECT_EQ(U32(b, pos + 4), 80u) << "block head stripped";
        // An audio chunk has a 48-byte trailer where video has 40, so the step is 136 bytes: 2296,
        // 2432, 2568. The loop ends at 2704, where the block without a head begins.
        pos += 8 + 80 + 48;
    }
    EXPECT_EQ(U32(b, pos + 4), 320u) << "a block without head keeps all its bytes";

    const auto read = ReadAvi(path);
    ASSERT_EQ(read.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        // Each delivered block should carry a copy of the original 40-byte frame head followed by
        // its own 84 bytes, with the 4 bytes of block head put back in front. FrameSize must
        // shrink from the size of all three blocks to 84, or the head would promise more than
        // follows.
        std::vector<uint8_t> expected(talk.bytes().begin(), talk.bytes().begin() + 40);
        const auto* block = talk.payload() + 84 * i;
        expected.insert(expected.end(), block, block + 84);
        reinterpret_cast<__VN_FRAME_S__*>(expected.data())->FrameSize = 84;
        EXPECT_EQ(read[1 + i], expected) << "block " << i;
    }
    EXPECT_EQ(read[4], onvif.bytes());
}

TEST_F(AviPlayback, UnmarkedAudioChunksReadAsBefore)
{
    // Files from before the mark always moved 4 bytes of each block into the trailer.
    const std::string path = Path("old.avi");
    // Calls the AVI_ functions directly instead of CVNAVIRecordFile, so that the test itself
    // decides what goes into each trailer.
    avi_t* avi = AVI_open_output_file(path.c_str());
    ASSERT_NE(avi, nullptr);
    const Frame key = Video('I', 1, kT0);
    AVI_set_video(avi, 320, 240, "H264", 12, 25);
    ASSERT_EQ(AVI_write_frame(avi, key.payload(), long(key.payloadSize()), 1, key.head(), 40), 0);
    AVI_set_audio(avi, 1, 8000, 8, 316, 64000, 6);
    Frame a = Audio(kT0, 1, 320, false);
    // Bytes 0 to 39 take the frame head, 40 to 43 the first four bytes of the block, and the last
    // four stay zero.
    uint8_t trailer[48] = {};
    std::memcpy(trailer, a.head(), 40);
    std::memcpy(trailer + 40, a.payload(), 4);
    // The chunk holds 316 of the 320 bytes. The reader has to put the 4 bytes from the trailer in
    // front again to give back the whole frame, although this block has no head.
    ASSERT_EQ(AVI_write_audio(avi, a.payload() + 4, 316, trailer, 48), 0);
    ASSERT_EQ(AVI_close(avi), 0);

    const auto read = ReadAvi(path);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1], a.bytes());
}

// I1 P2 P3 V4(->I1) P5 I6 P7 P8, 40 ms apart.
std::vector<Frame> SeekFrames()
{
    return {Video('I', 1, kT0), Video('P', 2, kT0 + 40000), Video('P', 3, kT0 + 80000),
            Video('V', 4, kT0 + 120000, 200, 2, 3), Video('P', 5, kT0 + 160000), Video('I', 6, kT0 + 200000),
            Video('P', 7, kT0 + 240000), Video('P', 8, kT0 + 280000)};
}

TEST_F(AviPlayback, SeekLandsOnTheKeyFrameBeforeTheTimeAndAVFrameComesAfterItsIFrame)
{
    const std::string path = Path("seek.avi");
    const auto frames = SeekFrames();
    WriteAvi(path, frames);
    struct Case {
        const char* name;
        uint64_t time;
        std::vector<std::pair<uint32_t, int>> expected; // FrameNo, DecodeOnly
    };
    const Case cases[] = {
        {"just after the V frame", kT0 + 120001, {{1, 1}, {4, 0}, {5, 0}}},
        {"exactly at the second I frame", kT0 + 200000, {{1, 1}, {4, 0}, {5, 0}}},
        {"just after the second I frame", kT0 + 200001, {{6, 0}, {7, 0}}},
        {"before the file", kT0 - 1, {{1, 0}, {2, 0}}},
        {"after the file", kT0 + 999999, {{6, 0}, {7, 0}, {8, 0}}},
    };
    CVNAVIRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    std::vector<uint8_t> buf(4096);
    // One open reader serves all cases in turn, so the seeks go backward as well as forward and
    // start from the middle of the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file.SeekByTime(c.time), 0);
        for (const auto& [frameNo, decodeOnly] : c.expected) {
            // `size` goes in as the room in the buffer and comes back as the length of the frame,
            // so it has to be set again before each read.
            int size = int(buf.size());
            ASSERT_EQ(file.ReadFrame(buf.data(), size), 0);
            const auto* head = reinterpret_cast<const __VN_FRAME_S__*>(buf.data());
            EXPECT_EQ(head->FrameNo, frameNo);
            EXPECT_EQ(int(head->DecodeOnly), decodeOnly);
            std::vector<uint8_t> got(buf.begin(), buf.begin() + size);
            // The reader sets DecodeOnly on delivery. With that field cleared, every other byte
            // and the length must equal the frame as written; numbers start at 1, hence the index
            // frameNo - 1.
            reinterpret_cast<__VN_FRAME_S__*>(got.data())->DecodeOnly = 0;
            EXPECT_EQ(got, frames[frameNo - 1].bytes());
        }
    }
    unsigned long long start = 0;
    unsigned long long end = 0;
    file.GetTimeRange(start, end);
    EXPECT_EQ(start, kT0);
    EXPECT_EQ(end, kT0 + 280000);
}

TEST_F(AviPlayback, FileBeginningWithAReferenceKeyFrameDeliversItDecodeOnly)
{
    const std::string path = Path("ref.avi");
    WriteAvi(path, {Video('I', 10, kT0), Video('V', 13, kT0 + 40000, 200, 2, 3), Video('P', 14, kT0 + 80000)});
    CVNAVIRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    unsigned long long start = 0;
    unsigned long long end = 0;
    file.GetTimeRange(start, end);
    EXPECT_EQ(start, kT0 + 40000) << "the reference frame is not a playable time";
    std::vector<uint8_t> buf(4096);
    int size = int(buf.size());
    ASSERT_EQ(file.ReadFrame(buf.data(), size), 0);
    EXPECT_EQ(reinterpret_cast<const __VN_FRAME_S__*>(buf.data())->DecodeOnly, 1);
    size = int(buf.size());
    ASSERT_EQ(file.ReadFrame(buf.data(), size), 0);
    EXPECT_EQ(reinterpret_cast<const __VN_FRAME_S__*>(buf.data())->DecodeOnly, 0);
}

TEST_F(AviPlayback, FrameLargerThanTheBufferIsSkippedWhole)
{
    const std::string path = Path("big.avi");
    const std::vector<Frame> frames = {Video('I', 1, kT0, 100), Video('P', 2, kT0 + 40000, 3000),
                                       Video('P', 3, kT0 + 80000, 100), Audio(kT0 + 80000, 1, 320, false),
                                       Video('P', 4, kT0 + 120000, 100)};
    WriteAvi(path, frames);
    CVNAVIRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    // 200 bytes hold a frame of 40 + 100 = 140 bytes, but neither the 40 + 3000 of frame 2 nor the
    // 40 + 320 of the audio frame.
    std::vector<uint8_t> buf(200);
    int size = int(buf.size());
    ASSERT_EQ(file.ReadFrame(buf.data(), size), 0);
    EXPECT_EQ(size, 140);
    size = int(buf.size());
    // The refused read must still move on to the next chunk. If it stayed, each later call would
    // meet the same frame again and playback would never get past it; here the next read gives
    // frame 3.
    EXPECT_EQ(file.ReadFrame(buf.data(), size), -1) << "3040 bytes do not fit";
    size = int(buf.size());
    ASSERT_EQ(file.ReadFrame(buf.data(), size), 0);
    EXPECT_EQ(reinterpret_cast<const __VN_FRAME_S__*>(buf.data())->FrameNo, 3u);
    size = int(buf.size());
    EXPECT_EQ(file.ReadFrame(buf.data(), size), -1) << "audio frame larger than the buffer";
    size = int(buf.size());
    ASSERT_EQ(file.ReadFrame(buf.data(), size), 0);
    EXPECT_EQ(reinterpret_cast<const __VN_FRAME_S__*>(buf.data())->FrameNo, 4u);
}

TEST_F(AviPlayback, MalformedFramesAreRefused)
{
    CVNAVIRecordFile file;
    ASSERT_EQ(file.Open(Path("bad.avi").c_str(), false, nullptr, true, nullptr), 0);
    Frame key = Video('I', 1, kT0);
    int size = 30;
    EXPECT_EQ(file.WriteFrame(key.data(), size), -1) << "shorter than a head";
    // One byte less than the head and its payload need together, so the head describes more than
    // the caller handed over.
    size = int(key.size()) - 1;
    EXPECT_EQ(file.WriteFrame(key.data(), size), -1) << "payload beyond the buffer";
    size = int(key.size());
    EXPECT_EQ(file.WriteFrame(key.data(), size), 0);
    // The payload is 320 bytes. A PackLen of 0 gives no block size to divide by, and 300 leaves a
    // rest of 20 bytes.
    for (uint16_t packLen : {uint16_t(0), uint16_t(300)}) {
        Frame a = Audio(kT0, 1, 320, false);
        a.head()->AudioHead.PackLen = packLen; // none, or not a whole number of blocks
        size = int(a.size());
        EXPECT_EQ(file.WriteFrame(a.data(), size), -1) << packLen;
    }
    EXPECT_EQ(file.Close(), 0);
    // Of the five writes one was taken. The four refused ones must leave no chunk behind, and the
    // file must still close and read normally.
    EXPECT_EQ(ReadAvi(Path("bad.avi")).size(), 1u);
}

TEST_F(AviPlayback, IndexWithOffsetsFromTheMoviListIsUsed)
{
    // Other writers count index offsets from the "movi" fourcc. Such an index is used as it
    // is, with its time table (marked here by shifting every time by 1 us).
    const std::string path = Path("relative.avi");
    const auto frames = SeekFrames();
    WriteAvi(path, frames);
    auto b = ReadBytes(path);
    size_t idx = 2048;
    // Steps from chunk to chunk until the index: 8 bytes of tag and length, the payload, then a
    // 40-byte trailer. This holds for files with video only, since audio trailers are 48 bytes.
    while (Tag(b, idx) != "idx1") {
        idx += 8 + U32(b, idx + 4) + 40;
    }
    const uint32_t entries = U32(b, idx + 4) / 16;
    for (uint32_t i = 0; i < entries; ++i) {
        // Each 16-byte index entry keeps its offset at byte 8. The "movi" fourcc stands at 2044,
        // just before the first chunk at 2048, so that chunk's offset becomes 4.
        const uint32_t relative = U32(b, idx + 8 + 16 * i + 8) - 2044;
        std::memcpy(b.data() + idx + 8 + 16 * i + 8, &relative, 4);
    }
    // The time table is a chunk of its own right behind the index entries, with one 8-byte time
    // per frame after its 8 bytes of tag and length.
    const size_t table = idx + 8 + entries * 16;
    for (uint32_t i = 0; i < U32(b, table + 4) / 8; ++i) {
        const uint64_t t = U64(b, table + 8 + 8 * i) + 1;
        std::memcpy(b.data() + table + 8 + 8 * i, &t, 8);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);

    CVNAVIRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    unsigned long long start = 0;
    unsigned long long end = 0;
    file.GetTimeRange(start, end);
    // The frame heads behind the chunks still hold the unshifted times. A range that is 1 us later
    // can therefore come only from the table, which shows that the index was accepted and the
    // chunks were not walked.
    EXPECT_EQ(start, kT0 + 1);
    EXPECT_EQ(end, kT0 + 280001);
    // In the shifted table V frame 4 is at 120001, so 120002 is the first time that lands on it.
    // Frame 1 comes before it as its reference, read through the relative offsets.
    file.SeekByTime(kT0 + 120002);
    std::vector<uint8_t> buf(4096);
    for (uint32_t frameNo : {1u, 4u}) {
        int size = int(buf.size());
        ASSERT_EQ(file.ReadFrame(buf.data(), size), 0);
        EXPECT_EQ(reinterpret_cast<const __VN_FRAME_S__*>(buf.data())->FrameNo, frameNo);
    }
    EXPECT_EQ(ReadAvi(path).size(), frames.size());
}

// An in-memory file that counts the reads the reader makes through it.
struct CountedBytes {
    std::vector<uint8_t> bytes;
    size_t at = 0;
    // Counts calls of the read hook, one for each time stdio fetches data, not the fread calls of
    // the reader.
    int reads = 0;
};

FILE* OpenCounted(CountedBytes& c)
{
    // The hooks left null include close, so closing the stream leaves `c` alone. The stream keeps
    // a pointer to `c`, which must outlive it; the tests declare the bytes before the reader that
    // uses them.
    cookie_io_functions_t io{};
    io.read = [](void* p, char* buf, size_t n) -> ssize_t {
        auto* c = static_cast<CountedBytes*>(p);
        ++c->reads;
        // The inner min keeps the subtraction from wrapping when a seek went past the end. With
        // 100 bytes and `at` at 150 it gives 100 - 100 = 0, which stdio takes as the end of the
        // file.
        const size_t k = std::min(n, c->bytes.size() - std::min(c->at, c->bytes.size()));
        std::memcpy(buf, c->bytes.data() + c->at, k);
        c->at += k;
        return ssize_t(k);
    };
    io.seek = [](void* p, off64_t* off, int whence) -> int {
        auto* c = static_cast<CountedBytes*>(p);
        const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(c->at) : int64_t(c->bytes.size());
        // A position before the start is refused and `at` stays as it was. One past the end is
        // accepted, as in a normal file.
        if (base + *off < 0) {
            return -1;
        }
        // fopencookie expects the new absolute position back through `off`, so both are set
        // together.
        c->at = size_t(base + *off);
        *off = off64_t(c->at);
        return 0;
    };
    return fopencookie(&c, "rb", io);
}

// Groups of I P P V(->I) P P, 40 ms apart; `refStart` makes the file begin with an I frame
// that is only a reference for the V frame after it.
std::vector<Frame> Groups(int groups, bool refStart)
{
    std::vector<Frame> frames;
    uint32_t no = 1;
    uint64_t t = kT0;
    if (refStart) {
        frames.push_back(Video('I', no, t));
        no += 3;
        t += 40000;
        frames.push_back(Video('V', no++, t, 200, 2, 3));
        t += 40000;
    }
    const char types[] = {'I', 'P', 'P', 'V', 'P', 'P'};
    for (int g = 0; g < groups; ++g) {
        for (char type : types) {
            frames.push_back(Video(type, no++, t, 200, 2, type == 'V' ? 3 : 0));
            t += 40000;
        }
    }
    return frames;
}

// The same bytes without their index: "idx1" becomes a "JUNK" chunk, so the reader walks
// the chunks and reads every frame head.
std::vector<uint8_t> WithoutIndex(std::vector<uint8_t> b)
{
    size_t idx = 2048;
    while (Tag(b, idx) != "idx1") {
        idx += 8 + U32(b, idx + 4) + 40;
    }
    // Only the tag changes. The length stays, so the chunk can still be stepped over as a whole,
    // and no byte behind it moves.
    std::memcpy(b.data() + idx, "JUNK", 4);
    return b;
}

TEST_F(AviPlayback, OpeningAnIndexedFileReadsNoFrameHeads)
{
    const std::string path = Path("long.avi");
    // 300 groups of six are 1800 frames, enough to tell one read per frame head from a few reads
    // for the whole index.
    const auto frames = Groups(300, false);
    WriteAvi(path, frames);
    CountedBytes indexed{ReadBytes(path)};
    CountedBytes walked{WithoutIndex(indexed.bytes)};
    CVNAVIRecordFile a;
    CVNAVIRecordFile b;
    ASSERT_EQ(a.OpenStream(OpenCounted(indexed)), 0);
    ASSERT_EQ(b.OpenStream(OpenCounted(walked)), 0);
    EXPECT_LT(indexed.reads, 40) << "open reads the index and the time table, not " << frames.size() << " heads";
    EXPECT_GT(walked.reads, int(frames.size())) << "a file without index is still walked";

    // A seek reads only the heads between its target and that target's I frame.
    indexed.reads = 0;
    a.SeekByTime(kT0 + 40000 * 1000 + 1);
    std::vector<uint8_t> buf(4096);
    int size = int(buf.size());
    ASSERT_EQ(a.ReadFrame(buf.data(), size), 0);
    EXPECT_EQ(reinterpret_cast<const __VN_FRAME_S__*>(buf.data())->FrameNo, 997u);
    EXPECT_LT(indexed.reads, 20);
}

// The reader takes the index in pieces of some thousand entries: seeks land on the same
// frames on both sides of a piece's end.
TEST_F(AviPlayback, SeeksPastTheFirstPieceOfTheIndexLandOnTheirFrames)
{
    const std::string path = Path("longer.avi");
    WriteAvi(path, Groups(800, false));
    CVNAVIRecordFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    // A time just after frame n + 1's lands on the last I or V frame up to it; a V frame
    // comes after its I frame.
    const struct {
        uint64_t frame;
        uint32_t first;
    } cases[] = {{999, 997}, {4095, 4093}, {4096, 4093}, {4097, 4093}, {4098, 4099}, {4600, 4597}, {4799, 4795}};
    std::vector<uint8_t> buf(4096);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        reader.SeekByTime(kT0 + 40000 * c.frame + 1);
        int size = int(buf.size());
        ASSERT_EQ(reader.ReadFrame(buf.data(), size), 0);
        EXPECT_EQ(reinterpret_cast<const __VN_FRAME_S__*>(buf.data())->FrameNo, c.first);
    }
}

// Seeks on an indexed file (heads read at the seek) land where they land on the same file
// walked whole at the open: same frames, same decode-only marks, in any order of seeks.
TEST_F(AviPlayback, SeeksOnAnIndexedFileLandAsOnAWalkedCopy)
{
    for (bool refStart : {false, true}) {
        SCOPED_TRACE(refStart ? "begins with a reference frame" : "begins with an I frame");
        const std::string path = Path("groups.avi");
        const auto frames = Groups(4, refStart);
        WriteAvi(path, frames);
        // Both copies hold the same frames at the same offsets and differ only in the index tag,
        // so a difference between the readers comes from how they found the frames.
        CountedBytes indexed{ReadBytes(path)};
        CountedBytes walked{WithoutIndex(indexed.bytes)};
        CVNAVIRecordFile a;
        CVNAVIRecordFile b;
        ASSERT_EQ(a.OpenStream(OpenCounted(indexed)), 0);
        ASSERT_EQ(b.OpenStream(OpenCounted(walked)), 0);
        unsigned long long startA = 0, endA = 0, startB = 0, endB = 0;
        a.GetTimeRange(startA, endA);
        b.GetTimeRange(startB, endB);
        EXPECT_EQ(startA, startB);
        EXPECT_EQ(endA, endB);

        // Besides the extremes, each frame is tried 1 us before, at and 1 us after its time,
        // because the landing frame changes exactly at those borders.
        std::vector<uint64_t> times = {0, kT0 - 1, UINT64_MAX};
        for (const Frame& f : frames) {
            const uint64_t t = f.head()->TimeStamp;
            times.insert(times.end(), {t - 1, t, t + 1});
        }
        // The list forward and then backward reaches each target once from earlier and once from
        // later positions, so that anything a reader kept from former seeks would show.
        std::vector<uint64_t> order = times;
        order.insert(order.end(), times.rbegin(), times.rend());
        std::vector<uint8_t> bufA(4096);
        std::vector<uint8_t> bufB(4096);
        for (uint64_t t : order) {
            SCOPED_TRACE(t);
            a.SeekByTime(t);
            b.SeekByTime(t);
            for (int i = 0; i < 3; ++i) {
                int sizeA = int(bufA.size());
                int sizeB = int(bufB.size());
                const int gotB = b.ReadFrame(bufB.data(), sizeB);
                ASSERT_EQ(a.ReadFrame(bufA.data(), sizeA), gotB);
                if (gotB != 0) {
                    break;
                }
                ASSERT_EQ(std::vector<uint8_t>(bufA.begin(), bufA.begin() + sizeA),
                          std::vector<uint8_t>(bufB.begin(), bufB.begin() + sizeB));
            }
        }
    }
}

TEST_F(AviPlayback, DamagedFilesAreRefusedOrReadUpToTheDamage)
{
    const std::string path = Path("good.avi");
    const auto frames = SeekFrames();
    WriteAvi(path, frames);
    const auto good = ReadBytes(path);
    size_t idx = 2048;
    while (Tag(good, idx) != "idx1") {
        idx += 8 + U32(good, idx + 4) + 40;
    }
    // With eight chunks of 248 bytes the index is at 2048 + 1984 = 4032. Its eight entries take
    // 128 bytes, so the table starts at 4168.
    const size_t table = idx + 8 + U32(good, idx + 4);
    // Takes the bytes by value and returns the changed copy, so each case has one change and
    // `good` stays whole for the next.
    auto put = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int frames; // -1: refused
    };
    std::vector<uint8_t> notAvi = good;
    // Bytes 8 to 11 of a RIFF file name its form, which must be "AVI ".
    std::memcpy(notAvi.data() + 8, "WAVE", 4);
    std::vector<uint8_t> zeros = good;
    // 16 zero bytes before the third chunk. Everything behind them moves, so the offsets in the
    // index no longer fit from there on.
    zeros.insert(zeros.begin() + 2048 + 2 * 248, 16, 0);
    std::vector<uint8_t> noVideo = good;
    // Offset 108 holds the type of the first stream, which is "vids" for video.
    std::memcpy(noVideo.data() + 108, "txts", 4);
    // A damaged index or time table costs no frame, since the chunks can be walked instead, so
    // those cases expect all 8. Damage in the chunks ends the file there: the cut at 3 * 248 + 100
    // leaves three whole chunks and a part of the fourth, which must not be delivered.
    const Case cases[] = {
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 2048), -1},
        {"empty", {}, -1},
        {"not AVI", notAvi, -1},
        {"no video stream", noVideo, -1},
        {"idx1 length beyond the file", put(good, idx + 4, 0xFFFFFFF0u), 8},
        {"index offset beyond the file", put(good, idx + 8 + 16 * 3 + 8, 0xFFFFFF00u), 8},
        {"first index offset wrong", put(good, idx + 8 + 8, 12), 8},
        {"time table count beyond the file", put(good, table + 4, 0x7FFFFFF8u), 8},
        {"time table longer than the chunks", put(good, table + 4, 8 * 9), 8},
        {"chunk length beyond the file", put(good, 2048 + 4, 0xFFFFFFF0u), 0},
        {"third chunk length beyond the file", put(good, 2048 + 2 * 248 + 4, 0x7FFFFFF0u), 2},
        {"bytes that are no chunk after the second chunk", zeros, 2},
        {"cut inside the fourth chunk", std::vector<uint8_t>(good.begin(), good.begin() + 2048 + 3 * 248 + 100), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = Path("damaged.avi");
        {
            FILE* f = std::fopen(p.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            if (!c.bytes.empty()) {
                std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
            }
            std::fclose(f);
        }
        CVNAVIRecordFile file;
        const int opened = file.Open(p.c_str(), true, nullptr, false, nullptr);
        if (c.frames < 0) {
            EXPECT_EQ(opened, -1);
            continue;
        }
        // With no readable frame the reader may refuse the file or open it with nothing to read.
        // Both pass.
        if (c.frames == 0 && opened != 0) {
            continue;
        }
        ASSERT_EQ(opened, 0);
        const auto read = ReadAvi(p);
        ASSERT_EQ(int(read.size()), c.frames);
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i], frames[i].bytes());
        }
        // Seeking uses the records: every one must point at its own chunk.
        file.SeekByTime(kT0 + 130000);
        std::vector<uint8_t> buf(4096);
        for (uint32_t frameNo : {1u, 4u}) {
            int size = int(buf.size());
            const int got = file.ReadFrame(buf.data(), size);
            // The time is 130000 after the start, between V frame 4 and frame 5, so a complete
            // file gives frames 1 and 4. For shorter files the landing frame depends on the
            // damage; there the reads just have to return.
            if (c.frames == 8) {
                ASSERT_EQ(got, 0);
                EXPECT_EQ(reinterpret_cast<const __VN_FRAME_S__*>(buf.data())->FrameNo, frameNo);
            }
        }
        // No result is checked here. The fuzz target has to get through the same bytes without
        // crashing.
        LLVMFuzzerTestOneInput(c.bytes.data(), c.bytes.size());
    }
}

// AVI files that another program made (ffmpeg here) carry no frame head behind their chunks:
// they are refused, whole or cut, and neither the reader nor the repair changes them.
TEST_F(AviPlayback, AviOfAnotherProgramIsRefusedAndLeftAlone)
{
    vn::testmedia::StreamSpec spec;
    const std::string es = vn::testmedia::ElementaryStreamPath(spec);
    const std::string made = Path("ffmpeg.avi");
    // `-c copy` puts the H.264 stream into the AVI without encoding it again, so only the
    // container is foreign to the reader. The test needs ffmpeg on the path.
    const auto run = vn::testmedia::RunCommand("ffmpeg -nostdin -v error -y -f h264 -r 25 -i '" + es
                                               + "' -c copy '" + made + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto whole = ReadBytes(made);
    // More than 4096 bytes means that the half is still longer than the 2048 bytes our own header
    // takes, so it is not refused merely for being short.
    ASSERT_GT(whole.size(), 4096u);
    const std::vector<uint8_t> half(whole.begin(), whole.begin() + long(whole.size() / 2));
    for (const auto& [path, bytes] : {std::make_pair(made, whole), std::make_pair(Path("ffmpeg-cut.avi"), half)}) {
        SCOPED_TRACE(path);
        {
            FILE* f = std::fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        CVNAVIRecordFile file;
        EXPECT_EQ(file.Open(path.c_str(), true, nullptr, false, nullptr), -1);
        EXPECT_EQ(AVI_repair(path.c_str()), -1);
        // Compares the whole file after both calls, since a repair that gave up halfway could have
        // changed the header already.
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

} // namespace
