// Reassembly of media frames from packets: slots, growth, whole-frame checks, key-frame
// gating and packets that do not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FrameAssembler.h"
#include "VNFrameHead.h"

using vnnet::CFrameAssembler;
using vnnet::PackHead;

namespace {

// A frame with its 40-byte head and `payload` bytes of a pattern.
std::vector<uint8_t> MediaFrame(char type, uint32_t frameNo, uint32_t payload)
{
    std::vector<uint8_t> f(40 + payload);
    for (std::size_t i = 40; i < f.size(); ++i) {
        f[i] = uint8_t(i * 7 + frameNo);
    }
    __VN_FRAME_S__ h{};
    std::memcpy(h.Magic, "VNFm", 4);
    h.FrameType = uint8_t(type);
    h.FrameNo = frameNo;
    h.FrameSize = payload;
    std::memcpy(f.data(), &h, sizeof h);
    return f;
}

struct Packet {
    PackHead head;
    std::vector<uint8_t> payload;
};

// Cuts a frame into packets of `slot` bytes as a device sends it.
std::vector<Packet> Cut(const std::vector<uint8_t>& frame, uint32_t frameNo, uint32_t slot = 1400)
{
    std::vector<Packet> packets;
    const uint16_t count = uint16_t((frame.size() + slot - 1) / slot);
    for (uint16_t i = 0; i < count; ++i) {
        Packet p{};
        p.head.Ext = slot == CFrameAssembler::kLargeSlotBytes ? 1 : 0;
        p.head.PackNum = count;
        p.head.FrameNo = frameNo;
        p.head.PackNo = i;
        const std::size_t from = std::size_t(i) * slot;
        const std::size_t n = std::min<std::size_t>(slot, frame.size() - from);
        p.head.PackSize = uint16_t(n);
        p.payload.assign(frame.begin() + from, frame.begin() + from + n);
        packets.push_back(p);
    }
    return packets;
}

// Feeds the packets; returns the frames completed, copied.
std::vector<std::vector<uint8_t>> FeedAll(CFrameAssembler& a, const std::vector<Packet>& packets, bool whole = true)
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : packets) {
        if (a.Feed(p.head, p.payload.data(), whole)) {
            out.emplace_back(a.Frame(), a.Frame() + a.FrameBytes());
        }
    }
    return out;
}

} // namespace

TEST(FrameAssembler, FramesOfOneAndSeveralPacketsComeOutWhole)
{
    CFrameAssembler a;
    for (uint32_t size : {16u, 1360u, 1361u, 2760u, 100000u}) {
        const auto frame = MediaFrame('I', size, size);
        const auto out = FeedAll(a, Cut(frame, size));
        ASSERT_EQ(out.size(), 1u) << size;
        EXPECT_EQ(out[0], frame) << size;
    }
    // Large slots when the packet says so.
    const auto big = MediaFrame('I', 7, 50000);
    const auto out = FeedAll(a, Cut(big, 7, CFrameAssembler::kLargeSlotBytes));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], big);
    EXPECT_EQ(a.Capacity() % int32_t(CFrameAssembler::kGrowStepBytes), 0);
}

TEST(FrameAssembler, APayloadShorterThanTheHeadSaysIsHeldBackUntilAKeyFrame)
{
    CFrameAssembler a;
    auto frame = MediaFrame('P', 1, 2000);
    uint32_t lie = 5000;
    std::memcpy(frame.data() + 12, &lie, 4);
    EXPECT_TRUE(FeedAll(a, Cut(frame, 1)).empty());
    EXPECT_TRUE(a.KeyFrameNeeded());
    EXPECT_TRUE(FeedAll(a, Cut(MediaFrame('P', 2, 100), 2)).empty()) << "no P frame before a key frame";
    const auto key = MediaFrame('V', 3, 100);
    const auto out = FeedAll(a, Cut(key, 3));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(a.LastKeyFrameNo(), 3u);
    EXPECT_FALSE(a.KeyFrameNeeded());
}

TEST(FrameAssembler, PacketsThatDoNotFitDropTheFrame)
{
    const auto frame = MediaFrame('I', 1, 3000); // three packets
    struct Case {
        const char* name;
        void (*spoil)(Packet&);
    } cases[] = {
        {"PackNo past PackNum", [](Packet& p) { p.head.PackNo = p.head.PackNum; }},
        {"PackSize past its slot", [](Packet& p) { p.head.PackSize = 1401; p.payload.resize(1401); }},
        {"PackNum changes inside the frame", [](Packet& p) { p.head.PackNum = 2000; }},
        {"not a media packet", [](Packet& p) { p.head.PackType = 2; }},
        {"a packet before the last shorter than its slot", [](Packet& p) { p.head.PackSize = 1000; p.payload.resize(1000); }},
    };
    for (const auto& c : cases) {
        CFrameAssembler a;
        auto packets = Cut(frame, 1);
        c.spoil(packets[1]);
        EXPECT_TRUE(FeedAll(a, packets).empty()) << c.name;
        EXPECT_TRUE(a.KeyFrameNeeded()) << c.name;
        // The stream goes on with the next key frame.
        const auto next = MediaFrame('I', 2, 500);
        const auto out = FeedAll(a, Cut(next, 2));
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0], next) << c.name;
    }
}

TEST(FrameAssembler, ALostPacketOfAKeyFrameDemandsTheNextKeyFrame)
{
    CFrameAssembler a;
    auto key = Cut(MediaFrame('I', 1, 3000), 1);
    key.pop_back(); // the last packet never comes
    EXPECT_TRUE(FeedAll(a, key).empty());
    EXPECT_TRUE(FeedAll(a, Cut(MediaFrame('P', 2, 100), 2)).empty());
    EXPECT_EQ(FeedAll(a, Cut(MediaFrame('I', 3, 100), 3)).size(), 1u);
    EXPECT_EQ(FeedAll(a, Cut(MediaFrame('P', 4, 100), 4)).size(), 1u);
}

TEST(FrameAssembler, WithoutWholeFrameModeAnyCompletedFrameComesOut)
{
    CFrameAssembler a;
    auto frame = MediaFrame('P', 1, 200);
    uint32_t lie = 999;
    std::memcpy(frame.data() + 12, &lie, 4);
    EXPECT_EQ(FeedAll(a, Cut(frame, 1), false).size(), 1u);
}


TEST(FrameAssembler, RepeatedPacketsNeverStandInForMissingOnes)
{
    // A frame of three packets (1,400 + 1,400 + 240 bytes) whose packets arrive in these
    // orders, as a network that duplicates and reorders datagrams delivers them.
    const std::vector<std::vector<int>> orders = {
        {0, 1, 1, 2}, {0, 0, 1, 2}, {2, 2, 0, 1}, {1, 0, 1, 2}, {0, 1, 2, 2}, {0, 1, 2, 0, 1},
    };
    const auto frame = MediaFrame('I', 9, 3000);
    const auto packets = Cut(frame, 9);
    ASSERT_EQ(packets.size(), 3u);
    for (bool whole : {true, false}) {
        for (const auto& order : orders) {
            CFrameAssembler a;
            std::vector<Packet> arriving;
            for (int i : order) arriving.push_back(packets[std::size_t(i)]);
            const auto out = FeedAll(a, arriving, whole);
            std::string name = whole ? "whole-frame mode, order" : "plain mode, order";
            for (int i : order) name += " " + std::to_string(i);
            ASSERT_EQ(out.size(), 1u) << name;
            EXPECT_EQ(out[0], frame) << name;
            // The stream goes on with the next frame.
            const auto next = MediaFrame('P', 10, 200);
            const auto more = FeedAll(a, Cut(next, 10), whole);
            ASSERT_EQ(more.size(), 1u) << name;
            EXPECT_EQ(more[0], next) << name;
        }
    }
}

TEST(FrameAssembler, AFrameSharingTheNumberOfTheFrameBeforeIsANewFrame)
{
    // Audio frames are numbered apart from video frames, so an audio frame often carries the
    // number of the picture just handed out; it is not a repeat of it.
    CFrameAssembler a;
    const auto picture = MediaFrame('I', 5, 3000);
    ASSERT_EQ(FeedAll(a, Cut(picture, 5)).size(), 1u);
    const auto sound = MediaFrame('A', 5, 320);
    const auto out = FeedAll(a, Cut(sound, 5));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], sound);
}

TEST(FrameAssembler, HeadsAskingForHugeFramesAreRefusedUnallocated)
{
    struct Case {
        const char* name;
        uint16_t packNum;
        uint8_t ext;  // slot size by the mode bits
    } cases[] = {
        {"65,535 large slots (512 MiB)", 65535, 1},
        {"65,535 small slots (87 MiB)", 65535, 0},
        {"one large slot past the cap", uint16_t(CFrameAssembler::kMaxFrameBytes / CFrameAssembler::kLargeSlotBytes + 1), 1},
    };
    for (const auto& c : cases) {
        CFrameAssembler a;
        PackHead head{};
        head.Ext = c.ext;
        head.PackNum = c.packNum;
        head.FrameNo = 1;
        head.PackSize = 100;
        const std::vector<uint8_t> payload(100, 0x55);
        EXPECT_FALSE(a.Feed(head, payload.data(), true)) << c.name;
        EXPECT_LE(uint64_t(a.Capacity()), CFrameAssembler::kMaxFrameBytes) << c.name;
        EXPECT_TRUE(a.KeyFrameNeeded()) << c.name;
        const auto next = MediaFrame('I', 2, 500);
        const auto out = FeedAll(a, Cut(next, 2));
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0], next) << c.name;
    }
    // A frame right at the cap is taken.
    CFrameAssembler a;
    const auto big = MediaFrame('I', 3, uint32_t(CFrameAssembler::kMaxFrameBytes) - 40);
    const auto out = FeedAll(a, Cut(big, 3, CFrameAssembler::kLargeSlotBytes));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], big);
}

TEST(FrameAssembler, AShortPacketBeforeTheLastNeverLeavesAGapInAFrame)
{
    // The first of three packets carries 1,000 bytes of its 1,400-byte slot; the head claims
    // little enough payload for the whole-frame check to pass. Handed out, the frame would
    // hold 400 bytes never written.
    for (bool whole : {true, false}) {
        auto frame = MediaFrame('I', 1, 3000);
        const uint32_t claimed = 100;
        std::memcpy(frame.data() + 12, &claimed, 4);
        auto packets = Cut(frame, 1);
        packets[0].head.PackSize = 1000;
        packets[0].payload.resize(1000);
        CFrameAssembler a;
        EXPECT_TRUE(FeedAll(a, packets, whole).empty()) << (whole ? "whole-frame mode" : "plain mode");
    }
}
