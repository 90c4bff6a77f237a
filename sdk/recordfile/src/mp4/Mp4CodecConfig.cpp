/*
 * Derives the decoder configuration of a sample entry from the first frame of a stream. For H.264
 * and H.265 the frame is split into NAL units and the parameter sets are picked out; the H.265
 * sets are also unescaped and parsed bit by bit into one HevcConfig, which merges their values
 * before the record is written. For AAC, the ADTS header becomes a two-byte config that the esds
 * builder embeds. The three extractors return an empty vector for input they cannot use.
 */
#include "Mp4CodecConfig.h"

#include <algorithm>

#include "Mp4ByteWriter.h"
#include "Mp4NalFraming.h"

namespace {

// Asks for the four-byte form, so a frame that opens with 00 00 01 is refused, as is a null
// pointer.
bool StartsWithStartCode(const uint8_t* d, std::size_t n)
{
    return d != nullptr && n >= 4 && d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == 1;
}

// Bit reader over an RBSP; reading past the end sets `bad` and yields zeros.
class BitReader {
public:
    BitReader(const uint8_t* d, std::size_t n) : m_d(d), m_bits(uint64_t(n) * 8) {}
    uint32_t u(unsigned n)
    {
        uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i) {
            v = v << 1 | bit();
        }
        return v;
    }
    uint32_t bit()
    {
        // The position stays put at the end and nothing here clears bad, so callers can read a run
        // of fields and test it once afterwards.
        if (m_pos >= m_bits) {
            bad = true;
            return 0;
        }
        const uint32_t b = (m_d[m_pos >> 3] >> (7 - (m_pos & 7))) & 1;
        ++m_pos;
        return b;
    }
    void skip(unsigned n)
    {
        for (unsigned i = 0; i < n && !bad; ++i) {
            bit();
        }
    }
    // Exp-Golomb code: n zero bits, a one, then n more bits. 00101 has n = 2 and trailing bits 01,
    // giving 3 + 1 = 4. More than 31 zeros counts as bad, which keeps the result within 32 bits.
    uint32_t ue()
    {
        unsigned zeros = 0;
        while (!bad && bit() == 0) {
            if (++zeros > 31) {
                bad = true;
                return 0;
            }
        }
        if (bad) {
            return 0;
        }
        return uint32_t((uint64_t(1) << zeros) - 1 + u(zeros));
    }
    void se() { ue(); }
    uint64_t left() const { return m_pos >= m_bits ? 0 : m_bits - m_pos; }
    bool bad = false;

private:
    const uint8_t* m_d;
    uint64_t m_bits;
    uint64_t m_pos = 0;
};

// Drops the 03 that follows two zero bytes in a NAL unit, so 00 00 03 01 becomes 00 00 01. Left
// in, it would shift the fields the parsers read after it.
std::vector<uint8_t> Unescape(const uint8_t* d, std::size_t n)
{
    std::vector<uint8_t> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 < n && d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 3) {
            out.push_back(0);
            out.push_back(0);
            i += 2;
            continue;
        }
        out.push_back(d[i]);
    }
    return out;
}

// Merge state over the parameter sets of one frame. Fields combined by AND start with all bits
// set, those combined by maximum start at 0, and the segmentation minimum starts at 4097, one
// above the accepted limit, to mean that no set gave a value.
struct HevcConfig {
    uint8_t profileSpace = 0;
    uint8_t tierFlag = 0;
    uint8_t profileIdc = 0;
    uint32_t compatFlags = 0xFFFFFFFF;
    uint64_t constraintFlags = 0xFFFFFFFFFFFFULL;
    uint8_t levelIdc = 0;
    uint32_t minSpatialSegmentation = 4097;
    uint8_t parallelismType = 0;
    uint8_t chromaFormat = 1;
    uint8_t bitDepthLumaMinus8 = 0;
    uint8_t bitDepthChromaMinus8 = 0;
    uint8_t numTemporalLayers = 0;
    uint8_t temporalIdNested = 0;
};

void ProfileTierLevel(BitReader& br, unsigned maxSubLayersMinus1, HevcConfig& c)
{
    const uint8_t space = uint8_t(br.u(2));
    const uint8_t tier = uint8_t(br.u(1));
    const uint8_t idc = uint8_t(br.u(5));
    const uint32_t compat = br.u(32);
    const uint64_t constraint = uint64_t(br.u(16)) << 32 | br.u(32);
    const uint8_t level = uint8_t(br.u(8));
    if (br.bad) {
        return;
    }
    c.profileSpace = space;
    // A higher tier brings its own level: with tier 0 and level 120 stored, tier 1 with level 93
    // leaves 93. Otherwise the larger level stays. This needs the old tierFlag, so tierFlag is
    // updated afterwards.
    if (c.tierFlag < tier) {
        c.levelIdc = level;
    } else {
        c.levelIdc = std::max(c.levelIdc, level);
    }
    c.tierFlag = std::max(c.tierFlag, tier);
    c.profileIdc = std::max(c.profileIdc, idc);
    c.compatFlags &= compat;
    c.constraintFlags &= constraint;

    bool profilePresent[8] = {};
    bool levelPresent[8] = {};
    for (unsigned i = 0; i < maxSubLayersMinus1; ++i) {
        profilePresent[i] = br.bit();
        levelPresent[i] = br.bit();
    }
    if (maxSubLayersMinus1 > 0) {
        // The flag pairs are padded to eight once there is a sub-layer: 2 sub-layers mean 4 flag
        // bits and 12 padding bits.
        for (unsigned i = maxSubLayersMinus1; i < 8; ++i) {
            br.skip(2);
        }
    }
    for (unsigned i = 0; i < maxSubLayersMinus1; ++i) {
        if (profilePresent[i]) {
            br.skip(88);
        }
        if (levelPresent[i]) {
            br.skip(8);
        }
    }
}

bool SubLayerHrd(BitReader& br, unsigned cpbCnt, bool subPic)
{
    for (unsigned i = 0; i <= cpbCnt && !br.bad; ++i) {
        br.ue();
        br.ue();
        if (subPic) {
            br.ue();
            br.ue();
        }
        br.skip(1);
    }
    return !br.bad;
}

// Keeps no value; it consumes the fields so that Vui can go on at the right bit. The limit of 31
// on cpbCnt bounds the loops in SubLayerHrd, which run cpbCnt + 1 times.
bool HrdParameters(BitReader& br, unsigned maxSubLayersMinus1)
{
    const bool nal = br.bit();
    const bool vcl = br.bit();
    bool subPic = false;
    if (nal || vcl) {
        subPic = br.bit();
        if (subPic) {
            br.skip(8 + 5 + 1 + 5);
        }
        br.skip(4 + 4);
        if (subPic) {
            br.skip(4);
        }
        br.skip(5 + 5 + 5);
    }
    for (unsigned i = 0; i <= maxSubLayersMinus1 && !br.bad; ++i) {
        const bool general = br.bit();
        bool withinCvs = true;
        if (!general) {
            withinCvs = br.bit();
        }
        bool lowDelay = false;
        if (withinCvs) {
            br.ue();
        } else {
            lowDelay = br.bit();
        }
        unsigned cpbCnt = 0;
        if (!lowDelay) {
            cpbCnt = br.ue();
            if (cpbCnt > 31) {
                return false;
            }
        }
        if (nal && !SubLayerHrd(br, cpbCnt, subPic)) {
            return false;
        }
        if (vcl && !SubLayerHrd(br, cpbCnt, subPic)) {
            return false;
        }
    }
    return !br.bad;
}

// The segmentation value is the one field kept, but it comes near the end, so the optional groups
// before it must be consumed to the exact bit.
bool Vui(BitReader& br, unsigned maxSubLayersMinus1, HevcConfig& c)
{
    if (br.bit()) { // aspect ratio
        if (br.u(8) == 255) {
            br.skip(32);
        }
    }
    if (br.bit()) { // overscan
        br.skip(1);
    }
    if (br.bit()) { // video signal type
        br.skip(4);
        if (br.bit()) {
            br.skip(24);
        }
    }
    if (br.bit()) { // chroma location
        br.ue();
        br.ue();
    }
    br.skip(3);
    if (br.bit()) { // default display window
        br.ue();
        br.ue();
        br.ue();
        br.ue();
    }
    if (br.bit()) { // timing
        br.skip(64);
        if (br.bit()) {
            br.ue();
        }
        if (br.bit() && !HrdParameters(br, maxSubLayersMinus1)) {
            return false;
        }
    }
    if (br.bit()) { // bitstream restriction
        br.skip(3);
        const uint32_t mss = br.ue();
        if (!br.bad) {
            c.minSpatialSegmentation = std::min(c.minSpatialSegmentation, mss);
        }
        br.ue();
        br.ue();
        br.ue();
        br.ue();
    }
    return !br.bad;
}

bool ShortTermRefPicSet(BitReader& br, unsigned idx, unsigned num, uint32_t* numDeltaPocs)
{
    if (idx != 0 && br.bit()) { // predicted from the previous set
        br.skip(1);
        br.ue();
        numDeltaPocs[idx] = 0;
        // A predicted set has flags for each entry of the previous set plus one more, hence <=: 3
        // entries there mean 4 rounds. The count is stored because the next set may be predicted
        // from this one.
        for (uint32_t i = 0; i <= numDeltaPocs[idx - 1] && !br.bad; ++i) {
            const bool used = br.bit();
            const bool useDelta = used ? true : br.bit();
            if (used || useDelta) {
                ++numDeltaPocs[idx];
            }
        }
        (void)num;
        return !br.bad;
    }
    const uint32_t neg = br.ue();
    const uint32_t pos = br.ue();
    // An entry takes at least 2 bits, so counts that the remaining data cannot hold are refused
    // before the loop. The 64-bit sum avoids wraparound.
    if (br.bad || (uint64_t(neg) + pos) * 2 > br.left() || uint64_t(neg) + pos > 32) {
        return false;
    }
    numDeltaPocs[idx] = neg + pos;
    for (uint32_t i = 0; i < neg + pos; ++i) {
        br.ue();
        br.skip(1);
    }
    return !br.bad;
}

bool ParseVps(const std::vector<uint8_t>& rbsp, HevcConfig& c)
{
    // Skips the two-byte NAL header; the caller has checked that it is there.
    BitReader br(rbsp.data() + 2, rbsp.size() - 2);
    br.skip(4 + 1 + 1 + 6);
    const unsigned maxSub = br.u(3);
    br.skip(1 + 16);
    if (br.bad) {
        return false;
    }
    c.numTemporalLayers = std::max<uint8_t>(c.numTemporalLayers, uint8_t(maxSub + 1));
    ProfileTierLevel(br, maxSub, c);
    return !br.bad;
}

// Fields are read in stream order, since variable-length codes make a position depend on what came
// before it. On false, c may be partly updated; the caller then gives up on the whole record.
bool ParseSps(const std::vector<uint8_t>& rbsp, HevcConfig& c)
{
    BitReader br(rbsp.data() + 2, rbsp.size() - 2);
    br.skip(4);
    const unsigned maxSub = br.u(3);
    c.numTemporalLayers = std::max<uint8_t>(c.numTemporalLayers, uint8_t(maxSub + 1));
    c.temporalIdNested = uint8_t(br.bit());
    ProfileTierLevel(br, maxSub, c);
    br.ue();
    const uint32_t chroma = br.ue();
    c.chromaFormat = uint8_t(chroma & 3);
    if (chroma == 3) {
        br.skip(1);
    }
    br.ue();
    br.ue();
    if (br.bit()) {
        br.ue();
        br.ue();
        br.ue();
        br.ue();
    }
    c.bitDepthLumaMinus8 = uint8_t(br.ue() & 7);
    c.bitDepthChromaMinus8 = uint8_t(br.ue() & 7);
    const uint32_t log2MaxPocLsbMinus4 = br.ue();
    if (br.bad || log2MaxPocLsbMinus4 > 12) {
        return false;
    }
    const bool orderingAll = br.bit();
    for (unsigned i = orderingAll ? 0 : maxSub; i <= maxSub; ++i) {
        br.ue();
        br.ue();
        br.ue();
    }
    for (int i = 0; i < 6; ++i) {
        br.ue();
    }
    if (br.bit() && br.bit()) { // scaling list data present
        for (unsigned sizeId = 0; sizeId < 4; ++sizeId) {
            for (unsigned matrixId = 0; matrixId < 6; matrixId += sizeId == 3 ? 3 : 1) {
                if (!br.bit()) {
                    br.ue();
                } else {
                    // Gives 16 coefficients for the smallest size and 64 for the other three.
                    const unsigned coefs = std::min(64u, 1u << (4 + (sizeId << 1)));
                    if (sizeId > 1) {
                        br.se();
                    }
                    for (unsigned k = 0; k < coefs && !br.bad; ++k) {
                        br.se();
                    }
                }
            }
        }
    }
    br.skip(2);
    if (br.bit()) { // pcm
        br.skip(8);
        br.ue();
        br.ue();
        br.skip(1);
    }
    const uint32_t numSets = br.ue();
    // Keeps the set index inside numDeltaPocs.
    if (br.bad || numSets > 64) {
        return false;
    }
    uint32_t numDeltaPocs[65] = {};
    for (unsigned i = 0; i < numSets; ++i) {
        if (!ShortTermRefPicSet(br, i, numSets, numDeltaPocs)) {
            return false;
        }
    }
    if (br.bit()) { // long-term reference pictures
        const uint32_t n = br.ue();
        if (br.bad || n > 31) {
            return false;
        }
        for (uint32_t i = 0; i < n; ++i) {
            br.skip(log2MaxPocLsbMinus4 + 4 + 1);
        }
    }
    br.skip(2);
    if (br.bit() && !Vui(br, maxSub, c)) {
        return false;
    }
    return !br.bad;
}

bool ParsePps(const std::vector<uint8_t>& rbsp, HevcConfig& c)
{
    BitReader br(rbsp.data() + 2, rbsp.size() - 2);
    br.ue();
    br.ue();
    br.skip(1 + 1 + 3 + 1 + 1);
    br.ue();
    br.ue();
    br.se();
    br.skip(2);
    if (br.bit()) {
        br.ue();
    }
    br.se();
    br.se();
    br.skip(4);
    const bool tiles = br.bit();
    const bool sync = br.bit();
    if (br.bad) {
        return false;
    }
    // Both tools together give 0 for mixed, sync alone 3, tiles alone 2, neither 1. With several
    // PPS units the last one decides.
    c.parallelismType = tiles && sync ? 0 : sync ? 3 : tiles ? 2 : 1;
    return true;
}

} // namespace

// The last SPS and the last PPS in the frame win, and the record carries one of each. The SPS
// needs 4 bytes because bytes 1 to 3 are copied as profile, compatibility and level, and both
// lengths must fit 16-bit fields.
std::vector<uint8_t> vn_extra_data_h264(const uint8_t* data, std::size_t length)
{
    if (!StartsWithStartCode(data, length)) {
        return {};
    }
    const uint8_t* sps = nullptr;
    std::size_t spsLen = 0;
    const uint8_t* pps = nullptr;
    std::size_t ppsLen = 0;
    for (const auto& [at, n] : Mp4SplitUnits(data, length)) {
        if (n == 0) {
            continue;
        }
        const int type = data[at] & 0x1F;
        if (type == 7) {
            sps = data + at;
            spsLen = n;
        } else if (type == 8) {
            pps = data + at;
            ppsLen = n;
        }
    }
    if (sps == nullptr || pps == nullptr || spsLen < 4 || spsLen > 65535 || ppsLen > 65535) {
        return {};
    }
    Mp4ByteWriter w;
    w.u8(1);
    w.u8(sps[1]);
    w.u8(sps[2]);
    w.u8(sps[3]);
    w.u8(0xFF);
    w.u8(0xE1);
    w.u16(uint32_t(spsLen));
    w.raw(sps, spsLen);
    w.u8(1);
    w.u16(uint32_t(ppsLen));
    w.raw(pps, ppsLen);
    return w.bytes();
}

std::vector<uint8_t> vn_extra_data_h265(const uint8_t* data, std::size_t length)
{
    if (!StartsWithStartCode(data, length)) {
        return {};
    }
    struct Array {
        uint8_t type;
        std::vector<std::pair<const uint8_t*, std::size_t>> units;
    };
    std::vector<Array> arrays;
    HevcConfig c;
    unsigned counts[64] = {};
    for (const auto& [at, n] : Mp4SplitUnits(data, length)) {
        if (n < 2) {
            continue;
        }
        // The type sits in bits 1 to 6 of the first byte: 0x40 gives 32, a VPS. Types 33 and 34
        // are SPS and PPS; the SEI types 39 and 40 are stored without being parsed.
        const uint8_t type = (data[at] >> 1) & 0x3F;
        if (type != 32 && type != 33 && type != 34 && type != 39 && type != 40) {
            continue;
        }
        if (n > 65535) {
            return {};
        }
        const std::vector<uint8_t> rbsp = Unescape(data + at, n);
        if (rbsp.size() < 2) {
            return {};
        }
        const bool ok = type == 32 ? ParseVps(rbsp, c) : type == 33 ? ParseSps(rbsp, c) : type == 34 ? ParsePps(rbsp, c) : true;
        if (!ok) {
            return {};
        }
        ++counts[type];
        auto it = std::find_if(arrays.begin(), arrays.end(), [type](const Array& a) { return a.type == type; });
        if (it == arrays.end()) {
            arrays.push_back(Array{type, {}});
            it = arrays.end() - 1;
        }
        // Units point into data and keep their escaped form, which is what the record stores; the
        // unescaped copy serves parsing alone.
        it->units.emplace_back(data + at, n);
    }
    if (counts[32] < 1 || counts[32] > 16 || counts[33] < 1 || counts[33] > 32 || counts[34] < 1 || counts[34] > 256) {
        return {};
    }
    // The starting 4097 or any other value above 4096 becomes 0, meaning no known limit. The
    // parallelism type says nothing without that limit, so the next test clears it too and has to
    // come second.
    if (c.minSpatialSegmentation > 4096) {
        c.minSpatialSegmentation = 0;
    }
    if (c.minSpatialSegmentation == 0) {
        c.parallelismType = 0;
    }
    Mp4ByteWriter w;
    w.u8(1);
    w.u8(uint32_t(c.profileSpace) << 6 | uint32_t(c.tierFlag) << 5 | c.profileIdc);
    w.u32(c.compatFlags);
    w.u16(uint32_t(c.constraintFlags >> 32));
    w.u32(uint32_t(c.constraintFlags));
    w.u8(c.levelIdc);
    w.u16(0xF000 | c.minSpatialSegmentation);
    w.u8(0xFC | c.parallelismType);
    w.u8(0xFC | c.chromaFormat);
    w.u8(0xF8 | c.bitDepthLumaMinus8);
    w.u8(0xF8 | c.bitDepthChromaMinus8);
    w.u16(0);
    w.u8(uint32_t(c.numTemporalLayers & 7) << 3 | uint32_t(c.temporalIdNested) << 2 | 3);
    w.u8(uint32_t(arrays.size()));
    for (const Array& a : arrays) {
        const bool complete = a.type == 32 || a.type == 33 || a.type == 34;
        // The top bit declares that the record holds all units of this type, which is claimed for
        // parameter sets but not for SEI: 0xA0 for VPS, 0x27 for type 39.
        w.u8((complete ? 0x80 : 0) | a.type);
        w.u16(uint32_t(a.units.size()));
        for (const auto& [p, n] : a.units) {
            w.u16(uint32_t(n));
            w.raw(p, n);
        }
    }
    return w.bytes();
}

// Repacks header fields as 5 bits of object type, 4 of rate index, 4 of channels and 3 zero bits.
// A header starting FF F1 50 80 has profile 1, index 4 and 2 channels: (1 + 1) * 8 + 2 = 0x12,
// then 0 + 2 * 8 = 0x10.
std::vector<uint8_t> Mp4AdtsToAudioSpecificConfig(const uint8_t* d, std::size_t n)
{
    if (d == nullptr || n < 7 || d[0] != 0xFF || (d[1] & 0xF0) != 0xF0) {
        return {};
    }
    const unsigned profile = d[2] >> 6;
    const unsigned freq = (d[2] >> 2) & 0x0F;
    const unsigned channels = (d[2] & 1) << 2 | d[3] >> 6;
    const unsigned frameLength = (d[3] & 3u) << 11 | unsigned(d[4]) << 3 | d[5] >> 5;
    if (freq >= 13 || frameLength < 7) {
        return {};
    }
    return {uint8_t((profile + 1) * 8 + (freq >> 1)), uint8_t((freq & 1) * 128 + channels * 8)};
}

std::vector<uint8_t> Mp4BuildEsds(uint16_t trackId, const std::vector<uint8_t>& config)
{
    // The optional config part takes 7 bytes: a tag, 4 length bytes and 2 of data. A config of
    // another size is left out.
    const uint32_t n = config.size() == 2 ? 7 : 0;
    // Lengths are spread over four bytes of 7 bits, with the top bit set on the first three: 34
    // becomes 80 80 80 22.
    auto len = [](Mp4ByteWriter& w, uint32_t v) {
        w.u8(0x80 | ((v >> 21) & 0x7F));
        w.u8(0x80 | ((v >> 14) & 0x7F));
        w.u8(0x80 | ((v >> 7) & 0x7F));
        w.u8(v & 0x7F);
    };
    Mp4ByteWriter w;
    const std::size_t at = w.beginFull("esds", 0, 0);
    w.u8(3);
    // 27 is 3 bytes of id and flags, 5 of tag and length, 13 of decoder fields and 6 for the
    // closing descriptor. Adding a field means raising the lengths that enclose it.
    len(w, 27 + n);
    w.u16(trackId);
    w.u8(0);
    w.u8(4);
    len(w, 13 + n);
    w.u8(0x40);
    w.u8(0x15);
    w.u24(0);
    w.u32(0);
    w.u32(0);
    if (n != 0) {
        w.u8(5);
        len(w, 2);
        w.raw(config.data(), 2);
    }
    w.u8(6);
    len(w, 1);
    w.u8(2);
    w.end(at);
    return w.bytes();
}
