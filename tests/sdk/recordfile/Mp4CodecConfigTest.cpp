// Decoder configuration records built from a key frame's parameter sets, and the AAC "esds".
#include <gtest/gtest.h>

#include <map>

#include "Mp4CodecConfig.h"
#include "Mp4TestSupport.h"

using namespace mp4test;

TEST(Mp4CodecConfig, AvcRecordTakesTheLastParameterSets)
{
    const std::vector<uint8_t> au = {0, 0, 0, 1, 0x67, 0x42, 0, 0x1E, 1, 0, 0, 0, 1, 0x68, 7,
                                     0, 0, 0, 1, 0x67, 0x64, 0, 0x28, 2, 0, 0, 0, 1, 0x68, 8, 9,
                                     0, 0, 0, 1, 0x65, 0x88};
    const auto r = vn_extra_data_h264(au.data(), au.size());
    EXPECT_EQ(r, (std::vector<uint8_t>{1, 0x64, 0, 0x28, 0xFF, 0xE1, 0, 5, 0x67, 0x64, 0, 0x28, 2, 1, 0, 3, 0x68, 8, 9}));
    // Without a PPS, with a short SPS, or without the leading start code: no record.
    const std::vector<uint8_t> noPps = {0, 0, 0, 1, 0x67, 0x64, 0, 0x28, 0, 0, 0, 1, 0x65};
    const std::vector<uint8_t> shortSps = {0, 0, 0, 1, 0x67, 0x64, 0, 0, 0, 1, 0x68, 1};
    const std::vector<uint8_t> noStart = {0, 0, 1, 0x67, 0x64, 0, 0x28, 0, 0, 0, 1, 0x68, 1};
    EXPECT_TRUE(vn_extra_data_h264(noPps.data(), noPps.size()).empty());
    EXPECT_TRUE(vn_extra_data_h264(shortSps.data(), shortSps.size()).empty());
    EXPECT_TRUE(vn_extra_data_h264(noStart.data(), noStart.size()).empty());
}

TEST(Mp4CodecConfig, EsdsFromAnAdtsHeader)
{
    // AAC-LC, 8000 Hz (index 11), mono, frame length 100.
    const uint8_t adts[7] = {0xFF, 0xF1, 0x6C, 0x40, 0x0C, 0x9F, 0xFC};
    const auto config = Mp4AdtsToAudioSpecificConfig(adts, sizeof adts);
    EXPECT_EQ(config, (std::vector<uint8_t>{0x15, 0x88}));
    const auto esds = Mp4BuildEsds(2, config);
    ASSERT_EQ(esds.size(), 51u);
    EXPECT_EQ(Be32(esds.data()), 51u);
    EXPECT_EQ(esds[12], 3);
    EXPECT_EQ(esds[17], 0); // ES_ID high byte
    EXPECT_EQ(esds[18], 2);
    EXPECT_EQ(esds[43], 0x15);
    EXPECT_EQ(esds[44], 0x88);
    const uint8_t broken[7] = {0xFF, 0xF1, 0x7C, 0x40, 0, 0, 0}; // frequency index 15
    EXPECT_TRUE(Mp4AdtsToAudioSpecificConfig(broken, sizeof broken).empty());
    EXPECT_EQ(Mp4BuildEsds(2, {}).size(), 44u);
}

namespace {
// Arrays of an HEVC record by NAL type: the units of each array, concatenated with lengths.
std::map<int, std::vector<uint8_t>> HevcArrays(const std::vector<uint8_t>& r)
{
    std::map<int, std::vector<uint8_t>> out;
    if (r.size() < 23) {
        return out;
    }
    std::size_t at = 23;
    for (int a = 0; a < r[22] && at + 3 <= r.size(); ++a) {
        const int type = r[at] & 0x3F;
        const int count = r[at + 1] << 8 | r[at + 2];
        const std::size_t begin = at;
        at += 3;
        for (int u = 0; u < count && at + 2 <= r.size(); ++u) {
            at += 2 + std::size_t(r[at] << 8 | r[at + 1]);
        }
        out[type].assign(r.begin() + begin, r.begin() + std::min(at, r.size()));
        out[type][0] &= 0x3F; // completeness differs by sample entry ("hev1" leaves it 0)
    }
    return out;
}
} // namespace

TEST(Mp4CodecConfig, HevcRecordOfAnX265KeyFrameAgreesWithFfmpeg)
{
    ScratchDir dir;
    vn::testmedia::StreamSpec spec;
    spec.codec = vn::testmedia::Codec::H265;
    spec.frames = 5;
    const std::string stream = vn::testmedia::ElementaryStreamPath(spec);
    const std::string ref = dir.file("ref.mp4");
    const auto run = RunCommand("ffmpeg -v error -y -i '" + stream + "' -c copy -frames:v 1 '" + ref + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto f = ReadAll(ref);
    long entry = FindBox(f, "moov/trak/mdia/minf/stbl/stsd/hev1");
    if (entry < 0) {
        entry = FindBox(f, "moov/trak/mdia/minf/stbl/stsd/hvc1");
    }
    ASSERT_GT(entry, 0);
    const long box = FindBox(f, "hvcC", std::size_t(entry + 86), std::size_t(entry + Be32(&f[entry])));
    ASSERT_GT(box, 0);
    const std::vector<uint8_t> theirs(f.begin() + box + 8, f.begin() + box + Be32(&f[box]));

    const auto frames = vn::testmedia::VideoFrames(spec);
    ASSERT_TRUE(frames.front().isKey());
    const std::size_t n = std::min<std::size_t>(frames.front().payloadSize(), kMp4FirstFrameCopyLimit);
    const auto ours = vn_extra_data_h265(frames.front().payload(), n);
    ASSERT_GE(ours.size(), 23u);
    ASSERT_GE(theirs.size(), 23u);
    // Profile space, tier, profile, compatibility and constraint flags, level.
    EXPECT_EQ(std::vector<uint8_t>(ours.begin() + 1, ours.begin() + 13), std::vector<uint8_t>(theirs.begin() + 1, theirs.begin() + 13));
    EXPECT_EQ(ours[16], theirs[16]); // chroma format
    EXPECT_EQ(ours[17], theirs[17]); // luma depth
    EXPECT_EQ(ours[18], theirs[18]); // chroma depth
    EXPECT_EQ(ours[13] << 8 | ours[14], theirs[13] << 8 | theirs[14]); // min spatial segmentation
    EXPECT_EQ(ours[15], theirs[15]);                                   // parallelism
    const auto a = HevcArrays(ours);
    const auto b = HevcArrays(theirs);
    ASSERT_FALSE(b.empty());
    for (const auto& [type, bytes] : b) {
        ASSERT_EQ(a.count(type), 1u) << type;
        EXPECT_EQ(a.at(type), bytes) << type;
    }
    // VPS, SPS, PPS lead in that order with their completeness bit.
    EXPECT_EQ(ours[23], 0x80 | 32);
}

namespace {
// Writes parameter sets bit by bit, with emulation prevention, for records whose fields no
// encoder at hand sets (bitstream restriction, tiles, wavefronts).
class BitWriter {
public:
    void u(uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            bit((v >> i) & 1);
        }
    }
    void ue(uint32_t v)
    {
        const uint64_t x = uint64_t(v) + 1;
        int len = 0;
        while ((x >> len) > 1) {
            ++len;
        }
        u(0, len);
        u(uint32_t(x), len + 1);
    }
    std::vector<uint8_t> unit(uint8_t type)
    {
        bit(1);
        while (m_n % 8 != 0) {
            bit(0);
        }
        std::vector<uint8_t> out = {0, 0, 0, 1, uint8_t(type << 1), 1};
        int zeros = 0;
        for (uint8_t b : m_bytes) {
            if (zeros >= 2 && b <= 3) {
                out.push_back(3);
                zeros = 0;
            }
            out.push_back(b);
            zeros = b == 0 ? zeros + 1 : 0;
        }
        return out;
    }

private:
    void bit(uint32_t b)
    {
        if (m_n % 8 == 0) {
            m_bytes.push_back(0);
        }
        m_bytes.back() |= uint8_t(b << (7 - m_n % 8));
        ++m_n;
    }
    std::vector<uint8_t> m_bytes;
    int m_n = 0;
};

void ProfileTierLevel(BitWriter& w, uint32_t level)
{
    w.u(0, 2);
    w.u(0, 1);
    w.u(1, 5);
    w.u(0x60000000, 32);
    w.u(0x9000, 16);
    w.u(0, 32);
    w.u(level, 8);
}

std::vector<uint8_t> Parameters(bool restriction, bool tiles, bool sync)
{
    BitWriter vps;
    vps.u(0, 4);
    vps.u(3, 2);
    vps.u(0, 6);
    vps.u(0, 3);
    vps.u(1, 1);
    vps.u(0xFFFF, 16);
    ProfileTierLevel(vps, 90);

    BitWriter sps;
    sps.u(0, 4);
    sps.u(0, 3);
    sps.u(1, 1);
    ProfileTierLevel(sps, 93);
    for (uint32_t v : {0u, 1u, 320u, 240u}) {
        sps.ue(v);
    }
    sps.u(0, 1);                       // conformance window
    sps.ue(0);                         // luma depth - 8
    sps.ue(2);                         // chroma depth - 8
    sps.ue(4);                         // log2 max poc lsb - 4
    sps.u(1, 1);
    for (uint32_t v : {1u, 0u, 0u, 0u, 2u, 0u, 3u, 1u, 1u}) {
        sps.ue(v);
    }
    sps.u(0, 1);                       // scaling lists
    sps.u(3, 2);                       // amp, sao
    sps.u(0, 1);                       // pcm
    sps.ue(2);                         // two short-term sets, the second predicted
    sps.ue(1);
    sps.ue(0);
    sps.ue(0);
    sps.u(1, 1);
    sps.u(1, 1);
    sps.u(0, 1);
    sps.ue(0);
    sps.u(3, 2);
    sps.u(0, 1);                       // long-term
    sps.u(3, 2);                       // temporal mvp, strong intra smoothing
    sps.u(1, 1);                       // vui
    sps.u(0, 4);
    sps.u(0, 3);
    sps.u(0, 1);                       // default display window
    sps.u(0, 1);                       // timing
    sps.u(restriction ? 1 : 0, 1);
    if (restriction) {
        sps.u(0, 3);
        sps.ue(4);                     // min spatial segmentation
        sps.ue(0);
        sps.ue(0);
        sps.ue(15);
        sps.ue(15);
    }
    sps.u(0, 1);

    BitWriter pps;
    pps.ue(0);
    pps.ue(0);
    pps.u(0, 7);
    pps.ue(0);
    pps.ue(0);
    pps.ue(0);
    pps.u(0, 2);
    pps.u(1, 1);
    pps.ue(0);
    pps.ue(0);
    pps.ue(0);
    pps.u(0, 4);
    pps.u(tiles ? 1 : 0, 1);
    pps.u(sync ? 1 : 0, 1);
    pps.u(0, 4);

    std::vector<uint8_t> au = vps.unit(32);
    for (const auto& u : {sps.unit(33), pps.unit(34)}) {
        au.insert(au.end(), u.begin(), u.end());
    }
    return au;
}
} // namespace

TEST(Mp4CodecConfig, HevcRecordFieldsFromHandWrittenParameterSets)
{
    struct Case {
        bool restriction, tiles, sync;
        uint16_t minSpatial;
        uint8_t parallelism;
    };
    const Case cases[] = {{true, false, false, 4, 1}, {true, false, true, 4, 3}, {true, true, false, 4, 2},
                          {true, true, true, 4, 0},   {false, false, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiles << c.sync << c.restriction);
        const auto au = Parameters(c.restriction, c.tiles, c.sync);
        const auto r = vn_extra_data_h265(au.data(), au.size());
        ASSERT_GE(r.size(), 23u);
        EXPECT_EQ(r[1], 0x01);                              // space 0, tier 0, profile 1
        EXPECT_EQ(r[12], 93);                               // the larger level of VPS and SPS
        EXPECT_EQ((r[13] << 8 | r[14]) & 0xFFF, c.minSpatial);
        EXPECT_EQ(r[15], 0xFC | c.parallelism);
        EXPECT_EQ(r[16], 0xFD);                             // 4:2:0
        EXPECT_EQ(r[17], 0xF8);
        EXPECT_EQ(r[18], 0xFA);                             // chroma depth 10
        EXPECT_EQ(r[21], 0x0F);                             // one temporal layer, nested, 4-byte lengths
        EXPECT_EQ(r[22], 3);
    }
    // A parameter set cut short cannot be parsed: no record.
    auto au = Parameters(true, false, false);
    au.resize(au.size() - 12);
    EXPECT_TRUE(vn_extra_data_h265(au.data(), au.size()).empty());
}
