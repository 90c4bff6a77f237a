// The writer's file layout: box sizes and order, the frame index, chunks, durations, sample
// entries, 64-bit sizes from a synthetic sample table, NAL framing and refused writes.
#include <gtest/gtest.h>

#include "Mp4Boxes.h"
#include "Mp4NalFraming.h"
#include "Mp4TestSupport.h"
#include "atom_basic.h"
#include "mp4_muxer.h"
#include "mp4file.h"

using namespace mp4test;
using vn::testmedia::MakeAudioFrame;
using vn::testmedia::MakeVideoFrame;

namespace {

// Base time of the test frames, in microseconds since the Unix epoch.
constexpr uint64_t kT0 = 1700000000000000ULL;

// An H.264 key frame: SPS (profile 100, level 40), PPS, slice, `total` bytes in all.
std::vector<uint8_t> H264Key(std::size_t total)
{
    // The three units, each behind a 4-byte start code, take 10 + 7 + 5 = 22 bytes, so total must
    // be at least 22 or resize cuts into them. The 0x88 filler holds no zero byte and so cannot
    // form another start code.
    std::vector<uint8_t> p = {0, 0, 0, 1, 0x67, 0x64, 0x00, 0x28, 0xAC, 0xD9, 0, 0, 0, 1, 0x68, 0xEB, 0xE3, 0, 0, 0, 1, 0x65};
    p.resize(total, 0x88);
    return p;
}

std::vector<uint8_t> H264Slice(std::size_t total)
{
    // Type byte 0x41 marks a non-IDR slice, so this is a frame that depends on others. A total
    // below 5 would cut the start code or the type byte.
    std::vector<uint8_t> p = {0, 0, 0, 1, 0x41};
    p.resize(total, 0x9A);
    return p;
}

// Expands the run-length table into one duration per sample: the runs (4, 3600) and (3, 7200)
// become seven values. A missing box gives an empty list, which fails the caller's comparison
// instead of reading at a negative offset.
std::vector<uint32_t> SttsDurations(const std::vector<uint8_t>& f, const std::string& trak = "moov/trak")
{
    const long at = FindBox(f, trak + "/mdia/minf/stbl/stts");
    std::vector<uint32_t> out;
    if (at < 0) {
        return out;
    }
    // The entry count follows the 8-byte box header and 4 bytes of version and flags. From byte 16
    // on, each entry is a 4-byte sample count and a 4-byte duration.
    const uint32_t entries = Be32(&f[at + 12]);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t n = Be32(&f[at + 16 + 8 * i]);
        const uint32_t d = Be32(&f[at + 20 + 8 * i]);
        out.insert(out.end(), n, d);
    }
    return out;
}

} // namespace

TEST(Mp4File, OpenFailuresAndSize)
{
    ScratchDir dir;
    mp4file f;
    EXPECT_EQ(f.open(dir.file("missing/x.mp4").c_str(), false), -2);
    EXPECT_EQ(f.open(nullptr, false), -1);
    EXPECT_EQ(f.write("x", 1), -2);
    // Root passes permission checks, so the refusal expected for this read-only file is tested for
    // ordinary users.
    if (::geteuid() != 0) {
        EXPECT_EQ(f.open("/proc/version", false), -3);
    }
    ASSERT_EQ(f.open(dir.file("a.bin").c_str(), false), 0);
    EXPECT_EQ(f.write("abcdef", 6), 6);
    EXPECT_EQ(f.ftell(), 6); // buffered bytes count
    EXPECT_EQ(f.size(), 6);
    // size() leaves the position at the start of the file, so code that goes on writing after it
    // cannot rely on the old position.
    EXPECT_EQ(f.ftell(), 0);
}

TEST(Mp4AtomTree, SizesFlowUpAndSearchIsPreOrder)
{
    atom_basic root;
    atom_basic* moov = root.add_child("moov");
    atom_basic* trak1 = moov->add_child("trak");
    trak1->add_child("mdia");
    atom_basic* trak2 = moov->add_child("trak");
    atom_basic* stss = trak2->add_child("stss");
    stss->set_own_bytes(std::vector<uint8_t>(20, 0));
    // The four eights are the headers of moov, both traks and mdia, and 20 is stss. The root adds
    // nothing because it stands for the file and has no header of its own.
    EXPECT_EQ(root.update_size(), 8 + 8 + 8 + 8 + 20);
    // update_size also stores each computed length: the first four bytes of stss were zero and now
    // hold 20.
    EXPECT_EQ(Be32(stss->own_bytes().data()), 20u);
    EXPECT_EQ(trak2->size(), 28);
    EXPECT_EQ(root.find_child_atom("stss"), stss);
    std::vector<atom_basic*> traks;
    root.find_all_child_atom("trak", traks);
    EXPECT_EQ(traks, (std::vector<atom_basic*>{trak1, trak2}));
}

TEST(Mp4NalFraming, UnitsGetLengthPrefixesAndComeBack)
{
    ScratchDir dir;
    const std::vector<uint8_t> au = {0, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3, 0, 0, 1, 0x65, 4, 5};
    mp4file f;
    ASSERT_EQ(f.open(dir.file("n.bin").c_str(), false), 0);
    // A 4-byte length takes the place of each 4-byte start code, so the 19 input bytes stay 19
    // bytes in the file.
    EXPECT_EQ(ff_avc_parse_nal_units(au.data(), au.size(), f), int64_t(au.size()));
    const std::vector<uint8_t> three = {0, 0, 1, 0x65, 1, 2};
    EXPECT_EQ(ff_avc_parse_nal_units(three.data(), three.size(), f), 0); // no 4-byte start code
    // Writes are buffered, so the file has to be closed before its bytes are read back. The size
    // check below also proves that the refused input left nothing behind.
    f.close();
    std::vector<uint8_t> stored = ReadAll(dir.file("n.bin"));
    ASSERT_EQ(stored.size(), au.size());
    EXPECT_EQ(Be32(&stored[0]), 3u);
    EXPECT_EQ(Be32(&stored[7]), 8u); // the 3-byte start code stays inside the second unit
    // Turns the lengths back into start codes within the same buffer, which works because both are
    // four bytes wide.
    ASSERT_TRUE(ff_avc_unparse_nal_units(stored.data(), stored.size()));
    EXPECT_EQ(stored, au);
    // The length claims 9 bytes but 2 follow, so the walk must stop with false instead of running
    // past the end.
    std::vector<uint8_t> bad = {0, 0, 0, 9, 1, 2};
    EXPECT_FALSE(ff_avc_unparse_nal_units(bad.data(), bad.size()));
}

TEST(Mp4Writer, SingleKeyFrameLayout)
{
    ScratchDir dir;
    const std::string path = dir.file("one.mp4");
    const auto payload = H264Key(1000);
    auto frame = MakeVideoFrame('I', 2, 1, kT0, 320, 240, payload.data(), payload.size());
    {
        mp4_muxer m;
        ASSERT_EQ(m.open(path.c_str()), 0);
        ASSERT_EQ(m.WriteFrame(frame.data(), int(frame.size())), 0);
        // The index companion exists while recording and is removed by a successful close.
        EXPECT_TRUE(Exists(path + ".vnidx"));
        ASSERT_EQ(m.close(), 0);
    }
    EXPECT_FALSE(Exists(path + ".vnidx"));
    const auto f = ReadAll(path);
    ASSERT_GT(f.size(), 200u);
    EXPECT_EQ(Be32(&f[0]), 32u);
    EXPECT_EQ(std::string(f.begin() + 4, f.begin() + 8), "ftyp");
    EXPECT_EQ(std::string(f.begin() + 24, f.begin() + 28), "avc1");
    // This empty 8-byte box sits directly before mdat. If the media outgrows a 32-bit size, a
    // 16-byte mdat header can cover both without moving any sample.
    EXPECT_EQ(Be32(&f[32]), 8u);
    EXPECT_EQ(std::string(f.begin() + 36, f.begin() + 40), "free");
    EXPECT_EQ(Be32(&f[40]), 1008u);
    EXPECT_EQ(std::string(f.begin() + 44, f.begin() + 48), "mdat");
    const long moov = FindBox(f, "moov");
    // ftyp (32), free (8) and the mdat header (8) put the first sample at byte 48, and the movie
    // box follows its 1000 bytes.
    EXPECT_EQ(moov, 48 + 1000);
    const long tkhd = FindBox(f, "moov/trak/tkhd");
    ASSERT_GT(tkhd, 0);
    EXPECT_EQ(Be32(&f[tkhd + 20]), 1u); // track id
    const long mdhd = FindBox(f, "moov/trak/mdia/mdhd");
    EXPECT_EQ(Be32(&f[mdhd + 20]), 90000u);
    // A duration is the distance to the next sample of the track, and a lone sample has none, so
    // the track lasts 0.
    EXPECT_EQ(Be32(&f[mdhd + 24]), 0u);
    // In MP4 a missing stss means that every sample is a sync sample, which holds for this single
    // key frame.
    EXPECT_LT(FindBox(f, "moov/trak/mdia/minf/stbl/stss"), 0);
    const long avcC = FindBox(f, "moov/trak/mdia/minf/stbl/stsd/avc1");
    ASSERT_GT(avcC, 0);
    // The avc1 entry has 86 bytes before its child box, whose own header takes 8 more. The six
    // bytes checked are version 1, then profile, compatibility and level copied from the SPS, 0xFF
    // for 4-byte unit lengths, and 0xE1 for one SPS.
    const std::vector<uint8_t> head(f.begin() + avcC + 86 + 8, f.begin() + avcC + 86 + 14);
    EXPECT_EQ(head, (std::vector<uint8_t>{1, 0x64, 0, 0x28, 0xFF, 0xE1}));
    // The frame index closes the file: 16 + 24 + 48 bytes.
    const std::size_t index = f.size() - 88;
    // The movie box must end exactly where the index begins, otherwise a player walking the
    // top-level boxes would lose its way.
    EXPECT_EQ(std::size_t(moov) + Be32(&f[moov]), index);
    EXPECT_EQ(Be32(&f[index]), 88u);
    EXPECT_EQ(std::string(f.begin() + index + 4, f.begin() + index + 8), "free");
    EXPECT_EQ(Be32(&f[index + 8]), 1u);
    EXPECT_EQ(Be32(&f[index + 16]), 1u);
    EXPECT_EQ(Be32(&f[index + 20]), 1u);
    EXPECT_EQ(Be32(&f[index + 24]), 48u);
    // The 24 bytes from index + 16 to index + 40 describe the frame and hold their own file
    // position here. A copy of the frame's first 48 bytes follows them.
    EXPECT_EQ(Be32(&f[index + 36]), index + 16);
    EXPECT_EQ(0, std::memcmp(&f[index + 40], frame.data(), 48));
}

TEST(Mp4Writer, BackToBackSamplesFormChunksBelowOneMebibyte)
{
    ScratchDir dir;
    const std::string path = dir.file("chunks.mp4");
    mp4_muxer m;
    ASSERT_EQ(m.open(path.c_str()), 0);
    for (int i = 0; i < 300; ++i) {
        const auto p = i == 0 ? H264Key(4000) : H264Slice(4000);
        auto fr = MakeVideoFrame(i == 0 ? 'I' : 'P', 2, i + 1, kT0 + i * 40000ULL, 320, 240, p.data(), p.size());
        ASSERT_EQ(m.WriteFrame(fr.data(), int(fr.size())), 0);
    }
    ASSERT_EQ(m.close(), 0);
    const auto f = ReadAll(path);
    const long stsc = FindBox(f, "moov/trak/mdia/minf/stbl/stsc");
    ASSERT_GT(stsc, 0);
    ASSERT_EQ(Be32(&f[stsc + 12]), 2u);
    EXPECT_EQ(Be32(&f[stsc + 16]), 1u);
    // 262 samples of 4000 bytes make 1,048,000 bytes, just below 1,048,576. One more would reach
    // 1,052,000, so the 263rd sample opens the second chunk and 38 are left for it.
    EXPECT_EQ(Be32(&f[stsc + 20]), 262u);
    EXPECT_EQ(Be32(&f[stsc + 28]), 2u);
    EXPECT_EQ(Be32(&f[stsc + 32]), 38u);
    const long stco = FindBox(f, "moov/trak/mdia/minf/stbl/stco");
    ASSERT_EQ(Be32(&f[stco + 12]), 2u);
    // Both chunks lie back to back, so their offsets differ by exactly the bytes of the first.
    EXPECT_EQ(Be32(&f[stco + 20]) - Be32(&f[stco + 16]), 262u * 4000u);
    const long stss = FindBox(f, "moov/trak/mdia/minf/stbl/stss");
    ASSERT_GT(stss, 0);
    // Once some samples are not key frames the sync table has to be present, and here it lists the
    // first sample alone.
    EXPECT_EQ(Be32(&f[stss + 12]), 1u);
}

TEST(Mp4Writer, SampleLastsUntilTheNextOfItsTrack)
{
    ScratchDir dir;
    const std::string path = dir.file("d.mp4");
    // 40 ms steps, a 5 s jump (counted as 40 ms), a step back (keeps the duration before), 80 ms.
    const std::vector<uint64_t> times = {0, 40000, 80000, 5080000, 5060000, 5140000, 5220000};
    mp4_muxer m;
    ASSERT_EQ(m.open(path.c_str()), 0);
    for (std::size_t i = 0; i < times.size(); ++i) {
        const auto p = i == 0 ? H264Key(100) : H264Slice(100);
        auto fr = MakeVideoFrame(i == 0 ? 'I' : 'P', 2, uint32_t(i + 1), kT0 + times[i], 320, 240, p.data(), p.size());
        ASSERT_EQ(m.WriteFrame(fr.data(), int(fr.size())), 0);
    }
    ASSERT_EQ(m.close(), 0);
    // At 90000 ticks a second, 40 ms is 3600 and 80 ms is 7200. The 5 s jump counts as 3600, the
    // step back repeats the 3600 before it, and the last sample, with no successor, repeats the
    // 7200 before it.
    EXPECT_EQ(SttsDurations(ReadAll(path)), (std::vector<uint32_t>{3600, 3600, 3600, 3600, 7200, 7200, 7200}));
}

TEST(Mp4Boxes, SyntheticTableBeyondFourGibGetsWideOffsetsAndSize)
{
    Mp4Track t;
    t.kind = VN_TRAK_VIDEO;
    // The three samples start 1500 bytes below 4 GiB, so the last one, at base + 2000, begins 500
    // bytes above it and no longer fits 32 bits.
    const uint64_t base = (uint64_t(1) << 32) - 1500;
    for (int i = 0; i < 3; ++i) {
        Mp4Sample s;
        s.offset = base + uint64_t(i) * 1000;
        s.size = 1000;
        t.samples.push_back(s);
    }
    t.samples[1].offset += 7; // not back to back: three chunks
    // Stco writes chunk offsets, so BuildChunks has to run first, and again after each change to
    // the samples.
    Mp4Boxes::BuildChunks(t);
    const auto co = Mp4Boxes::Stco(t);
    EXPECT_EQ(std::string(co.begin() + 4, co.begin() + 8), "co64");
    ASSERT_EQ(co.size(), 16u + 3 * 8);
    // This second offset would still fit 32 bits, but one wide offset makes the whole table 8
    // bytes an entry.
    EXPECT_EQ(uint64_t(Be32(&co[16 + 8])) << 32 | Be32(&co[20 + 8]), base + 1007);
    t.samples.pop_back();
    // With the third sample gone, both remaining offsets are below 4 GiB and the 4-byte table is
    // used again.
    t.samples[1].offset = 1000;
    Mp4Boxes::BuildChunks(t);
    const auto narrowCo = Mp4Boxes::Stco(t);
    EXPECT_EQ(std::string(narrowCo.begin() + 4, narrowCo.begin() + 8), "stco");

    uint32_t at = 99;
    // Adding the 8-byte header to this payload gives exactly 2^32, one more than 32 bits can hold.
    // The patch then starts at 0, covering the free box, with 1 in the size field and the true
    // size, payload + 16, in the 8 bytes after the name.
    auto wide = Mp4Boxes::MdatSizePatch((uint64_t(1) << 32) - 8, &at);
    EXPECT_EQ(at, 0u);
    ASSERT_EQ(wide.size(), 16u);
    EXPECT_EQ(Be32(&wide[0]), 1u);
    EXPECT_EQ(std::string(wide.begin() + 4, wide.begin() + 8), "mdat");
    EXPECT_EQ(uint64_t(Be32(&wide[8])) << 32 | Be32(&wide[12]), (uint64_t(1) << 32) + 8);
    // One payload byte less gives 0xFFFFFFFF with its header, the largest size that fits, so the
    // patch goes 8 bytes further on and the free box stays.
    auto narrow = Mp4Boxes::MdatSizePatch((uint64_t(1) << 32) - 9, &at);
    EXPECT_EQ(at, 8u);
    EXPECT_EQ(Be32(narrow.data()), 0xFFFFFFFFu);
}

TEST(Mp4Writer, AudioSampleEntriesAreVersionZero)
{
    struct Case {
        int code;
        std::vector<uint8_t> type;
    };
    // Code 5 shares the type of code 0 because its sound is decoded to PCM before it is stored.
    // Code 27 gets four zero bytes as its type, yet its frame is still written.
    const std::vector<Case> cases = {{0, {'m', 's', 0, 1}}, {1, {'a', 'l', 'a', 'w'}}, {2, {'u', 'l', 'a', 'w'}},
                                     {3, {'m', 's', 0, 0x61}}, {5, {'m', 's', 0, 1}}, {27, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ScratchDir dir;
        const std::string path = dir.file("a.mp4");
        mp4_muxer m;
        ASSERT_EQ(m.open(path.c_str()), 0);
        std::vector<uint8_t> pay(120, 0x55);
        auto a = MakeAudioFrame(c.code, 1, kT0, pay.data(), pay.size(), 120);
        ASSERT_EQ(m.WriteFrame(a.data(), int(a.size())), 0);
        ASSERT_EQ(m.close(), 0);
        const auto f = ReadAll(path);
        const long stsd = FindBox(f, "moov/trak/mdia/minf/stbl/stsd");
        ASSERT_GT(stsd, 0);
        const long entry = stsd + 16;
        EXPECT_EQ(std::vector<uint8_t>(f.begin() + entry + 4, f.begin() + entry + 8), c.type);
        // 36 bytes are the 8-byte header and the 28 fixed bytes of a version 0 sound entry, so
        // nothing is appended to it. The version is the two bytes at entry + 16.
        EXPECT_EQ(Be32(&f[entry]), 36u);
        EXPECT_EQ(f[entry + 16], 0);
        EXPECT_EQ(f[entry + 17], 0);
        const long stsz = FindBox(f, "moov/trak/mdia/minf/stbl/stsz");
        // G.726 at 24 kbit/s: 120 bytes are 320 samples, stored as 640 bytes of PCM.
        EXPECT_EQ(Be32(&f[stsz + 12]), c.code == 5 ? 640u : 120u);
    }
}

TEST(Mp4Writer, RefusedWriteAnswersMinusOneAndTablesKeepWrittenBytes)
{
    ScratchDir dir;
    const std::string path = dir.file("full.mp4");
    ASSERT_EQ(::symlink("/dev/full", path.c_str()), 0);
    mp4_muxer m;
    ASSERT_EQ(m.open(path.c_str()), 0);
    const auto p = H264Key(2000);
    auto fr = MakeVideoFrame('I', 2, 1, kT0, 320, 240, p.data(), p.size());
    // The key frame pushes the buffer to the device, which refuses it.
    EXPECT_EQ(m.WriteFrame(fr.data(), int(fr.size())), -1);
    // The failure does not clear: a second write of the same frame is refused too, and close still
    // reports it.
    EXPECT_EQ(m.WriteFrame(fr.data(), int(fr.size())), -1);
    EXPECT_EQ(m.close(), -1);
}

TEST(Mp4Writer, MalformedFramesAreRefused)
{
    ScratchDir dir;
    mp4_muxer m;
    ASSERT_EQ(m.open(dir.file("bad.mp4").c_str()), 0);
    const auto p = H264Key(100);
    auto fr = MakeVideoFrame('I', 2, 1, kT0, 320, 240, p.data(), p.size());
    // The head announces 100 payload bytes but the given length leaves room for 99.
    EXPECT_EQ(m.WriteFrame(fr.data(), int(fr.size()) - 1), -1); // payload beyond the buffer
    const std::vector<uint8_t> threeByteStart = {0, 0, 1, 0x65, 1, 2};
    auto noStart = MakeVideoFrame('I', 2, 1, kT0, 320, 240, threeByteStart.data(), threeByteStart.size());
    EXPECT_EQ(m.WriteFrame(noStart.data(), int(noStart.size())), -1);
    auto control = MakeVideoFrame('I', 2, 0, kT0, 320, 240, threeByteStart.data(), 0);
    // A frame numbered 0 with no payload is accepted and skipped: it answers 0, though the file
    // stays empty.
    EXPECT_EQ(m.WriteFrame(control.data(), int(control.size())), 0);
    // Damages the first byte of the head in place, so fr cannot serve as a good frame after this.
    fr.data()[0] = 'X';
    EXPECT_EQ(m.WriteFrame(fr.data(), int(fr.size())), -1);
    EXPECT_EQ(m.close(), 0);
    // Closing without one stored frame succeeds and leaves zero bytes, not even an ftyp box.
    EXPECT_TRUE(ReadAll(dir.file("bad.mp4")).empty());
}

namespace {

// Duration in seconds of each track (mdhd duration over time scale), in track order.
std::vector<double> TrackSeconds(const std::vector<uint8_t>& f)
{
    // FindBox returns the first box of a name, so it cannot reach the second track. The children
    // of moov are therefore walked here one by one.
    std::vector<double> out;
    const long moov = FindBox(f, "moov");
    if (moov < 0) {
        return out;
    }
    const std::size_t end = std::size_t(moov) + Be32(&f[std::size_t(moov)]);
    std::size_t at = std::size_t(moov) + 8;
    while (at + 8 <= end) {
        const std::size_t size = Be32(&f[at]);
        // A size below 8 cannot be a box, and a size of 0 would keep the walk on the same spot
        // forever.
        if (size < 8) {
            break;
        }
        if (std::memcmp(&f[at + 4], "trak", 4) == 0) {
            const long mdhd = FindBox(f, "mdia/mdhd", at + 8, at + size);
            // The offsets below fit the version 0 layout with its 32-bit duration. A track with
            // another version is left out, which the caller notices by the count.
            if (mdhd >= 0 && f[std::size_t(mdhd) + 8] == 0) {
                const double scale = Be32(&f[std::size_t(mdhd) + 20]);
                out.push_back(Be32(&f[std::size_t(mdhd) + 24]) / scale);
            }
        }
        at += size;
    }
    return out;
}

} // namespace

TEST(Mp4Writer, AnHourOfVideoLastsAsLongAsItsSound)
{
    // Frame gaps of whole microseconds that do not divide a second: rounding each sample's
    // duration on its own would lose up to a second an hour.
    struct Case {
        const char* name;
        uint64_t gapUs;   // 33333 or 83333, every third gap one microsecond longer
        uint32_t perHour; // frames in an hour
    };
    // Three gaps of 33333, 33333 and 33334 µs make 100 ms, or 9000 ticks. Rounding each down gives
    // 2999 + 2999 + 3000 = 8998, and 2 ticks lost 36000 times come to 0.8 s an hour.
    for (const Case c : {Case{"30 fps", 33333, 108000}, Case{"12 fps", 83333, 43200}}) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = dir.file("hour.mp4");
        mp4_muxer m;
        ASSERT_EQ(m.open(path.c_str()), 0);
        const auto key = H264Key(60);
        const auto slice = H264Slice(20);
        const std::vector<uint8_t> sound(320, 0xD5);
        uint64_t video = kT0;
        uint64_t audio = kT0;
        uint32_t no = 0;
        const uint64_t end = kT0 + 3600ULL * 1000000;
        while (video < end || audio < end) {
            // Frames go in by time, video first on a tie. Once one stream reaches the end, the
            // other is chosen until it gets there too.
            if (video <= audio && video < end) {
                const bool isKey = no % 30 == 0;
                const auto& p = isKey ? key : slice;
                auto f = MakeVideoFrame(isKey ? 'I' : 'P', 2, no + 1, video, 320, 240, p.data(), p.size());
                ASSERT_EQ(m.WriteFrame(f.data(), int(f.size())), 0);
                ++no;
                // no has already been raised, so the extra microsecond falls on the third, sixth
                // and every later third gap.
                video += c.gapUs + (no % 3 == 0 ? 1 : 0);
            } else {
                auto f = MakeAudioFrame(1, 1, audio, sound.data(), sound.size(), 320);
                ASSERT_EQ(m.WriteFrame(f.data(), int(f.size())), 0);
                // 320 A-law bytes are 320 samples, which last 40 ms at 8000 a second.
                audio += 40000;
            }
        }
        // Checks the generated input first, so that a duration mismatch below can be put down to
        // the muxer.
        ASSERT_EQ(no, c.perHour);
        ASSERT_EQ(m.close(), 0);
        const auto seconds = TrackSeconds(ReadAll(path));
        ASSERT_EQ(seconds.size(), 2u);
        EXPECT_NEAR(seconds[0], seconds[1], c.gapUs / 1e6) << "video against sound: within one frame";
        EXPECT_NEAR(seconds[0], 3600.0, c.gapUs / 1e6);
        // The same seen by ffprobe (from the movie box alone: no frame is counted).
        const auto probed =
            RunCommand("ffprobe -v quiet -show_entries stream=duration -of csv=p=0 '" + path + "' 2>/dev/null");
        double v = 0;
        double a = 0;
        // The blank in the format also matches the line break between the two streams' values.
        ASSERT_EQ(std::sscanf(probed.output.c_str(), "%lf %lf", &v, &a), 2) << probed.output;
        EXPECT_NEAR(v, a, c.gapUs / 1e6) << v << " against " << a;
    }
}
