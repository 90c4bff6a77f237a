// Fuzz entry of what an upgrade reads from outside: the packed file's head, the device's
// answer naming the bytes it wants, and its lists of per-channel progress records. The
// first byte picks the reader; for the packed head its bit 2 makes the stored CRC match,
// so that the section count and descriptors are reached. Every section handed out lies in
// the file and every record in the body, or the process aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "UpgradePackage.h"
#include "UpgradeReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::vector<uint8_t> body(data + 1, data + size);
    switch (data[0] % 3) {
    case 0: {
        if ((data[0] & 4) && body.size() >= vnnet::kUpgradeHeadBytes) {
            uint32_t crc = vnnet::CUpgradePackage::Crc(0, body.data(), 4);
            crc = vnnet::CUpgradePackage::Crc(crc, body.data() + 8, body.size() - 8);
            std::memcpy(body.data() + 4, &crc, 4);
        }
        std::vector<vnnet::UpgradeSection> sections;
        vnnet::CUpgradePackage::Parse(body.data(), body.size(), sections);
        for (const vnnet::UpgradeSection& s : sections) {
            if (uint64_t(s.offset) + s.length > body.size()) std::abort();
        }
        break;
    }
    case 1: {
        uint32_t mask = 0;
        uint32_t wanted = 0;
        if (vnnet::CUpgradeReply::ParseWant(body.data(), body.size(), mask, wanted) && body.size() < 8) std::abort();
        break;
    }
    default: {
        uint8_t* begin = body.data();
        const std::size_t length = body.size();
        vnnet::CUpgradeReply::ForEachChannelRecord(begin, length, [&](uint8_t* record) {
            uint32_t recordBytes;
            std::memcpy(&recordBytes, begin, 4);
            if (record < begin || record + recordBytes > begin + length) std::abort();
            record[vnnet::kChannelProgressFinishedOffset] ^= 1;  // the callback may write the record
        });
        break;
    }
    }
    return 0;
}
