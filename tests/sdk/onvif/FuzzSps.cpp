// Fuzz target: arbitrary bytes as an access unit, as the body of an SPS unit framed by start
// codes, or spliced into SPS units that x264 and x265 wrote, so that the syntax readers see
// long ue(v) runs, oversized counts and broken escapes deep inside otherwise valid data.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SpsParser.h"

namespace {

// High 4:4:4 Predictive 320x240 with VUI timing, and Main 640x360.
const uint8_t kH264Sps[] = {0x67, 0xF4, 0x00, 0x0D, 0x91, 0x96, 0x81, 0x41, 0xFB, 0x01, 0x10, 0x00,
                            0x00, 0x03, 0x00, 0x10, 0x00, 0x00, 0x03, 0x03, 0x20, 0xF1, 0x42, 0xAA};
const uint8_t kH265Sps[] = {0x42, 0x01, 0x01, 0x01, 0x60, 0x00, 0x00, 0x03, 0x00, 0x90, 0x00, 0x00, 0x03, 0x00,
                            0x00, 0x03, 0x00, 0x3F, 0xA0, 0x05, 0x02, 0x01, 0x69, 0x65, 0x92, 0xA4, 0x93, 0x2B,
                            0xC0, 0x5A, 0x02, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x03, 0x00, 0x32, 0x10};

enum Mode { kRaw, kFramed, kSpliced };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int type = data[0] & 1;
    const Mode mode = Mode((data[0] >> 1) % 3);
    const uint8_t* rest = data + 2;
    const std::size_t restSize = size - 2;
    std::vector<uint8_t> unit;
    if (mode != kRaw) {
        unit = {0, 0, 1};
    }
    if (mode == kFramed) {
        if (type == kSpsTypeH265) {
            unit.insert(unit.end(), {0x42, 0x01});
        } else {
            unit.push_back(0x67);
        }
        unit.insert(unit.end(), rest, rest + restSize);
    } else if (mode == kSpliced) {
        const uint8_t* sps = type == kSpsTypeH265 ? kH265Sps : kH264Sps;
        const std::size_t spsSize = type == kSpsTypeH265 ? sizeof kH265Sps : sizeof kH264Sps;
        unit.insert(unit.end(), sps, sps + spsSize);
        // Overwrite from a position after the NAL header, possibly growing the unit.
        const std::size_t at = 3 + 2 + data[1] % (spsSize - 2);
        unit.resize(std::max(unit.size(), at + restSize));
        std::copy(rest, rest + restSize, unit.begin() + long(at));
    } else {
        unit.insert(unit.end(), rest, rest + restSize);
    }
    if (mode != kRaw) {
        unit.insert(unit.end(), {0, 0, 0, 1, 0x68});
    }
    int width = (data[1] & 0x80) ? 640 : 0;
    int height = 0;
    ParseStreamInfo(unit.data(), unit.size(), width, height, type);
    if (width < 0 || height < 0 || width > 65535 || height > 65535) {
        __builtin_trap();
    }
    std::vector<uint8_t> copy(rest, rest + restSize);
    if (EBSPtoRBSP(copy.data(), int(copy.size()), 0) > int(restSize)) {
        __builtin_trap();
    }
    return 0;
}
