// Conversion of a record file into another format with its progress reports, the refusal of
// conversion and playback while the other reads the file, a failed target that says so, file
// information without an instance, and the picture of a file's first moment.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "FileTestSupport.h"
#include "SyncEvent.h"
#include "TestParts.h"

using namespace filetest;

namespace {

// Converts small record files and judges each run by its reports: rising steps, 100 for finished,
// -1 for failed. Progress collects the reports and can hold the converting task inside its
// callback, which lets a test act while the conversion is surely still running. ReadBack reopens a
// target and returns its frames for comparison with the source. Tests that start a conversion stop
// it before their Progress goes away, because the task reports through a pointer to it. The last
// tests read file information and make a still picture, with no conversion involved.
VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

// Declared ahead because Progress::Callback calls it.
std::vector<Frame> ReadBack(const std::string& path);

// Tests declare this after the play instance, so it is destroyed first; PlayConvertFileStop has to
// come before the end of the scope or a late report would reach a dead object.
struct Progress {
    std::string target;               // when set, read back at the report of 100
    // Written during the report of 100 and before done is set, so a test may read it without the
    // lock once done has been waited for.
    std::size_t framesAtDone = 0;
    std::mutex m;
    std::vector<int> reports;
    CSyncEvent done{true, false};
    CSyncEvent firstSeen{true, false};
    // Starts set and stays set through each Wait, so a test that leaves it alone gets all its
    // reports without a pause.
    CSyncEvent release{true, true}; // reset it to hold the task at its first report

    static int Callback(int status, void* user)
    {
        auto* self = static_cast<Progress*>(user);
        {
            // The lock covers only the push. Held across the wait below, it would block Snapshot
            // for as long as a test holds the task.
            std::lock_guard<std::mutex> lock(self->m);
            self->reports.push_back(status);
        }
        // Set before waiting on release: a test that holds the task waits for this event first,
        // and the other order would leave both sides waiting.
        self->firstSeen.Set();
        // Reads the target while the converter is still inside its report, which shows that the
        // file was already complete when 100 was sent.
        if (status == 100 && !self->target.empty()) {
            self->framesAtDone = ReadBack(self->target).size();
        }
        // There is no time limit, so a test that resets release must set it again or the callback
        // never returns.
        self->release.Wait(CSyncEvent::kInfinite);
        // Only 100 or a negative status counts as the end; a conversion stopped halfway leaves
        // done unset.
        if (status == 100 || status < 0) {
            self->done.Set();
        }
        return 0;
    }

    std::vector<int> Snapshot()
    {
        std::lock_guard<std::mutex> lock(m);
        return reports;
    }
};

std::vector<Frame> ReadBack(const std::string& path)
{
    std::vector<Frame> frames;
    auto file = NewRecordFileForPath(path.c_str());
    // A file that cannot be opened gives an empty result, the same as a file without frames, so
    // callers compare the count with the one they expect.
    if (file == nullptr || file->Open(path.c_str(), true, nullptr, true, nullptr) != 0) {
        return frames;
    }
    // Room for 2 MiB of payload plus the 40-byte head.
    std::vector<uint8_t> buffer(2097192);
    for (;;) {
        int size = int(buffer.size());
        // Any nonzero result ends the loop, so a read error looks like the end of the file and
        // shows up as missing frames.
        if (file->ReadFrame(buffer.data(), size) != 0) {
            break;
        }
        const auto* head = reinterpret_cast<const __VN_FRAME_S__*>(buffer.data());
        // Copies only the bytes in use: a payload of 1000 gives a frame of 1040. The buffer itself
        // is reused for the next read.
        frames.emplace_back(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 40 + head->FrameSize));
    }
    file->Close();
    return frames;
}

// A conversion that starts, then ends with -1 and never with 100.
void ExpectConversionFails(const std::string& source, const std::string& target)
{
    CLocalFilePlay play;
    Progress progress;
    // The start itself succeeds; the failure arrives later as a report.
    ASSERT_EQ(play.PlayConvertFileStart(source.c_str(), target.c_str(), &progress, &Progress::Callback), 0);
    ASSERT_TRUE(progress.done.Wait(20000));
    // Stopped before the snapshot, so no report can be added after the copy is taken.
    play.PlayConvertFileStop();
    const auto reports = progress.Snapshot();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), -1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 100), 0);
}

class LocalFileConvertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source = dir.file("source.rf");
        // With the default key-frame distance of 25, frames 1, 26, 51 and 76 are key frames.
        frames = Video(100);
        WriteRecordFile(source, frames);
    }
    // The opener is static and would otherwise stay in place for later tests; TearDown runs even
    // when an assertion ends the test early.
    void TearDown() override { CBaseRecordFile::SetFileOpener(nullptr); }

    ScratchDir dir;
    std::string source;
    std::vector<Frame> frames;
};

TEST_F(LocalFileConvertTest, PrivateToAviAndMp4ReportsTenStepsWithEveryFrame)
{
    for (const char* ext : {".avi", ".mp4"}) {
        SCOPED_TRACE(ext);
        const std::string target = dir.file(std::string("out") + ext);
        CLocalFilePlay play;
        Progress progress;
        // Setting the target makes the callback read the file back at 100.
        progress.target = target;
        ASSERT_EQ(play.PlayConvertFileStart(source.c_str(), target.c_str(), &progress, &Progress::Callback), 0);
        ASSERT_TRUE(progress.done.Wait(20000));
        ASSERT_EQ(play.PlayConvertFileStop(), 0);
        // 100 means done: the target was finished with every frame when it came.
        EXPECT_EQ(progress.framesAtDone, frames.size());
        EXPECT_EQ(progress.Snapshot(), (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
        const auto back = ReadBack(target);
        ASSERT_EQ(back.size(), frames.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            // Time and payload size are compared, not the payload bytes.
            EXPECT_EQ(back[i].head()->TimeStamp, frames[i].head()->TimeStamp) << i;
            EXPECT_EQ(back[i].payloadSize(), frames[i].payloadSize()) << i;
        }
    }
}

// Both read the same record file: while one runs, the other is refused.
TEST_F(LocalFileConvertTest, ConversionAndPlaybackRefuseEachOther)
{
    FilePlay f;
    Progress progress;
    // Reset before the start, so the task is certain to stop in its first report and the source
    // stays in use during the refused calls below.
    progress.release.Reset();
    const std::string target = dir.file("held.avi");
    ASSERT_EQ(f.play.PlayConvertFileStart(source.c_str(), target.c_str(), &progress, &Progress::Callback), 0);
    ASSERT_TRUE(progress.firstSeen.Wait(10000));
    EXPECT_EQ(f.play.StartPlay(), -1);
    EXPECT_EQ(f.play.OpenPlayFile(source.c_str(), nullptr), -1);
    EXPECT_EQ(f.play.SetCurPlayedTime(kT0), -1);
    EXPECT_EQ(f.play.PlayConvertFileStart(source.c_str(), dir.file("second.avi").c_str(), &progress,
                                          &Progress::Callback),
              -1);
    // Released before the stop, because the held callback cannot return without it.
    progress.release.Set();
    ASSERT_EQ(f.play.PlayConvertFileStop(), 0);

    // The same instance is free again after the stop. From here the roles are reversed: a running
    // playback refuses the conversion.
    ASSERT_EQ(f.play.OpenPlayFile(source.c_str(), nullptr), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    EXPECT_EQ(f.play.PlayConvertFileStart(source.c_str(), dir.file("third.avi").c_str(), &progress,
                                          &Progress::Callback),
              -1);
    f.play.StopPlay();
}

TEST_F(LocalFileConvertTest, StopEndsAConversionWithoutAFinalReport)
{
    CLocalFilePlay play;
    Progress progress;
    progress.release.Reset();
    ASSERT_EQ(play.PlayConvertFileStart(source.c_str(), dir.file("stopped.mp4").c_str(), &progress,
                                        &Progress::Callback),
              0);
    ASSERT_TRUE(progress.firstSeen.Wait(10000));
    // The release comes from another thread about 100 ms later, so the stop below is normally
    // called while the callback is still held.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        progress.release.Set();
    });
    EXPECT_EQ(play.PlayConvertFileStop(), 0);
    releaser.join();
    const auto reports = progress.Snapshot();
    // The task may still reach the end after its release, so both outcomes pass: no 100 at all, or
    // exactly one as the last report. Reports 10, 20 expect a count of 0.
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 100), reports.back() == 100 ? 1 : 0);
    EXPECT_EQ(play.PlayConvertFileStop(), 0);
}

// A target that cannot be written reports -1 and ends; it is never reported finished.
TEST_F(LocalFileConvertTest, AFailingTargetReportsFailureNotCompletion)
{
    const std::string target = dir.file("full.rf");
    // Opening /dev/full works but writing to it fails as on a full disk. With buffered output the
    // error may appear only at a flush or close, so it can come late in the conversion. Other
    // paths open normally, and the hook keeps its own copy of the target name.
    CBaseRecordFile::SetFileOpener([target](const char* path, const char* mode) -> FILE* {
        return std::fopen(target == path ? "/dev/full" : path, mode);
    });
    ExpectConversionFails(source, target);
}

// A source that opens but gives no frame a target could hold (here: frames larger than the
// read buffer) leaves an empty target: that is no conversion.
TEST_F(LocalFileConvertTest, AConversionThatWroteNoFrameReportsFailure)
{
    // 3 << 20 is 3,145,728 bytes, above the 2,097,192 that ReadBack reserves for a frame. The
    // filler has no zero bytes, so no second start code appears.
    std::vector<uint8_t> huge(3 << 20, 0x5A);
    huge[0] = huge[1] = huge[2] = 0;
    huge[3] = 1; // a start code, then one large unit
    std::vector<Frame> big;
    for (uint32_t no = 1; no <= 2; ++no) {
        big.push_back(media::MakeVideoFrame('I', 2, no, kT0 + no * 40000, 160, 120, huge.data(), huge.size()));
    }
    const std::string bigSource = dir.file("big.rf");
    WriteRecordFile(bigSource, big);
    for (const char* ext : {".avi", ".mp4", ".rf"}) {
        SCOPED_TRACE(ext);
        ExpectConversionFails(bigSource, dir.file(std::string("empty") + ext));
    }
}

// Frames stamped outside the source's range give no progress outside 0 to 100.
TEST_F(LocalFileConvertTest, FramesOutsideTheRangeGiveNoProgressBeyondTheScale)
{
    auto late = Video(40);
    // The index (and so the range) holds the key frames; P frames after the last one lie past it.
    for (std::size_t i = 26; i < late.size(); ++i) {
        // The last key frame is at index 25, 1 s after kT0, while index 26 is stamped 27 s after
        // it. A bare ratio against that 1 s range would give 2700.
        late[i].head()->TimeStamp = late[i].head()->Pts = kT0 + 1000000 + i * 1000000;
    }
    const std::string odd = dir.file("late.rf");
    WriteRecordFile(odd, late);
    CLocalFilePlay play;
    Progress progress;
    ASSERT_EQ(play.PlayConvertFileStart(odd.c_str(), dir.file("late.avi").c_str(), &progress, &Progress::Callback),
              0);
    ASSERT_TRUE(progress.done.Wait(20000));
    play.PlayConvertFileStop();
    for (int r : progress.Snapshot()) {
        EXPECT_GE(r, 0);
        EXPECT_LE(r, 100);
    }
    EXPECT_EQ(progress.Snapshot().back(), 100);
}

TEST_F(LocalFileConvertTest, BadArgumentsAreRefused)
{
    CLocalFilePlay play;
    Progress progress;
    const std::string target = dir.file("x.avi");
    EXPECT_EQ(play.PlayConvertFileStart(nullptr, target.c_str(), &progress, &Progress::Callback), -1);
    EXPECT_EQ(play.PlayConvertFileStart("", target.c_str(), &progress, &Progress::Callback), -1);
    EXPECT_EQ(play.PlayConvertFileStart(source.c_str(), nullptr, &progress, &Progress::Callback), -1);
    EXPECT_EQ(play.PlayConvertFileStart(source.c_str(), target.c_str(), &progress, nullptr), -1);
    // Without an extension there is no format to choose for the target.
    EXPECT_EQ(play.PlayConvertFileStart(source.c_str(), dir.file("nodot").c_str(), &progress, &Progress::Callback), -1);
    // A missing source is refused at the start itself, not through a report of -1.
    EXPECT_EQ(play.PlayConvertFileStart(dir.file("missing.rf").c_str(), target.c_str(), &progress, &Progress::Callback),
              -1);
    EXPECT_EQ(play.PlayConvertFileStop(), 0);
    // A refused start leaves the instance free to play.
    ASSERT_EQ(play.OpenPlayFile(source.c_str(), nullptr), 0);
}

// A protected private file with a special-backup block: its channel and bytes are told
// without the password.
TEST_F(LocalFileConvertTest, FileInfoOfAProtectedFileNeedsNoPassword)
{
    backupspecialinfo_t backup;
    std::memset(&backup, 0, sizeof backup);
    for (int i = 0; i < 96; ++i) {
        // The values wrap in a byte (i = 37 gives 260, stored as 4), yet all 96 differ, so a
        // shifted or partly copied block cannot match.
        backup.Content1[i] = uint8_t(i * 7 + 1);
    }
    auto channelFrames = Video(30);
    for (auto& fr : channelFrames) {
        // A channel other than 0 can be told from the 0 expected of the plain AVI file below.
        fr.head()->Channel = 5;
    }
    const std::string locked = dir.file("locked.rf");
    WriteRecordFile(locked, channelFrames, "pw", &backup);
    ASSERT_EQ(std::memcmp(ReadAll(locked).data(), "KVORFile", 8), 0);

    VNPlayGetFileInfoParam info;
    // The 0xEE fill shows what the call writes: the checked fields must change, and reserved must
    // keep its pattern.
    std::memset(&info, 0xEE, sizeof info);
    std::strcpy(info.path, locked.c_str());
    ASSERT_EQ(VNPlayGetFileInfo(&info), 0);
    EXPECT_EQ(info.startTime, kT0);
    EXPECT_GT(info.endTime, kT0);
    EXPECT_EQ(info.channel, 5u);
    EXPECT_EQ(std::memcmp(info.backup, backup.Content1, 96), 0);
    EXPECT_EQ(info.reserved, 0xEEEEEEEEu);

    // Without a block: zeros. An AVI file has none.
    const std::string avi = dir.file("plain.avi");
    WriteRecordFile(avi, Video(10));
    // Filled again, so the zeros below must come from this call and not from earlier contents.
    std::memset(&info, 0xEE, sizeof info);
    std::strcpy(info.path, avi.c_str());
    ASSERT_EQ(VNPlayGetFileInfo(&info), 0);
    EXPECT_EQ(info.channel, 0u);
    EXPECT_EQ(info.backup[0], 0);
    EXPECT_EQ(info.backup[95], 0);

    EXPECT_EQ(VNPlayGetFileInfo(nullptr), -1);
    std::strcpy(info.path, "/tmp/no-extension");
    EXPECT_EQ(VNPlayGetFileInfo(&info), -1);
    std::memset(info.path, 'a', sizeof info.path); // no terminator
    EXPECT_EQ(VNPlayGetFileInfo(&info), -1);
}

TEST_F(LocalFileConvertTest, PictureOfAFileIsWrittenInTheFormatItsNameSays)
{
    CLocalFilePlay play;
    const struct {
        const char* name;
        // The leading signature bytes of PNG, JPEG and BMP files.
        std::vector<uint8_t> magic;
    } cases[] = {{"first.png", {0x89, 'P', 'N', 'G'}}, {"first.jpg", {0xFF, 0xD8, 0xFF}}, {"first.bmp", {'B', 'M'}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string picture = dir.file(c.name);
        VNFILE_INFOEx info{source.c_str(), picture.c_str()};
        // Works on an instance that has opened no file; the record path comes from the struct.
        ASSERT_EQ(play.CreatePicbylocalFile(&info), 0);
        const auto bytes = ReadAll(picture);
        // std::equal reads as many bytes as the signature has, so a shorter file must stop the
        // test here.
        ASSERT_GE(bytes.size(), c.magic.size());
        EXPECT_TRUE(std::equal(c.magic.begin(), c.magic.end(), bytes.begin()));
    }
    // Named strings, because the struct holds raw pointers; a temporary from dir.file would be
    // gone before the call.
    const std::string missingPath = dir.file("missing.rf");
    const std::string picturePath = dir.file("x.png");
    VNFILE_INFOEx missing{missingPath.c_str(), picturePath.c_str()};
    EXPECT_EQ(play.CreatePicbylocalFile(&missing), -1);
    VNFILE_INFOEx noRecord{nullptr, picturePath.c_str()};
    EXPECT_EQ(play.CreatePicbylocalFile(&noRecord), -1);
    EXPECT_EQ(play.CreatePicbylocalFile(nullptr), -1);
}

} // namespace
