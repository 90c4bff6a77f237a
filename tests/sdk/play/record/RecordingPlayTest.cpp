// Recording inside a playing live instance, driven through the exported functions with real
// H.264 and G.711 frames: where each file begins, roll-over and its names, covers, the times
// given at stop, and the messages of failed files and writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../live/LiveTestSupport.h"
#include "MediaTools.h"
#include "RecordTestSupport.h"
#include "TestMedia.h"
#include "VNPlay.h"
#include "live/LocalRecorder.h"
#include "live/NetStreamPlay.h"
#include "TestParts.h"

namespace media = vn::testmedia;
using rectest::ReadBack;
using rectest::ReadHeads;
using rectest::ScratchDir;
using rectest::VideoOnly;

namespace {

VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

constexpr uint64_t kT0 = media::kDefaultFirstTimeUs;
constexpr uint64_t kRepeatUs = 2000000; // one pass of the test stream

struct Messages {
    std::mutex m;
    std::vector<unsigned> codes;
    std::atomic<int> crossDay{0};

    static void On(unsigned int code, void* user)
    {
        auto* self = static_cast<Messages*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        self->codes.push_back(code);
    }
    static void OnCrossDay(unsigned int, void* user) { static_cast<Messages*>(user)->crossDay++; }
    int Count(unsigned code)
    {
        std::lock_guard<std::mutex> lock(m);
        return int(std::count(codes.begin(), codes.end(), code));
    }
};

// A kind-2 instance that decodes with the real decoder and shows to a recorder of pictures.
struct Player {
    livetest::ShownRecorder shown;
    Messages messages;
    void* handle = nullptr;

    Player()
    {
        handle = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
        VNPlayHookTable hooks{};
        hooks.user = &shown;
        hooks.render = &livetest::ShownRecorder::Render;
        VNPlayRegisterManyCallbacks(handle, &hooks);
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        VNPlayRegisterPictureCallback(handle, &param);
        VNPlaySetCushionRange(handle, 1, 200);
        VNPlaySetCallbackMessageEx(handle, &Messages::On, &messages);
        VNPlaySetCrossDayCallbackMessageEx(handle, &Messages::OnCrossDay, &messages);
        VNPlayStartPlay(handle);
    }
    ~Player()
    {
        VNPlayStopPlay(handle);
        VNPlayDestroyPlayInstance(handle);
    }
    void Feed(const std::vector<media::Frame>& frames, std::size_t from = 0, std::size_t to = SIZE_MAX)
    {
        for (std::size_t i = from; i < std::min(to, frames.size()); ++i) {
            VNPlayInputNetFrame(handle, frames[i].data(), int(frames[i].size()));
        }
    }
    int StartEx(const std::string& path, const std::string& cover, int limitMiB)
    {
        VNFILE_INFO_EX info{};
        info.path = path.c_str();
        info.coverPath = cover.empty() ? nullptr : cover.c_str();
        info.sizeLimitMiB = limitMiB;
        return VNPlayStartlocalrecordFileEx(handle, &info);
    }
    void Stop(unsigned long long* start, unsigned long long* end) { VNPlayStoplocalrecord(handle, start, end); }
};

// The test stream played `repeats` times back to back, video and audio interleaved, numbered
// and stamped on from one pass to the next.
std::vector<media::Frame> Stream(int repeats, int vEvery = 0, uint64_t firstTime = kT0, int width = 640,
                                 int height = 480)
{
    std::vector<media::Frame> all;
    for (int r = 0; r < repeats; ++r) {
        media::FrameOptions o;
        o.firstFrameNo = 1 + uint32_t(r) * 50;
        o.firstTimeUs = firstTime + uint64_t(r) * kRepeatUs;
        o.vFrameEvery = vEvery;
        media::StreamSpec spec;
        spec.width = width;
        spec.height = height;
        auto video = media::VideoFrames(spec, o);
        media::FrameOptions a = o;
        a.vFrameEvery = 0;
        auto audio = media::AudioFrames(2000, a);
        auto mixed = media::Interleave(video, audio);
        all.insert(all.end(), mixed.begin(), mixed.end());
    }
    return all;
}

// Index just past the video frame numbered `frameNo`.
std::size_t After(const std::vector<media::Frame>& frames, uint32_t frameNo)
{
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].head()->FrameType != VN_FRAME_A && frames[i].head()->FrameNo == frameNo) {
            return i + 1;
        }
    }
    return frames.size();
}

std::string Magic(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(4, '\0');
    in.read(&head[0], 4);
    if (head.compare(0, 2, "BM") == 0) {
        return "bmp";
    }
    if (head == "\x89PNG") {
        return "png";
    }
    if (head.compare(0, 3, "\xFF\xD8\xFF") == 0) {
        return "jpg";
    }
    return "?";
}

std::string Ext(const std::string& path) { return path.substr(path.rfind('.') + 1); }

struct FormatCase {
    const char* file;
    const char* cover;
    bool endIsLastKey; // the private format ends at its last 'I' or 'V' frame, the others at the last frame
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.file << " with " << c.cover; }

class RecordFormats : public ::testing::TestWithParam<FormatCase> {};

} // namespace

// Mid-GOP start with a 1 MiB limit: each file begins at an 'I' frame (the first one of the
// cushion, then the one after the limit), no frame is lost between files, each file has its
// cover, and the stop gives the last file's times.
TEST_P(RecordFormats, StartsAtAKeyFrameRollsOverAndMakesCovers)
{
    const FormatCase c = GetParam();
    ScratchDir dir;
    const std::string path = dir.file(c.file);
    const std::string cover = dir.file(c.cover);
    auto frames = Stream(14);

    Player player;
    const std::size_t cushion = After(frames, 30);
    player.Feed(frames, 0, cushion);
    ASSERT_TRUE(player.shown.WaitFor(3));
    ASSERT_EQ(player.StartEx(path, cover, 1), 0);
    player.Feed(frames, cushion);
    unsigned long long fileStart = 0, fileEnd = 0;
    EXPECT_EQ(VNPlayGetPlayFileTimeRange(player.handle, &fileStart, &fileEnd), -1) << "a live instance plays no file";
    unsigned long long start = 0, end = 0;
    player.Stop(&start, &end);
    EXPECT_EQ(fileStart, start) << "the times of the file being recorded";
    EXPECT_EQ(fileEnd, end);
    EXPECT_EQ(player.messages.Count(VNPLAY_MSG_FILE_WRITE_FAILED), 0);
    EXPECT_EQ(player.messages.Count(VNPLAY_MSG_FILE_CREATE_FAILED), 0);

    // The recording files in the order they were begun: the first path, then the dated ones.
    std::vector<std::string> files{path};
    const std::string stem = std::string(c.file).substr(0, std::string(c.file).rfind('.'));
    for (const std::string& n : dir.Names()) {
        if (n.rfind(stem + "_", 0) == 0) {
            files.push_back(dir.file(n));
        }
    }
    ASSERT_GE(files.size(), 2u) << "more than 1 MiB was recorded";

    uint32_t expectedNext = 26; // the cushion's first key frame; frames before it were mid-GOP
    std::vector<ReadBack> last;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        auto all = ReadHeads(files[i]);
        auto video = VideoOnly(all);
        ASSERT_FALSE(video.empty());
        EXPECT_EQ(video.front().type, VN_FRAME_I);
        EXPECT_EQ(video.front().frameNo, expectedNext) << "no frame lost or doubled between files";
        for (std::size_t k = 1; k < video.size(); ++k) {
            ASSERT_EQ(video[k].frameNo, video[k - 1].frameNo + 1);
        }
        expectedNext = video.back().frameNo + 1;
        const std::string picture =
            i == 0 ? cover : CLocalRecorder::RollOverName(cover, video.front().time);
        if (i > 0) {
            EXPECT_EQ(files[i], CLocalRecorder::RollOverName(path, video.front().time));
        }
        EXPECT_EQ(Magic(picture), Ext(picture)) << picture;
        if (std::string(c.file).find(".rf") == std::string::npos) {
            EXPECT_EQ(media::ProbeStream(files[i], "v")["codec_name"], "h264");
            EXPECT_EQ(media::DecodeErrors(files[i]), "");
        }
        last = all;
    }
    EXPECT_EQ(expectedNext, 14u * 50 + 1) << "recorded to the end";

    auto video = VideoOnly(last);
    EXPECT_EQ(start, video.front().time);
    uint64_t expectedEnd = 0;
    for (const ReadBack& f : c.endIsLastKey ? video : last) {
        if (!c.endIsLastKey || f.type == VN_FRAME_I || f.type == VN_FRAME_V) {
            expectedEnd = std::max<uint64_t>(expectedEnd, f.time);
        }
    }
    EXPECT_EQ(end, expectedEnd);
}

INSTANTIATE_TEST_SUITE_P(Formats, RecordFormats,
                         ::testing::Values(FormatCase{"cam.rf", "cover.png", true},
                                           FormatCase{"cam.avi", "cover.jpg", false},
                                           FormatCase{"cam.mp4", "cover.bmp", false}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return Ext(info.param.file); });

// A start whose cushion reaches a 'V' frame before any 'I' frame: the file begins with the
// key frame the decoder kept, then that 'V' frame.
TEST(RecordingPlay, AStartAtAVFrameWritesItsKeptKeyFrameFirst)
{
    ScratchDir dir;
    auto frames = Stream(2, 5);
    Player player;
    const std::size_t cushion = After(frames, 24);
    player.Feed(frames, 0, cushion);
    ASSERT_TRUE(player.shown.WaitFor(2));
    const std::string path = dir.file("v.rf");
    ASSERT_EQ(player.StartEx(path, dir.file("v.png"), 0), 0);
    player.Feed(frames, cushion);
    unsigned long long start = 0, end = 0;
    player.Stop(&start, &end);

    auto video = VideoOnly(ReadHeads(path));
    ASSERT_GE(video.size(), 3u);
    EXPECT_EQ(video[0].type, VN_FRAME_I);
    EXPECT_EQ(video[0].frameNo, 1u);
    EXPECT_EQ(video[1].type, VN_FRAME_V);
    EXPECT_EQ(video[2].frameNo, video[1].frameNo + 1);
    EXPECT_EQ(video.back().frameNo, 100u);
    EXPECT_EQ(start, video[0].time);
    EXPECT_EQ(Magic(dir.file("v.png")), "png") << "decoded from the key frame and the 'V' frame";
}

TEST(RecordingPlay, FailedFilesAndWritesAreReported)
{
    ScratchDir dir;
    auto frames = Stream(2);
    const std::size_t half = After(frames, 25);
    {
        SCOPED_TRACE("a start into a missing folder");
        Player player;
        EXPECT_EQ(player.StartEx(dir.file("missing/a.rf"), "", 0), -1);
    }
    {
        SCOPED_TRACE("a file that cannot take its frames");
        ASSERT_EQ(::symlink("/dev/full", dir.file("full.rf").c_str()), 0);
        Player player;
        ASSERT_EQ(player.StartEx(dir.file("full.rf"), "", 0), 0);
        player.Feed(frames);
        unsigned long long start = 0, end = 0;
        player.Stop(&start, &end);
        EXPECT_GE(player.messages.Count(VNPLAY_MSG_FILE_WRITE_FAILED), 1);
    }
    {
        SCOPED_TRACE("a switch into a missing folder");
        Player player;
        const std::string path = dir.file("kept.rf");
        ASSERT_EQ(player.StartEx(path, "", 0), 0);
        player.Feed(frames, 0, half);
        EXPECT_EQ(VNPlaySwitchRecordFile(player.handle, dir.file("missing/b.rf").c_str(), 0), 0);
        EXPECT_EQ(player.messages.Count(VNPLAY_MSG_FILE_CREATE_FAILED), 0) << "only at the next key frame";
        player.Feed(frames, half, After(frames, 26));
        EXPECT_EQ(player.messages.Count(VNPLAY_MSG_FILE_CREATE_FAILED), 1) << "at key frame 26";
        player.Feed(frames, After(frames, 26));
        EXPECT_EQ(player.messages.Count(VNPLAY_MSG_FILE_CREATE_FAILED), 3) << "tried again at 51 and 76";
        unsigned long long start = 0, end = 0;
        player.Stop(&start, &end);
        auto video = VideoOnly(ReadHeads(path));
        ASSERT_EQ(video.size(), 100u) << "recording went on in the old file";
        EXPECT_EQ(video.front().frameNo, 1u);
        EXPECT_EQ(player.messages.Count(VNPLAY_MSG_FILE_WRITE_FAILED), 0);
    }
    {
        SCOPED_TRACE("no message reaches the callback while an old-style target is set");
        Player player;
        int target = 0;
        VNPlaySetCallbackMessage(player.handle, &target, 1024, nullptr);
        ASSERT_EQ(player.StartEx(dir.file("quiet.rf"), "", 0), 0);
        EXPECT_EQ(VNPlaySwitchRecordFile(player.handle, dir.file("missing/c.rf").c_str(), 0), 0);
        player.Feed(frames);
        unsigned long long start = 0, end = 0;
        player.Stop(&start, &end);
        EXPECT_EQ(player.messages.Count(VNPLAY_MSG_FILE_CREATE_FAILED), 0);
        EXPECT_EQ(VideoOnly(ReadHeads(dir.file("quiet.rf"))).size(), 100u);
    }
}

TEST(RecordingPlay, FramesAcrossMidnightCallTheCrossDayCallback)
{
    ScratchDir dir;
    // 2023-11-15 00:00:00 UTC less 6 s: key frames once a second for 12 s.
    const uint64_t midnight = 1700006400000000ull;
    auto frames = Stream(6, 0, midnight - 6000000, 320, 240);
    Player player;
    ASSERT_EQ(player.StartEx(dir.file("night.rf"), "", 0), 0);
    player.Feed(frames);
    unsigned long long start = 0, end = 0;
    player.Stop(&start, &end);
    EXPECT_GE(player.messages.crossDay.load(), 1);
    EXPECT_LT(start, midnight);
    EXPECT_GT(end, midnight);
}

// Record mode 1 writes frames as the decode step takes them, after the cushion; stopping an
// instance that does not play empties its queue.
TEST(RecordingPlay, LaterModeWritesWhatTheDecodeStepTakes)
{
    ScratchDir dir;
    auto frames = Stream(1, 0, kT0, 320, 240);
    void* handle = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
    livetest::ShownRecorder shown;
    VNPlayHookTable hooks{};
    hooks.user = &shown;
    hooks.render = &livetest::ShownRecorder::Render;
    VNPlayRegisterManyCallbacks(handle, &hooks);
    PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
    VNPlayRegisterPictureCallback(handle, &param);
    const std::string path = dir.file("later.rf");
    VNFILE_INFO info{};
    info.path = path.c_str();
    info.recordMode = 1;
    ASSERT_EQ(VNPlayStartlocalrecordFile(handle, &info), 0);
    for (auto& f : frames) {
        VNPlayInputNetFrame(handle, f.data(), int(f.size()));
    }
    EXPECT_GT(VNPlayGetNetPlayBufNum(handle), 0);
    unsigned long long start = 1, end = 1;
    ASSERT_EQ(VNPlayStoplocalrecord(handle, &start, &end), 0);
    EXPECT_EQ(start, 0u) << "nothing was taken for decoding";
    EXPECT_EQ(VNPlayGetNetPlayBufNum(handle), 0) << "a stop without play frees the queue";

    ASSERT_EQ(VNPlayStartlocalrecordFile(handle, &info), 0);
    ASSERT_EQ(VNPlayStartPlay(handle), 0);
    for (auto& f : frames) {
        VNPlayInputNetFrame(handle, f.data(), int(f.size()));
    }
    ASSERT_TRUE(livetest::WaitUntil([&] { return VNPlayGetNetPlayBufNum(handle) == 0; }, 10000));
    ASSERT_EQ(VNPlayStoplocalrecord(handle, &start, &end), 0);
    VNPlayStopPlay(handle);
    VNPlayDestroyPlayInstance(handle);
    auto all = ReadHeads(path);
    EXPECT_EQ(VideoOnly(all).size(), 50u);
    EXPECT_EQ(all.size(), 100u) << "audio frames are written as the decode step passes them";
    EXPECT_EQ(start, kT0);
}

// Without a view or picture callback, and while resources are short, a recording instance
// writes the frames it receives and queues none of them.
TEST(RecordingPlay, WithoutOutputOrResourcesFramesAreOnlyRecorded)
{
    ScratchDir dir;
    auto frames = Stream(1, 0, kT0, 320, 240);
    for (bool shortage : {false, true}) {
        SCOPED_TRACE(shortage ? "short of resources" : "no output");
        Player withOutput;
        void* bare = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
        void* handle = shortage ? withOutput.handle : bare;
        const std::string path = dir.file(shortage ? "short.rf" : "bare.rf");
        VNFILE_INFO_EX info{};
        info.path = path.c_str();
        ASSERT_EQ(VNPlayStartlocalrecordFileEx(handle, &info), 0);
        if (shortage) {
            CNetStreamPlay::NoteLackResource();
        }
        for (auto& f : frames) {
            VNPlayInputNetFrame(handle, f.data(), int(f.size()));
        }
        EXPECT_EQ(VNPlayGetNetPlayBufNum(handle), 0);
        unsigned long long start = 0, end = 0;
        ASSERT_EQ(VNPlayStoplocalrecord(handle, &start, &end), 0);
        CNetStreamPlay::ClearFlag(1);
        VNPlayDestroyPlayInstance(bare);
        EXPECT_EQ(ReadHeads(path).size(), 100u);
        EXPECT_EQ(start, kT0);
    }
}

namespace {

// A file size limit for this process, as a disk that fills up would set one: writes past it
// are refused (EFBIG, with SIGXFSZ ignored). The limit in force before is restored at the end.
class FileSizeLimit {
public:
    FileSizeLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        Lift();
        std::signal(SIGXFSZ, m_signal);
    }
    void Set(off_t bytes)
    {
        rlimit limit = m_saved;
        limit.rlim_cur = rlim_t(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    void Lift() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = SIG_DFL;
};

off_t SizeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

} // namespace

TEST(RecordingPlay, Mp4RecordingGoesOnAfterTheDiskWasFull)
{
    ScratchDir dir;
    const std::string path = dir.file("full.mp4");
    auto frames = Stream(5); // 10 s of video and sound
    Player player;
    ASSERT_EQ(player.StartEx(path, "", 0), 0);
    const std::size_t fillsUp = After(frames, 60);
    player.Feed(frames, 0, fillsUp);
    std::vector<bool> refused(frames.size(), false);
    {
        // The disk is full for ten refused frames, then has room again.
        FileSizeLimit limit;
        limit.Set(SizeOf(path) + 4096);
        int failed = 0;
        for (std::size_t i = fillsUp; i < frames.size(); ++i) {
            player.Feed(frames, i, i + 1);
            const int now = player.messages.Count(VNPLAY_MSG_FILE_WRITE_FAILED);
            refused[i] = now > failed;
            failed = now;
            if (failed == 10) {
                limit.Lift();
            }
        }
        ASSERT_GE(failed, 10);
        EXPECT_LE(failed, 10 + 2 * 25) << "the video goes on at its next key frame";
    }
    unsigned long long start = 0, end = 0;
    player.Stop(&start, &end);
    EXPECT_EQ(start, kT0);
    EXPECT_EQ(end, frames.back().head()->TimeStamp) << "the time of the last frame written";

    // After a refused picture the video waits for its next key frame: nothing in the file
    // refers to a picture that is not there.
    bool broken = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const uint8_t type = frames[i].head()->FrameType;
        if (type == VN_FRAME_A) {
            continue;
        }
        broken = type == VN_FRAME_I ? refused[i] : broken || refused[i];
        EXPECT_TRUE(!broken || refused[i]) << "video frame " << frames[i].head()->FrameNo;
    }
    // Every frame but the refused ones, in order, and a file that decodes without an error.
    std::vector<std::pair<uint8_t, uint32_t>> expected;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (!refused[i]) {
            expected.emplace_back(frames[i].head()->FrameType, frames[i].head()->FrameNo);
        }
    }
    std::vector<std::pair<uint8_t, uint32_t>> got;
    for (const ReadBack& f : ReadHeads(path)) {
        got.emplace_back(f.type, f.frameNo);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(media::DecodeErrors(path), "");
    EXPECT_FALSE(rectest::FileExists(path + ".vnidx"));
}

TEST(RecordingPlay, AnMp4CloseCutByTheDiskIsReportedAndRepairedLater)
{
    ScratchDir dir;
    const std::string path = dir.file("cut.mp4");
    auto frames = Stream(5);
    Player player;
    ASSERT_EQ(player.StartEx(path, "", 0), 0);
    // Up to a key frame: every frame is in the file, only the movie box and index are to come.
    const std::size_t fed = After(frames, 201);
    player.Feed(frames, 0, fed);
    unsigned long long start = 0, end = 0;
    {
        FileSizeLimit limit;
        limit.Set(SizeOf(path) + 100);
        player.Stop(&start, &end);
    }
    EXPECT_EQ(player.messages.Count(VNPLAY_MSG_FILE_WRITE_FAILED), 1);
    EXPECT_TRUE(rectest::FileExists(path + ".vnidx")) << "kept for the repair";

    // Opened later, the file is finished from its sidecar and holds every frame.
    const auto back = ReadHeads(path);
    ASSERT_EQ(back.size(), fed);
    EXPECT_EQ(back.back().frameNo, 201u);
    EXPECT_FALSE(rectest::FileExists(path + ".vnidx"));
    EXPECT_EQ(media::ProbeStream(path, "v")["nb_read_frames"], "201");
    EXPECT_EQ(media::DecodeErrors(path), "");
}
