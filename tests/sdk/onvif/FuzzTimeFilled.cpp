// Fuzz target: arbitrary event times and zone texts through the event time conversion.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "VNAlarm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('|');
    const std::string utc = input.substr(0, split);
    const std::string zone = split == std::string::npos ? "CST-8" : input.substr(split + 1);
    DateTime time{};
    try {
        VNAlarm::timeFilled(time, utc.c_str(), zone);
    } catch (const std::exception&) {
    }
    if (time.reserved != 0) {
        __builtin_trap();
    }
    return 0;
}
