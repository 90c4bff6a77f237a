// RTP payloads to whole NAL units (H.264 and H.265) and to AAC access units: the packet
// kinds cameras send, and the malformed ones that must be dropped without a cut unit.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AacDepacketizer.h"
#include "H264Depacketizer.h"
#include "H265Depacketizer.h"

using namespace vnonvif;

namespace {

using Bytes = std::vector<uint8_t>;

// One RTP payload without its RTP header, with the sequence number handed over separately. A step
// of more than one between packets is how a case expresses loss.
struct Packet {
    Bytes payload;
    uint16_t sequence;
};

// Packets to push in order, the units that must come out in the same order, and the final value of
// the refusal counter.
struct Case {
    const char* name;
    std::vector<Packet> packets;
    std::vector<Bytes> units; // an empty entry stands for a unit lost as too large
    std::size_t refused;
};

// Uses a new depacketizer for each case, so neither a half-built fragment nor the refusal count
// carries over to the next one.
template <typename Depacketizer>
void RunCases(const std::vector<Case>& cases, bool don = false)
{
    for (const Case& c : cases) {
        std::vector<Bytes> got;
        Depacketizer d([&](const uint8_t* unit, std::size_t size) {
            // A null unit reports a loss and is stored as an empty entry. Otherwise the bytes are
            // copied, so they can be compared after all packets are pushed.
            got.push_back(unit == nullptr ? Bytes() : Bytes(unit, unit + size));
        });
        // The branch is dropped at compile time for other types, which therefore need no
        // SetDonPresent. For H.264 the don argument has no effect.
        if constexpr (std::is_same_v<Depacketizer, H265Depacketizer>) {
            d.SetDonPresent(don);
        }
        for (const Packet& p : c.packets) {
            d.Push(p.payload.data(), p.payload.size(), p.sequence);
        }
        EXPECT_EQ(got, c.units) << c.name;
        EXPECT_EQ(d.Refused(), c.refused) << c.name;
    }
}

} // namespace

// In a STAP-A each unit follows a 16-bit size: 0, 2 announces the two bytes 0x67, 9. In an FU-A
// the unit's header is rebuilt from the top three bits of the indicator and the low five of the
// next byte: 0x7c gives 0x60, 0x85 gives 5, together 0x65. The 0x80 bit marks the start and 0x40
// the end. A unit already delivered stays delivered when the rest of its packet is bad.
TEST(H264DepacketizerTest, SingleAggregatedAndFragmentedUnits)
{
    const std::vector<Case> cases = {
        {"single unit", {{{0x65, 1, 2}, 1}}, {{0x65, 1, 2}}, 0},
        {"STAP-A with SPS and PPS", {{{0x18, 0, 2, 0x67, 9, 0, 1, 0x68}, 1}}, {{0x67, 9}, {0x68}}, 0},
        {"STAP-A cut short", {{{0x18, 0, 2, 0x67, 9, 0, 5, 0x68}, 1}}, {{0x67, 9}}, 1},
        {"FU-A start, middle, end",
         {{{0x7c, 0x85, 1}, 1}, {{0x7c, 0x05, 2}, 2}, {{0x7c, 0x45, 3}, 3}},
         {{0x65, 1, 2, 3}},
         0},
        {"FU-A without its start", {{{0x7c, 0x05, 2}, 1}, {{0x7c, 0x45, 3}, 2}}, {}, 2},
        {"FU-A whose end never came", {{{0x7c, 0x85, 1}, 1}, {{0x7c, 0x81, 7}, 2}, {{0x7c, 0x41, 8}, 3}},
         {{0x61, 7, 8}},
         0},
        {"lost packet inside a fragment", {{{0x7c, 0x85, 1}, 1}, {{0x7c, 0x45, 3}, 3}}, {}, 2},
        {"FU-A with only its indicator", {{{0x7c}, 1}}, {}, 1},
        {"interleaved-mode packets", {{{0x19, 0, 0}, 1}, {{0x1a, 0}, 2}, {{0x1d, 0x85}, 3}, {{0x00}, 4}}, {}, 4},
    };
    RunCases<H264Depacketizer>(cases);
}

TEST(H264DepacketizerTest, AUnitBeyondTheLimitIsReportedAndNeverCut)
{
    std::vector<Packet> packets;
    const std::size_t piece = 60000;
    // The division rounds down, so one extra piece already passes the limit. The second extra puts
    // the crossing before the end fragment, so more data arrives after the unit has become too
    // large.
    const std::size_t pieces = NalDepacketizer::kMaxUnitBytes / piece + 2;
    for (std::size_t i = 0; i < pieces; ++i) {
        // Two bytes for the FU-A indicator and header, then the piece itself.
        Bytes p(2 + piece, 0xab);
        p[0] = 0x7c;
        // The first fragment gets the start bit 0x80, the last one the end bit 0x40, and those
        // between carry only type 5.
        p[1] = uint8_t(0x05 | (i == 0 ? 0x80 : 0) | (i + 1 == pieces ? 0x40 : 0));
        packets.push_back({p, uint16_t(i)});
    }
    // A small unit with the next sequence number shows that the depacketizer recovers after the
    // loss.
    packets.push_back({{0x41, 1}, uint16_t(pieces)});
    std::vector<std::size_t> sizes;
    std::vector<bool> lost;
    H264Depacketizer d([&](const uint8_t* unit, std::size_t size) {
        sizes.push_back(size);
        lost.push_back(unit == nullptr);
    });
    for (const Packet& p : packets) {
        d.Push(p.payload.data(), p.payload.size(), p.sequence);
    }
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_TRUE(lost[0]);
    // The lost unit is reported with its full size: one rebuilt header byte plus all pieces,
    // including those that arrived after the limit was passed.
    EXPECT_EQ(sizes[0], 1 + pieces * piece);
    EXPECT_FALSE(lost[1]);
}

// An H.265 fragment carries its type in the third byte: 0x93 is the start bit and type 19. The
// unit's first header byte is the type shifted left by one, 19 * 2 = 0x26, and the second is kept
// from the packet.
TEST(H265DepacketizerTest, SingleAggregatedAndFragmentedUnits)
{
    // Payload header of type 49 (FU) is 0x62 0x01; of type 48 (AP) 0x60 0x01.
    const std::vector<Case> cases = {
        {"single unit", {{{0x26, 0x01, 0xaf}, 1}}, {{0x26, 0x01, 0xaf}}, 0},
        {"aggregation of VPS and SPS", {{{0x60, 0x01, 0, 3, 0x40, 0x01, 7, 0, 2, 0x42, 0x01}, 1}},
         {{0x40, 0x01, 7}, {0x42, 0x01}},
         0},
        {"aggregation cut short", {{{0x60, 0x01, 0, 9, 0x40}, 1}}, {}, 1},
        {"fragments of an IDR", {{{0x62, 0x01, 0x93, 1}, 1}, {{0x62, 0x01, 0x13, 2}, 2}, {{0x62, 0x01, 0x53, 3}, 3}},
         {{0x26, 0x01, 1, 2, 3}},
         0},
        {"fragment without its start", {{{0x62, 0x01, 0x53, 3}, 1}}, {}, 1},
        {"fragment header missing", {{{0x62, 0x01}, 1}}, {}, 1},
        {"PACI", {{{0x64, 0x01, 0, 0}, 1}}, {}, 1},
        {"reserved type passed on for the assembler", {{{0x14, 0x01, 5}, 1}}, {{0x14, 0x01, 5}}, 0},
    };
    RunCases<H265Depacketizer>(cases);

    // With decoding order numbers on, the two DONL bytes after the payload header are removed. In
    // an aggregation the first unit has a two-byte DONL before its size, and the next one a single
    // DOND byte. In the fragment case 0xd3 sets start and end together, so one packet gives a
    // whole unit.
    const std::vector<Case> withDon = {
        {"single unit with DONL", {{{0x26, 0x01, 0, 7, 0xaf}, 1}}, {{0x26, 0x01, 0xaf}}, 0},
        {"aggregation with DONL and DOND", {{{0x60, 0x01, 0, 1, 0, 2, 0x40, 0x01, 1, 0, 2, 0x42, 0x01}, 1}},
         {{0x40, 0x01}, {0x42, 0x01}},
         0},
        {"fragment with DONL", {{{0x62, 0x01, 0xd3, 0, 1, 9}, 1}}, {{0x26, 0x01, 9}}, 0},
    };
    RunCases<H265Depacketizer>(withDon, true);
}

// The first two bytes give the length of the AU headers in bits: 0x0020 is 32, so two headers. The
// size is the header without its low three bits: 0x0018 gives 3 and 0x0010 gives 2, which splits
// the five data bytes into 1, 2, 3 and 4, 5.
TEST(AacDepacketizerTest, RemovesTheAuHeadersAndRefusesSizesBeyondThePayload)
{
    // Two AU headers of 16 bits (size 13 bits, index 3 bits): sizes 3 and 2.
    const Bytes twoUnits = {0x00, 0x20, 0x00, 0x18, 0x00, 0x10, 1, 2, 3, 4, 5};
    std::vector<Bytes> got;
    AacDepacketizer d([&](const uint8_t* unit, std::size_t size) { got.emplace_back(unit, unit + size); });
    d.Push(twoUnits.data(), twoUnits.size());
    EXPECT_EQ(got, (std::vector<Bytes>{{1, 2, 3}, {4, 5}}));

    got.clear();
    const Bytes tooLong = {0x00, 0x10, 0x00, 0x50, 1, 2}; // says 10 bytes, has 2
    d.Push(tooLong.data(), tooLong.size());
    // Announces 0x0100 = 256 bits of headers, that is 32 bytes, where one byte follows.
    const Bytes headersPastEnd = {0x01, 0x00, 0x00};
    d.Push(headersPastEnd.data(), headersPastEnd.size());
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(d.Refused(), 2u);
}
