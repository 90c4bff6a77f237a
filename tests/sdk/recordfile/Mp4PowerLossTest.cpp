// A child process writing an MP4 is killed with SIGKILL at several points: with its sidecar
// opening the file finishes it in place from the sidecar, up to the last key frame flushed,
// into a file that ffprobe accepts; without the sidecar it stays unreadable (-6).
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "CVNMP4RecordFile.h"
#include "Mp4TestSupport.h"

using namespace mp4test;
using vn::testmedia::Frame;

namespace {

// Writes `frames` through a record file in a child; after frame `killAfter` the child tells
// the parent, which kills it.
void WriteAndKill(const std::string& path, std::vector<Frame>& frames, std::size_t killAfter)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        CVNMP4RecordFile rf;
        if (rf.Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
            ::_exit(1);
        }
        for (std::size_t i = 0; i < frames.size(); ++i) {
            int size = int(frames[i].size());
            rf.WriteFrame(frames[i].data(), size);
            if (i + 1 == killAfter) {
                const char c = 'k';
                (void)!::write(fds[1], &c, 1);
                for (;;) {
                    ::pause();
                }
            }
        }
        ::_exit(2);
    }
    ::close(fds[1]);
    char c = 0;
    ASSERT_EQ(::read(fds[0], &c, 1), 1);
    ::close(fds[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

std::vector<std::vector<uint8_t>> ReadBackMp4(const std::string& path, int* openResult)
{
    std::vector<std::vector<uint8_t>> out;
    CVNMP4RecordFile rf;
    *openResult = rf.Open(path.c_str(), true, nullptr, false, nullptr);
    if (*openResult != 0) {
        return out;
    }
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

} // namespace

TEST(Mp4PowerLoss, SidecarReadsToTheLastFlushedKeyFrameAndRepairs)
{
    vn::testmedia::StreamSpec spec;
    spec.frames = 75;
    spec.gop = 25;
    auto video = vn::testmedia::VideoFrames(spec);
    auto audio = vn::testmedia::AudioFrames(3000);
    auto frames = vn::testmedia::Interleave(video, audio);
    for (std::size_t killAfter : {std::size_t(3), std::size_t(70), std::size_t(140)}) {
        SCOPED_TRACE(killAfter);
        ScratchDir dir;
        const std::string path = dir.file("cut.mp4");
        WriteAndKill(path, frames, killAfter);
        ASSERT_TRUE(Exists(path + ".vnidx"));

        // Expected: everything up to and including the last key frame written before the kill.
        std::size_t lastKey = 0;
        std::size_t videoCount = 0;
        for (std::size_t i = 0; i < killAfter; ++i) {
            if (frames[i].isKey()) {
                lastKey = i;
            }
        }
        for (std::size_t i = 0; i <= lastKey; ++i) {
            videoCount += frames[i].head()->FrameType != 'A' ? 1 : 0;
        }
        // Without its sidecar the cut file stays unreadable; a foreign mark wins over both.
        const auto cut = ReadAll(path);
        const auto sidecar = ReadAll(path + ".vnidx");
        int rc = 0;
        WriteAll(dir.file("alone.mp4"), cut);
        EXPECT_EQ(ReadBackMp4(dir.file("alone.mp4"), &rc).size(), 0u);
        EXPECT_EQ(rc, -6);
        auto foreign = cut;
        std::memcpy(&foreign[40], "IMKH", 4);
        WriteAll(dir.file("imkh.mp4"), foreign);
        WriteAll(dir.file("imkh.mp4.vnidx"), sidecar);
        ReadBackMp4(dir.file("imkh.mp4"), &rc);
        EXPECT_EQ(rc, -5);
        EXPECT_EQ(ReadAll(dir.file("imkh.mp4")), foreign) << "left as it was";

        // Opening the file finishes it in place from its sidecar.
        const auto back = ReadBackMp4(path, &rc);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(back.size(), lastKey + 1);
        for (std::size_t i = 0; i < back.size(); ++i) {
            ASSERT_EQ(back[i], frames[i].bytes()) << i;
        }
        EXPECT_FALSE(Exists(path + ".vnidx"));
        EXPECT_EQ(ReadBackMp4(path, &rc), back);
        const auto v = Probe(path, "v");
        EXPECT_EQ(v.count("codec_name") ? v.at("codec_name") : "", "h264");
        EXPECT_EQ(v.count("nb_frames") ? v.at("nb_frames") : "", std::to_string(videoCount));
        EXPECT_EQ(RunCommand("ffmpeg -v error -i '" + path + "' -f null -").output, "");

        // The repair on its own does the same.
        WriteAll(dir.file("copy.mp4"), cut);
        WriteAll(dir.file("copy.mp4.vnidx"), sidecar);
        ASSERT_EQ(CVNMP4RecordFile::Repair(dir.file("copy.mp4").c_str()), 0);
        EXPECT_EQ(ReadAll(dir.file("copy.mp4")), ReadAll(path));
    }
    EXPECT_EQ(CVNMP4RecordFile::Repair("/nonexistent/x.mp4"), -1);
}
