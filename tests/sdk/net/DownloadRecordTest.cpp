// Downloads by file and by time against the simulated device's recordings: every frame of
// the device written once and in order into record files of the target's format, parts
// split at the maximum size and named after their first frame, a lost socket resumed in the
// same file, progress and end statuses, refusals and unusable targets.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>
#include <thread>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "DownloadTestSupport.h"
#include "SimBytes.h"
#include "TestMedia.h"
#include "VNFrameHead.h"

namespace {

using nettest::DownloadStatus;
using nettest::DownloadStatusLog;
using nettest::DownloadTest;
using nettest::ReadBack;
namespace tm = vn::testmedia;

constexpr uint64_t kSecondUs = 1000000;

// Returns a copy, so the frames stay valid even when the recording passed in is a temporary, as in
// the resume test.
std::vector<std::vector<uint8_t>> StoreFrames(const devsim::SimRecording& r)
{
    return *r.frames;
}

// Reads the frame's time, in microseconds, from the 8 bytes at offset 16 of its head. The copy
// avoids an unaligned read; the frame must hold at least 24 bytes.
uint64_t TimeOf(const std::vector<uint8_t>& frame)
{
    uint64_t t;
    std::memcpy(&t, frame.data() + 16, 8);
    return t;
}

// The payloads of one kind of frame ('A' audio, else video), in order.
std::vector<std::vector<uint8_t>> Payloads(const std::vector<std::vector<uint8_t>>& frames, bool audio)
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : frames) {
        // Byte 4 of the head holds the frame's type. Whatever is not audio counts as video, so the
        // two calls with true and false together cover the whole list.
        if ((f[4] == VN_FRAME_A) != audio) continue;
        uint32_t size;
        std::memcpy(&size, f.data() + 12, 4);
        // The payload's length comes from the word at offset 12, so bytes after the payload are
        // not copied. The frame must really hold that many bytes behind its head.
        out.emplace_back(f.begin() + VN_FRAME_HEAD_SIZE, f.begin() + VN_FRAME_HEAD_SIZE + size);
    }
    return out;
}

// Packets per stream kind ("video", "audio") as ffprobe counts them.
std::pair<int, int> ProbeCounts(const std::string& path)
{
    // ffprobe reads the file through and prints one line per stream, such as "video,300". This
    // gives a count that doesn't rest on the SDK's own reader.
    const std::string command = std::string(VN_FFPROBE) +
                                " -v error -show_entries stream=codec_type,nb_read_packets -count_packets -of csv=p=0 '" +
                                path + "'";
    std::pair<int, int> counts{0, 0};
    FILE* pipe = popen(command.c_str(), "r");
    // If the program can't be started, the counts stay at zero and the caller's comparison with
    // the device's frames fails.
    if (pipe == nullptr) return counts;
    char line[256];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // The width of 63 in the scan below leaves room for the terminator in these 64 bytes.
        char kind[64] = {};
        int n = 0;
        // A line without both a kind and a number is passed over.
        if (std::sscanf(line, "%63[^,],%d", kind, &n) == 2) {
            if (std::string(kind) == "video") counts.first += n;
            if (std::string(kind) == "audio") counts.second += n;
        }
    }
    pclose(pipe);
    return counts;
}

// A download by file of `entries`, one target path each, reporting into `log`.
struct ByFile {
    // The entries and the path buffer are owned here and the parameters point into them, so the
    // object must outlive the download and must not be copied while its parameters are in use.
    std::vector<RecordDetailRsp> entries;
    // One flat buffer with 512 bytes per target: the path of target 2 starts at byte 1024.
    std::vector<char> paths;
    VNNetDownloadByFileParam param{};

    ByFile(std::vector<RecordDetailRsp> list, const std::vector<std::string>& targets, DownloadStatusLog& log,
           int32_t splitMiB = 0)
        : entries(std::move(list)), paths(targets.size() * 512, 0)
    {
        // The buffer has its full size from the start and is never resized, so the pointer handed
        // over below stays valid. A path of 512 characters or more would be cut.
        for (std::size_t i = 0; i < targets.size(); ++i) std::snprintf(&paths[i * 512], 512, "%s", targets[i].c_str());
        param.listKind = 1;
        param.list = entries.data();
        param.paths = paths.data();
        // The count is that of the targets, so the list must hold at least as many entries.
        param.count = int32_t(targets.size());
        param.statusCallback = &DownloadStatusLog::OnStatus;
        param.userData = &log;
        param.splitMiB = splitMiB;
    }
};

// The whole path of a download by file in one run: three containers, splitting by size, and a
// socket lost while the second file is being written.
TEST_F(DownloadTest, ByFileThreeFormatsSplitAtOneMiBAndResumedAfterADrop)
{
    devsim::SimRecordingSpec spec;
    spec.seconds = 12;
    spec.width = 640;
    spec.height = 480;
    spec.vFrameEvery = 7;
    for (int i = 0; i < 3; ++i) {
        // The recordings start a minute apart and last 12 seconds, so they stay separate entries
        // with clear gaps between them.
        spec.beginUs = tm::kDefaultFirstTimeUs + uint64_t(i) * 60 * kSecondUs;
        Store().AddTestMedia(0, spec);
    }
    const auto recordings = Store().Recordings(0);
    ASSERT_EQ(recordings.size(), 3u);
    // Splitting at 1 MiB turns more than 2 MiB into at least three parts, the number asserted
    // further down.
    for (const auto& r : recordings) ASSERT_GT(r.bytes, 2u * 1048576) << "each file makes more than two parts";
    const char* names[] = {"a.avi", "b.mp4", "c.rf"};
    // The socket drops in the middle of the second file.
    sim->Downloads().DropAfterFrames(uint32_t(recordings[0].frames->size() + recordings[1].frames->size() / 2));

    DownloadStatusLog log;
    ByFile list(Entries(0), {folder + "/" + names[0], folder + "/" + names[1], folder + "/" + names[2]}, log, 1);
    void* download = VNNetStartDownloadByFile(handle, &list.param);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(log.WaitFor(VNNetMsgDownloadRecordClosed));
    VNNetStopDownloadFile(&download);

    // Each triple is status, parameter and file index: 295 when a file is begun, 291 when it is
    // finished, 290 at the end. Neither the drop nor the splits add anything to this list.
    EXPECT_EQ(log.Milestones(), (std::vector<DownloadStatus>{{295, 1, 0}, {291, 0, 0}, {295, 1, 1}, {291, 0, 1},
                                                             {295, 1, 2}, {291, 0, 2}, {290, 0, 0}}));
    // Percentages rise within each file and never pass 100.
    uint32_t last = 0, lastIndex = 0;
    for (const auto& s : log.All()) {
        if (s.status != VNNetMsgDownloadRecordPercent) continue;
        // Each file counts from the beginning again, so the lower bound is reset when the index
        // changes.
        if (s.index != lastIndex) last = 0;
        EXPECT_GE(s.param, last) << s;
        EXPECT_LE(s.param, 100u) << s;
        last = s.param;
        lastIndex = s.index;
    }
    EXPECT_EQ(sim->Downloads().SessionCount(), 2) << "one drop, one resumed request";
    const auto requests = sim->Requests(131);
    ASSERT_EQ(requests.size(), 2u);
    // A 24-byte head and two entries of 28 bytes. The first file was complete before the drop and
    // is not asked for again.
    EXPECT_EQ(requests[1].body.size(), 24u + 2 * 28) << "the resumed request asks from the second file on";

    const std::vector<std::string> files = Files();
    for (int i = 0; i < 3; ++i) {
        // The names have a single-letter stem, so the extension starts at position 2: "a.avi"
        // gives "a" and "avi".
        const std::string stem = std::string(names[i]).substr(0, 1);
        const std::string ext = std::string(names[i]).substr(2);
        const std::regex partName(stem + "_(\\d{4})-(\\d{2})-(\\d{2})_(\\d{2})-(\\d{2})-(\\d{2})\\." + ext);
        // The first part keeps the plain name and the later ones carry a time. They are joined in
        // this order below, so the list has to follow the order of recording.
        std::vector<std::string> parts{names[i]};
        for (const auto& f : files) {
            if (std::regex_match(f, partName)) parts.push_back(f);
        }
        ASSERT_GE(parts.size(), 3u) << names[i];
        std::vector<std::vector<uint8_t>> written;
        std::pair<int, int> probed{0, 0};
        for (const auto& part : parts) {
            const auto frames = ReadBack(folder + "/" + part);
            ASSERT_FALSE(frames.empty()) << part;
            if (part != names[i]) {
                EXPECT_EQ(frames[0][4], VN_FRAME_I) << part << " starts with a key frame";
                // Half a second is added before the cut to whole seconds, which rounds to the
                // nearest one as the split names do: 14.5 seconds becomes 15.
                const devsim::SimDateTime t = devsim::CSimRecordingStore::ToDateTime(TimeOf(frames[0]) + kSecondUs / 2);
                char expected[64];
                std::snprintf(expected, sizeof expected, "%s_%04d-%02d-%02d_%02d-%02d-%02d.%s", stem.c_str(), t.year,
                              t.month, t.day, t.hour, t.minute, t.second, ext.c_str());
                EXPECT_EQ(part, expected) << "named after its first frame";
            }
            // The parts are joined before comparing, so a frame lost or doubled at a split shows
            // up just like one lost at the drop.
            written.insert(written.end(), frames.begin(), frames.end());
            if (ext != "rf") {
                const auto counts = ProbeCounts(folder + "/" + part);
                probed.first += counts.first;
                probed.second += counts.second;
            }
        }
        const auto expected = StoreFrames(recordings[std::size_t(i)]);
        // The payloads alone are compared, since this holds for the three formats alike. Comparing
        // sound and pictures apart leaves open how a container interleaves them.
        EXPECT_TRUE(Payloads(written, false) == Payloads(expected, false)) << names[i] << ": every picture once, in order";
        EXPECT_TRUE(Payloads(written, true) == Payloads(expected, true)) << names[i] << ": every sound block once";
        if (ext != "rf") {
            // The packets of the parts added together must match the device's frames, seen through
            // a reader that is not the SDK's.
            EXPECT_EQ(std::size_t(probed.first), Payloads(expected, false).size()) << names[i];
            EXPECT_EQ(std::size_t(probed.second), Payloads(expected, true).size()) << names[i];
        } else {
            EXPECT_TRUE(written == expected) << "the private format keeps every frame whole";
        }
    }
    // Once the download has closed, no partial name may be left, not even from the session that
    // was dropped.
    for (const auto& f : files) EXPECT_EQ(f.find(".part"), std::string::npos) << f;
}

TEST_F(DownloadTest, ByTimeRunsIntoOneFileAcrossMidnightUntilTheLastEndPacket)
{
    // 2026-11-05 23:59:54 UTC; the second recording crosses midnight.
    const uint64_t midnightUs = 1793923200000000ull;
    devsim::SimRecordingSpec spec;
    spec.seconds = 4;
    // The first recording runs from 23:59:54 to 23:59:58 and the second from 23:59:59 to 00:00:07,
    // so the span has a one-second gap and then crosses midnight.
    spec.beginUs = midnightUs - 6 * kSecondUs;
    Store().AddTestMedia(1, spec);
    // Long enough past midnight for the writer, which looks at the day every fifth key
    // frame, to report the new day.
    spec.beginUs = midnightUs - 1 * kSecondUs;
    spec.seconds = 8;
    // The codec changes between the recordings, yet both must end up in the same file.
    spec.codec = tm::Codec::H265;
    Store().AddTestMedia(1, spec);
    const auto recordings = Store().Recordings(1);
    ASSERT_EQ(recordings.size(), 2u);

    DownloadStatusLog log;
    VNNetDownloadByTimeParam p{};
    p.channel = 1;
    // The value is only a mark, to be found again in the request's entry below.
    p.recordType = 0x55;
    p.kind = 1;
    p.begin = nettest::ToDateTime(recordings[0].beginUs);
    p.end = nettest::ToDateTime(recordings[1].endUs);
    const std::string path = folder + "/span.rf";
    std::snprintf(p.path, sizeof p.path, "%s", path.c_str());
    // The device sends one end packet per recording. Ending at the first would lose the second
    // recording, so the download has to count to two.
    p.endPackets = 2;
    p.totalSize = recordings[0].bytes + recordings[1].bytes;
    p.statusCallback = &DownloadStatusLog::OnStatus;
    p.userData = &log;
    void* download = VNNetStartDownloadByTime(handle, &p);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(log.WaitFor(VNNetMsgDownloadRecordClosed));
    VNNetStopDownloadFile(&download);

    // A download by time gives 295 and 290 but no 291, the status a download by file gives for
    // each finished file.
    EXPECT_EQ(log.Milestones(), (std::vector<DownloadStatus>{{295, 1, 0}, {290, 0, 0}}));
    EXPECT_EQ(sim->Downloads().EndPacketsSent(), 2);
    std::vector<std::vector<uint8_t>> expected = *recordings[0].frames;
    expected.insert(expected.end(), recordings[1].frames->begin(), recordings[1].frames->end());
    const auto written = ReadBack(path);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "both recordings, whole and in order, in one file";
    // The full listing is compared, so a leftover partial file or a second file begun at midnight
    // would fail here.
    EXPECT_EQ(Files(), std::vector<std::string>{"span.rf"});

    // The request: flag byte 1, one built 48-byte entry.
    const auto requests = sim->Requests(131);
    ASSERT_EQ(requests.size(), 1u);
    const devsim::SimMessage& r = requests[0];
    EXPECT_EQ(r.head.flag, 1);
    ASSERT_EQ(r.body.size(), 24u + 48u);
    EXPECT_EQ(devsim::SimGet<uint32_t>(r.body, 8), 1u);
    EXPECT_EQ(r.body[12], 1) << "kind byte";
    EXPECT_EQ(r.body[13], 0) << "not a by-file list of 48-byte entries";
    EXPECT_EQ(devsim::SimGet<uint32_t>(r.body, 24), 48u);
    // Positions are those of the entry plus the 24 bytes of the head: the record type given above
    // is at byte 20 of the entry, hence 44 in the body.
    EXPECT_EQ(devsim::SimGet<uint32_t>(r.body, 24 + 20), 0x55u);
    EXPECT_EQ(devsim::SimGet<uint32_t>(r.body, 24 + 24), 0u);
    for (int i = 28; i < 36; ++i) EXPECT_EQ(r.body[24 + std::size_t(i)], 0xFF) << i;
    for (int i = 36; i < 48; ++i) EXPECT_EQ(r.body[24 + std::size_t(i)], 0) << i;
}

// Polls, because the simulator's counters have nothing to wait on. It gives up after 1000 waits of
// 10 ms, about ten seconds, and then asks once more, so the condition must be cheap and harmless
// to repeat.
template <typename F>
bool WaitUntil(F condition)
{
    for (int i = 0; i < 1000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

// A lost socket is asked again from one second before the last key frame written; a
// download that ends unfinished (stopped, or out of attempts) leaves only the partial file.
TEST_F(DownloadTest, UnfinishedDownloadsResumeBeforeTheLastKeyAndLeaveOnlyThePart)
{
    devsim::SimRecordingSpec spec;
    spec.seconds = 12;
    spec.gop = 10;
    Store().AddTestMedia(0, spec);
    const auto frames = StoreFrames(Store().Recordings(0).at(0));
    // A third of the frames puts the drop about four seconds into the recording, well past its
    // first key frame.
    const uint32_t sent = uint32_t(frames.size() / 3);
    uint64_t lastKeyUs = 0;
    for (uint32_t i = 0; i < sent; ++i) {
        // Each key frame replaces the one before, so after the loop this is the last key sent
        // before the drop.
        if (frames[i][4] == VN_FRAME_I || frames[i][4] == VN_FRAME_V) lastKeyUs = TimeOf(frames[i]);
    }
    const std::string target = folder + "/clip.mp4";
    // Two ways to end unfinished: the caller stops during a stall after one resume, or each
    // session drops after five frames until the attempts run out.
    const struct {
        const char* name;
        bool resumeOnce;  // one drop, then the stall at which the caller stops
        uint32_t dropEach;
    } cases[] = {{"stopped after a resume", true, 0}, {"every attempt dropped", false, 5}};
    for (const auto& c : cases) {
        // The star stands outside the quotes so that the shell expands it. Emptying the folder
        // keeps one case's partial file from counting for the next.
        std::system(("rm -rf '" + folder + "'/*").c_str());
        // The simulator keeps the requests of earlier cases, so this case's own are counted from
        // here.
        const std::size_t requestsBefore = sim->Requests(131).size();
        if (c.resumeOnce) {
            sim->Downloads().DropAfterFrames(sent);
            // The stall lies ten frames past the drop, so the lost socket comes first and the
            // stall holds the resumed session open.
            sim->Downloads().StallAfterFrames(sent + 10);
        }
        sim->Downloads().DropEachAfterFrames(c.dropEach);
        DownloadStatusLog log;
        ByFile one(Entries(0), {target}, log);
        void* download = VNNetStartDownloadByFile(handle, &one.param);
        ASSERT_NE(download, nullptr);
        if (c.resumeOnce) {
            // Two more requests mean the first one and the one sent after the drop, which is then
            // the last in the list.
            ASSERT_TRUE(WaitUntil([&] { return sim->Requests(131).size() == requestsBefore + 2; })) << c.name;
            const std::vector<uint8_t> body = sim->Requests(131).back().body;
            ASSERT_GE(body.size(), 24u + 28u);
            // The begin time follows the 24-byte head and the entry's 4-byte size word.
            const devsim::SimDateTime begin = devsim::SimGetDateTime(body, 24 + 4);
            // The division cuts to whole seconds before one is taken off: a last key at 10.96
            // seconds asks from second 9.
            EXPECT_EQ(devsim::CSimRecordingStore::ToTimeUs(begin), (lastKeyUs / kSecondUs - 1) * kSecondUs) << c.name;
            ASSERT_TRUE(WaitUntil([&] { return sim->Downloads().FramesSent() > 0 && log.All().size() > 1; }));
            // Lets the session settle into the stall, so that the stop meets a download at rest in
            // mid-file.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        } else {
            ASSERT_TRUE(log.WaitFor(VNNetMsgDownloadRecordFail)) << c.name;
            // Leaves time for a second report to arrive; without the wait, the count below could
            // be taken too early to notice it.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto all = log.All();
            EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const DownloadStatus& s) { return s.status == 293; }), 1)
                << c.name;
            // Nothing may follow the failure, not even a closing status.
            EXPECT_EQ(all.back().status, 293u) << c.name;
        }
        VNNetStopDownloadFile(&download);
        // The data written so far stays under the partial name, and no clip.mp4 appears that could
        // be taken for a complete file.
        EXPECT_EQ(Files(), std::vector<std::string>{"clip.mp4.part"}) << c.name;
    }
    sim->Downloads().DropEachAfterFrames(0);
}

TEST_F(DownloadTest, RefusalsEndTheSessionWithOneStatusAndNoFile)
{
    Store().AddTestMedia(0, devsim::SimRecordingSpec{});
    // The device's answer code, then the status the callback must get. Codes 407 and 50 share
    // status 310.
    const std::pair<uint16_t, uint32_t> table[] = {
        {407, 310}, {50, 310}, {68, 308}, {322, 306}, {325, 307}, {360, 311},
    };
    for (const auto& row : table) {
        sim->Script(131, 0, row.first, {});
        DownloadStatusLog log;
        ByFile one(Entries(0), {folder + "/refused.avi"}, log);
        void* download = VNNetStartDownloadByFile(handle, &one.param);
        ASSERT_NE(download, nullptr);
        ASSERT_TRUE(log.WaitFor(row.second)) << row.first;
        VNNetStopDownloadFile(&download);
        // The complete log is compared, so the refusal must be the only report: no 295 before it
        // and no 290 after it.
        EXPECT_EQ(log.All(), (std::vector<DownloadStatus>{{row.second, 0, 0}})) << row.first;
        EXPECT_TRUE(Files().empty()) << row.first;
    }
}

TEST_F(DownloadTest, UnusableTargetsReport294AndKeepWhatWasWritten)
{
    // The recording must exceed 1 MiB, or the cases that split at that size would never need a
    // second name.
    devsim::SimRecordingSpec spec;
    spec.seconds = 12;
    spec.width = 640;
    spec.height = 480;
    Store().AddTestMedia(0, spec);
    ASSERT_GT(Store().Recordings(0)[0].bytes, 1048576u);
    // Longest path whose split name would still fit, and one character more.
    const std::string longStem = folder + "/" + std::string(235 - folder.size() - 1 - 3, 'x');
    // The split suffix adds 20 characters, so 235 gives a name of 255. The case with the extra "y"
    // has 236 and no longer fits.
    ASSERT_EQ((longStem + ".rf").size(), 235u);
    struct Case {
        const char* name;
        std::string path;
        int32_t splitMiB;
        bool opens;          // the first part is written
        bool splitFails;     // the split name does not fit
    } cases[] = {
        {"no dot", folder + "/nodot", 0, false, false},
        {"missing folder", folder + "/missing/x.avi", 0, false, false},
        {"split name too long", longStem + "y.rf", 1, true, true},
        {"split name fits", longStem + ".rf", 1, true, false},
    };
    for (const Case& c : cases) {
        std::system(("rm -rf '" + folder + "'/*").c_str());
        DownloadStatusLog log;
        ByFile one(Entries(0), {c.path}, log, c.splitMiB);
        void* download = VNNetStartDownloadByFile(handle, &one.param);
        ASSERT_NE(download, nullptr);
        // A run that stores everything ends with the closed status; one with an unusable target
        // ends with the store failure, so that is the status to wait for.
        const uint32_t last = c.opens && !c.splitFails ? VNNetMsgDownloadRecordClosed : VNNetMsgDownloadRecordStoreFail;
        ASSERT_TRUE(log.WaitFor(last)) << c.name;
        VNNetStopDownloadFile(&download);
        std::vector<DownloadStatus> expected;
        // A name that is too long for splitting shows only at the first split, so the file is
        // still reported as begun.
        if (c.opens) expected.push_back({295, 1, 0});
        if (c.splitFails || !c.opens) {
            // The failure takes the place of both 291 and 290; nothing more is reported after it.
            expected.push_back({294, 0, 0});
        } else {
            expected.push_back({291, 0, 0});
            expected.push_back({290, 0, 0});
        }
        EXPECT_EQ(log.Milestones(), expected) << c.name;
        const auto files = Files();
        if (!c.opens) {
            EXPECT_TRUE(files.empty()) << c.name;
            continue;
        }
        ASSERT_FALSE(files.empty()) << c.name;
        // The first part is listed under its plain name, without the partial suffix, even when the
        // split after it failed.
        EXPECT_EQ(files[0], c.path.substr(folder.size() + 1)) << c.name;
        if (c.splitFails) {
            EXPECT_EQ(files.size(), 1u) << c.name;
        } else {
            EXPECT_GE(files.size(), 2u) << c.name << ": later parts under split names";
        }
        EXPECT_FALSE(ReadBack(c.path).empty()) << c.name << ": the first part is kept";
    }
}

TEST_F(DownloadTest, AFileListedWithoutSizeGetsNoPercentage)
{
    Store().AddTestMedia(0, devsim::SimRecordingSpec{});
    auto entries = Entries(0);
    // The change has to come before the list is built, because the helper keeps its own copy of
    // the entries.
    entries[0].size = 0;
    DownloadStatusLog log;
    ByFile one(entries, {folder + "/nosize.mp4"}, log);
    void* download = VNNetStartDownloadByFile(handle, &one.param);
    ASSERT_NE(download, nullptr);
    ASSERT_TRUE(log.WaitFor(VNNetMsgDownloadRecordClosed));
    VNNetStopDownloadFile(&download);
    // Without a size there is nothing to take a percentage of. The complete log is compared here
    // and not just its milestones, so a single percentage would fail the test.
    EXPECT_EQ(log.All(), (std::vector<DownloadStatus>{{295, 1, 0}, {291, 0, 0}, {290, 0, 0}}));
}

}  // namespace
