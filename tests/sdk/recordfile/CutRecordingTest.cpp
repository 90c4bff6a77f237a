// Recordings cut off by the death of their writer, in every format: a child process records
// real H.264 and G.711 frames and is killed (SIGKILL while recording, or killed by the file
// size limit in the middle of an MP4 close). Each file opens in our reader, which finishes
// AVI and MP4 files in place, after which ffprobe and ffmpeg read every frame the file holds.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CVNAVIRecordFile.h"
#include "CVNMP4RecordFile.h"
#include "CVNPrivateRecordFile.h"
#include "MediaTools.h"
#include "Mp4TestSupport.h"

using namespace mp4test;
using vn::testmedia::Frame;

namespace {

std::unique_ptr<CBaseRecordFile> ForPath(const std::string& path)
{
    switch (CBaseRecordFile::FormatFromPath(path.c_str())) {
    case CBaseRecordFile::FormatAVI:
        return std::make_unique<CVNAVIRecordFile>();
    case CBaseRecordFile::FormatMP4:
        return std::make_unique<CVNMP4RecordFile>();
    default:
        return std::make_unique<CVNPrivateRecordFile>();
    }
}

std::vector<Frame> Recording()
{
    vn::testmedia::StreamSpec spec;
    spec.width = 1280; // frames large enough that the writers' buffers hold only a part
    spec.height = 720;
    spec.frames = 100;
    spec.gop = 25;
    return vn::testmedia::Interleave(vn::testmedia::VideoFrames(spec), vn::testmedia::AudioFrames(4000));
}

// Records in a child. With `fileLimit` the child closes the file under that file size limit
// and is killed by it (SIGXFSZ) when the close writes past it; otherwise it is killed with
// SIGKILL after `count` frames, the file still open.
void RecordInChild(const std::string& path, const std::vector<Frame>& frames, std::size_t count, off_t fileLimit)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        std::unique_ptr<CBaseRecordFile> rf = ForPath(path);
        if (rf->Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
            ::_exit(1);
        }
        for (std::size_t i = 0; i < count; ++i) {
            std::vector<uint8_t> copy = frames[i].bytes();
            int size = int(copy.size());
            if (rf->WriteFrame(copy.data(), size) < 0) {
                ::_exit(2);
            }
        }
        if (fileLimit > 0) {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fileLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            rf->Close();
            ::_exit(3); // the close got past the limit: the test would prove nothing
        }
        const char c = 'k';
        (void)!::write(fds[1], &c, 1);
        for (;;) {
            ::pause();
        }
    }
    ::close(fds[1]);
    if (fileLimit <= 0) {
        char c = 0;
        ASSERT_EQ(::read(fds[0], &c, 1), 1);
        ::kill(pid, SIGKILL);
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), fileLimit > 0 ? SIGXFSZ : SIGKILL);
}

// Every frame the file gives back; `openResult` is the open's answer.
std::vector<std::vector<uint8_t>> ReadBack(const std::string& path, int* openResult)
{
    std::vector<std::vector<uint8_t>> out;
    std::unique_ptr<CBaseRecordFile> rf = ForPath(path);
    *openResult = rf->Open(path.c_str(), true, nullptr, false, nullptr);
    if (*openResult != 0) {
        return out;
    }
    std::vector<uint8_t> buf(4 << 20);
    for (;;) {
        int size = int(buf.size());
        if (rf->ReadFrame(buf.data(), size) != 0) {
            break;
        }
        out.emplace_back(buf.begin(), buf.begin() + size);
    }
    return out;
}

std::size_t VideoCount(const std::vector<std::vector<uint8_t>>& frames)
{
    std::size_t n = 0;
    for (const auto& f : frames) {
        n += reinterpret_cast<const __VN_FRAME_S__*>(f.data())->FrameType != VN_FRAME_A ? 1 : 0;
    }
    return n;
}

// The frames read are the first ones written, each as it was written (the private format
// pads them to 8 bytes, and gives a last frame cut short by the end of the file with the
// bytes that reached it).
void ExpectPrefix(const std::vector<std::vector<uint8_t>>& back, const std::vector<Frame>& frames,
                  bool tornLast = false)
{
    ASSERT_LE(back.size(), frames.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        const std::vector<uint8_t>& want = frames[i].bytes();
        const std::size_t compared = tornLast && i + 1 == back.size() ? VN_FRAME_HEAD_SIZE : want.size();
        ASSERT_GE(back[i].size(), compared) << "frame " << i;
        ASSERT_TRUE(std::equal(want.begin(), want.begin() + long(compared), back[i].begin())) << "frame " << i;
    }
}

// Other programs read what our reader reads: every video frame, without a decoding error.
void ExpectOthersRead(const std::string& path, std::size_t videoFrames)
{
    const auto v = Probe(path, "v");
    EXPECT_EQ(v.count("nb_read_frames") ? v.at("nb_read_frames") : "", std::to_string(videoFrames))
        << (v.count("error") ? v.at("error") : "");
    EXPECT_EQ(vn::testmedia::DecodeErrors(path), "");
}

} // namespace

TEST(CutRecording, KilledWhileRecordingEveryFormatOpensAndPlaysElsewhere)
{
    const auto frames = Recording();
    for (const char* ext : {"mp4", "avi", "rf"}) {
        for (std::size_t count : {frames.size() / 2, frames.size() - 3}) {
            SCOPED_TRACE(std::string(ext) + " after " + std::to_string(count) + " frames");
            ScratchDir dir;
            const std::string path = dir.file(std::string("cut.") + ext);
            RecordInChild(path, frames, count, 0);

            int rc = -1;
            const auto back = ReadBack(path, &rc);
            ASSERT_EQ(rc, 0);
            ASSERT_GE(VideoCount(back), 2u) << "what reached the file is read";
            ExpectPrefix(back, frames, std::string(ext) == "rf");
            if (std::string(ext) == "rf") {
                continue; // only we read the private format
            }
            EXPECT_FALSE(Exists(path + ".vnidx")) << "finished in place";
            ExpectOthersRead(path, VideoCount(back));
            int again = -1;
            EXPECT_EQ(ReadBack(path, &again), back) << "the finished file reads the same";
        }
    }
}

TEST(CutRecording, KilledInTheMiddleOfAnMp4CloseLosesNoFrame)
{
    const auto frames = Recording();
    std::size_t video = 0;
    for (const Frame& f : frames) {
        video += f.head()->FrameType != VN_FRAME_A ? 1 : 0;
    }
    // Where the close writes: the movie box from `moov` on, then the frame index.
    ScratchDir ref;
    const std::string whole = ref.file("whole.mp4");
    {
        CVNMP4RecordFile rf;
        ASSERT_EQ(rf.Open(whole.c_str(), false, nullptr, true, nullptr), 0);
        for (const Frame& f : frames) {
            std::vector<uint8_t> copy = f.bytes();
            int size = int(copy.size());
            ASSERT_EQ(rf.WriteFrame(copy.data(), size), 0);
        }
        ASSERT_EQ(rf.Close(), 0);
    }
    const auto bytes = ReadAll(whole);
    const long moov = FindBox(bytes, "moov");
    ASSERT_GT(moov, 0);
    const long index = moov + long(Be32(&bytes[std::size_t(moov)]));
    ASSERT_LT(index, long(bytes.size()));
    for (long cut : {moov + 20, index, index + 30, long(bytes.size()) - 30}) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(bytes.size()));
        ScratchDir dir;
        const std::string path = dir.file("closing.mp4");
        RecordInChild(path, frames, frames.size(), off_t(cut));
        ASSERT_TRUE(Exists(path + ".vnidx"));

        int rc = -1;
        const auto back = ReadBack(path, &rc);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(back.size(), frames.size());
        ExpectPrefix(back, frames);
        EXPECT_FALSE(Exists(path + ".vnidx"));
        ExpectOthersRead(path, video);
    }
}
