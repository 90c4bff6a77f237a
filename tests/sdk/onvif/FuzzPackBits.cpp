// Fuzz target: arbitrary bytes as a PackBits cell mask from a camera, decoded into the fixed
// buffer the motion mapper uses; the decoded bytes are coded again and must decode back.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "PackBits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    unsigned char mask[256];
    const std::size_t produced = tiff6_unPackBits(data, size, mask, sizeof mask);
    if (tiff6_unPackBits(data, size, nullptr, 0) != produced) {
        __builtin_trap();
    }
    const std::size_t kept = produced < sizeof mask ? produced : sizeof mask;
    std::vector<unsigned char> packed(tiff6_PackBitsBound(kept));
    const std::size_t packedSize = tiff6_PackBits(mask, kept, packed.data());
    unsigned char again[256];
    if (tiff6_unPackBits(packed.data(), packedSize, again, sizeof again) != kept ||
        std::memcmp(mask, again, kept) != 0) {
        __builtin_trap();
    }
    return 0;
}
