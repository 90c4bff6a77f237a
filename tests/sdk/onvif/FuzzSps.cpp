// Fuzz target: arbitrary bytes as an access unit, and as the body of an SPS unit framed by
// start codes so that the syntax readers see them, for H.264 and H.265.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SpsParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const int type = data[0] & 1;
    const bool framed = (data[0] & 2) != 0;
    std::vector<uint8_t> unit;
    if (framed) {
        unit = {0, 0, 1};
        if (type == kSpsTypeH265) {
            unit.insert(unit.end(), {0x42, 0x01});
        } else {
            unit.push_back(0x67);
        }
    }
    unit.insert(unit.end(), data + 1, data + size);
    if (framed) {
        unit.insert(unit.end(), {0, 0, 0, 1, 0x68});
    }
    int width = (data[0] & 4) ? 640 : 0;
    int height = 0;
    ParseStreamInfo(unit.data(), unit.size(), width, height, type);
    if (width < 0 || height < 0 || width > 65535 || height > 65535) {
        __builtin_trap();
    }
    std::vector<uint8_t> copy(data, data + size);
    const int end = EBSPtoRBSP(copy.data(), int(copy.size()), 0);
    if (end > int(size)) {
        __builtin_trap();
    }
    return 0;
}
