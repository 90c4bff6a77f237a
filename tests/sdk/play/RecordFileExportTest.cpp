// Record files written through the player's three exported functions: the format follows the
// file name, other players (Debian's ffprobe and ffmpeg) see the right codecs, size, frame
// count and duration, and our readers give every frame back with seeking onto 'V' frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "MediaTools.h"
#include "RecordFileFactory.h"
#include "ScratchDir.h"
#include "TestMedia.h"
#include "VNPlay.h"

namespace media = vn::testmedia;
using media::Frame;

namespace {

constexpr uint64_t kT0 = media::kDefaultFirstTimeUs;

using ScratchDir = vntest::ScratchDir;

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the frames through the exports; every frame must be taken.
void WriteThroughExports(const std::string& path, std::vector<Frame> frames)
{
    void* file = VNPlayCreateRecordFile(path.c_str());
    ASSERT_NE(file, nullptr) << path;
    for (Frame& f : frames) {
        ASSERT_EQ(VNPlayInputRecordFile(file, f.data(), int(f.size())), 0) << "frame " << f.head()->FrameNo;
    }
    EXPECT_EQ(VNPlayDestroyRecordFile(file), 0);
}

std::unique_ptr<CBaseRecordFile> OpenForReading(const std::string& path)
{
    auto rf = NewRecordFileForPath(path.c_str());
    if (rf == nullptr || rf->Open(path.c_str(), true, nullptr, false, nullptr) != 0) {
        return nullptr;
    }
    return rf;
}

std::vector<std::vector<uint8_t>> ReadFrames(CBaseRecordFile& rf, std::size_t max = SIZE_MAX)
{
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> buf(4 << 20);
    while (out.size() < max) {
        int size = int(buf.size());
        if (rf.ReadFrame(buf.data(), size) != 0) {
            break;
        }
        out.emplace_back(buf.begin(), buf.begin() + size);
    }
    return out;
}

// A frame as a reader gives it back: the private format pads to 8 with zeros.
std::vector<uint8_t> AsStored(const Frame& f, bool padded)
{
    std::vector<uint8_t> b = f.bytes();
    if (padded) {
        b.resize(CBaseRecordFile::PaddedFrameLength(f.payloadSize()), 0);
    }
    return b;
}

const __VN_FRAME_S__* Head(const std::vector<uint8_t>& bytes)
{
    return reinterpret_cast<const __VN_FRAME_S__*>(bytes.data());
}

struct ExportCase {
    const char* name;
    const char* extension; // "avi", "mp4", "rf"
    media::Codec codec;
    int encodeType;
    const char* videoName; // ffprobe's codec_name; empty for the private format
    const char* audio;     // "alaw", "aac", "g726"
    const char* audioName;
    uint64_t periodUs;     // between video frames; every stream announces 25 fps
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class RecordFileExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(RecordFileExport, OtherPlayersAndOurReadersSeeWhatWasWritten)
{
    const ExportCase c = GetParam();
    const std::string audio = c.audio;
    const bool isPrivate = std::string(c.extension) == "rf";
    ScratchDir dir;
    const std::string path = dir.file(std::string("rec.") + c.extension);

    media::StreamSpec spec;
    spec.codec = c.codec;
    media::FrameOptions options;
    options.encodeType = c.encodeType;
    options.vFrameEvery = 10;
    auto video = media::VideoFrames(spec, options);
    for (std::size_t i = 0; i < video.size(); ++i) {
        video[i].head()->TimeStamp = video[i].head()->Pts = kT0 + i * c.periodUs;
    }
    const int ms = int(video.size() * c.periodUs / 1000);
    const auto sound = audio == "aac" ? media::AacFrames(ms) : audio == "g726" ? media::G726Frames(ms) : media::AudioFrames(ms);
    const auto frames = media::Interleave(video, sound);
    // What comes before the first 'I' is not recorded.
    std::vector<Frame> input = {media::MakeVideoFrame('P', c.encodeType, 0, kT0 - 40000, 320, 240,
                                                      video[1].payload(), video[1].payloadSize()),
                                media::AudioFrames(40)[0]};
    input.front().head()->Pts = kT0 - 40000;
    input.back().head()->TimeStamp = input.back().head()->Pts = kT0 - 40000;
    input.insert(input.end(), frames.begin(), frames.end());
    WriteThroughExports(path, input);

    if (!isPrivate) {
        auto v = media::ProbeStream(path, "v:0");
        EXPECT_EQ(v["codec_name"], c.videoName) << v["error"];
        EXPECT_EQ(v["width"], "320");
        EXPECT_EQ(v["height"], "240");
        EXPECT_EQ(v["nb_frames"], std::to_string(video.size()));
        const double expected = double(c.periodUs * video.size()) / 1e6;
        EXPECT_NEAR(std::atof(v["duration"].c_str()), expected, 0.001) << v["duration"];
        EXPECT_EQ(media::ProbeStream(path, "a:0")["codec_name"], c.audioName);
        EXPECT_EQ(media::DecodeErrors(path), "");
        const auto copy = media::RunCommand("ffmpeg -nostdin -v warning -i '" + path + "' -map 0:v -c copy -f null -");
        EXPECT_EQ(copy.output.find("DTS"), std::string::npos) << copy.output;
    }

    auto rf = OpenForReading(path);
    ASSERT_NE(rf, nullptr);
    const auto back = ReadFrames(*rf);
    ASSERT_EQ(back.size(), frames.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (audio == "g726" && std::string(c.extension) == "mp4" && frames[i].head()->FrameType == 'A') {
            // Kept as the PCM it decodes to: two bytes per sample of 40 ms.
            EXPECT_EQ(back[i].size(), VN_FRAME_HEAD_SIZE + 640u);
            continue;
        }
        ASSERT_EQ(back[i], AsStored(frames[i], isPrivate)) << "frame " << i;
    }

    // Onto a 'V' frame: its 'I' first, to decode only, then the 'V' itself.
    if (c.codec != media::Codec::MJPEG) {
        const Frame& vFrame = video[10];
        ASSERT_EQ(vFrame.head()->FrameType, 'V');
        // MP4 lands on the first key frame at or after the time, the others on one before it.
        const bool mp4 = std::string(c.extension) == "mp4";
        ASSERT_EQ(rf->SeekByTime(vFrame.head()->TimeStamp + (mp4 ? 0 : 1)), 0);
        const auto two = ReadFrames(*rf, 2);
        ASSERT_EQ(two.size(), 2u);
        EXPECT_EQ(Head(two[0])->FrameType, 'I');
        EXPECT_EQ(Head(two[0])->FrameNo, video[0].head()->FrameNo);
        EXPECT_EQ(Head(two[0])->DecodeOnly, 1);
        EXPECT_EQ(two[1], AsStored(vFrame, isPrivate));
    }
    rf->Close();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RecordFileExport,
    ::testing::Values(
        ExportCase{"avi_h264", "avi", media::Codec::H264, 2, "h264", "alaw", "pcm_alaw", 40000},
        ExportCase{"avi_hevc", "avi", media::Codec::H265, 8, "hevc", "alaw", "pcm_alaw", 40000},
        ExportCase{"avi_hevc_code10", "avi", media::Codec::H265, 10, "hevc", "alaw", "pcm_alaw", 40000},
        ExportCase{"avi_mjpeg", "avi", media::Codec::MJPEG, 5, "mjpeg", "alaw", "pcm_alaw", 40000},
        ExportCase{"avi_h264_80ms", "avi", media::Codec::H264, 2, "h264", "alaw", "pcm_alaw", 80000},
        ExportCase{"mp4_h264", "mp4", media::Codec::H264, 2, "h264", "alaw", "pcm_alaw", 40000},
        ExportCase{"mp4_hevc", "mp4", media::Codec::H265, 8, "hevc", "alaw", "pcm_alaw", 40000},
        ExportCase{"mp4_hevc_code10", "mp4", media::Codec::H265, 10, "hevc", "alaw", "pcm_alaw", 40000},
        ExportCase{"mp4_mjpeg", "mp4", media::Codec::MJPEG, 5, "mjpeg", "alaw", "pcm_alaw", 40000},
        ExportCase{"mp4_h264_80ms", "mp4", media::Codec::H264, 2, "h264", "alaw", "pcm_alaw", 80000},
        ExportCase{"mp4_h264_code9_aac", "mp4", media::Codec::H264, 9, "h264", "aac", "aac", 40000},
        ExportCase{"mp4_h264_g726", "mp4", media::Codec::H264, 2, "h264", "g726", "pcm_s16le", 40000},
        ExportCase{"rf_h264", "rf", media::Codec::H264, 2, "", "alaw", "", 40000},
        ExportCase{"rf_hevc", "rf", media::Codec::H265, 8, "", "alaw", "", 40000}),
    [](const ::testing::TestParamInfo<ExportCase>& i) { return std::string(i.param.name); });

TEST(RecordFileExports, FormatFollowsTheExtensionAndBadCallsAnswerMinusOne)
{
    ScratchDir dir;
    // The extension test is case-sensitive: capitals make the private format.
    const struct {
        const char* name;
        const char* magic; // first bytes of the file once closed
    } cases[] = {{"a.avi", "RIFF"}, {"a.mp4", "\0\0\0\x20" "ftyp"}, {"a.AVI", "ALVNFile"},
                 {"a.MP4", "ALVNFile"}, {"a.lf", "ALVNFile"}, {"b.avi.rf", "ALVNFile"}};
    auto key = media::VideoFrames({});
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        void* file = VNPlayCreateRecordFile(path.c_str());
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(VNPlayInputRecordFile(file, key[0].data(), int(key[0].size())), 0);
        EXPECT_EQ(VNPlayDestroyRecordFile(file), 0);
        const auto bytes = FileBytes(path);
        const std::size_t n = std::string(c.magic, c.magic[0] == 0 ? 8 : std::strlen(c.magic)).size();
        ASSERT_GE(bytes.size(), n) << c.name;
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + long(n)), std::string(c.magic, n)) << c.name;
    }

    EXPECT_EQ(VNPlayCreateRecordFile(dir.file("no_extension").c_str()), nullptr);
    EXPECT_EQ(::access(dir.file("no_extension").c_str(), F_OK), -1) << "nothing is created";
    EXPECT_EQ(VNPlayCreateRecordFile(nullptr), nullptr);
    EXPECT_EQ(VNPlayCreateRecordFile(dir.file("missing/folder.rf").c_str()), nullptr);

    void* file = VNPlayCreateRecordFile(dir.file("c.rf").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(VNPlayInputRecordFile(file, key[0].data(), 0), -1);
    EXPECT_EQ(VNPlayInputRecordFile(file, nullptr, int(key[0].size())), -1);
    EXPECT_EQ(VNPlayInputRecordFile(nullptr, key[0].data(), int(key[0].size())), -1);
    int stranger = 0;
    EXPECT_EQ(VNPlayInputRecordFile(&stranger, key[0].data(), int(key[0].size())), -1);
    EXPECT_EQ(VNPlayDestroyRecordFile(file), 0);
    EXPECT_EQ(FileBytes(dir.file("c.rf")).size(), 56u) << "the empty frame was not written";
    // Destroyed, null and unknown handles are answered, never touched.
    EXPECT_EQ(VNPlayInputRecordFile(file, key[0].data(), int(key[0].size())), -1);
    EXPECT_EQ(VNPlayDestroyRecordFile(file), 0);
    EXPECT_EQ(VNPlayDestroyRecordFile(nullptr), 0);
    EXPECT_EQ(VNPlayDestroyRecordFile(&stranger), 0);
}

TEST(RecordFileExports, NewDayAndFullDiskAnswerMinusOne)
{
    ScratchDir dir;
    // Five key frames at 23:59:58 UTC, five at 00:00:02: the day is looked at on every fifth
    // call, so the tenth sees the new one, and a new day cannot be told through this call.
    auto key = media::VideoFrames({});
    const uint64_t midnight = 1700006400ULL * 1000000ULL; // 2023-11-15 00:00:00 UTC
    void* file = VNPlayCreateRecordFile(dir.file("day.avi").c_str());
    ASSERT_NE(file, nullptr);
    std::vector<int> results;
    for (int i = 0; i < 10; ++i) {
        key[0].head()->TimeStamp = i < 5 ? midnight - 2000000 : midnight + 2000000;
        results.push_back(VNPlayInputRecordFile(file, key[0].data(), int(key[0].size())));
    }
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, -1}));
    EXPECT_EQ(VNPlayDestroyRecordFile(file), 0);

    // A path on a full disk: the writer's buffer fills, then the refusal comes through.
    const std::string full = dir.file("full.rf");
    ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
    file = VNPlayCreateRecordFile(full.c_str());
    ASSERT_NE(file, nullptr);
    int result = 0;
    for (int i = 0; i < 2000 && result == 0; ++i) {
        key[0].head()->TimeStamp = kT0 + uint64_t(i) * 40000;
        result = VNPlayInputRecordFile(file, key[0].data(), int(key[0].size()));
    }
    EXPECT_EQ(result, -1);
    VNPlayDestroyRecordFile(file);

    // An MP4 on a full disk cannot be finished: its destruction says so.
    const std::string fullMp4 = dir.file("full.mp4");
    ASSERT_EQ(::symlink("/dev/full", fullMp4.c_str()), 0);
    file = VNPlayCreateRecordFile(fullMp4.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(VNPlayInputRecordFile(file, key[0].data(), int(key[0].size())), -1);
    EXPECT_EQ(VNPlayDestroyRecordFile(file), -1);
    EXPECT_EQ(VNPlayInputRecordFile(file, key[0].data(), int(key[0].size())), -1) << "destroyed all the same";
}

} // namespace
