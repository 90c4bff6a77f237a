#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMLINKAGEEX_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMLINKAGEEX_H

// The extended linkage block of the records that link alarms to any of 256 channels and 96
// outputs: "RecordChannel_EX", eight 32-bit words of a 256-bit channel mask (word w covers
// channels 32w ... 32w + 31), and "AlarmOutManagerEx", three rows of 32 output flag bytes.
// Most records place the rows right after the words (128 bytes in all); some leave a gap.
//
// Handed out whole: 8 unsigned numbers and 3 arrays of 32 numbers. Written back: the words
// with the real conversion, all eight (those the array does not reach 0) or, on records whose
// table says open length, as many as the array holds (at most eight); the rows always whole,
// 3 x 32 bytes with the unsigned conversion, missing rows and elements 0 and surplus ones
// ignored.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "ParamJsonIn.h"

namespace vnparam {

class AlarmLinkageEx {
public:
    static constexpr std::size_t kChannelWords = 8;
    static constexpr std::size_t kRows = 3;
    static constexpr std::size_t kRowBytes = 32;
    static constexpr std::size_t kBytes = kChannelWords * 4 + kRows * kRowBytes;
    static constexpr const char* kChannelsKey = "RecordChannel_EX";
    static constexpr const char* kRowsKey = "AlarmOutManagerEx";

    constexpr AlarmLinkageEx(std::size_t channelsAt, std::size_t rowsAt, bool channelsOpenLength = false)
        : channelsAt_(channelsAt), rowsAt_(rowsAt), channelsOpenLength_(channelsOpenLength)
    {
    }
    // The usual placement: the rows right after the words.
    static constexpr AlarmLinkageEx at(std::size_t offset, bool channelsOpenLength = false)
    {
        return AlarmLinkageEx(offset, offset + kChannelWords * 4, channelsOpenLength);
    }

    constexpr std::size_t channelsAt() const { return channelsAt_; }
    constexpr std::size_t rowsAt() const { return rowsAt_; }
    // True when the whole block lies in a record of `size` bytes.
    constexpr bool fits(std::size_t size) const
    {
        return channelsAt_ + kChannelWords * 4 <= size && rowsAt_ + kRows * kRowBytes <= size;
    }

    // Adds both keys to `out` (nothing when the block does not lie in the record).
    void toJson(const uint8_t* record, std::size_t size, Json::Value& out) const;
    void fromJson(ParamJsonIn& in, uint8_t* record, std::size_t size) const;

private:
    std::size_t channelsAt_;
    std::size_t rowsAt_;
    bool channelsOpenLength_;
};

}  // namespace vnparam

#endif
