// The recorder on its own, with hand-made frames: file names, when files change, which
// frames begin a file, and the requests it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "../live/LiveTestSupport.h"
#include "RecordTestSupport.h"
#include "live/LocalRecorder.h"

using livetest::Frame;
using rectest::ReadHeads;
using rectest::ScratchDir;

namespace {

// Frame times in these tests count microseconds.
constexpr uint64_t kSecond = 1000000;
// 2023-11-14 22:15:23.6 UTC
constexpr uint64_t kT = 1700000123600000ull;

// Builds a frame stamped with the absolute `time`, which is what a read-back later returns. `ref`
// counts back from the frame's own number: frame 15 with 5 refers to key frame 10.
std::vector<uint8_t> Make(char type, uint32_t frameNo, uint64_t time, uint32_t payload = 64, uint16_t ref = 0)
{
    auto f = Frame(type, frameNo, time - kT, payload, time);
    reinterpret_cast<__VN_FRAME_S__*>(f.data())->VideoHead.RefDistance = ref;
    return f;
}

// Views the bytes as a frame without copying them, so the vector must outlive every use of the
// pointer.
const __VN_FRAME_S__* Head(const std::vector<uint8_t>& f) { return reinterpret_cast<const __VN_FRAME_S__*>(f.data()); }

// Starts with the extended flag set and passes on Start's answer: 0 when recording began, -1 when
// it was refused. A limit of 0 means no limit.
int StartEx(CLocalRecorder& rec, const std::string& path, int limitMiB, const char* cover = nullptr)
{
    CLocalRecorder::StartParams p;
    p.path = path.c_str();
    p.coverPath = cover;
    p.extended = true;
    p.sizeLimitMiB = limitMiB;
    return rec.Start(p);
}

} // namespace

TEST(LocalRecorder, RollOverNameCarriesTheRoundedUtcSecond)
{
    // The time is rounded to the nearest second, not cut off: 23.6 s gives 24 here, and 23.4 s
    // gives 23 in the next check.
    EXPECT_EQ(CLocalRecorder::RollOverName("/r/cam.rf", kT), "/r/cam_2023-11-14-22-15-24.rf");
    EXPECT_EQ(CLocalRecorder::RollOverName("/r/cam.1.mp4", kT - 200000), "/r/cam.1_2023-11-14-22-15-23.mp4");
    // Without an extension there is no place for the stamp, so the name is empty. A dot in a
    // folder name, as in the next check, does not count as one.
    EXPECT_EQ(CLocalRecorder::RollOverName("/r/cam", kT), "");
    EXPECT_EQ(CLocalRecorder::RollOverName("/r.d/cam", kT), "");
    EXPECT_EQ(CLocalRecorder::RollOverName("/r.d/cam.rf", kT), "/r.d/cam_2023-11-14-22-15-24.rf");
}

TEST(LocalRecorder, RefusesWhatCouldNeverBeWritten)
{
    ScratchDir dir;
    CLocalRecorder rec;
    // A refused start leaves the recorder idle, so the good start further down works on the same
    // object.
    EXPECT_EQ(StartEx(rec, dir.file("no-extension"), 0), -1);
    EXPECT_EQ(StartEx(rec, dir.file("a.rf"), -1), -1) << "a negative limit rolls over at every key frame";
    EXPECT_EQ(StartEx(rec, dir.file("missing/a.rf"), 0), -1);
    EXPECT_FALSE(rec.Recording());
    ASSERT_EQ(StartEx(rec, dir.file("a.rf"), 0), 0);

    // A switch path without '.' would stay pending and hold back every key frame.
    EXPECT_EQ(rec.Switch(dir.file("b").c_str(), 0), -1);
    // Accepted but only pending: the new file takes over at the next key frame, and until then
    // another switch is refused even with a good name.
    EXPECT_EQ(rec.Switch(dir.file("b.rf").c_str(), 0), 0);
    EXPECT_EQ(rec.Switch(dir.file("c.rf").c_str(), 0), -1) << "one switch at a time";

    CLocalRecorder::Events ev;
    // Nothing was written before the switch, so this key frame goes straight to b.rf, followed by
    // the 'P' frame, and a.rf ends without frames.
    auto i1 = Make('I', 1, kT);
    auto p2 = Make('P', 2, kT + 40000);
    rec.Write(Head(i1), nullptr, &ev);
    rec.Write(Head(p2), nullptr, &ev);
    unsigned long long start = 0, end = 0;
    rec.Stop(start, end, &ev);
    EXPECT_EQ(start, kT);
    EXPECT_TRUE(ev.Empty());
    EXPECT_TRUE(ReadHeads(dir.file("a.rf")).empty()) << "the switch happened at the first key frame";
    ASSERT_EQ(ReadHeads(dir.file("b.rf")).size(), 2u);
    EXPECT_FALSE(rectest::FileExists(dir.file("c.rf")));
}

TEST(LocalRecorder, AFileBegunAtAVFrameBeginsWithItsKeyFrame)
{
    ScratchDir dir;
    CLocalRecorder rec;
    ASSERT_EQ(StartEx(rec, dir.file("v.rf"), 0), 0);
    auto key = Make('I', 10, kT);
    auto p = Make('P', 14, kT + 160000);
    // Frame 15 reaches back 5 to key frame 10, past frame 14, so it can begin a file once that key
    // frame stands in front of it.
    auto v = Make('V', 15, kT + 200000, 64, 5);
    auto after = Make('P', 16, kT + 240000);
    CLocalRecorder::Events ev;
    // A 'P' frame cannot begin a file even with its key frame at hand, so frame 14 is left out.
    rec.Write(Head(p), Head(key), &ev);
    // The file begins here, with key frame 10 written ahead of 15. The same key frame is passed
    // again with frame 16 but not written twice, which leaves three frames.
    rec.Write(Head(v), Head(key), &ev);
    rec.Write(Head(after), Head(key), &ev);
    unsigned long long start = 0, end = 0;
    rec.Stop(start, end, &ev);
    auto frames = ReadHeads(dir.file("v.rf"));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].type, VN_FRAME_I);
    EXPECT_EQ(frames[0].frameNo, 10u);
    EXPECT_EQ(frames[1].frameNo, 15u);
    EXPECT_EQ(frames[2].frameNo, 16u);
}

TEST(LocalRecorder, RollOverNeverOverwritesAFileOfTheSameSecond)
{
    ScratchDir dir;
    CLocalRecorder rec;
    ASSERT_EQ(StartEx(rec, dir.file("cam.rf"), 1), 0);
    const uint32_t big = 1100000; // each key frame passes the 1 MiB limit
    // From a whole second, offsets of 0.2 and 0.3 s round to the same second and 1.1 s to the
    // next. Key frames 2 and 4 therefore lead to one file name, and 5 to a new one.
    const uint64_t base = 1700000000000000ull; // a whole second
    std::vector<std::vector<uint8_t>> frames = {
        Make('I', 1, base + 100000, big), Make('I', 2, base + 200000, big), Make('P', 3, base + 250000, big),
        Make('I', 4, base + 300000, big), Make('I', 5, base + 1100000, big),
    };
    CLocalRecorder::Events ev;
    // Frame 1 takes cam.rf past 1,048,576 bytes, so key frame 2 begins the second file. That file
    // is over the limit when frame 4 comes, but only frame 5 has a free name to roll over to.
    for (auto& f : frames) {
        rec.Write(Head(f), nullptr, &ev);
    }
    unsigned long long start = 0, end = 0;
    rec.Stop(start, end, &ev);
    EXPECT_EQ(ev.createFailed, 0);
    EXPECT_EQ(ev.writeFailed, 0);

    auto first = ReadHeads(dir.file("cam.rf"));
    auto second = ReadHeads(CLocalRecorder::RollOverName(dir.file("cam.rf"), base + 200000));
    auto third = ReadHeads(CLocalRecorder::RollOverName(dir.file("cam.rf"), base + 1100000));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 3u) << "frame 4 has the same name: it stays in the second file";
    EXPECT_EQ(second[0].frameNo, 2u);
    EXPECT_EQ(second[2].frameNo, 4u);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].frameNo, 5u);
    // Stop reports the times of the last file, not of the whole recording.
    EXPECT_EQ(start, base + 1100000);
}

TEST(LocalRecorder, AviRollsOverAtTheFirstKeyFrameAfterItsThreshold)
{
    ScratchDir dir;
    CLocalRecorder rec;
    rec.SetAviRollOverBytes(200000); // stands in for 1,900,000,000 bytes
    ASSERT_EQ(StartEx(rec, dir.file("big.avi"), 0), 0) << "no size limit";
    const uint64_t base = 1700000000000000ull;
    CLocalRecorder::Events ev;
    uint32_t no = 1;
    // Key frames are 1, 6 and 11, and frame n is stamped n seconds after base. The payloads add up
    // to 150,000 bytes before frame 6, still under the threshold, and to 210,000 after frame 7.
    // Frames 8 to 10 stay in the first file because only a key frame may begin the next one, hence
    // the 11 seconds in its name.
    for (int gop = 0; gop < 3; ++gop) {
        for (int k = 0; k < 5; ++k, ++no) {
            auto f = Make(k == 0 ? 'I' : 'P', no, base + uint64_t(no) * kSecond, 30000);
            rec.Write(Head(f), nullptr, &ev);
        }
    }
    unsigned long long start = 0, end = 0;
    rec.Stop(start, end, &ev);
    EXPECT_EQ(ev.writeFailed, 0);
    auto names = dir.Names();
    ASSERT_EQ(names.size(), 2u) << "150 kB per group: the third group begins a new file";
    auto first = ReadHeads(dir.file("big.avi"));
    auto second = ReadHeads(CLocalRecorder::RollOverName(dir.file("big.avi"), base + 11 * kSecond));
    ASSERT_EQ(first.size(), 10u);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[0].type, VN_FRAME_I);
    EXPECT_EQ(second[0].frameNo, 11u);
}

TEST(LocalRecorder, SecondStartKeepsTheFileAndTakesTheNewLimits)
{
    ScratchDir dir;
    CLocalRecorder rec;
    ASSERT_EQ(StartEx(rec, dir.file("one.rf"), 1), 0);
    CLocalRecorder::StartParams plain;
    const std::string other = dir.file("two.rf");
    plain.path = other.c_str();
    // Answers 0 although a recording is already running, but two.rf is not created; only the
    // limits are taken over.
    EXPECT_EQ(rec.Start(plain), 0);
    CLocalRecorder::Events ev;
    // Four key frames, each over 1 MiB and each in a second of its own. Under the first limit,
    // frames 2, 3 and 4 would each begin a file with a distinct name, so a limit left in force
    // would show up in the folder.
    for (uint32_t n = 1; n <= 4; ++n) {
        auto f = Make('I', n, kT + n * kSecond, 1100000);
        rec.Write(Head(f), nullptr, &ev);
    }
    unsigned long long start = 0, end = 0;
    rec.Stop(start, end, &ev);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"one.rf"}) << "no limit left: no roll-over";
    EXPECT_EQ(ReadHeads(dir.file("one.rf")).size(), 4u);
}

// Given a first-frame time, frames before the first key frame are left out, that key frame
// gets the time and every later frame keeps its distance, also in the file a switch and a
// roll-over go on in; the roll-over's name carries the moved time. The given time is kept
// only for the recording it was given with.
TEST(LocalRecorder, AFirstFrameTimeMovesEveryFrameByTheSameDistance)
{
    ScratchDir dir;
    CLocalRecorder rec;
    // 2024-07-01 08:05:00 as UTC fields, half a second early.
    const uint64_t wall = 1719821099500000ull;
    CLocalRecorder::StartParams p;
    const std::string first = dir.file("cam.rf");
    p.path = first.c_str();
    p.extended = true;
    p.sizeLimitMiB = 1;
    p.firstFrameTime = wall;
    ASSERT_EQ(rec.Start(p), 0);
    const uint32_t big = 1100000; // the key frame passes the 1 MiB limit: the next one rolls over
    // Frame 2 sets the distance, wall - (kT + 40000). Added to frame 3 at kT + 80000, it gives
    // wall + 40000.
    std::vector<std::vector<uint8_t>> frames = {
        Make('P', 1, kT), Make('I', 2, kT + 40000), Make('P', 3, kT + 80000),
    };
    CLocalRecorder::Events ev;
    for (auto& f : frames) rec.Write(Head(f), nullptr, &ev);
    // Takes effect at key frame 4. The limit from Start still holds in next.rf: frame 4 passes it,
    // frame 5 stays, and key frame 6 rolls the file over.
    ASSERT_EQ(rec.Switch(dir.file("next.rf").c_str(), 0), 0);
    auto i4 = Make('I', 4, kT + 2 * kSecond, big);
    auto p5 = Make('P', 5, kT + 2 * kSecond + 40000);
    auto i6 = Make('I', 6, kT + 5 * kSecond);
    for (auto* f : {&i4, &p5, &i6}) rec.Write(Head(*f), nullptr, &ev);
    unsigned long long start = 0, end = 0;
    rec.Stop(start, end, &ev);

    const auto a = ReadHeads(first);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].frameNo, 2u);
    EXPECT_EQ(a[0].time, wall);
    EXPECT_EQ(a[1].time, wall + 40000);
    const auto b = ReadHeads(dir.file("next.rf"));
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].time, wall + 2 * kSecond - 40000);
    // Frame 6 came 4.96 s after frame 2: 08:04:59.5 becomes 08:05:04.46, which rounds down to 04.
    // The frame's own time would have put a 2023 date in the name.
    const std::string rolled = CLocalRecorder::RollOverName(dir.file("next.rf"), wall + 5 * kSecond - 40000);
    EXPECT_EQ(rolled, dir.file("next_2024-07-01-08-05-04.rf"));
    const auto c = ReadHeads(rolled);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].time, wall + 5 * kSecond - 40000);
    EXPECT_EQ(end, wall + 5 * kSecond - 40000);

    // A recording started without one stores the frames' own times.
    const std::string plain = dir.file("plain.rf");
    p.path = plain.c_str();
    // Zero means no time is given. Reusing the recorder matters here, since a fresh one would have
    // no earlier distance to carry over.
    p.firstFrameTime = 0;
    ASSERT_EQ(rec.Start(p), 0);
    auto i7 = Make('I', 7, kT);
    rec.Write(Head(i7), nullptr, &ev);
    rec.Stop(start, end, &ev);
    ASSERT_EQ(ReadHeads(plain).size(), 1u);
    EXPECT_EQ(ReadHeads(plain)[0].time, kT);
}
