// The older downloads: one span or a list of files into record files, a resume across
// midnight, refusals, a stop in the middle of a file, and pictures written as they come,
// with statuses through each callback form or the connection's.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DownloadTestSupport.h"
#include "SimBytes.h"
#include "TestMedia.h"

namespace {

using nettest::DownloadStatus;
using nettest::DownloadStatusLog;
using nettest::DownloadTest;
using nettest::ReadBack;

constexpr uint64_t kSecondUs = 1000000;
// 2026-11-06 00:00:00 UTC.
constexpr uint64_t kMidnightUs = 1793923200000000ull;

// The number of percentage reports depends on how the frames arrive, so they are dropped here.
// What is left keeps its order and can be compared with an exact list.
std::vector<uint32_t> StatusesWithoutPercent(const std::vector<DownloadStatus>& all)
{
    std::vector<uint32_t> out;
    for (const auto& s : all) {
        if (s.status != VNNetMsgDownloadRecordPercent) out.push_back(s.status);
    }
    return out;
}

// Opened as binary so that the bytes come back unchanged. A file that can't be opened gives an
// empty vector, which then fails the caller's comparison.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds to the download fixture a log shared by the helper and the test bodies. Its address is the
// user data of both callback forms, while the connection's own statuses still go to the fixture's
// recorder.
class LegacyDownloadTest : public DownloadTest {
protected:
    // Long-form targets in the test folder.
    std::vector<VNNetDownloadTargetEx> Targets(const std::vector<std::string>& names)
    {
        // The vector value-initialises its elements, so the fields not filled in below start as
        // zero.
        std::vector<VNNetDownloadTargetEx> targets(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::snprintf(targets[i].path, sizeof targets[i].path, "%s/%s", folder.c_str(), names[i].c_str());
        }
        return targets;
    }

    // Runs a long-form download of the entries into the targets, the four-argument callback
    // reporting into `log`, and stops it once `until` has come.
    void RunNewForm(VNNetNewDownloadRecordParamEx p, std::vector<RecordDetailRsp>& entries,
                    std::vector<VNNetDownloadTargetEx>& targets, uint32_t until)
    {
        // The parameters arrive by value, so a test sets only its special fields and the common
        // ones are filled in here. Entries and targets are merely pointed at: they must stay alive
        // until the stop, with at least one target per entry.
        p.list = entries.data();
        p.targets = targets.data();
        p.count = uint32_t(entries.size());
        p.statusCallback = &DownloadStatusLog::OnStatus;
        p.userData = &log;
        void* download = VNNetStartNewDownloadRecordEx(handle, &p);
        // A fatal assertion returns from this helper alone; the calling test carries on with its
        // own checks.
        ASSERT_NE(download, nullptr);
        ASSERT_TRUE(log.WaitFor(until));
        VNNetStopDownloadRecord(&download);
        EXPECT_EQ(download, nullptr);
    }

    DownloadStatusLog log;
};

// Two adjoining recordings are asked for as a single span. The test then checks the statuses, the
// two files and the bytes of the one request.
TEST_F(LegacyDownloadTest, OneSpanOverTwoFilesWithTheLongHead)
{
    devsim::SimRecordingSpec spec;
    spec.seconds = 3;
    Store().AddTestMedia(0, spec);
    // Moving the begin by the length of the first recording makes the second start exactly where
    // the first ends.
    spec.beginUs += 3 * kSecondUs;
    Store().AddTestMedia(0, spec);
    auto entries = Entries(0);
    ASSERT_EQ(entries.size(), 2u);
    // Listed smaller than they are: the percentage still stops at 100.
    for (auto& e : entries) e.size /= 2;
    auto targets = Targets({"one.rf", "two.avi"});

    VNNetNewDownloadRecordParamEx p{};
    p.singleSpan = 1;
    p.longHead = 1;
    p.passOn = 0xABCD;
    RunNewForm(p, entries, targets, VNNetMsgDownloadRecordClosed);

    const auto all = log.All();
    // 291 comes once for each finished file and 290 once at the end of the whole download.
    EXPECT_EQ(StatusesWithoutPercent(all), (std::vector<uint32_t>{291, 291, 290}));
    uint32_t highest[2] = {0, 0};
    for (const auto& s : all) {
        if (s.status == VNNetMsgDownloadRecordPercent) {
            // The assertion also guards the two-element array indexed below.
            ASSERT_LT(s.index, 2u);
            // The sizes were halved above, so a figure that was not capped would run past 100.
            EXPECT_LE(s.param, 100u) << s;
            highest[s.index] = std::max(highest[s.index], s.param);
        } else {
            // In this form the percentages alone carry the file's index. The finished and closed
            // statuses stay at 0 even for the second file.
            EXPECT_EQ(s.index, 0u) << s;
        }
    }
    EXPECT_EQ(highest[0], 100u);
    EXPECT_EQ(highest[1], 100u);

    const auto recordings = Store().Recordings(0);
    // The .rf file must give back the device's frames byte for byte, while the .avi file is held
    // only to their number.
    EXPECT_TRUE(ReadBack(targets[0].path) == *recordings[0].frames);
    EXPECT_EQ(ReadBack(targets[1].path).size(), recordings[1].frames->size());

    const auto requests = sim->Requests(131);
    ASSERT_EQ(requests.size(), 1u);
    const devsim::SimMessage& r = requests[0];
    EXPECT_EQ(r.head.flag, 1) << "one span";
    // A 24-byte head and one 28-byte entry, although two files were listed. The entry begins at 24
    // with its own size word, so its begin time is at 28 and its end time at 36.
    ASSERT_EQ(r.body.size(), 24u + 28u);
    EXPECT_EQ(devsim::SimGet<uint32_t>(r.body, 0), 24u);
    EXPECT_EQ(r.body[12], 1) << "long-head flag";
    EXPECT_EQ(devsim::SimGet<uint32_t>(r.body, 20), 0xABCDu);
    EXPECT_EQ(devsim::SimGet<uint32_t>(r.body, 24), 28u);
    EXPECT_EQ(std::memcmp(r.body.data() + 28, &entries[0].begin, 8), 0) << "from the first file's start";
    EXPECT_EQ(std::memcmp(r.body.data() + 36, &entries[1].end, 8), 0) << "to the last file's end";
    EXPECT_EQ(devsim::SimGet<uint32_t>(r.body, 24 + 24), 0u);
}

TEST_F(LegacyDownloadTest, AResumeAtMidnightAsksForTheSecondBeforeAndWritesEveryFrameOnce)
{
    devsim::SimRecordingSpec spec;
    spec.seconds = 10;
    // Five seconds at 50 frames a second put 250 frames before midnight, so the drop after 260
    // frames falls 0.2 seconds into the new day.
    spec.beginUs = kMidnightUs - 5 * kSecondUs;
    Store().AddTestMedia(0, spec);
    auto entries = Entries(0);
    // The socket drops within the first second of the day (50 frames a second): the last
    // key frame written is at 00:00:00. The file goes on long enough into the day for the
    // writer, which looks at the day every fifth key frame, to report the new day.
    sim->Downloads().DropAfterFrames(5 * 50 + 10);
    std::vector<VNNetDownloadTarget> target(1);
    std::snprintf(target[0].path, sizeof target[0].path, "%s/night.rf", folder.c_str());

    VNNetDownloadRecordParam p{};
    p.channel = 0;
    p.record = entries.data();
    p.target = target.data();
    // The oldest callback form has its own entry function, but it feeds the same log.
    p.statusCallback = &DownloadStatusLog::OnOldestStatus;
    p.userData = &log;
    void* download = VNNetStartDownloadRecord(handle, &p);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(log.WaitFor(VNNetMsgDownloadRecordClosed));
    VNNetStopDownloadRecord(&download);

    // The drop leaves no trace in the statuses: the file is reported finished once, after the
    // resume.
    EXPECT_EQ(StatusesWithoutPercent(log.All()), (std::vector<uint32_t>{291, 290}));
    const auto requests = sim->Requests(131);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].head.flag, 0);
    EXPECT_EQ(requests[1].head.flag, 1) << "a resume";
    ASSERT_EQ(requests[1].body.size(), 12u + 28u) << "the short head";
    const DateTime expected = nettest::ToDateTime(kMidnightUs - kSecondUs);
    DateTime asked{};
    // The begin time is at 16: 12 bytes of short head, then the entry's 4-byte size word.
    std::memcpy(&asked, requests[1].body.data() + 16, sizeof asked);
    EXPECT_EQ(std::memcmp(&asked, &expected, 7), 0)
        << "asked " << asked.year << "-" << int(asked.month) << "-" << int(asked.day) << " " << int(asked.hour) << ":"
        << int(asked.minute) << ":" << int(asked.second);
    // The resumed request reaches back before the last key frame, so frames already written arrive
    // again. One written twice or left out would break this equality.
    EXPECT_TRUE(ReadBack(target[0].path) == *Store().Recordings(0)[0].frames) << "every frame once, in order";
}

TEST_F(LegacyDownloadTest, ARefusalReportsItsStatusThenClosesWithoutAFile)
{
    Store().AddTestMedia(0, devsim::SimRecordingSpec{});
    // The simulator answers request 131 with code 68, which reaches the callback as status 308.
    // The older downloads still close with 290 after it, whereas a download by file ends with the
    // refusal status alone.
    sim->Script(131, 0, 68, {});
    auto entries = Entries(0);
    auto targets = Targets({"refused.rf"});
    RunNewForm({}, entries, targets, VNNetMsgDownloadRecordClosed);
    EXPECT_EQ(StatusesWithoutPercent(log.All()), (std::vector<uint32_t>{308, 290}));
    EXPECT_TRUE(Files().empty());
}

// The device stalls after 30 of about 200 frames, so the stop is sure to come in the middle of the
// file.
TEST_F(LegacyDownloadTest, NothingIsReportedOnceAStopBegan)
{
    devsim::SimRecordingSpec spec;
    spec.seconds = 4;
    Store().AddTestMedia(0, spec);
    auto entries = Entries(0);
    auto targets = Targets({"stopped.rf"});
    sim->Downloads().StallAfterFrames(30);
    RunNewForm({}, entries, targets, VNNetMsgDownloadRecordPercent);
    for (const auto& s : log.All()) EXPECT_EQ(s.status, VNNetMsgDownloadRecordPercent) << s;
    // The connection's callback is checked as well, so a late status can't slip out by that way.
    EXPECT_EQ(recorder.Count(VNNetMsgDownloadRecordFail) + recorder.Count(VNNetMsgDownloadRecordClosed), 0u);
    EXPECT_FALSE(ReadBack(targets[0].path).empty()) << "what came before the stop is kept";
}

TEST_F(LegacyDownloadTest, PicturesAreWrittenAsTheyCameAndReportedThroughTheConnection)
{
    devsim::SimRecordingSpec spec;
    spec.seconds = 1;
    Store().AddTestMedia(0, spec);
    spec.beginUs += 10 * kSecondUs;
    Store().AddTestMedia(0, spec);
    // One length is a multiple of 8 and the other is not, so both the unpadded and the padded
    // write are covered.
    const std::vector<std::vector<uint8_t>> pictures{std::vector<uint8_t>(1000, 0x11),
                                                     std::vector<uint8_t>(3001, 0x22)};
    sim->Downloads().SetPictures(pictures);
    auto entries = Entries(0);
    std::vector<VNNetDownloadTarget> targets(2);
    std::snprintf(targets[0].path, sizeof targets[0].path, "%s/one.jpg", folder.c_str());
    // A name without an extension is accepted for pictures, since their bytes are stored as they
    // are and no format has to be chosen.
    std::snprintf(targets[1].path, sizeof targets[1].path, "%s/two", folder.c_str());

    // Neither callback: the statuses go to the connection's, with the session's user data.
    VNNetDownloadRecordParamEx p{};
    p.list = entries.data();
    p.targets = targets.data();
    p.count = 2;
    p.userData = &recorder;
    void* download = VNNetStartDownloadPictureEx(handle, &p);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgDownloadRecordClosed));
    VNNetStopDownloadPicture(&download);
    EXPECT_EQ(recorder.Count(VNNetMsgDownloadRecordOK), 2u);
    EXPECT_EQ(recorder.Count(VNNetMsgDownloadRecordPercent), 0u);

    for (std::size_t i = 0; i < 2; ++i) {
        std::vector<uint8_t> expected = pictures[i];
        // 1000 stays 1000, while 3001 becomes (3001 + 7) / 8 * 8 = 3008, which adds seven zero
        // bytes.
        expected.resize((expected.size() + 7) / 8 * 8, 0);  // each write padded to 8 bytes
        EXPECT_EQ(FileBytes(targets[i].path), expected) << i;
    }
    const auto requests = sim->Requests(406);
    ASSERT_EQ(requests.size(), 1u);
    // One request, numbered 406 instead of 131, covers both pictures: a 12-byte head and 28 bytes
    // for each file.
    EXPECT_EQ(requests[0].body.size(), 12u + 2 * 28u);
}

}  // namespace
