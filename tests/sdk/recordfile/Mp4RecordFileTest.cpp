// The MP4 record file through its record-file interface, and the files it writes as Debian's
// ffprobe and ffmpeg see them.
#include <gtest/gtest.h>

#include <spandsp.h>

#include "CVNMP4RecordFile.h"
#include "Mp4TestSupport.h"

using namespace mp4test;
using vn::testmedia::Frame;

namespace {

// Frames from the first key frame on: what an MP4 record file keeps.
std::vector<Frame> FromFirstKey(const std::vector<Frame>& in)
{
    std::vector<Frame> out;
    bool seen = false;
    for (const Frame& f : in) {
        seen = seen || f.isKey();
        if (seen) {
            out.push_back(f);
        }
    }
    return out;
}

void WriteAllFrames(const std::string& path, std::vector<Frame> frames)
{
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    for (Frame& f : frames) {
        int size = int(f.size());
        ASSERT_GE(rf.WriteFrame(f.data(), size), 0);
    }
    ASSERT_EQ(rf.Close(), 0);
}

std::vector<std::vector<uint8_t>> ReadAllFrames(CVNMP4RecordFile& rf)
{
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> buf(4 << 20);
    for (;;) {
        int size = int(buf.size());
        if (rf.ReadFrame(buf.data(), size) != 0) {
            break;
        }
        out.emplace_back(buf.begin(), buf.begin() + size);
    }
    return out;
}

// ADTS frames of AAC-LC at 8000 Hz made by ffmpeg, 1024 samples (128 ms) each.
std::vector<Frame> AacFrames(const ScratchDir& dir, uint64_t t0)
{
    const std::string aac = dir.file("a.aac");
    const auto r = RunCommand("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=8000:duration=2 -c:a aac -b:a 16k -f adts '" + aac + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    const auto bytes = ReadAll(aac);
    std::vector<Frame> out;
    std::size_t at = 0;
    while (at + 7 <= bytes.size()) {
        const std::size_t len = (std::size_t(bytes[at + 3] & 3) << 11) | std::size_t(bytes[at + 4]) << 3 | bytes[at + 5] >> 5;
        if (len < 7 || at + len > bytes.size()) {
            break;
        }
        out.push_back(vn::testmedia::MakeAudioFrame(10, 1, t0 + out.size() * 128000ULL, &bytes[at], len, uint16_t(len)));
        at += len;
    }
    return out;
}

// G.726 at 32 kbit/s (code 6), least significant bits first, 40 ms per frame.
std::vector<Frame> G726Frames(uint64_t t0)
{
    g726_state_t* enc = g726_init(nullptr, 32000, G726_ENCODING_LINEAR, G726_PACKING_RIGHT);
    std::vector<Frame> out;
    for (int i = 0; i < 50; ++i) {
        int16_t pcm[320];
        for (int k = 0; k < 320; ++k) {
            pcm[k] = int16_t(8000 * ((k / 10) % 2 ? 1 : -1));
        }
        uint8_t code[160];
        const int n = g726_encode(enc, code, pcm, 320);
        out.push_back(vn::testmedia::MakeAudioFrame(6, 1, t0 + uint64_t(i) * 40000, code, std::size_t(n), uint16_t(n)));
    }
    g726_free(enc);
    return out;
}

struct ProbeCase {
    const char* name;
    vn::testmedia::Codec codec;
    int encodeType;
    const char* videoCodec;
    const char* audio; // "alaw", "aac", "g726"
    uint64_t step;     // µs between video frames (all announce 25 fps)
};

class Mp4ProbeTable : public ::testing::TestWithParam<ProbeCase> {};

} // namespace

TEST_P(Mp4ProbeTable, FfprobeNamesCodecsCountsFramesAndDuration)
{
    const ProbeCase c = GetParam();
    ScratchDir dir;
    const std::string path = dir.file("rec.mp4");
    vn::testmedia::StreamSpec spec;
    spec.codec = c.codec;
    vn::testmedia::FrameOptions options;
    options.encodeType = c.encodeType;
    auto video = vn::testmedia::VideoFrames(spec, options);
    const uint64_t t0 = video.front().head()->TimeStamp;
    for (std::size_t i = 0; i < video.size(); ++i) {
        video[i].head()->TimeStamp = t0 + i * c.step;
    }
    std::vector<Frame> audio;
    std::string audioName = "pcm_alaw";
    if (std::string(c.audio) == "aac") {
        audio = AacFrames(dir, t0);
        audioName = "aac";
    } else if (std::string(c.audio) == "g726") {
        audio = G726Frames(t0);
        audioName = "pcm_s16le";
    } else {
        audio = vn::testmedia::AudioFrames(int(video.size() * c.step / 1000), {});
        for (std::size_t i = 0; i < audio.size(); ++i) {
            audio[i].head()->TimeStamp = t0 + i * 40000;
        }
    }
    const auto frames = vn::testmedia::Interleave(video, audio);
    WriteAllFrames(path, frames);

    const auto v = Probe(path, "v");
    EXPECT_EQ(v.count("codec_name") ? v.at("codec_name") : "", c.videoCodec);
    EXPECT_EQ(v.count("width") ? v.at("width") : "", "320");
    EXPECT_EQ(v.count("height") ? v.at("height") : "", "240");
    EXPECT_EQ(v.count("nb_frames") ? v.at("nb_frames") : "", std::to_string(video.size()));
    const double expected = double((video.size() - 1) * c.step + c.step) / 1e6;
    ASSERT_TRUE(v.count("duration"));
    EXPECT_NEAR(std::stod(v.at("duration")), expected, 0.001);
    const auto a = Probe(path, "a");
    EXPECT_EQ(a.count("codec_name") ? a.at("codec_name") : "", audioName);

    const auto decode = RunCommand("ffmpeg -v error -i '" + path + "' -f null -");
    EXPECT_EQ(decode.output, "");
    const auto copy = RunCommand("ffmpeg -v warning -i '" + path + "' -map 0:v -c copy -f null -");
    EXPECT_EQ(copy.output.find("DTS"), std::string::npos) << copy.output;

    // Read back byte for byte (G.726 comes back as the PCM it was stored as).
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    const auto back = ReadAllFrames(rf);
    const auto written = FromFirstKey(frames);
    ASSERT_EQ(back.size(), written.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (std::string(c.audio) == "g726" && written[i].head()->FrameType == 'A') {
            EXPECT_EQ(back[i].size(), 40u + 640u);
            continue;
        }
        ASSERT_EQ(back[i], written[i].bytes()) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, Mp4ProbeTable,
    ::testing::Values(ProbeCase{"h264", vn::testmedia::Codec::H264, 2, "h264", "alaw", 40000},
                      ProbeCase{"hevc8", vn::testmedia::Codec::H265, 8, "hevc", "alaw", 40000},
                      ProbeCase{"hevc10", vn::testmedia::Codec::H265, 10, "hevc", "alaw", 40000},
                      ProbeCase{"mjpeg", vn::testmedia::Codec::MJPEG, 5, "mjpeg", "alaw", 40000},
                      ProbeCase{"h264_80ms", vn::testmedia::Codec::H264, 2, "h264", "alaw", 80000},
                      ProbeCase{"h264_aac", vn::testmedia::Codec::H264, 9, "h264", "aac", 40000},
                      ProbeCase{"h264_g726", vn::testmedia::Codec::H264, 2, "h264", "g726", 40000}),
    [](const ::testing::TestParamInfo<ProbeCase>& i) { return std::string(i.param.name); });

TEST(Mp4RecordFile, WritingStartsAtTheFirstKeyFrame)
{
    ScratchDir dir;
    const std::string path = dir.file("w.mp4");
    vn::testmedia::StreamSpec spec;
    spec.frames = 30;
    auto video = vn::testmedia::VideoFrames(spec);
    auto audio = vn::testmedia::AudioFrames(1200);
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    // P, A, P are dropped; the file starts with the 'I'.
    std::vector<Frame*> order = {&video[1], &audio[0], &video[2], &video[0], &video[3]};
    for (Frame* f : order) {
        int size = int(f->size());
        EXPECT_EQ(rf.WriteFrame(f->data(), size), 0);
    }
    unsigned long long s = 0;
    unsigned long long e = 0;
    ASSERT_EQ(rf.GetTimeRange(s, e), 0);
    EXPECT_EQ(s, video[0].head()->TimeStamp);
    EXPECT_EQ(e, video[3].head()->TimeStamp);
    EXPECT_EQ(rf.SeekByTime(s), -1);
    EXPECT_EQ(rf.SeekByKeyFrameIndex(0), 0);
    EXPECT_EQ(rf.GetKeyFrameCount(), 0);
    std::vector<uint8_t> buf(1 << 20);
    int cap = int(buf.size());
    EXPECT_EQ(rf.ReadFrame(buf.data(), cap), -1);
    ASSERT_EQ(rf.Close(), 0);

    ASSERT_EQ(rf.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    int size = int(video[0].size());
    EXPECT_EQ(rf.WriteFrame(video[0].data(), size), -1);
    const auto back = ReadAllFrames(rf);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], video[0].bytes());
    EXPECT_EQ(back[1], video[3].bytes());
}

TEST(Mp4RecordFile, NewUtcDayAnswersTwoOnTheFirstEvaluatedFrame)
{
    ScratchDir dir;
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(dir.file("day.mp4").c_str(), false, nullptr, true, nullptr), 0);
    const uint64_t before = 1700006398000000ULL; // 23:59:58 UTC
    const uint64_t after = 1700006402000000ULL;  // 00:00:02 UTC the next day
    std::vector<uint8_t> key = {0, 0, 0, 1, 0x65, 1};
    std::vector<int> results;
    // Frames every 0.5 s across midnight: calls 1-5 before, 6-12 after.
    for (int i = 0; i < 12; ++i) {
        const uint64_t t = i < 5 ? before + uint64_t(i) * 100000 : after + uint64_t(i) * 100000;
        auto f = vn::testmedia::MakeVideoFrame('I', 2, uint32_t(i + 1), t, 320, 240, key.data(), key.size());
        int size = int(f.size());
        results.push_back(rf.WriteFrame(f.data(), size));
    }
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}));
}

TEST(Mp4RecordFile, DestroyingAWriterFinishesTheFile)
{
    ScratchDir dir;
    const std::string path = dir.file("del.mp4");
    vn::testmedia::StreamSpec spec;
    spec.frames = 10;
    auto video = vn::testmedia::VideoFrames(spec);
    {
        auto rf = std::make_unique<CVNMP4RecordFile>();
        ASSERT_EQ(rf->Open(path.c_str(), false, nullptr, true, nullptr), 0);
        for (auto& f : video) {
            int size = int(f.size());
            ASSERT_EQ(rf->WriteFrame(f.data(), size), 0);
        }
    }
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    EXPECT_EQ(ReadAllFrames(rf).size(), video.size());
    EXPECT_FALSE(Exists(path + ".vnidx"));
}

TEST(Mp4RecordFile, OpenFailuresPassThrough)
{
    ScratchDir dir;
    CVNMP4RecordFile rf;
    EXPECT_EQ(rf.Open(dir.file("none.mp4").c_str(), true, nullptr, false, nullptr), -2);
    EXPECT_EQ(rf.Open(dir.file("no/dir.mp4").c_str(), false, nullptr, true, nullptr), -2);
    WriteAll(dir.file("short.mp4"), std::vector<uint8_t>(63, 'V'));
    EXPECT_EQ(rf.Open(dir.file("short.mp4").c_str(), true, nullptr, false, nullptr), -6);
}

TEST(Mp4RecordFile, DevFullWriteAnswersMinusOne)
{
    ScratchDir dir;
    const std::string path = dir.file("full.mp4");
    ASSERT_EQ(::symlink("/dev/full", path.c_str()), 0);
    vn::testmedia::StreamSpec spec;
    spec.frames = 5;
    auto video = vn::testmedia::VideoFrames(spec);
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    int size = int(video[0].size());
    EXPECT_EQ(rf.WriteFrame(video[0].data(), size), -1);
    EXPECT_EQ(rf.Close(), -1);
}
