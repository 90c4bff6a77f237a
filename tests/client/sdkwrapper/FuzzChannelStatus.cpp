// Fuzz entry of the channel status report storage: any report, for any channel count,
// gives one record per channel and reads nothing outside the report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "connection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::size_t channels = data[0];
    // An exact copy, so that a read past the report is a read past this heap block.
    std::vector<uint8_t> report(data + 1, data + size);
    const auto records = connection::parse_channel_status(report.empty() ? nullptr : report.data(),
                                                          uint32_t(report.size()), channels);
    if (records.size() != channels) std::abort();
    return 0;
}
