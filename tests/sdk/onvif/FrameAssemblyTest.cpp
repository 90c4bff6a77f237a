// NAL units of RTP packets into the system's frames: where an access unit ends, which
// kind it is, the frame head, parameter sets from the SDP, audio kept apart, the size
// limit and the restart of numbering on a new connection.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnnexBUnits.h"
#include "FrameAssembler.h"
#include "TestMedia.h"
#include "VNFrameHead.h"
#include "VNNet.h"

using vnonvif::FrameAssembler;
using vn::testmedia::Codec;
using namespace onviftest;

namespace {

// An H.264 unit keeps its type in the low five bits of its first byte, so 0x41 gives 1, a non-key
// slice. The byte is read unchecked: a unit must not be empty.
int H264Type(const Bytes& u) { return u[0] & 0x1f; }
// H.265 has a six-bit type that starts one bit higher, so 0x02 gives 1. The tests below build
// headers the other way round, with type << 1.
int H265Type(const Bytes& u) { return (u[0] >> 1) & 0x3f; }

// Both lists keep the order of the callbacks, so a test can tell which frame went out first.
struct Output {
    std::vector<Bytes> frames;
    std::vector<int> statuses;
};

// The callbacks hold this and write to out, so out is declared before the assembler and outlives
// it. A copied or moved Harness would still write to the old object, which is why each case builds
// its own.
struct Harness {
    Output out;
    FrameAssembler assembler{[this](std::vector<uint8_t>&& f) { out.frames.push_back(std::move(f)); },
                             [this](int code) { out.statuses.push_back(code); }};
    uint32_t timestamp = 1000;

    // One access unit, one unit per packet, all with one timestamp.
    void Feed(const std::vector<Bytes>& units, bool marker)
    {
        // The marker goes on the packet of the last unit only. Without it the picture stays open
        // until a packet with another timestamp comes. An empty list sends nothing but still moves
        // the timestamp.
        for (std::size_t i = 0; i < units.size(); ++i) {
            // The cast comes before the multiplication, so the product is formed in 64 bits and
            // cannot wrap at 32.
            assembler.BeginPacket(timestamp, uint64_t(timestamp) * 100);
            assembler.AddUnit(units[i].data(), units[i].size());
            assembler.EndPacket(marker && i + 1 == units.size());
        }
        // Moves on after unmarked pictures too; otherwise the next call would add its units to the
        // same access unit.
        timestamp += 3600;
    }
};

__VN_FRAME_S__ Head(const Bytes& frame)
{
    // Copied out rather than cast in place, because the bytes of a vector need not be aligned for
    // the structure. The frame must be at least as long as the head.
    __VN_FRAME_S__ head;
    std::memcpy(&head, frame.data(), sizeof head);
    return head;
}

// A frame shorter than the head would give an invalid range, so tests check that a frame exists
// before they call this.
Bytes Payload(const Bytes& frame) { return Bytes(frame.begin() + VN_FRAME_HEAD_SIZE, frame.end()); }

std::vector<vn::testmedia::Frame> SourceFrames(Codec codec, bool multiSlice = false, int frames = 30)
{
    // The default of 30 frames matters to the tests: it holds a second key picture at index 25,
    // which the restart test asserts and waits for.
    vn::testmedia::StreamSpec spec;
    spec.codec = codec;
    spec.frames = frames;
    spec.multiSlice = multiSlice;
    return vn::testmedia::VideoFrames(spec);
}

} // namespace

TEST(FrameAssemblyTest, AccessUnitsEndAtTheMarkerOrANewTimestampWithWholePictures)
{
    struct Case {
        const char* name;
        Codec codec;
        bool multiSlice;
        bool marker;
    };
    // The unmarked cases cover the second way a picture can end. The multi-slice ones show that
    // slices with one timestamp are joined and not sent as separate frames.
    const Case cases[] = {
        {"H.264 with marker", Codec::H264, false, true},
        {"H.264 multi-slice with marker", Codec::H264, true, true},
        {"H.264 multi-slice, timestamps only", Codec::H264, true, false},
        {"H.265 with marker", Codec::H265, false, true},
        {"H.265, timestamps only", Codec::H265, false, false},
    };
    for (const Case& c : cases) {
        const auto source = SourceFrames(c.codec, c.multiSlice);
        Harness h;
        const uint8_t codec = c.codec == Codec::H264 ? FrameAssembler::kCodecH264 : FrameAssembler::kCodecH265;
        // Size and rate are zero and no parameter sets are given, so the 320 by 240 expected below
        // has to come from the stream's own SPS.
        h.assembler.SetVideoTrack(codec, 0, 0, 0, {});
        std::size_t slicesSeen = 0;
        for (const auto& f : source) {
            const auto units = Units(f.payload(), f.payloadSize());
            for (const Bytes& u : units) {
                const int t = c.codec == Codec::H264 ? H264Type(u) : H265Type(u);
                // Slices are types 1 and 5 in H.264 and types up to 21 here in H.265, whose
                // parameter sets start at 32 and so are not counted.
                slicesSeen += (c.codec == Codec::H264 ? (t == 1 || t == 5) : (t <= 21)) ? 1 : 0;
            }
            h.Feed(units, c.marker);
        }
        // Guards the test itself: with one slice per picture the case would pass without showing
        // that slices are joined.
        if (c.multiSlice) {
            EXPECT_GT(slicesSeen, source.size()) << c.name << ": the stream must have several slices per picture";
        }
        // Without markers the last picture ends only when a later packet comes.
        const std::size_t expected = c.marker ? source.size() : source.size() - 1;
        ASSERT_EQ(h.out.frames.size(), expected) << c.name;
        EXPECT_TRUE(h.out.statuses.empty()) << c.name;
        for (std::size_t i = 0; i < expected; ++i) {
            const __VN_FRAME_S__ head = Head(h.out.frames[i]);
            EXPECT_EQ(std::memcmp(head.Magic, "VNFm", 4), 0);
            EXPECT_EQ(head.FrameType, source[i].isKey() ? VN_FRAME_I : VN_FRAME_P) << c.name << " frame " << i;
            EXPECT_EQ(head.EncodeType, codec);
            // Numbering starts at 1, so the frame at index 0 carries number 1.
            EXPECT_EQ(head.FrameNo, uint32_t(i + 1));
            // FrameSize counts the payload alone, without the head in front of it.
            EXPECT_EQ(head.FrameSize, h.out.frames[i].size() - VN_FRAME_HEAD_SIZE);
            EXPECT_EQ(head.VideoHead.Width, 320);
            EXPECT_EQ(head.VideoHead.Height, 240);
            EXPECT_EQ(head.VideoHead.FrameRate, 25);
            EXPECT_EQ(head.TimeStamp, head.Pts);
            // The source is split and written again by AnnexB, so both sides use the same start
            // codes and only the units and their order are compared.
            const auto want = Units(source[i].payload(), source[i].payloadSize());
            EXPECT_EQ(Payload(h.out.frames[i]), AnnexB(want)) << c.name << " frame " << i;
        }
    }
}

TEST(FrameAssemblyTest, ParameterSetsOnlyInTheSdpGoInFrontOfKeyPictures)
{
    const auto source = SourceFrames(Codec::H264);
    std::vector<Bytes> sets;
    for (const Bytes& u : Units(source[0].payload(), source[0].payloadSize())) {
        if (H264Type(u) == 7 || H264Type(u) == 8) {
            sets.push_back(u);
        }
    }
    // Types 7 and 8 are the SPS and the PPS. The first picture must supply exactly these two, or
    // the rounds below would not test what they claim.
    ASSERT_EQ(sets.size(), 2u);
    for (bool sdpHasSets : {true, false}) {
        Harness h;
        h.assembler.SetVideoTrack(FrameAssembler::kCodecH264, 0, 0, 0, sdpHasSets ? sets : std::vector<Bytes>{});
        std::vector<Bytes> expected;
        for (const auto& f : source) {
            std::vector<Bytes> units;
            for (const Bytes& u : Units(f.payload(), f.payloadSize())) {
                // The sets are taken out of every picture, so the assembler can know them only
                // from SetVideoTrack.
                if (H264Type(u) != 7 && H264Type(u) != 8) {
                    units.push_back(u);
                }
            }
            std::vector<Bytes> want = units;
            // The sets are expected before each key picture, not just the first, so that a decoder
            // can start at any of them.
            if (f.isKey()) {
                want.insert(want.begin(), sets.begin(), sets.end());
            }
            expected.push_back(AnnexB(want));
            h.Feed(units, true);
        }
        if (!sdpHasSets) {
            // No SPS anywhere: no picture size, no frame, 203 at the key picture.
            EXPECT_TRUE(h.out.frames.empty());
            EXPECT_FALSE(h.out.statuses.empty());
            // The number of reports is left open; only their code is fixed.
            for (int s : h.out.statuses) {
                EXPECT_EQ(s, VNNetMsgPreviewOpenStreamFail);
            }
            continue;
        }
        ASSERT_EQ(h.out.frames.size(), source.size());
        EXPECT_TRUE(h.out.statuses.empty());
        for (std::size_t i = 0; i < source.size(); ++i) {
            EXPECT_EQ(Payload(h.out.frames[i]), expected[i]) << i;
        }
        EXPECT_EQ(Head(h.out.frames[0]).VideoHead.Width, 320);
    }
}

TEST(FrameAssemblyTest, H265UnitTypesDecideTheKindAndReservedTypesAreRefused)
{
    const auto source = SourceFrames(Codec::H265, false, 2);
    struct Case {
        int type;
        int kind; // 'I', 'P', 0 for no frame, -1 for 203
    };
    std::vector<Case> cases;
    // A positive kind is the frame type expected in the head, so the branches below can tell it
    // from 0 and -1 by sign.
    for (int t = 0; t <= 9; ++t) cases.push_back({t, 'P'});
    for (int t = 16; t <= 21; ++t) cases.push_back({t, 'I'});
    for (int t : {38, 32, 34, 35, 39, 40}) cases.push_back({t, 0});
    for (int t : {10, 15, 22, 31, 41, 47, 63}) cases.push_back({t, -1});
    for (const Case& c : cases) {
        Harness h;
        h.assembler.SetVideoTrack(FrameAssembler::kCodecH265, 0, 0, 0, {});
        // A whole key picture goes first. It brings the parameter sets and ends the wait for a key
        // picture, so later P pictures can go out.
        h.Feed(Units(source[0].payload(), source[0].payloadSize()), true);
        ASSERT_EQ(h.out.frames.size(), 1u);
        // The type sits above the lowest bit of the first byte: type 19 becomes 0x26.
        h.Feed({Bytes{uint8_t(c.type << 1), 0x01, 0xaa, 0xbb}}, true);
        // The stream goes on after a refusal: the next picture is whole.
        h.Feed({Bytes{0x02, 0x01, 0xcc}}, true);
        const std::size_t frames = h.out.frames.size();
        // The three frames are the opening key picture, the unit under test and the closing
        // picture, whose number 3 shows that none was skipped.
        if (c.kind > 0) {
            ASSERT_EQ(frames, 3u) << c.type;
            EXPECT_EQ(Head(h.out.frames[1]).FrameType, c.kind) << c.type;
            EXPECT_EQ(Head(h.out.frames[2]).FrameNo, 3u);
        } else if (c.kind == 0) {
            // Nothing ends; the unit rides in front of the next picture.
            ASSERT_EQ(frames, 2u) << c.type;
            EXPECT_EQ(Payload(h.out.frames[1]), AnnexB({{uint8_t(c.type << 1), 0x01, 0xaa, 0xbb}, {0x02, 0x01, 0xcc}}));
        } else {
            // One refusal gives one report, and the refused unit must not leak into the next
            // picture's payload.
            EXPECT_EQ(h.out.statuses, std::vector<int>{VNNetMsgPreviewOpenStreamFail}) << c.type;
            ASSERT_EQ(frames, 2u) << c.type;
            EXPECT_EQ(Payload(h.out.frames[1]), AnnexB({{0x02, 0x01, 0xcc}})) << c.type;
        }
    }
}

TEST(FrameAssemblyTest, AudioKeepsItsOwnBufferAndHead)
{
    const auto source = SourceFrames(Codec::H264, false, 1);
    const auto units = Units(source[0].payload(), source[0].payloadSize());
    Harness h;
    h.assembler.SetVideoTrack(FrameAssembler::kCodecH264, 0, 0, 0, {});
    const Bytes audio(320, 0xd5);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Packets are sent by hand because Feed cannot put audio between two units of one picture.
        h.assembler.BeginPacket(1000, 5000);
        h.assembler.AddUnit(units[i].data(), units[i].size());
        h.assembler.EndPacket(i + 1 == units.size());
        if (i == 0) {
            // Audio between the parameter sets and the slice.
            h.assembler.AddAudio(FrameAssembler::AudioCodecOf("PCMA"), audio.data(), audio.size(), 4000);
        }
    }
    // The audio comes first although video began earlier: it goes out at once, while the picture
    // waits for its marker.
    ASSERT_EQ(h.out.frames.size(), 2u);
    const __VN_FRAME_S__ a = Head(h.out.frames[0]);
    EXPECT_EQ(a.FrameType, VN_FRAME_A);
    EXPECT_EQ(a.EncodeType, 1);
    EXPECT_EQ(a.FrameNo, 0u); // no video frame yet
    EXPECT_EQ(a.FrameSize, 320u);
    EXPECT_EQ(a.TimeStamp, 4000u);
    EXPECT_EQ(a.AudioHead.SampleRate, 8000u);
    EXPECT_EQ(a.AudioHead.Channels, 1);
    EXPECT_EQ(a.AudioHead.BitsPerSample, 16);
    EXPECT_EQ(a.AudioHead.PackLen, 320);
    EXPECT_EQ(Payload(h.out.frames[0]), audio);
    EXPECT_EQ(Payload(h.out.frames[1]), AnnexB(units)); // the parameter sets are still there
    EXPECT_EQ(Head(h.out.frames[1]).FrameType, VN_FRAME_I);

    const std::pair<const char*, int> codecs[] = {{"PCMA", 1},     {"PCMU", 2},     {"DVI4", 3},   {"G726-16", 4},
                                                  {"G726-24", 5},  {"G726-32", 6},  {"G726-40", 7}, {"GSM", 27},
                                                  {"G722", 30},    {"MPEG4-GENERIC", 10}, {"OPUS", 10}};
    for (const auto& c : codecs) {
        EXPECT_EQ(FrameAssembler::AudioCodecOf(c.first), c.second) << c.first;
    }
}

TEST(FrameAssemblyTest, UnitsBeyondTheSizeLimitAreRefusedNeverCut)
{
    const auto source = SourceFrames(Codec::H264, false, 1);
    const auto units = Units(source[0].payload(), source[0].payloadSize());
    Harness h;
    h.assembler.SetVideoTrack(FrameAssembler::kCodecH264, 0, 0, 0, {});
    // A picture of two slices whose second slice does not fit: nothing of it goes out.
    Bytes big(FrameAssembler::kMaxFrameBytes - 100, 0x11);
    big[0] = 0x41;
    Bytes first = units.back();
    // The small last slice would fit again after the refusal. It must be dropped too, or a picture
    // without its middle would go out; the single status shows one report per picture.
    h.Feed({units[0], units[1], first, big, Bytes{0x41, 0x22}}, true);
    EXPECT_TRUE(h.out.frames.empty());
    EXPECT_EQ(h.out.statuses, std::vector<int>{VNNetMsgPreviewOpenStreamFail});
    // A unit the depacketiser already found too large.
    h.assembler.BeginPacket(h.timestamp, 0);
    // The data pointer is null, so the size has to be judged before any byte is read.
    h.assembler.AddUnit(nullptr, FrameAssembler::kMaxFrameBytes + 1);
    h.assembler.EndPacket(true);
    h.timestamp += 3600;
    EXPECT_EQ(h.out.statuses.size(), 2u);
    // The stream goes on with the next whole picture.
    h.Feed(units, true);
    ASSERT_EQ(h.out.frames.size(), 1u);
    EXPECT_EQ(Payload(h.out.frames[0]), AnnexB(units));
    // The largest picture that fits goes out whole.
    Bytes fits(FrameAssembler::kMaxFrameBytes - VN_FRAME_HEAD_SIZE - 4, 0x33);
    fits[0] = 0x41;
    h.Feed({fits}, true);
    ASSERT_EQ(h.out.frames.size(), 2u);
    EXPECT_EQ(h.out.frames[1].size(), FrameAssembler::kMaxFrameBytes);
}

TEST(FrameAssemblyTest, ARestartNumbersFromOneAndWaitsForAKeyPicture)
{
    const auto source = SourceFrames(Codec::H264, false, 30);
    Harness h;
    h.assembler.SetVideoTrack(FrameAssembler::kCodecH264, 640, 480, 30, {});
    // The 12 must not show up as the rate: the head checked below still carries the 30 given to
    // SetVideoTrack.
    h.assembler.SetEncoderSettings(0, 0, 12);
    for (int i = 0; i < 5; ++i) {
        h.Feed(Units(source[i].payload(), source[i].payloadSize()), true);
    }
    ASSERT_EQ(h.out.frames.size(), 5u);
    EXPECT_EQ(Head(h.out.frames[0]).VideoHead.Width, 320); // the SPS wins over the SDP
    EXPECT_EQ(Head(h.out.frames[0]).VideoHead.FrameRate, 30); // the SDP's rate
    // SetVideoTrack is not called again, so the codec has to survive the restart while the
    // numbering and the key picture state do not.
    h.assembler.Restart();
    h.out.frames.clear();
    // P pictures before the first key picture ride in front of it.
    for (int i = 5; i < 30; ++i) {
        h.Feed(Units(source[i].payload(), source[i].payloadSize()), true);
    }
    ASSERT_FALSE(h.out.frames.empty());
    const __VN_FRAME_S__ first = Head(h.out.frames[0]);
    EXPECT_EQ(first.FrameType, VN_FRAME_I);
    EXPECT_EQ(first.FrameNo, 1u);
    Bytes expected;
    // Pictures 5 to 24 wait and go out in one frame with key picture 25. Pictures 26 to 29 follow
    // singly, which makes the five frames counted at the end.
    for (int i = 5; i <= 25; ++i) {
        const Bytes b = AnnexB(Units(source[i].payload(), source[i].payloadSize()));
        expected.insert(expected.end(), b.begin(), b.end());
    }
    ASSERT_TRUE(source[25].isKey());
    EXPECT_EQ(Payload(h.out.frames[0]), expected);
    EXPECT_EQ(h.out.frames.size(), 5u);
}
