// The base record file: format by extension, the bare frame stream with its 8-byte
// padding, the base versions of the format operations and the cross-day test.

#include <ctime>

#include "CBaseRecordFile.h"
#include "PrivateTestSupport.h"
#include "UtcTime.h"

namespace {

using namespace vn::rftest;

struct ExtensionCase {
    const char* path;
    CBaseRecordFile::Format format;
};

TEST(RecordFileFormat, ChosenByTheTextAfterTheLastDot)
{
    const ExtensionCase cases[] = {
        {"/rec/a.avi", CBaseRecordFile::FormatAVI},
        {"/rec/a.mp4", CBaseRecordFile::FormatMP4},
        {"/rec/a.avi2", CBaseRecordFile::FormatAVI},
        {"/rec/a.mp4.rf", CBaseRecordFile::FormatPrivate},
        {"/rec/a.rf", CBaseRecordFile::FormatPrivate},
        {"/rec/a.lf", CBaseRecordFile::FormatPrivate},
        {"/rec/a.AVI", CBaseRecordFile::FormatPrivate},
        {"/rec/a.MP4", CBaseRecordFile::FormatPrivate},
        {"/rec/a.av", CBaseRecordFile::FormatPrivate},
        {"/rec/a.", CBaseRecordFile::FormatPrivate},
        {"/rec/noextension", CBaseRecordFile::FormatNone},
        {"/rec.avi/noextension", CBaseRecordFile::FormatNone},
        {"/rec.d/a.mp4", CBaseRecordFile::FormatMP4},
        {nullptr, CBaseRecordFile::FormatNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CBaseRecordFile::FormatFromPath(c.path), c.format) << (c.path ? c.path : "(null)");
    }
}

TEST(BaseRecordFile, BareStreamPadsEachFrameToEightBytesAndReadsItBack)
{
    TempFolder folder;
    const std::string path = folder.File("bare.bin");
    // Payloads of 5, 8 and 9 bytes: 45, 48 and 49 bytes stored as 48, 48 and 56.
    const Bytes frames[] = {MakeFrame('I', 1, 1000, 5), MakeFrame('P', 2, 2000, 8), MakeFrame('P', 3, 3000, 9)};
    const int padded[] = {48, 48, 56};
    {
        CBaseRecordFile writer;
        ASSERT_EQ(writer.Open(path.c_str(), false, nullptr, true, nullptr), 0);
        for (int i = 0; i < 3; ++i) {
            Bytes copy = frames[i];
            int size = int(copy.size());
            ASSERT_EQ(writer.WriteFrame(copy.data(), size), 0);
            EXPECT_EQ(size, padded[i]);
        }
        EXPECT_EQ(writer.Close(), 0);
    }
    const Bytes file = ReadAll(path);
    ASSERT_EQ(file.size(), 152u);
    EXPECT_EQ(Bytes(file.begin() + 48, file.begin() + 96), Padded(frames[1]));
    EXPECT_EQ(file[45], 0);

    CBaseRecordFile reader;
    ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, true, nullptr), 0);
    Bytes buffer(256, 0xEE);
    for (int i = 0; i < 3; ++i) {
        int size = padded[i];
        ASSERT_EQ(reader.ReadFrame(buffer.data(), size), 0);
        EXPECT_EQ(size, padded[i]);
        EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + size), Padded(frames[i]));
    }
    int size = int(buffer.size());
    EXPECT_EQ(reader.ReadFrame(buffer.data(), size), -1) << "end of the stream";

    // A buffer one byte smaller than the padded frame is refused.
    ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, true, nullptr), 0);
    size = 47;
    EXPECT_EQ(reader.ReadFrame(buffer.data(), size), -1);
    EXPECT_EQ(size, 47);

    // Cut in the third frame's payload, the frame comes with the bytes that exist; cut in
    // its head (magic present, sizes lost), it is no frame.
    for (const std::size_t cut : {std::size_t(96 + 45), std::size_t(96 + 10)}) {
        WriteAll(path, Bytes(file.begin(), file.begin() + long(cut)));
        ASSERT_EQ(reader.Open(path.c_str(), true, nullptr, true, nullptr), 0);
        int frames = 0;
        size = int(buffer.size());
        while (reader.ReadFrame(buffer.data(), size) == 0) {
            ++frames;
            size = int(buffer.size());
        }
        EXPECT_EQ(frames, cut > 96 + 40 ? 3 : 2) << cut;
    }
}

TEST(BaseRecordFile, FormatOperationsAndClosedFilesAnswerMinusOne)
{
    CBaseRecordFile file;
    unsigned long long start = 7;
    unsigned long long end = 7;
    EXPECT_EQ(file.SeekByTime(0), -1);
    EXPECT_EQ(file.GetTimeRange(start, end), -1);
    EXPECT_EQ(file.GetKeyFrameCount(), -1);
    EXPECT_EQ(file.SeekByKeyFrameIndex(0), -1);

    Bytes frame = MakeFrame('I', 1, 0, 4);
    int size = int(frame.size());
    EXPECT_EQ(file.WriteFrame(frame.data(), size), -1);
    EXPECT_EQ(size, int(frame.size()));
    EXPECT_EQ(file.ReadFrame(frame.data(), size), -1);
    EXPECT_EQ(file.Open("/nonexistent-folder/x.rf", true, nullptr, true, nullptr), -1);
    EXPECT_EQ(file.Open("/nonexistent-folder/x.rf", false, nullptr, true, nullptr), -1);
}

class CrossDayProbe : public CBaseRecordFile {
public:
    using CBaseRecordFile::CrossDay;
};

uint64_t UtcMicros(int year, int month, int day, int hour, int minute, int second)
{
    return uint64_t(vntest::UtcSeconds(year, month, day, hour, minute, second)) * 1000000ULL;
}

TEST(BaseRecordFile, CrossDayIsReportedByTheFirstEvaluatedCallAfterMidnight)
{
    const uint64_t before = UtcMicros(2026, 12, 12, 23, 59, 58);
    const uint64_t after = UtcMicros(2026, 12, 13, 0, 0, 2);
    CrossDayProbe probe;
    // Five calls before midnight (the fifth evaluates), then four after it that are not
    // evaluated, then the evaluated one.
    for (int call = 1; call <= 5; ++call) {
        EXPECT_FALSE(probe.CrossDay(before)) << call;
    }
    for (int call = 6; call <= 9; ++call) {
        EXPECT_FALSE(probe.CrossDay(after)) << call;
    }
    EXPECT_TRUE(probe.CrossDay(after));
    // The new day is the known one now.
    for (int call = 0; call < 5; ++call) {
        EXPECT_FALSE(probe.CrossDay(after + 1000000ULL * call));
    }
}

TEST(BaseRecordFile, CrossDayNeverFiresOnTheFirstFourCallsAfterConstructionOrClose)
{
    const uint64_t days[] = {UtcMicros(2026, 1, 1, 23, 0, 0), UtcMicros(2026, 3, 5, 0, 0, 0),
                             UtcMicros(2026, 7, 9, 12, 0, 0), UtcMicros(2027, 1, 1, 0, 0, 1)};
    CrossDayProbe probe;
    for (int round = 0; round < 2; ++round) {
        for (uint64_t t : days) {
            EXPECT_FALSE(probe.CrossDay(t));
        }
        // The fifth call evaluates for the first time: it learns the day, reports nothing.
        EXPECT_FALSE(probe.CrossDay(days[0]));
        probe.Close();
    }
    // After a first evaluation, a different day on the next evaluated call is reported.
    for (int i = 0; i < 5; ++i) {
        probe.CrossDay(days[1]);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(probe.CrossDay(days[2]));
    }
    EXPECT_TRUE(probe.CrossDay(days[2]));
}

} // namespace
