// Damaged files, damaged list entries and null arguments: an open fails with its code or the
// play ends with one message 11, and nothing crashes.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "FileTestSupport.h"
#include "TestParts.h"

using namespace filetest;

namespace {

// Feeds damaged files, damaged lists and null arguments to local-file instances and checks the
// result codes, the numbers of the shown pictures and the count of end messages. The fixture
// writes good record files into a scratch directory and derives the broken ones from them, while
// FilePlay replaces decoding and rendering with recorders. Playback goes on while the test waits,
// so each playing test opens, starts, waits for the end message or the expected pictures, and only
// then compares what was recorded. Argument tests need no such wait, since the refusal is the
// return value.
VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

class LocalFileBadInputTest : public ::testing::Test {
protected:
    // Damaged copies of a good file in each format, as the record-file fuzz corpus makes them:
    // cut short, overwritten with garbage after the head, pure garbage and empty.
    std::vector<std::string> DamagedFiles()
    {
        // Five damaged copies for each of three extensions, so fifteen paths come back; each copy
        // keeps its extension, which selects the record-file class.
        std::vector<std::string> paths;
        // The fixed seed gives the same damage on every run. One generator serves all formats in
        // turn, so an added draw changes the bytes of every later file.
        std::mt19937 random(7);
        for (const char* ext : {".rf", ".avi", ".mp4"}) {
            const std::string good = dir.file(std::string("good") + ext);
            WriteRecordFile(good, Video(20));
            const auto bytes = ReadAll(good);
            auto add = [&](const std::string& name, const std::vector<uint8_t>& content) {
                paths.push_back(dir.file(name + ext));
                WriteAll(paths.back(), content);
            };
            add("empty", {});
            add("half", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)));
            add("head", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60));
            std::vector<uint8_t> scrambled = bytes;
            // The first 100 bytes stay whole; after them bytes 100, 137, 174 and so on are
            // replaced, one in 37.
            for (std::size_t i = 100; i < scrambled.size(); i += 37) {
                scrambled[i] = uint8_t(random());
            }
            add("scrambled", scrambled);
            std::vector<uint8_t> garbage(5000);
            for (auto& b : garbage) {
                b = uint8_t(random());
            }
            add("garbage", garbage);
        }
        return paths;
    }

    ScratchDir dir;
};

TEST_F(LocalFileBadInputTest, DamagedFilesFailToOpenOrEndOnce)
{
    for (const std::string& path : DamagedFiles()) {
        SCOPED_TRACE(path);
        FilePlay f;
        // Both outcomes are accepted for a damaged file: a negative code here, or an open that
        // must then play to an end.
        const int rc = f.play.OpenPlayFile(path.c_str(), nullptr);
        if (rc != 0) {
            EXPECT_LT(rc, 0);
            continue;
        }
        ASSERT_EQ(f.play.StartPlay(), 0);
        ASSERT_TRUE(f.WaitForEnd(10000));
        // Leaves time for a second end message to arrive; counting at once would miss a duplicate.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(f.ends.load(), 1);
        f.play.StopPlay();
    }
}

TEST_F(LocalFileBadInputTest, DamagedListEntriesArePassedOver)
{
    const std::string first = dir.file("first.rf");
    const std::string last = dir.file("last.rf");
    WriteRecordFile(first, Video(5, 1, kT0));
    WriteRecordFile(last, Video(5, 901, kT0 + 50000000));
    for (const std::string& bad : DamagedFiles()) {
        SCOPED_TRACE(bad);
        // The ranges stay in time order with the bad entry between 1 s and 2 s. Five pictures 40
        // ms apart span 4 * 40000 = 160000, which gives the good entries their end times.
        VNPlayFileListEntryV1 entries[3] = {EntryV1(first, kT0, kT0 + 160000), EntryV1(bad, kT0 + 1000000, kT0 + 2000000),
                                            EntryV1(last, kT0 + 50000000, kT0 + 50160000)};
        VNPlayNewOpenPlayFileListExParamV1 param{entries, 3};
        FilePlay f;
        ASSERT_EQ(f.play.OpenPlayFileList(&param), 0);
        ASSERT_EQ(f.play.StartPlay(), 0);
        ASSERT_TRUE(f.WaitForEnd(10000));
        // Waits for numbers from 901 up, not for a total, because a half or scrambled file may
        // still show some pictures of its own.
        ASSERT_TRUE(livetest::WaitUntil([&] { return f.ShownFrom(901).size() == 5; }, 3000));
        const auto shown = f.ShownNumbers();
        // Only the first five and the tail from 901 are compared, leaving room for pictures of the
        // damaged file between them. The wait above guarantees at least five numbers, so begin() +
        // 5 stays in range.
        EXPECT_EQ(std::vector<uint32_t>(shown.begin(), shown.begin() + 5), Range(1, 5));
        EXPECT_EQ(f.ShownFrom(901), Range(901, 905));
        EXPECT_EQ(f.ends.load(), 1);
        f.play.StopPlay();
    }
}

// A frame larger than the 2,097,192-byte buffer ends its file; the next entry plays.
TEST_F(LocalFileBadInputTest, AFrameOverTheBufferEndsItsFile)
{
    auto frames = Video(10, 1, kT0);
    std::vector<uint8_t> huge(2097192 + 64, 0);
    // The large frame goes in at index 6 as number 7; its payload alone is 64 bytes over the
    // buffer, before the 40-byte head is counted.
    frames.insert(frames.begin() + 6,
                  media::MakeVideoFrame(VN_FRAME_P, 2, 7, kT0 + 6 * 40000, 160, 120, huge.data(), huge.size()));
    // The old frame 7 now sits at index 7 and becomes 8, and so on up to 11. The numbers run
    // without a gap, so size is what sets the large frame apart.
    for (std::size_t i = 7; i < frames.size(); ++i) {
        frames[i].head()->FrameNo = uint32_t(i + 1);
    }
    const std::string big = dir.file("big.rf");
    WriteRecordFile(big, frames);
    const std::string next = dir.file("next.rf");
    WriteRecordFile(next, Video(5, 501, kT0 + 30000000));
    VNPlayFileListEntryV1 entries[2] = {EntryV1(big, kT0, kT0 + 400000), EntryV1(next, kT0 + 30000000, kT0 + 30160000)};
    VNPlayNewOpenPlayFileListExParamV1 param{entries, 2};
    FilePlay f;
    ASSERT_EQ(f.play.OpenPlayFileList(&param), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    // Six pictures come from the big file and five from the next. Frames 8 to 11 lie behind the
    // large one and must not appear.
    ASSERT_TRUE(f.WaitForEndAndShown(11));
    std::vector<uint32_t> expected = Range(1, 6);
    for (uint32_t n : Range(501, 505)) {
        expected.push_back(n);
    }
    EXPECT_EQ(f.ShownNumbers(), expected);
    f.play.StopPlay();
}

// A frame of a type no frame has, in the middle of a file: the queue refuses it and the
// reader goes on with the frames after it.
TEST_F(LocalFileBadInputTest, AFrameTheQueueRefusesIsPassedOver)
{
    auto frames = Video(10, 1, kT0);
    std::vector<uint8_t> junk(64, 0x33);
    // The time, 159 ms after kT0, falls between frame 4 at 120 ms and frame 5 at 160 ms, so time
    // order holds. Number 99 would stand out in the comparison below if the frame were shown.
    frames.insert(frames.begin() + 4, media::MakeVideoFrame('X', 2, 99, kT0 + 4 * 40000 - 1000, 160, 120,
                                                            junk.data(), junk.size()));
    const std::string path = dir.file("odd.rf");
    WriteRecordFile(path, frames);
    FilePlay f;
    ASSERT_EQ(f.play.OpenPlayFile(path.c_str(), nullptr), 0);
    ASSERT_EQ(f.play.StartPlay(), 0);
    ASSERT_TRUE(f.WaitForEndAndShown(10));
    EXPECT_EQ(f.ShownNumbers(), Range(1, 10));
    EXPECT_EQ(f.ends.load(), 1);
    f.play.StopPlay();
}

// Path fields filled to the last byte without a terminator are read only within the field.
TEST_F(LocalFileBadInputTest, UnterminatedPathFieldsStayInsideTheirField)
{
    FilePlay f;
    VNPlayFileListEntryV1 longEntry = EntryV1("", 0, 0);
    // Overwrites the terminators that EntryV1 left in both text fields.
    std::memset(longEntry.path, 'a', sizeof longEntry.path);
    std::memset(longEntry.password, 'p', sizeof longEntry.password);
    VNPlayNewOpenPlayFileListExParamV1 longParam{&longEntry, 1};
    EXPECT_EQ(f.play.OpenPlayFileList(&longParam), -1);

    VNPlayFileListEntry entry;
    std::memset(&entry, 'b', sizeof entry);
    VNPlayNewOpenPlayFileListExParam param{&entry, 1};
    EXPECT_EQ(f.play.OpenPlayFileList(&param), -1);

    VNPlayFileListTextEntry text;
    std::memset(&text, 'c', sizeof text);
    EXPECT_EQ(f.play.OpenPlayFileList(reinterpret_cast<const char*>(&text), 1), -1);

    // The second argument is the field size with room for a terminator, so a field of 4 yields at
    // most 3 characters. An earlier zero byte ends the text sooner, and null gives an empty
    // string.
    EXPECT_EQ(CLocalFileList::BoundedText("abcdef", 4), "abc");
    EXPECT_EQ(CLocalFileList::BoundedText("ab\0cdef", 6), "ab");
    EXPECT_EQ(CLocalFileList::BoundedText(nullptr, 6), "");
}

TEST_F(LocalFileBadInputTest, NullAndEmptyArgumentsAreRefused)
{
    FilePlay f;
    EXPECT_EQ(f.play.OpenPlayFile(nullptr, nullptr), -1);
    EXPECT_EQ(f.play.OpenPlayFile("", nullptr), -1);
    EXPECT_EQ(f.play.OpenPlayFileList(static_cast<const char*>(nullptr), 3), -1);
    VNPlayFileListTextEntry text{};
    EXPECT_EQ(f.play.OpenPlayFileList(reinterpret_cast<const char*>(&text), 0), -1);
    // The cast picks the overload, since a bare nullptr would fit both parameter types.
    EXPECT_EQ(f.play.OpenPlayFileList(static_cast<const VNPlayNewOpenPlayFileListExParam*>(nullptr)), -1);
    EXPECT_EQ(f.play.OpenPlayFileList(static_cast<const VNPlayNewOpenPlayFileListExParamV1*>(nullptr)), -1);
    VNPlayNewOpenPlayFileListExParam noEntries{nullptr, 2};
    EXPECT_EQ(f.play.OpenPlayFileList(&noEntries), -1);
    VNPlayFileListEntryV1 one = EntryV1(dir.file("x.rf"), 0, 0);
    VNPlayNewOpenPlayFileListExParamV1 negative{&one, -5};
    EXPECT_EQ(f.play.OpenPlayFileList(&negative), -1);
    EXPECT_EQ(f.play.CreatePicbylocalFile(nullptr), -1);
    // All opens above were refused, so the instance holds no file: the count is 0, seeks fail, and
    // closing still succeeds.
    EXPECT_EQ(f.play.GetKeyFrameCount(), 0);
    EXPECT_EQ(f.play.SetCurPlayedTime(kT0), -1);
    EXPECT_EQ(f.play.SetCurPlayedTimeEx(kT0), -1);
    EXPECT_EQ(f.play.ClosePlayFile(), 0);
    // Playing without a file ends nothing and stops cleanly.
    EXPECT_EQ(f.play.StartPlay(), 0);
    EXPECT_EQ(f.play.StopPlay(), 0);

    // Through the exports.
    void* handle = VNPlayCreatePlayInstance(VNPLAY_KIND_LOCAL_FILE);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(VNPlayOpenPlayFile(handle, nullptr), -1);
    EXPECT_EQ(VNPlayCreatePicbylocalFile(handle, nullptr), -1);
    unsigned long long start = 1;
    unsigned long long end = 1;
    EXPECT_EQ(VNPlayGetPlayFileTimeRange(handle, &start, &end), -1);
    // A null handle also counts 0, not -1, the same answer an instance without a file gives.
    EXPECT_EQ(VNPlayGetKeyFrameCount(nullptr), 0);
    EXPECT_EQ(VNPlayDestroyPlayInstance(handle), 0);
}

} // namespace
