// The local-file instance plays record files of each format and lists of them in order, ends
// with one message 11, keeps its queue between 99 and about 200 frames, and seeks within a
// file and across a list without losing volume, mute or speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "FileTestSupport.h"
#include "TestParts.h"

using namespace filetest;

namespace {

VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

class LocalFilePlayTest : public ::testing::Test {
protected:
    ScratchDir dir;
};

TEST_F(LocalFilePlayTest, EachFormatPlaysEveryFrameInOrderThenEndsOnce)
{
    for (const char* ext : {".rf", ".avi", ".mp4"}) {
        SCOPED_TRACE(ext);
        const std::string path = dir.file(std::string("clip") + ext);
        WriteRecordFile(path, Video(30));
        FilePlay f;
        ASSERT_EQ(f.play.OpenPlayFile(path.c_str(), nullptr), 0);
        unsigned long long start = 0;
        unsigned long long end = 0;
        ASSERT_EQ(f.play.GetPlayFileTimeRange(start, end), 0);
        EXPECT_EQ(start, kT0);
        EXPECT_GT(end, start);
        ASSERT_EQ(f.play.StartPlay(), 0);
        ASSERT_TRUE(f.WaitForEnd());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(f.ends.load(), 1);
        const auto shots = f.shown.Snapshot();
        ASSERT_EQ(shots.size(), 30u);
        for (std::size_t i = 1; i < shots.size(); ++i) {
            EXPECT_GT(shots[i].pts, shots[i - 1].pts);
        }
        f.play.StopPlay();
    }
}

// Three entries, the middle one unreadable: the first and the third play, then one end.
TEST_F(LocalFilePlayTest, ListFormsSkipAnUnreadableEntry)
{
    const std::string a = dir.file("a.rf");
    const std::string b = dir.file("b.rf");
    const std::string c = dir.file("c.rf");
    WriteRecordFile(a, Video(8, 1, kT0));
    WriteAll(b, std::vector<uint8_t>(300, 0x5A));
    WriteRecordFile(c, Video(8, 101, kT0 + 20000000));
    const uint64_t ends[3][2] = {{kT0, kT0 + 280000}, {kT0 + 10000000, kT0 + 11000000}, {kT0 + 20000000, kT0 + 20280000}};
    const std::string paths[3] = {a, b, c};
    std::vector<uint32_t> expected = Range(1, 8);
    for (uint32_t n : Range(101, 108)) {
        expected.push_back(n);
    }

    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        FilePlay f;
        if (form == 0) {
            VNPlayFileListTextEntry text[3];
            std::memset(text, 0, sizeof text);
            for (int i = 0; i < 3; ++i) {
                std::strcpy(text[i].path, paths[i].c_str());
                text[i].startTime = ends[i][0];
                text[i].endTime = ends[i][1];
            }
            ASSERT_EQ(f.play.OpenPlayFileList(reinterpret_cast<const char*>(text), 3), 0);
        } else if (form == 1) {
            VNPlayFileListEntry entries[3];
            std::memset(entries, 0, sizeof entries);
            for (int i = 0; i < 3; ++i) {
                std::strcpy(entries[i].path, paths[i].c_str());
                entries[i].startTime = ends[i][0];
                entries[i].endTime = ends[i][1];
            }
            VNPlayNewOpenPlayFileListExParam param{entries, 3};
            ASSERT_EQ(f.play.OpenPlayFileList(&param), 0);
        } else {
            VNPlayFileListEntryV1 entries[3] = {EntryV1(a, ends[0][0], ends[0][1]), EntryV1(b, ends[1][0], ends[1][1]),
                                                EntryV1(c, ends[2][0], ends[2][1])};
            VNPlayNewOpenPlayFileListExParamV1 param{entries, 3};
            ASSERT_EQ(f.play.OpenPlayFileList(&param), 0);
        }
        ASSERT_EQ(f.play.StartPlay(), 0);
        ASSERT_TRUE(f.WaitForEnd());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(f.ends.load(), 1);
        EXPECT_EQ(f.ShownNumbers(), expected);
        f.play.StopPlay();
    }
}

// Protected private files open from a list only with the password of their entry.
TEST_F(LocalFilePlayTest, ListEntriesCarryThePasswordOfAProtectedFile)
{
    const std::string locked = dir.file("locked.rf");
    WriteRecordFile(locked, Video(5), "secret");
    {
        FilePlay f;
        VNPlayFileListEntryV1 entry = EntryV1(locked, kT0, kT0 + 200000);
        VNPlayNewOpenPlayFileListExParamV1 param{&entry, 1};
        EXPECT_EQ(f.play.OpenPlayFileList(&param), -4);
        EXPECT_EQ(f.play.OpenPlayFile(locked.c_str(), "wrong"), -4);
        unsigned long long s = 0;
        unsigned long long e = 0;
        EXPECT_EQ(f.play.GetPlayFileTimeRange(s, e), -1);
    }
    for (int form = 0; form < 2; ++form) {
        FilePlay f;
        if (form == 0) {
            VNPlayFileListEntryV1 entry = EntryV1(locked, kT0, kT0 + 200000, "secret");
            VNPlayNewOpenPlayFileListExParamV1 param{&entry, 1};
            ASSERT_EQ(f.play.OpenPlayFileList(&param), 0);
        } else {
            VNPlayFileListEntry entry;
            std::memset(&entry, 0, sizeof entry);
            std::strcpy(entry.path, locked.c_str());
            std::strcpy(entry.password, "secret");
            VNPlayNewOpenPlayFileListExParam param{&entry, 1};
            ASSERT_EQ(f.play.OpenPlayFileList(&param), 0);
        }
        ASSERT_EQ(f.play.StartPlay(), 0);
        ASSERT_TRUE(f.WaitForEndAndShown(5));
        EXPECT_EQ(f.ShownNumbers(), Range(1, 5));
        f.play.StopPlay();
    }
}

// The reading task stops above 200 queued frames and comes back at 99 or fewer: the queue
// never grows far past 200, and every frame is still shown.
TEST_F(LocalFilePlayTest, ReadingKeepsTheQueueBetweenTheMarks)
{
    auto frames = Video(360, 1, kT0, 60);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].head()->TimeStamp = frames[i].head()->Pts = kT0 + i * 5000; // 200 per second
    }
    const std::string path = dir.file("long.rf");
    WriteRecordFile(path, frames);
    FilePlay f;
    ASSERT_EQ(f.play.OpenPlayFile(path.c_str(), nullptr), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    int most = 0;
    bool fell = false;
    int highest = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (f.ends.load() == 0 && f.shown.Count() < 360 && std::chrono::steady_clock::now() < deadline) {
        const int queued = f.play.GetNetPlayBufNum();
        most = std::max(most, queued);
        highest = std::max(highest, queued);
        if (highest > 200 && queued <= 120) {
            fell = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(f.WaitForEndAndShown(360));
    EXPECT_GT(most, 200);
    EXPECT_LE(most, 203);
    EXPECT_TRUE(fell);
    EXPECT_EQ(f.shown.Count(), 360u);
    f.play.StopPlay();
}

// Another file opened while the first plays: what was queued from the first is dropped, so
// at most the pictures already decoded from it follow, then the new file from its first frame;
// its end is told once, also after the first file had ended.
TEST_F(LocalFilePlayTest, AFileOpenedWhilePlayingReplacesTheQueuedFramesAndEndsOnce)
{
    const std::string longFile = dir.file("long.rf");
    const std::string shortFile = dir.file("short.rf");
    const std::string next = dir.file("next.rf");
    WriteRecordFile(longFile, Video(250, 1, kT0));
    WriteRecordFile(shortFile, Video(8, 1, kT0));
    WriteRecordFile(next, Video(20, 501, kT0 + 60000000));
    const struct {
        const char* first;
        bool afterItsEnd;
    } cases[] = {{longFile.c_str(), false}, {shortFile.c_str(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        FilePlay f;
        ASSERT_EQ(f.play.OpenPlayFile(c.first, nullptr), 0);
        ASSERT_EQ(f.play.StartPlay(), 0);
        if (c.afterItsEnd) {
            ASSERT_TRUE(f.WaitForEndAndShown(8));
        } else {
            ASSERT_TRUE(f.shown.WaitFor(5));
        }
        const uint32_t onScreen = f.ShownNumbers().back();
        const int endsBefore = f.ends.load();
        ASSERT_EQ(f.play.OpenPlayFile(next.c_str(), nullptr), 0);
        ASSERT_TRUE(livetest::WaitUntil([&] { return f.ShownFrom(501).size() >= 20; }, 15000));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(f.ShownFrom(501), Range(501, 520));
        // The old file plays on only while the open is under way (a few pictures), never the
        // 200 frames read ahead of it.
        for (uint32_t n : f.ShownNumbers()) {
            if (n < 501) {
                EXPECT_LE(n, onScreen + 25);
            }
        }
        EXPECT_EQ(f.ends.load(), endsBefore + 1);
        f.play.StopPlay();
    }
}

// Frames so big that the queue's byte cap is reached long before 200 of them are queued: the
// reader stops on the bytes queued too, so that no frame is dropped. The cap is scaled down
// with the frames: 100 KiB frames against a 2 MiB cap, as 1 MiB frames against the real cap.
TEST_F(LocalFilePlayTest, BigFramesAreReadWithoutDroppingAny)
{
    std::vector<uint8_t> payload(100 * 1024, 0x5A);
    payload[0] = payload[1] = payload[2] = 0;
    payload[3] = 1; // start code
    std::vector<Frame> frames;
    for (uint32_t n = 1; n <= 120; ++n) {
        // 200 frames a second, so that the file plays in well under a second.
        frames.push_back(media::MakeVideoFrame(n % 25 == 1 ? VN_FRAME_I : VN_FRAME_P, VN_VCODEC_H264, n,
                                               kT0 + (n - 1) * 5000, 160, 120, payload.data(), payload.size()));
    }
    const std::string path = dir.file("big.rf");
    WriteRecordFile(path, frames);
    FilePlay f;
    f.play.SetQueueCapBytes(2 * 1024 * 1024);
    ASSERT_EQ(f.play.OpenPlayFile(path.c_str(), nullptr), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    ASSERT_TRUE(f.WaitForEndAndShown(120));
    EXPECT_EQ(f.ShownNumbers(), Range(1, 120));
    f.play.StopPlay();
}

double MedianIntervalMs(const std::vector<livetest::ShownRecorder::Shot>& shots, std::size_t from)
{
    std::vector<double> gaps;
    for (std::size_t i = from + 1; i < shots.size(); ++i) {
        gaps.push_back(std::chrono::duration<double, std::milli>(shots[i].at - shots[i - 1].at).count());
    }
    std::sort(gaps.begin(), gaps.end());
    return gaps.empty() ? 0 : gaps[gaps.size() / 2];
}

TEST_F(LocalFilePlayTest, SpeedModesStretchAndShrinkTheIntervals)
{
    const std::string path = dir.file("speed.rf");
    WriteRecordFile(path, Video(60));
    const struct {
        int mode;
        double ms;
    } cases[] = {{1, 40}, {4, 80}, {16, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        FilePlay f;
        ASSERT_EQ(f.play.OpenPlayFile(path.c_str(), nullptr), 0);
        ASSERT_EQ(f.play.StartPlay(), 0);
        ASSERT_EQ(f.play.SetPlayMode(c.mode, 0), 0);
        ASSERT_TRUE(f.shown.WaitFor(16));
        const double median = MedianIntervalMs(f.shown.Snapshot(), 4);
        EXPECT_NEAR(median, c.ms, c.ms * 0.35);
        f.play.StopPlay();
    }
}

TEST_F(LocalFilePlayTest, PauseHoldsThePictureAndSingleStepShowsOneMore)
{
    const std::string path = dir.file("pause.rf");
    WriteRecordFile(path, Video(60));
    FilePlay f;
    ASSERT_EQ(f.play.OpenPlayFile(path.c_str(), nullptr), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    ASSERT_TRUE(f.shown.WaitFor(5));
    ASSERT_EQ(f.play.SetPlayMode(3, 0), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::size_t paused = f.shown.Count();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(f.shown.Count(), paused);
    ASSERT_EQ(f.play.SetPlayMode(48, 0), 0);
    ASSERT_TRUE(f.shown.WaitFor(paused + 1, 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(f.shown.Count(), paused + 1);
    EXPECT_EQ(f.play.GetPlayMode(), 3);
    ASSERT_EQ(f.play.SetPlayMode(1, 0), 0);
    ASSERT_TRUE(f.WaitForEndAndShown(60));
    EXPECT_EQ(f.ShownNumbers(), Range(1, 60));
    f.play.StopPlay();
}

// The fast modes drop P frames while the file is read ahead; pausing goes back to the picture
// on screen, so that play resumes with the frame after it.
TEST_F(LocalFilePlayTest, PauseAfterAFastModeResumesAfterThePictureShown)
{
    const std::string path = dir.file("fast.rf");
    WriteRecordFile(path, Video(100, 1, kT0, 5));
    FilePlay f;
    ASSERT_EQ(f.play.OpenPlayFile(path.c_str(), nullptr), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    ASSERT_EQ(f.play.SetPlayMode(17, 0), 0);
    ASSERT_TRUE(f.shown.WaitFor(4));
    ASSERT_EQ(f.play.SetPlayMode(3, 0), 0);
    EXPECT_EQ(f.play.GetPlayMode(), 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = f.ShownNumbers();
    const uint32_t paused = before.back();
    EXPECT_EQ((paused - 1) % 5, 0u); // only key frames were shown
    ASSERT_EQ(f.play.SetPlayMode(1, 0), 0);
    ASSERT_TRUE(f.shown.WaitFor(before.size() + 1, 3000));
    EXPECT_EQ(f.ShownNumbers()[before.size()], paused + 1);
    f.play.StopPlay();
}

// A seek onto a 'V' frame decodes its key frame as reference only and shows the 'V' first.
TEST_F(LocalFilePlayTest, SeekOntoAVFrameDecodesItsKeyFrameOnlyAsReference)
{
    const std::string path = dir.file("v.rf");
    auto frames = Video(50, 1, kT0, 25, 5);
    ASSERT_EQ(frames[35].head()->FrameType, VN_FRAME_V);
    WriteRecordFile(path, frames);
    FilePlay f;
    ASSERT_EQ(f.play.OpenPlayFile(path.c_str(), nullptr), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    ASSERT_TRUE(f.shown.WaitFor(2));
    f.ClearRecords();
    ASSERT_EQ(f.play.SetCurPlayedTime(frames[35].head()->TimeStamp), 0);
    ASSERT_TRUE(livetest::WaitUntil([&] { return f.ShownFrom(26).size() >= 2; }));
    // A decode of the old position may still have been under way when the records were cleared.
    auto decoded = f.DecodedSnapshot();
    while (!decoded.empty() && decoded.front().frameNo < 26) {
        decoded.erase(decoded.begin());
    }
    ASSERT_GE(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].frameNo, 26u);
    EXPECT_TRUE(decoded[0].decodeOnly);
    EXPECT_EQ(decoded[1].frameNo, 36u);
    EXPECT_FALSE(decoded[1].decodeOnly);
    EXPECT_EQ(f.ShownFrom(26).front(), 36u);
    f.play.StopPlay();
}

TEST_F(LocalFilePlayTest, SeekAcrossTheListStartsTheLaterFileInAGap)
{
    const std::string a = dir.file("a.rf");
    const std::string b = dir.file("b.rf");
    WriteRecordFile(a, Video(10, 1, kT0));
    WriteRecordFile(b, Video(10, 201, kT0 + 10000000, 5)); // key frames 201 and 206
    VNPlayFileListEntryV1 entries[2] = {EntryV1(a, kT0, kT0 + 360000), EntryV1(b, kT0 + 10000000, kT0 + 10360000)};
    VNPlayNewOpenPlayFileListExParamV1 param{entries, 2};
    FilePlay f;
    ASSERT_EQ(f.play.OpenPlayFileList(&param), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    ASSERT_TRUE(f.shown.WaitFor(2));
    f.ClearRecords();
    ASSERT_EQ(f.play.SetCurPlayedTimeEx(kT0 + 5000000), 0);
    ASSERT_TRUE(f.WaitForEnd());
    ASSERT_TRUE(livetest::WaitUntil([&] { return f.ShownFrom(200).size() >= 10; }));
    EXPECT_EQ(f.ShownFrom(200), Range(201, 210));
    EXPECT_EQ(f.ShownFrom(3).front(), 201u); // nothing of the first file after the seek

    // Inside the later file: from the key frame at or before the time.
    f.ClearRecords();
    ASSERT_EQ(f.play.SetCurPlayedTimeEx(kT0 + 10000000 + 7 * 40000), 0);
    EXPECT_EQ(f.play.GetKeyFrameCount(), 2);
    auto afterSeek = [&] {
        auto numbers = f.ShownNumbers();
        if (!numbers.empty() && numbers.front() == 210) {
            numbers.erase(numbers.begin()); // the picture on screen, shown once more
        }
        return numbers;
    };
    ASSERT_TRUE(livetest::WaitUntil([&] { return afterSeek().size() >= 5; }));
    EXPECT_EQ(afterSeek(), Range(206, 210));

    // Past the last file: stopped, no file open.
    ASSERT_EQ(f.play.SetCurPlayedTimeEx(kT0 + 60000000), 0);
    unsigned long long s = 0;
    unsigned long long e = 0;
    EXPECT_EQ(f.play.GetPlayFileTimeRange(s, e), -1);
    EXPECT_EQ(f.play.SetCurPlayedTime(kT0), -1);
    f.play.StopPlay();
}

TEST_F(LocalFilePlayTest, VolumeMuteAndSpeedSurviveSeeks)
{
    const std::string a = dir.file("a.rf");
    const std::string b = dir.file("b.rf");
    WriteRecordFile(a, Video(50, 1, kT0));
    WriteRecordFile(b, Video(50, 101, kT0 + 10000000));
    VNPlayFileListEntryV1 entries[2] = {EntryV1(a, kT0, kT0 + 1960000), EntryV1(b, kT0 + 10000000, kT0 + 11960000)};
    VNPlayNewOpenPlayFileListExParamV1 param{entries, 2};
    FilePlay f;
    ASSERT_EQ(f.play.OpenPlayFileList(&param), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    ASSERT_EQ(f.play.OpenSound(), 0);
    ASSERT_EQ(f.play.SetPlayVolume(30), 0);
    ASSERT_EQ(f.play.SetMute(true), 0);
    ASSERT_EQ(f.play.SetPlayMode(4, 0), 0);
    const int volume = f.play.GetPlayVolume();
    const int mute = f.play.GetMute();
    ASSERT_EQ(volume, 30);
    ASSERT_NE(mute, 0);
    ASSERT_EQ(f.play.SetCurPlayedTime(kT0 + 800000), 0);
    EXPECT_EQ(f.play.GetPlayVolume(), volume);
    EXPECT_EQ(f.play.GetMute(), mute);
    EXPECT_EQ(f.play.GetPlayMode(), 4);
    ASSERT_EQ(f.play.SetCurPlayedTimeEx(kT0 + 10400000), 0);
    EXPECT_EQ(f.play.GetPlayVolume(), volume);
    EXPECT_EQ(f.play.GetMute(), mute);
    EXPECT_EQ(f.play.GetPlayMode(), 4);
    ASSERT_TRUE(f.shown.WaitFor(6));
    EXPECT_NEAR(MedianIntervalMs(f.shown.Snapshot(), 1), 80, 30);
    f.play.StopPlay();
}

TEST_F(LocalFilePlayTest, KeyFrameCountAndIndexSeek)
{
    const std::string path = dir.file("keys.rf");
    WriteRecordFile(path, Video(100));
    FilePlay f;
    EXPECT_EQ(f.play.GetKeyFrameCount(), 0);
    EXPECT_EQ(f.play.SeekByKeyFrameIndex(1), -1);
    ASSERT_EQ(f.play.OpenPlayFile(path.c_str(), nullptr), 0);
    EXPECT_EQ(f.play.GetKeyFrameCount(), 4);
    ASSERT_EQ(f.play.SeekByKeyFrameIndex(2), 0);
    ASSERT_TRUE(f.shown.WaitFor(1));
    EXPECT_EQ(f.ShownNumbers().front(), 51u);
    EXPECT_EQ(f.DecodedSnapshot().front().frameNo, 51u);
    f.play.StopPlay();
}

} // namespace
