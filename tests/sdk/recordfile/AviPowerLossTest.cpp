// A recording cut by a power loss (the writer killed) reads up to the cut and is repaired;
// a full disk is reported.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AviTestSupport.h"
#include "CVNAVIRecordFile.h"
#include "VNAviFile.h"

using namespace avitest;

namespace {

// Must be the time at which the generated video starts, because the range read back from a cut
// file is compared with it.
constexpr uint64_t kT0 = vn::testmedia::kDefaultFirstTimeUs;

// Writes `count` frames in a child, then the child is killed with SIGKILL while the file
// is still open.
void WriteAndKill(const std::string& path, const std::vector<Frame>& frames, size_t count)
{
    // The pipe tells the parent when the child has handed over its last frame. Without it the kill
    // could come at any earlier frame and `count` would mean nothing.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves only through _exit or the kill. A normal return would run the rest of the
    // test program a second time in the child.
    if (child == 0) {
        ::close(fds[0]);
        CVNAVIRecordFile file;
        if (file.Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
            ::_exit(1);
        }
        for (size_t i = 0; i < count; ++i) {
            std::vector<uint8_t> copy = frames[i].bytes();
            int size = int(copy.size());
            if (file.WriteFrame(copy.data(), size) != 0) {
                ::_exit(2);
            }
        }
        const char done = 1;
        if (::write(fds[1], &done, 1) != 1) {
            ::_exit(3);
        }
        // The file stays open and Close is never reached. The loop is there because pause returns
        // after a handled signal.
        for (;;) {
            ::pause();
        }
    }
    ::close(fds[1]);
    char done = 0;
    // If the child fails early, its end of the pipe closes and the read gives 0 instead of 1. The
    // parent must have closed its own write end for that, or it would wait forever.
    ASSERT_EQ(::read(fds[0], &done, 1), 1);
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that the kill ended the child. SIGKILL runs no destructors and flushes no stdio
    // buffer, so the file keeps just what was written out before.
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(AviPowerLoss, KilledWriterLeavesAFileReadToTheCutAndRepaired)
{
    const std::string dir = TempDir("powerloss");
    vn::testmedia::StreamSpec spec;
    spec.width = 1280;
    spec.height = 720;
    spec.frames = 100;
    const auto video = vn::testmedia::VideoFrames(spec);
    const auto frames = vn::testmedia::Interleave(video, vn::testmedia::AudioFrames(4000));
    // Kill points: in the first chunks, at a quarter, a half and three quarters of the bytes,
    // and after the last frame.
    std::vector<size_t> counts = {1, 3};
    uint64_t total = 0;
    for (const auto& f : frames) {
        total += f.size();
    }
    uint64_t sum = 0;
    for (size_t i = 0, next = 1; i < frames.size(); ++i) {
        sum += frames[i].size();
        // Multiplying avoids rounding a quarter down. With a total of 1000 bytes the points are
        // the frames that bring the sum to 250, 500 and 750; i + 1 counts that frame in.
        if (next < 4 && sum * 4 >= total * uint64_t(next)) {
            counts.push_back(i + 1);
            ++next;
        }
    }
    counts.push_back(frames.size());
    for (size_t count : counts) {
        SCOPED_TRACE(count);
        uint64_t given = 0;
        for (size_t i = 0; i < count; ++i) {
            given += frames[i].size();
        }
        const std::string path = dir + "/cut" + std::to_string(count) + ".avi";
        WriteAndKill(path, frames, count);

        const auto read = ReadAvi(path);
        // The last frames may have been in the writer's buffer and be lost, so fewer is allowed.
        // Those that are there must be the first ones, without a gap.
        ASSERT_LE(read.size(), count);
        size_t videoRead = 0;
        for (size_t i = 0; i < read.size(); ++i) {
            ASSERT_EQ(read[i], frames[i].bytes()) << "frame " << i;
            videoRead += frames[i].head()->FrameType != 'A';
        }
        // The bound is 2048 + 524288 = 526336 bytes. Below it the test accepts that nothing
        // readable has reached the file yet.
        if (given > 2048 + 2 * 256 * 1024) {
            ASSERT_GT(videoRead, 1u) << "what reached the file is readable";
        }
        // Without a single video frame the repair has nothing to build a file from and must say
        // so.
        if (videoRead == 0) {
            EXPECT_EQ(AVI_repair(path.c_str()), -1);
            continue;
        }
        {
            // The block closes this reader before the repair opens the same file.
            CVNAVIRecordFile file;
            ASSERT_EQ(file.Open(path.c_str(), true, nullptr, false, nullptr), 0);
            unsigned long long start = 0;
            unsigned long long end = 0;
            file.GetTimeRange(start, end);
            EXPECT_EQ(start, kT0);
            // The end follows the last video frame, 40000 us apiece: 10 frames read give 360000
            // after the start.
            EXPECT_EQ(end, kT0 + 40000 * (videoRead - 1)) << "range from the chunk trailers";
        }

        ASSERT_EQ(AVI_repair(path.c_str()), 0);
        EXPECT_EQ(ReadAvi(path), read) << "the repair keeps every complete frame";
        const auto b = ReadBytes(path);
        // These are the flags of the AVI main header: 0x10 for an index present, 0x20 for an index
        // to be used for the order, 0x10000 for a captured file.
        EXPECT_EQ(U32(b, 44), 0x00010030u);
        // The RIFF length leaves out its own 8 bytes of tag and length.
        EXPECT_EQ(U32(b, 4), b.size() - 8);
        auto v = Probe(path, "v:0");
        EXPECT_EQ(v["nb_frames"], std::to_string(videoRead)) << v["error"];
        if (videoRead > 1) {
            EXPECT_NEAR(std::atof(v["duration"].c_str()), 0.04 * double(videoRead), 0.001);
        }
        EXPECT_EQ(DecodeErrors(path), "");
    }
    std::filesystem::remove_all(dir);
}

TEST(AviPowerLoss, FullDiskMakesWriteFrameFail)
{
    const std::string dir = TempDir("full");
    const std::string path = dir + "/full.avi";
    // /dev/full can be opened, but each write to it fails with ENOSPC. Buffering hides that until
    // stdio writes its buffer out, so Open succeeds and a later WriteFrame has to report it.
    std::filesystem::create_symlink("/dev/full", path);
    CVNAVIRecordFile file;
    ASSERT_EQ(file.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    int result = 0;
    size_t written = 0;
    uint64_t lastTaken = 0;
    for (uint32_t i = 0; i < 200 && result == 0; ++i) {
        std::vector<uint8_t> f = Video(i ? 'P' : 'I', i + 1, kT0 + 40000ULL * i, 1000).bytes();
        int size = int(f.size());
        result = file.WriteFrame(f.data(), size);
        written += f.size();
        // Remembers the time of the last accepted frame and stays 0 when none was accepted.
        lastTaken = result == 0 ? kT0 + 40000ULL * i : lastTaken;
    }
    EXPECT_EQ(result, -1);
    // 1040 is one frame with its head. With glibc's BUFSIZ of 8192 the bound is 11280 bytes, so
    // the tenth frame is the latest that may be refused.
    EXPECT_LE(written, size_t(BUFSIZ) + 2048 + 1040) << "reported once the stream's buffer is written";
    // The times are those of frames the file took: none.
    unsigned long long start = 1;
    unsigned long long end = 1;
    file.GetTimeRange(start, end);
    EXPECT_EQ(start, lastTaken);
    EXPECT_EQ(end, lastTaken);
    file.Close();
    std::filesystem::remove_all(dir);
}

TEST(AviPowerLoss, DiskFullingUpAtCloseMakesCloseFail)
{
    // The frames fit below the file size limit, the index behind them does not.
    const std::string dir = TempDir("limit");
    const std::string path = dir + "/limit.avi";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default, passing the limit kills the process with SIGXFSZ. When the signal is
        // ignored, the write fails with EFBIG, which the writer can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Each chunk takes 8 + 1000 + 40 = 1048 bytes, so header and frames fill 23008 of 23058
        // bytes. The index needs 8 + 20 * 16 = 328 and finds 50. The limit holds for the whole
        // process, hence the child.
        const rlimit limit{2048 + 20 * 1048 + 50, 2048 + 20 * 1048 + 50};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CVNAVIRecordFile file;
        if (file.Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
            ::_exit(10);
        }
        for (uint32_t i = 0; i < 20; ++i) {
            std::vector<uint8_t> f = Video(i ? 'P' : 'I', i + 1, kT0 + 40000ULL * i, 1000).bytes();
            int size = int(f.size());
            if (file.WriteFrame(f.data(), size) != 0) {
                ::_exit(11);
            }
        }
        ::_exit(file.Close() == -1 ? 0 : 12);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: open, 11: a frame refused, 12: Close answered 0";
    std::filesystem::remove_all(dir);
}

// Writes 1000-byte frames in a child under a file size limit until one is refused; with
// `roomAfter` the limit is lifted and 10 more frames follow. The child's exit status tells
// how far it got (0: as expected).
void WriteUntilRefused(const std::string& path, rlim_t limitBytes, bool roomAfter, uint32_t* refusedNo)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit alone. The hard limit stays, so the child can raise the soft one
        // again without privileges.
        limit.rlim_cur = limitBytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        CVNAVIRecordFile file;
        if (file.Open(path.c_str(), false, nullptr, true, nullptr) != 0) {
            ::_exit(10);
        }
        uint32_t no = 1;
        int result = 0;
        for (; no < 1000; ++no) {
            std::vector<uint8_t> f = Video(no == 1 ? 'I' : 'P', no, kT0 + 40000ULL * no, 1000).bytes();
            int size = int(f.size());
            result = file.WriteFrame(f.data(), size);
            if (result != 0) {
                break;
            }
        }
        // Ends with 11 if all 999 frames were taken. Otherwise the number of the refused frame
        // goes to the parent before anything else is written.
        if (result != -1 || ::write(fds[1], &no, sizeof no) != sizeof no) {
            ::_exit(11);
        }
        if (!roomAfter) {
            ::_exit(file.Close() == -1 ? 0 : 12);
        }
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (uint32_t i = 0; i < 10; ++i) {
            // The refused frame is not tried again. Numbers and times go on behind it: if 98 was
            // refused, frames 99 to 108 follow.
            ++no;
            std::vector<uint8_t> f = Video('P', no, kT0 + 40000ULL * no, 1000).bytes();
            int size = int(f.size());
            if (file.WriteFrame(f.data(), size) != 0) {
                ::_exit(13);
            }
        }
        ::_exit(file.Close() == 0 ? 0 : 14);
    }
    ::close(fds[1]);
    *refusedNo = 0;
    // Not an ASSERT, so that the child is still waited for and its exit status can explain a
    // failure.
    EXPECT_EQ(::read(fds[0], refusedNo, sizeof *refusedNo), ssize_t(sizeof *refusedNo));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "10 open, 11 nothing refused, 12 close answered 0, 13 refused with room, 14 close";
}

// The header's frame count, the index and the time table agree with the chunks read.
void ExpectCountsMatch(const std::string& path, size_t frames)
{
    const auto b = ReadBytes(path);
    // Offset 48 is the total frame count in the AVI main header.
    EXPECT_EQ(U32(b, 48), frames) << "frames in the header";
    // Valid only for files of video frames with 1000 payload bytes, whose chunks all take 1048
    // bytes.
    const size_t idx = 2048 + frames * (8 + 1000 + 40);
    // After a failed Close the index may not be in the file. Then only the header's count is
    // compared.
    if (Tag(b, idx) == "idx1") {
        EXPECT_EQ(U32(b, idx + 4), frames * 16);
        const size_t table = idx + 8 + frames * 16;
        EXPECT_EQ(Tag(b, table), "JUNK");
        EXPECT_EQ(U32(b, table + 4), frames * 8);
    }
}

TEST(AviPowerLoss, RefusedWriteLosesOnlyItsFrameWhenTheDiskHasRoomAgain)
{
    const std::string dir = TempDir("refused");
    const std::string path = dir + "/refused.avi";
    uint32_t refused = 0;
    // The limit of 104548 bytes has room for the header and 97 whole chunks and ends inside chunk
    // 98.
    WriteUntilRefused(path, 2048 + 100 * 1024 + 100, true, &refused);
    const auto read = ReadAvi(path);
    ASSERT_GT(refused, 1u);
    // Every frame that WriteFrame accepted must be there, those still buffered at the refusal
    // included, along with the 10 that came after.
    ASSERT_EQ(read.size(), refused - 1 + 10);
    for (size_t i = 0; i < read.size(); ++i) {
        // Skips the refused number: with 98 refused, index 96 is frame 97 and index 97 is frame
        // 99.
        const uint32_t no = uint32_t(i < refused - 1 ? i + 1 : i + 2);
        EXPECT_EQ(read[i], Video(no == 1 ? 'I' : 'P', no, kT0 + 40000ULL * no, 1000).bytes()) << "frame " << no;
    }
    ExpectCountsMatch(path, read.size());
    std::filesystem::remove_all(dir);
}

TEST(AviPowerLoss, DiskThatStaysFullLeavesOnlyWholeChunksCounted)
{
    // The limit falls on a page boundary inside a chunk: that chunk's head reaches the file,
    // its tail never does.
    const std::string dir = TempDir("stayfull");
    const std::string path = dir + "/full.avi";
    uint32_t refused = 0;
    // The limit is 786432 bytes, 192 pages of 4096. The header and 748 chunks end at 785952, which
    // leaves 480 bytes for the first part of chunk 749.
    WriteUntilRefused(path, 64 * 4096 + 512 * 1024, false, &refused);
    const auto read = ReadAvi(path);
    ASSERT_GT(read.size(), 0u);
    for (size_t i = 0; i < read.size(); ++i) {
        // The number read is not compared with `refused`, as accepted frames may never have
        // reached the disk. Those that are read must run from frame 1 without a gap.
        EXPECT_EQ(read[i], Video(i == 0 ? 'I' : 'P', uint32_t(i + 1), kT0 + 40000ULL * (i + 1), 1000).bytes());
    }
    ExpectCountsMatch(path, read.size());
    std::filesystem::remove_all(dir);
}

} // namespace
