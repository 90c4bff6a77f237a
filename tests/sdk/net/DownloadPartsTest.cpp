// The pieces of a download on their own: split names, the resume record that decides what a
// resumed request must not write again, and the target that appears under its name only
// once it is finished.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "DeviceTime.h"
#include "DownloadResume.h"
#include "DownloadTarget.h"
#include "TestMedia.h"

namespace {

using vnnet::CDownloadResume;
using vnnet::CDownloadTarget;

constexpr uint64_t kOneSecondUs = 1000000;
constexpr uint64_t k20240501_083015Us = 1714552215ull * kOneSecondUs;  // 2024-05-01 08:30:15 UTC

bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// Checks where the suffix goes, how the time is rounded and which paths are refused, without
// touching the disk.
TEST(DownloadSplitName, TimeSuffixBeforeTheExtensionWithinTheNameBuffer)
{
    // The suffix adds 20 characters, so a path of 235 gives a name of 255, or 256 with its
    // terminator. One character more is refused.
    const std::string long235 = "/" + std::string(230, 'p') + ".avi";
    ASSERT_EQ(long235.size(), 235u);
    // Times round to the nearest second: 08:30:14.500000 is named 15 and one microsecond less is
    // named 14. The last dot marks the extension, so b.tar.rf keeps .tar in its stem, and a path
    // without a dot is refused.
    struct Case {
        std::string path;
        uint64_t timeUs;
        bool fits;
        std::string name;
    } cases[] = {
        {"/tmp/a.avi", k20240501_083015Us, true, "/tmp/a_2024-05-01_08-30-15.avi"},
        {"/tmp/a.avi", k20240501_083015Us - kOneSecondUs / 2, true, "/tmp/a_2024-05-01_08-30-15.avi"},
        {"/tmp/a.avi", k20240501_083015Us - kOneSecondUs / 2 - 1, true, "/tmp/a_2024-05-01_08-30-14.avi"},
        {"/tmp/b.tar.rf", k20240501_083015Us, true, "/tmp/b.tar_2024-05-01_08-30-15.rf"},
        {"/tmp/no-extension", k20240501_083015Us, false, ""},
        {long235, k20240501_083015Us, true, "/" + std::string(230, 'p') + "_2024-05-01_08-30-15.avi"},
        {long235 + "x", k20240501_083015Us, false, ""},
    };
    for (const Case& c : cases) {
        std::string name;
        EXPECT_EQ(CDownloadTarget::SplitName(c.path, c.timeUs, name), c.fits) << c.path;
        // After a refusal the content of the name is not part of the check.
        if (c.fits) {
            EXPECT_EQ(name, c.name);
        }
    }
}

// Frames as (time in ms, key) pairs, audio and video sharing times as the devices stamp them.
struct Written {
    uint64_t ms;
    bool key;
};

// A resent frame is skipped if it is older than the last time written. At that very time, as many
// are skipped as were written: with one frame written at 10040, the first resent one is skipped
// and the second is kept.
TEST(DownloadResume, SkipsExactlyWhatWasWrittenAndResumesBeforeTheLastKey)
{
    struct Case {
        const char* name;
        std::vector<Written> written;
        std::vector<uint64_t> resent;  // in ms, from the key frame the device starts at
        std::vector<bool> skipped;
        // The last key frame's time cut down to whole seconds, less one. A key at 10960 ms gives
        // 10 - 1 = 9, and the later non-key frame at 11000 ms doesn't change that.
        uint64_t resumeSeconds;
    } cases[] = {
        {"video and audio of the last time both written",
         {{10000, true}, {10000, false}, {10040, false}, {10040, false}},
         {10000, 10000, 10040, 10040, 10080},
         {true, true, true, true, false},
         9},
        {"only the video of the last time written",
         {{10000, true}, {10000, false}, {10040, false}},
         {10000, 10000, 10040, 10040, 10080},
         {true, true, true, false, false},
         9},
        {"the device starts at an earlier key",
         {{11000, true}, {11040, false}},
         {10000, 10040, 11000, 11040, 11080},
         {true, true, true, true, false},
         10},
        {"last key late in its second",
         {{10960, true}, {11000, false}},
         {10960, 11000, 11040},
         {true, true, false},
         9},
    };
    for (const Case& c : cases) {
        CDownloadResume resume;
        EXPECT_FALSE(resume.Skip(1)) << "nothing written, nothing skipped";
        // The tables are in milliseconds while the resume record takes microseconds.
        for (const Written& w : c.written) resume.NoteWritten(w.ms * 1000, w.key);
        EXPECT_EQ(resume.ResumeSeconds(), c.resumeSeconds) << c.name;
        // A pass that fails before any frame asks again; skipping starts afresh each time.
        for (int pass = 0; pass < 2; ++pass) {
            // Both passes must skip the same frames. In the first case two frames at 10040 are
            // skipped each time, so the first pass must not use up what the second one needs.
            resume.BeginSkip();
            std::vector<bool> skipped;
            for (uint64_t ms : c.resent) skipped.push_back(resume.Skip(ms * 1000));
            EXPECT_EQ(skipped, c.skipped) << c.name << " pass " << pass;
        }
    }
}

TEST(DownloadResume, TheSecondBeforeMidnightIsThePreviousDay)
{
    CDownloadResume resume;
    resume.NoteWritten(1793923200000000ull, true);  // 2026-11-06 00:00:00 UTC
    // The second is taken off the plain count of seconds before it is turned into a date, so the
    // step back over midnight needs no calendar arithmetic of its own.
    const DateTime t = vnnet::UtcDateTime(resume.ResumeSeconds());
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 11);
    EXPECT_EQ(t.day, 5);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    resume.Clear();
    EXPECT_FALSE(resume.Written());
}

TEST(DownloadTargetFile, AppearsUnderItsNameOnlyWhenClosed)
{
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::string folder = std::string(VN_TEST_BINARY_DIR) + "/download-target-" + std::to_string(getpid());
    std::system(("rm -rf '" + folder + "' && mkdir -p '" + folder + "'").c_str());
    const std::string path = folder + "/clip.mp4";
    auto frames = vn::testmedia::VideoFrames({});
    {
        // The inner block ends the target's life before the last check, which depends on the
        // destructor closing a file still open.
        CDownloadTarget target;
        ASSERT_TRUE(target.Open(path, CDownloadTarget::Kind::ByExtension, nullptr, nullptr));
        for (auto& f : frames) EXPECT_GE(target.Write(f.data(), int(f.size())), 0);
        // While frames are being written, the data is under the name with the partial suffix.
        // Closing moves it to the final name, so a file found there is complete.
        EXPECT_TRUE(FileExists(path + CDownloadTarget::kPartialSuffix));
        EXPECT_FALSE(FileExists(path)) << "no half-written file under the target's name";
        EXPECT_TRUE(target.Close());
        EXPECT_TRUE(FileExists(path));
        EXPECT_FALSE(FileExists(path + CDownloadTarget::kPartialSuffix));
        // The same object is opened again after a close and after failed opens, so a failure must
        // leave it usable.
        EXPECT_FALSE(target.Open(folder + "/missing/clip.avi", CDownloadTarget::Kind::ByExtension, nullptr, nullptr));
        // Choosing the format by extension needs an extension, so this name is refused here and
        // accepted as Bare on the next line.
        EXPECT_FALSE(target.Open(folder + "/plain", CDownloadTarget::Kind::ByExtension, nullptr, nullptr));
        EXPECT_TRUE(target.Open(folder + "/plain", CDownloadTarget::Kind::Bare, nullptr, nullptr));
    }
    EXPECT_TRUE(FileExists(folder + "/plain")) << "closed by its owner's end";
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
