// The reader: probe codes, frames in file order with block heads and ADTS headers restored,
// seeking to the first key frame at or after a time, 'V' frames with their key frame, and malformed tables.
#include <gtest/gtest.h>

#include "Mp4TestSupport.h"
#include "mp4_demuxer.h"
#include "mp4_muxer.h"

using namespace mp4test;
using vn::testmedia::Frame;
using vn::testmedia::MakeAudioFrame;
using vn::testmedia::MakeVideoFrame;

namespace {

// Common time base of the tests. Frame i is stamped kT0 + i * 40000, so expected times can be
// written as multiples of that step.
constexpr uint64_t kT0 = 1700000000000000ULL;

// The payload is exactly 8 bytes: a start code, an IDR or non-IDR slice byte, the low byte of the
// frame number and two fixed bytes. A 'V' frame gets the same slice byte as a 'P', so only the
// frame head tells them apart. The stored-size sum in the interleaving test depends on this
// length.
Frame Video(char type, uint32_t no, uint64_t t)
{
    std::vector<uint8_t> p = {0, 0, 0, 1, uint8_t(type == 'I' ? 0x65 : 0x41), uint8_t(no), 7, 7};
    auto f = MakeVideoFrame(uint8_t(type), 2, no, t, 320, 240, p.data(), p.size());
    return f;
}

// Returns void because the ASSERT macros leave the enclosing function with a plain return. The
// file has to be closed before a test reads it, since a file without its movie box counts as
// unfinished.
void Write(const std::string& path, std::vector<Frame>& frames)
{
    mp4_muxer m;
    ASSERT_EQ(m.open(path.c_str()), 0);
    for (Frame& f : frames) {
        ASSERT_EQ(m.WriteFrame(f.data(), int(f.size())), 0);
    }
    ASSERT_EQ(m.close(), 0);
}

// Returns one frame with its head, trimmed to the delivered size so that it compares directly with
// Frame::bytes(). A nonzero read result becomes an empty vector, so the end of the file and a
// refused frame look alike here.
std::vector<uint8_t> Next(mp4_demuxer& d)
{
    std::vector<uint8_t> buf(1 << 16);
    int size = 0;
    if (d.ReadFrame(buf.data(), size, int(buf.size())) != 0) {
        return {};
    }
    buf.resize(std::size_t(size));
    return buf;
}

// The vector must hold at least a whole frame head; an empty result of Next has none to read.
uint64_t TimeOf(const std::vector<uint8_t>& f) { return reinterpret_cast<const __VN_FRAME_S__*>(f.data())->TimeStamp; }
bool DecodeOnly(const std::vector<uint8_t>& f) { return reinterpret_cast<const __VN_FRAME_S__*>(f.data())->DecodeOnly; }

} // namespace

TEST(Mp4Reader, ProbeRefusesForeignAndUnfinishedFiles)
{
    ScratchDir dir;
    const std::string path = dir.file("p.mp4");
    std::vector<Frame> frames = {Video('I', 1, kT0), Video('P', 2, kT0 + 40000)};
    Write(path, frames);
    mp4_demuxer d;
    EXPECT_EQ(d.open(path.c_str()), 0);
    d.close();
    auto bytes = ReadAll(path);
    auto marked = bytes;
    // Byte 50 lies in the first frame's payload, after the media box header at bytes 40 to 47. The
    // boxes stay intact, so the mark alone accounts for the -5.
    std::memcpy(&marked[50], "IMKH", 4);
    WriteAll(dir.file("imkh.mp4"), marked);
    EXPECT_EQ(d.open(dir.file("imkh.mp4").c_str()), -5);
    // Cut before the movie box: unfinished, and no sidecar beside it.
    WriteAll(dir.file("cut.mp4"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 70));
    EXPECT_EQ(d.open(dir.file("cut.mp4").c_str()), -6);
    // Two 8-byte samples end the media data at 48 + 16 = 64, so 63 bytes cut into the last sample.
    // The result is the same as for a cut after the media data.
    WriteAll(dir.file("63.mp4"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 63));
    EXPECT_EQ(d.open(dir.file("63.mp4").c_str()), -6);
}

TEST(Mp4Reader, InterleavedFramesComeBackWithTheirHeads)
{
    ScratchDir dir;
    const std::string path = dir.file("av.mp4");
    std::vector<Frame> frames;
    // Talk-style audio: two A-law blocks of 480 bytes, each behind a block head.
    std::vector<uint8_t> talk;
    for (int b = 0; b < 2; ++b) {
        // The third byte gives the block's length in 16-bit units: 240 * 2 = 480 data bytes
        // follow. With its head a block takes 484 bytes, the pack length passed below.
        const uint8_t head[4] = {0x00, 0x01, 240, 0};
        talk.insert(talk.end(), head, head + 4);
        for (int k = 0; k < 480; ++k) {
            talk.push_back(uint8_t(b * 31 + k));
        }
    }
    // The ADTS length field spans three bytes: 0x01 << 3 plus 0x9F >> 5 is 8 + 4 = 12, the 7-byte
    // header and 5 bytes of data.
    const uint8_t adts[12] = {0xFF, 0xF1, 0x6C, 0x40, 0x01, 0x9F, 0xFC, 1, 2, 3, 4, 5};
    std::vector<uint8_t> plain(320, 0xD5);
    for (int i = 0; i < 6; ++i) {
        frames.push_back(Video(i % 3 == 0 ? 'I' : 'P', uint32_t(i + 1), kT0 + uint64_t(i) * 40000));
        // The talk frame shares its time with the video frame and the plain one is a single unit
        // later, so reading has to follow file order even where times are equal.
        frames.push_back(MakeAudioFrame(1, uint32_t(i + 1), kT0 + uint64_t(i) * 40000, talk.data(), talk.size(), 484));
        frames.push_back(MakeAudioFrame(1, uint32_t(i + 1), kT0 + uint64_t(i) * 40000 + 1, plain.data(), plain.size(), 320));
    }
    Write(path, frames);
    // Block heads are left out of the samples: 6 video x 8, 6 talk x 960, 6 plain x 320 bytes.
    const auto stored = ReadAll(path);
    // The media box size counts its own 8-byte header: 8 + 48 + 5760 + 1920 = 7736. Keeping the
    // block heads would add 6 * 2 * 4 = 48 bytes.
    EXPECT_EQ(Be32(&stored[40]), 8u + 6 * 8 + 6 * 960 + 6 * 320);
    mp4_demuxer d;
    ASSERT_EQ(d.open(path.c_str()), 0);
    for (const Frame& f : frames) {
        EXPECT_EQ(Next(d), f.bytes());
    }
    EXPECT_TRUE(Next(d).empty());

    // AAC keeps its ADTS header on the way back, without duplicating bytes.
    const std::string aac = dir.file("aac.mp4");
    std::vector<Frame> a = {Video('I', 1, kT0), MakeAudioFrame(10, 1, kT0, adts, sizeof adts, sizeof adts)};
    Write(aac, a);
    // The demuxer still has the first file open, so this also checks that open starts over on a
    // used object.
    ASSERT_EQ(d.open(aac.c_str()), 0);
    EXPECT_EQ(Next(d), a[0].bytes());
    EXPECT_EQ(Next(d), a[1].bytes());
}

TEST(Mp4Reader, SeekLandsOnTheFirstKeyFrameAtOrAfterTheTime)
{
    ScratchDir dir;
    const std::string path = dir.file("seek.mp4");
    std::vector<Frame> frames;
    for (int i = 0; i < 30; ++i) {
        frames.push_back(Video(i % 10 == 0 ? 'I' : 'P', uint32_t(i + 1), kT0 + uint64_t(i) * 40000));
    }
    Write(path, frames);
    mp4_demuxer d;
    ASSERT_EQ(d.open(path.c_str()), 0);
    EXPECT_EQ(d.GetKeyFrameCount(), 3);
    // The time asked for, and the time of the frame that the next read must deliver.
    struct Case {
        uint64_t time;
        uint64_t lands;
    };
    const std::vector<Case> cases = {
        {kT0 + 15 * 40000, kT0 + 20 * 40000},  // between two key frames: the later
        {kT0 + 10 * 40000, kT0 + 10 * 40000},  // exactly on one
        {kT0 + 10 * 40000 + 1, kT0 + 20 * 40000},
        {kT0 - 1, kT0},                        // before the start: the first
    };
    for (const Case& c : cases) {
        ASSERT_EQ(d.SeekByTime(c.time), 0);
        const auto f = Next(d);
        ASSERT_FALSE(f.empty());
        EXPECT_EQ(TimeOf(f), c.lands);
        EXPECT_FALSE(DecodeOnly(f));
        EXPECT_EQ(TimeOf(Next(d)), c.lands + 40000); // reading goes on from there
    }
    // After the last key frame there is nothing to land on; the position stays.
    EXPECT_EQ(d.SeekByTime(kT0 + 20 * 40000 + 1), -1);
    // The last case landed on frame 0 and read frames 0 and 1, so frame 2 comes next. Changing
    // which case runs last changes this expectation.
    EXPECT_EQ(TimeOf(Next(d)), kT0 + 2 * 40000);
    ASSERT_EQ(d.SeekByKeyFrameIndex(2), 0);
    EXPECT_EQ(TimeOf(Next(d)), kT0 + 20 * 40000);
    // Indexes start at 0, so with three key frames 3 is the first one out of range.
    EXPECT_EQ(d.SeekByKeyFrameIndex(3), -1);
}

TEST(Mp4Reader, VFrameSeekDeliversItsKeyFrameAsDecodeOnly)
{
    ScratchDir dir;
    const std::string path = dir.file("v.mp4");
    std::vector<Frame> frames = {Video('I', 1, kT0), Video('V', 2, kT0 + 40000), Video('P', 3, kT0 + 80000),
                                 Video('V', 4, kT0 + 120000), Video('P', 5, kT0 + 160000)};
    Write(path, frames);
    mp4_demuxer d;
    ASSERT_EQ(d.open(path.c_str()), 0);
    // The 'I' and both 'V' frames count, since a seek can land on each of them.
    EXPECT_EQ(d.GetKeyFrameCount(), 3);
    uint64_t s = 0;
    uint64_t e = 0;
    ASSERT_EQ(d.GetTimeRange(s, e), 0);
    // The range starts at the first 'V' frame, not at the 'I' before it.
    EXPECT_EQ(s, kT0 + 40000);
    EXPECT_EQ(e, kT0 + 160000);
    // The first entry at or after 90000 is the 'V' at 120000. The 'I' at 0 comes first because
    // that frame depends on it, while the 'V' at 40000 and the 'P' at 80000 are skipped.
    ASSERT_EQ(d.SeekByTime(kT0 + 90000), 0);
    auto key = Next(d);
    EXPECT_EQ(TimeOf(key), kT0);
    EXPECT_TRUE(DecodeOnly(key));
    auto v = Next(d);
    EXPECT_EQ(TimeOf(v), kT0 + 120000);
    EXPECT_FALSE(DecodeOnly(v));
    EXPECT_EQ(TimeOf(Next(d)), kT0 + 160000);
}

TEST(Mp4Reader, AudioOnlyFileReadsButDoesNotSeek)
{
    ScratchDir dir;
    const std::string path = dir.file("a.mp4");
    std::vector<uint8_t> p(320, 0xD5);
    std::vector<Frame> frames = {MakeAudioFrame(1, 1, kT0, p.data(), p.size(), 320),
                                 MakeAudioFrame(1, 2, kT0 + 40000, p.data(), p.size(), 320)};
    Write(path, frames);
    mp4_demuxer d;
    ASSERT_EQ(d.open(path.c_str()), 0);
    EXPECT_EQ(Next(d), frames[0].bytes());
    uint64_t s = 0;
    uint64_t e = 0;
    // With no video frame there is nothing to seek to, so even index 0 is refused, and the time
    // range fails although the audio frames carry times.
    EXPECT_EQ(d.GetTimeRange(s, e), -1);
    EXPECT_EQ(d.SeekByTime(kT0), -1);
    EXPECT_EQ(d.SeekByKeyFrameIndex(0), -1);
}

TEST(Mp4Reader, FrameLargerThanTheBufferIsRefusedAndKept)
{
    ScratchDir dir;
    const std::string path = dir.file("cap.mp4");
    std::vector<Frame> frames = {Video('I', 1, kT0)};
    Write(path, frames);
    mp4_demuxer d;
    ASSERT_EQ(d.open(path.c_str()), 0);
    std::vector<uint8_t> buf(64);
    int size = 0;
    // The frame takes 40 + 8 = 48 bytes, so a stated capacity of 47 is one short. The refusal must
    // not move the position: the next call, with room for 64, delivers the same frame.
    EXPECT_EQ(d.ReadFrame(buf.data(), size, int(frames[0].size()) - 1), -1);
    EXPECT_EQ(d.ReadFrame(buf.data(), size, int(buf.size())), 0);
    EXPECT_EQ(size, int(frames[0].size()));
}

TEST(Mp4Reader, MalformedTablesAreRefused)
{
    ScratchDir dir;
    const std::string path = dir.file("m.mp4");
    std::vector<Frame> frames = {Video('I', 1, kT0), Video('P', 2, kT0 + 40000), Video('P', 3, kT0 + 80000)};
    Write(path, frames);
    const auto good = ReadAll(path);
    // FindBox gives the offset of a box's size field. In stsz the sample count is at +16; in stco
    // the chunk count is at +12 and the first chunk offset at +16.
    const long stsz = FindBox(good, "moov/trak/mdia/minf/stbl/stsz");
    const long stco = FindBox(good, "moov/trak/mdia/minf/stbl/stco");
    const long trak = FindBox(good, "moov/trak");
    ASSERT_GT(stsz, 0);
    // The index is the last box: 40 bytes ahead of three 48-byte records, 184 in all. The check
    // for "free" catches a changed layout before the edits hit other bytes.
    const long index = long(good.size()) - (16 + 24 + 3 * 48);
    ASSERT_EQ(std::string(good.begin() + index + 4, good.begin() + index + 8), "free");
    // One 32-bit big-endian value stored at an absolute file offset. The length at index + 24
    // counts record bytes, 3 * 48 = 144 in the good file, so 100 would end inside the third
    // record.
    struct Edit {
        const char* what;
        long at;
        uint32_t value;
    };
    const std::vector<Edit> edits = {
        {"more samples than records", stsz + 16, 4},
        {"sample count beyond the table", stsz + 16, 0x40000000},
        {"chunk offset past the end", stco + 16, 0x7FFFFFF0},
        {"box size below its header", trak, 5},
        {"box running past its parent", stsz, 0x7FFFFFFF},
        {"chunk count beyond the box", stco + 12, 0x20000000},
        {"fewer records than samples", index + 24, 2 * 48},
        {"records running past the index", index + 24, 4 * 48},
        {"record bytes not whole records", index + 24, 100},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Each edit starts from the good bytes, so a failure points to one field. The movie box is
        // still there, which is why the expected code is -1 and not the -6 of an unfinished file.
        auto bytes = good;
        bytes[e.at] = uint8_t(e.value >> 24);
        bytes[e.at + 1] = uint8_t(e.value >> 16);
        bytes[e.at + 2] = uint8_t(e.value >> 8);
        bytes[e.at + 3] = uint8_t(e.value);
        WriteAll(dir.file("bad.mp4"), bytes);
        mp4_demuxer d;
        EXPECT_EQ(d.open(dir.file("bad.mp4").c_str()), -1);
    }
}
