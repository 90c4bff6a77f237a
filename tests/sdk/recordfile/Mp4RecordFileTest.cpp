// The MP4 record file through its record-file interface: where writing starts, the new-day
// report, finishing on destruction, open failures and a full disk.
#include <gtest/gtest.h>

#include "CVNMP4RecordFile.h"
#include "Mp4TestSupport.h"

using namespace mp4test;
using vn::testmedia::Frame;

namespace {

// Collects frames until ReadFrame answers nonzero. An error and the end of the file look the same
// here, so callers must compare the count they get with the count they expect.
std::vector<std::vector<uint8_t>> ReadAllFrames(CVNMP4RecordFile& rf)
{
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> buf(4 << 20);
    for (;;) {
        // ReadFrame takes the buffer's capacity in size and leaves the frame's length there, so
        // the capacity has to be set again before each call.
        int size = int(buf.size());
        if (rf.ReadFrame(buf.data(), size) != 0) {
            break;
        }
        out.emplace_back(buf.begin(), buf.begin() + size);
    }
    return out;
}

} // namespace

TEST(Mp4RecordFile, WritingStartsAtTheFirstKeyFrame)
{
    ScratchDir dir;
    const std::string path = dir.file("w.mp4");
    vn::testmedia::StreamSpec spec;
    spec.frames = 30;
    auto video = vn::testmedia::VideoFrames(spec);
    auto audio = vn::testmedia::AudioFrames(1200);
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    // P, A, P are dropped; the file starts with the 'I'.
    std::vector<Frame*> order = {&video[1], &audio[0], &video[2], &video[0], &video[3]};
    for (Frame* f : order) {
        int size = int(f->size());
        // Frames dropped ahead of the first key frame answer 0 as well, so the return value does
        // not tell a caller whether anything was stored.
        EXPECT_EQ(rf.WriteFrame(f->data(), size), 0);
    }
    unsigned long long s = 0;
    unsigned long long e = 0;
    ASSERT_EQ(rf.GetTimeRange(s, e), 0);
    EXPECT_EQ(s, video[0].head()->TimeStamp);
    EXPECT_EQ(e, video[3].head()->TimeStamp);
    // While the file is open for writing, seeking by time and reading answer -1, whereas seeking
    // to key frame 0 answers 0 and the key frame count stays 0.
    EXPECT_EQ(rf.SeekByTime(s), -1);
    EXPECT_EQ(rf.SeekByKeyFrameIndex(0), 0);
    EXPECT_EQ(rf.GetKeyFrameCount(), 0);
    std::vector<uint8_t> buf(1 << 20);
    int cap = int(buf.size());
    EXPECT_EQ(rf.ReadFrame(buf.data(), cap), -1);
    ASSERT_EQ(rf.Close(), 0);

    ASSERT_EQ(rf.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    int size = int(video[0].size());
    EXPECT_EQ(rf.WriteFrame(video[0].data(), size), -1);
    const auto back = ReadAllFrames(rf);
    // Five frames went in and two come back, each equal to its input byte for byte, head included.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], video[0].bytes());
    EXPECT_EQ(back[1], video[3].bytes());
}

TEST(Mp4RecordFile, NewUtcDayAnswersTwoOnTheFirstEvaluatedFrame)
{
    ScratchDir dir;
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(dir.file("day.mp4").c_str(), false, nullptr, true, nullptr), 0);
    const uint64_t before = 1700006398000000ULL; // 23:59:58 UTC
    const uint64_t after = 1700006402000000ULL;  // 00:00:02 UTC the next day
    std::vector<uint8_t> key = {0, 0, 0, 1, 0x65, 1};
    std::vector<int> results;
    // Frames every 0.5 s across midnight: calls 1-5 before, 6-12 after.
    for (int i = 0; i < 12; ++i) {
        // Times are in microseconds. With i = 4 the frame falls at 23:59:58.4, and with i = 5 at
        // 00:00:02.5 of the next day, so the sixth call is the first one past midnight.
        const uint64_t t = i < 5 ? before + uint64_t(i) * 100000 : after + uint64_t(i) * 100000;
        auto f = vn::testmedia::MakeVideoFrame('I', 2, uint32_t(i + 1), t, 320, 240, key.data(), key.size());
        int size = int(f.size());
        results.push_back(rf.WriteFrame(f.data(), size));
    }
    // Calls 6 to 9 already carry next-day times yet answer 0. The tenth call reports the new day
    // with 2, and the next two answer 0 again, so one midnight gives one report.
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0}));
}

TEST(Mp4RecordFile, DestroyingAWriterFinishesTheFile)
{
    ScratchDir dir;
    const std::string path = dir.file("del.mp4");
    vn::testmedia::StreamSpec spec;
    spec.frames = 10;
    auto video = vn::testmedia::VideoFrames(spec);
    {
        // Close is not called: leaving this block destroys the writer, and that alone must
        // complete the file before it is opened again below.
        auto rf = std::make_unique<CVNMP4RecordFile>();
        ASSERT_EQ(rf->Open(path.c_str(), false, nullptr, true, nullptr), 0);
        for (auto& f : video) {
            int size = int(f.size());
            ASSERT_EQ(rf->WriteFrame(f.data(), size), 0);
        }
    }
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(path.c_str(), true, nullptr, false, nullptr), 0);
    EXPECT_EQ(ReadAllFrames(rf).size(), video.size());
    // The .vnidx companion lives beside a recording in progress, so its absence shows that the
    // file was really finished.
    EXPECT_FALSE(Exists(path + ".vnidx"));
}

TEST(Mp4RecordFile, OpenFailuresPassThrough)
{
    ScratchDir dir;
    CVNMP4RecordFile rf;
    // A missing file opened for reading and a missing folder opened for writing share the answer
    // -2, while a file of 63 bytes that can be opened but not parsed gives -6.
    EXPECT_EQ(rf.Open(dir.file("none.mp4").c_str(), true, nullptr, false, nullptr), -2);
    EXPECT_EQ(rf.Open(dir.file("no/dir.mp4").c_str(), false, nullptr, true, nullptr), -2);
    WriteAll(dir.file("short.mp4"), std::vector<uint8_t>(63, 'V'));
    EXPECT_EQ(rf.Open(dir.file("short.mp4").c_str(), true, nullptr, false, nullptr), -6);
}

TEST(Mp4RecordFile, DevFullWriteAnswersMinusOne)
{
    ScratchDir dir;
    const std::string path = dir.file("full.mp4");
    // On Linux /dev/full opens normally and fails each write with "no space left", so Open
    // succeeds and the error shows up first in WriteFrame.
    ASSERT_EQ(::symlink("/dev/full", path.c_str()), 0);
    vn::testmedia::StreamSpec spec;
    spec.frames = 5;
    auto video = vn::testmedia::VideoFrames(spec);
    CVNMP4RecordFile rf;
    ASSERT_EQ(rf.Open(path.c_str(), false, nullptr, true, nullptr), 0);
    int size = int(video[0].size());
    EXPECT_EQ(rf.WriteFrame(video[0].data(), size), -1);
    EXPECT_EQ(rf.Close(), -1);
}
