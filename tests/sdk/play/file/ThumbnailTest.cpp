// The thumbnail instance: one PNG per distinct picture asked for, with the requested time,
// pictures of 'V' frames decoded after their key frame, and requests made before the worker
// starts answered once it does.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FileTestSupport.h"
#include "file/LocalFileThumbnail.h"
#include "TestParts.h"

using namespace filetest;

namespace {

// Serves still pictures from a record file that each test writes afresh, and collects them through
// a capture callback. A time request returns at once and its PNG arrives later on the callback, so
// the tests wait for a count and then sleep a little where they must show that nothing more comes.
// The collector is shared between the callback and the test thread under one mutex. Opening a
// file, asking for times and starting may come in different orders, and the tests check what each
// order gives.
VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

struct Thumbs {
    struct Picture {
        std::vector<uint8_t> png;
        unsigned long long time;
    };
    std::mutex m;
    std::vector<Picture> pictures;

    // Copies the bytes while the callback runs, so the checks made later do not depend on the
    // buffer the caller passed.
    static void Callback(void* picture, int size, unsigned long long time, void* user)
    {
        auto* self = static_cast<Thumbs*>(user);
        const auto* bytes = static_cast<const uint8_t*>(picture);
        std::lock_guard<std::mutex> lock(self->m);
        self->pictures.push_back({std::vector<uint8_t>(bytes, bytes + size), time});
    }

    // Hands out a copy, so a test can index the pictures without holding the mutex while more are
    // being added.
    std::vector<Picture> Snapshot()
    {
        std::lock_guard<std::mutex> lock(m);
        return pictures;
    }

    // Succeeds on count or more pictures. A test that needs an exact number has to check the size
    // afterwards.
    bool WaitFor(std::size_t count, int limitMs = 10000)
    {
        return livetest::WaitUntil([&] { return Snapshot().size() >= count; }, limitMs);
    }
};

// Checks only the signature and the size fields. A PNG starts with 8 signature bytes, 4 of chunk
// length and 4 of chunk type, so the width is at 16 to 19 and the height at 20 to 23, which is why
// 24 bytes are required first.
bool IsPng(const std::vector<uint8_t>& png, uint32_t width, uint32_t height)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 24 || std::memcmp(png.data(), kSignature, 8) != 0) {
        return false;
    }
    auto be32 = [&](std::size_t at) {
        // PNG numbers are big-endian: 00 00 00 A0 reads as 160. The casts keep the shift by 24 out
        // of the sign bit of an int.
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    return be32(16) == width && be32(20) == height;
}

class ThumbnailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("clip.rf");
        // Key frames are at indexes 0, 25 and 50, and times advance by 40000 per frame.
        frames = Video(75, 1, kT0, 25, 5);
        WriteRecordFile(path, frames);
        thumbs.SetCapturePictureCallback(&Thumbs::Callback, &collected, 0);
    }
    // The index counts from 0 while frame numbers start at 1, so TimeOf(25) is the time of frame
    // 26, a key frame.
    uint64_t TimeOf(std::size_t index) const { return frames[index].head()->TimeStamp; }

    ScratchDir dir;
    std::string path;
    std::vector<Frame> frames;
    Thumbs collected;
    CLocalFileThumbnail thumbs; // last: its worker ends before the collector goes
};

TEST_F(ThumbnailTest, TenRequestsInOneKeyFrameIntervalGiveOnePicture)
{
    ASSERT_EQ(thumbs.OpenPlayFile(path.c_str(), nullptr), 0);
    ASSERT_EQ(thumbs.StartPlay(), 0);
    // Frames 26 to 30 follow the key frame of the second group; none of them is a 'V'.
    for (std::size_t i = 0; i < 10; ++i) {
        // The offsets run from 1000 to 136000, less than four frames of 40000, so the requests
        // stay close behind the key frame at index 25.
        ASSERT_EQ(thumbs.SetCurPlayedTimeEx(TimeOf(25) + 1000 + i * 15000), 0);
    }
    ASSERT_TRUE(collected.WaitFor(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto pictures = collected.Snapshot();
    ASSERT_EQ(pictures.size(), 1u);
    // The picture carries the time of the first request, 1000 after the key frame, and not the key
    // frame's own time.
    EXPECT_EQ(pictures[0].time, TimeOf(25) + 1000);
    EXPECT_TRUE(IsPng(pictures[0].png, 160, 120));
    EXPECT_EQ(thumbs.StopPlay(), 0);
}

TEST_F(ThumbnailTest, ARequestOnAVFrameGivesThatFramesPicture)
{
    ASSERT_EQ(frames[35].head()->FrameType, VN_FRAME_V);
    ASSERT_EQ(thumbs.OpenPlayFile(path.c_str(), nullptr), 0);
    ASSERT_EQ(thumbs.StartPlay(), 0);
    ASSERT_EQ(thumbs.SetCurPlayedTime(TimeOf(25)), 0);
    ASSERT_EQ(thumbs.SetCurPlayedTime(TimeOf(35) + 100), 0);
    ASSERT_EQ(thumbs.SetCurPlayedTime(TimeOf(35) + 200), 0); // the same 'V' again: skipped
    ASSERT_TRUE(collected.WaitFor(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto pictures = collected.Snapshot();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].time, TimeOf(25));
    EXPECT_EQ(pictures[1].time, TimeOf(35) + 100);
    EXPECT_TRUE(IsPng(pictures[1].png, 160, 120));
    EXPECT_NE(pictures[0].png, pictures[1].png); // the 'V' picture, not its key frame's
}

TEST_F(ThumbnailTest, RequestsBeforeStartAreAnsweredAfterIt)
{
    ASSERT_EQ(thumbs.OpenPlayFile(path.c_str(), nullptr), 0);
    // The later time is asked for first, so the order checked below is that of the requests and
    // not that of the file.
    ASSERT_EQ(thumbs.SetCurPlayedTimeEx(TimeOf(60)), 0);
    ASSERT_EQ(thumbs.SetCurPlayedTimeEx(TimeOf(0)), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(collected.Snapshot().empty());
    ASSERT_EQ(thumbs.StartPlay(), 0);
    ASSERT_TRUE(collected.WaitFor(2));
    const auto pictures = collected.Snapshot();
    EXPECT_EQ(pictures[0].time, TimeOf(60));
    EXPECT_EQ(pictures[1].time, TimeOf(0));

    // Stopped again, requests wait; a restart serves them.
    ASSERT_EQ(thumbs.StopPlay(), 0);
    ASSERT_EQ(thumbs.SetCurPlayedTimeEx(TimeOf(30)), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(collected.Snapshot().size(), 2u);
    ASSERT_EQ(thumbs.StartPlay(), 0);
    ASSERT_TRUE(collected.WaitFor(3));
}

// A list entry in the 360-byte form is opened with its whole path.
TEST_F(ThumbnailTest, ListEntriesOpenWithTheirWholePath)
{
    const std::string longPath = dir.file(std::string(200, 'n') + ".rf");
    WriteRecordFile(longPath, Video(10, 1, kT0 + 100000000));
    VNPlayFileListEntry entries[2];
    // Start and end times stay zero in both entries, and the request below must still find the
    // second file behind a missing first one.
    std::memset(entries, 0, sizeof entries);
    std::strcpy(entries[0].path, dir.file("missing.rf").c_str());
    std::strcpy(entries[1].path, longPath.c_str());
    VNPlayNewOpenPlayFileListExParam param{entries, 2};
    ASSERT_EQ(thumbs.OpenPlayFileList(&param), 0);
    ASSERT_EQ(thumbs.StartPlay(), 0);
    ASSERT_EQ(thumbs.SetCurPlayedTimeEx(kT0 + 100000000), 0);
    ASSERT_TRUE(collected.WaitFor(1));
    EXPECT_EQ(collected.Snapshot()[0].time, kT0 + 100000000);
}

// Requests that cannot be served give nothing; the worker goes on with the next.
TEST_F(ThumbnailTest, FailedRequestsAreSkipped)
{
    ASSERT_EQ(thumbs.StartPlay(), 0);
    // The call returns 0 although nothing can be served: the result tells that the request was
    // taken, not that a picture will follow.
    ASSERT_EQ(thumbs.SetCurPlayedTimeEx(TimeOf(0)), 0); // no file yet
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(collected.Snapshot().empty());
    ASSERT_EQ(thumbs.OpenPlayFile(path.c_str(), nullptr), 0);
    ASSERT_EQ(thumbs.SetCurPlayedTimeEx(TimeOf(50)), 0);
    ASSERT_TRUE(collected.WaitFor(1));
    // The first picture belongs to the second request, so the one made without a file was dropped
    // and not kept until a file was open.
    EXPECT_EQ(collected.Snapshot()[0].time, TimeOf(50));
    EXPECT_EQ(thumbs.OpenPlayFile(nullptr, nullptr), -1);
    // The cast picks one overload, since a bare nullptr would fit several.
    EXPECT_EQ(thumbs.OpenPlayFileList(static_cast<const VNPlayNewOpenPlayFileListExParamV1*>(nullptr)), -1);
}

TEST_F(ThumbnailTest, WorksThroughTheExports)
{
    void* handle = VNPlayCreatePlayInstance(VNPLAY_KIND_THUMBNAIL);
    ASSERT_NE(handle, nullptr);
    Thumbs mine;
    ASSERT_EQ(VNPlaySetCapturePictureCallback(handle, 0, &Thumbs::Callback, &mine), 0);
    ASSERT_EQ(VNPlayOpenPlayFile(handle, path.c_str()), 0);
    ASSERT_EQ(VNPlaySetCurPlayedTimeEX(handle, TimeOf(10)), 0);
    ASSERT_EQ(VNPlayStartPlay(handle), 0);
    ASSERT_TRUE(mine.WaitFor(1));
    EXPECT_EQ(VNPlayStopPlay(handle), 0);
    EXPECT_EQ(VNPlayDestroyPlayInstance(handle), 0);
    // The collector is declared outside the instance, so its pictures can still be read after the
    // handle is destroyed.
    EXPECT_EQ(mine.Snapshot()[0].time, TimeOf(10));
}

} // namespace
