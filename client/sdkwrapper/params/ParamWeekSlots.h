#ifndef VN_SDKWRAPPER_PARAMS_PARAMWEEKSLOTS_H
#define VN_SDKWRAPPER_PARAMS_PARAMWEEKSLOTS_H

// The week slot schedule of the recording, capture, upload and alarm pages: seven days of
// 48 half-hour slots (slot k starts k × 30 minutes after midnight), each slot a byte or a
// u32 of flag bits, one bit per kind of trigger. The record reserves an eighth day, which
// the pages never touch.
//
// In JSON the slots of one kind on one day are a 48-bit mask split in two unsigned numbers,
// the kind's name followed by "Lo" (slots 0-31) and "Hi" (slots 32-47). A mask half is read
// as any JSON number truncated toward zero; missing or null reads 0, bits above 47 are
// ignored, and a value no 64-bit integer holds (or a text, array or object) fails the
// reader, so the save sends nothing.
//
// Writing back is either bit replacement (a kind's own bit follows the mask, every other bit
// stays as the device sent it) or slot rebuilding (clear() first, then the kinds' bits).

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "ParamJsonIn.h"

namespace vnparam {

class ParamWeekSlots {
public:
    static constexpr int kDays = 7;
    static constexpr int kRecordDays = 8;
    static constexpr int kSlots = 48;
    static constexpr uint64_t kMaskBits = (uint64_t(1) << kSlots) - 1;
    using DayMasks = uint64_t[kDays];

    // Slots of `slotBytes` (1 or 4) from `offset`, day after day.
    constexpr ParamWeekSlots(std::size_t offset, std::size_t slotBytes) : offset_(offset), slotBytes_(slotBytes) {}

    constexpr std::size_t offset() const { return offset_; }
    constexpr std::size_t slotBytes() const { return slotBytes_; }
    constexpr std::size_t dayBytes() const { return std::size_t(kSlots) * slotBytes_; }
    constexpr std::size_t at(int day, int slot) const
    {
        return offset_ + std::size_t(day) * dayBytes() + std::size_t(slot) * slotBytes_;
    }
    // The end of the eighth day: the whole area lies in a record at least this long.
    constexpr std::size_t end() const { return offset_ + std::size_t(kRecordDays) * dayBytes(); }

    // The mask of the slots of `day` in which any bit of `flag` is set. 0 when the day does
    // not lie in the record.
    uint64_t mask(const uint8_t* record, std::size_t size, int day, uint32_t flag) const;
    // The masks of bits 0-7 of `day`'s slots in one pass.
    void masks(const uint8_t* record, std::size_t size, int day, uint64_t (&out)[8]) const;
    // The bits of `flag` set in the slots of `day` that `mask` names and cleared in the
    // others; every other bit stays.
    void replace(uint8_t* record, std::size_t size, int day, uint64_t mask, uint32_t flag) const;
    // Every slot of `day` becomes 0.
    void clear(uint8_t* record, std::size_t size, int day) const;
    // Every slot of the seven days becomes 0 (the first step of slot rebuilding).
    void clearWeek(uint8_t* record, std::size_t size) const;

    // The seven day objects {kind+"Lo", kind+"Hi"} of `flag`.
    Json::Value days(const uint8_t* record, std::size_t size, const std::string& kind, uint32_t flag) const;
    static Json::Value dayObject(const std::string& kind, uint64_t mask);

    // A mask from its two halves.
    static uint64_t readMask(ParamJsonIn& in, const Json::Value& lo, const Json::Value& hi);
    // The query form: in[kind][d][kind+"Lo"], in[kind][d][kind+"Hi"]; days the array does
    // not reach read 0.
    static void readDays(ParamJsonIn& in, const std::string& kind, DayMasks& out);
    // The same for a week whose days name their halves after another kind:
    // in[week][d][dayKind+"Lo"], in[week][d][dayKind+"Hi"] ("Alarm3" of days {"AlarmLo", ...}).
    static void readDays(ParamJsonIn& in, const std::string& week, const std::string& dayKind, DayMasks& out);
    // The flat form: in[kind+"Lo"][d], in[kind+"Hi"][d].
    static void readFlatDays(ParamJsonIn& in, const std::string& kind, DayMasks& out);

    enum class Form { Query, Flat };
    // Reads the seven masks of `kind` in `form` and makes the bits of `flag` in the days'
    // slots follow them (replace()); a mask the reader refuses fails `in`.
    void readKind(ParamJsonIn& in, const std::string& kind, uint8_t* record, std::size_t size, uint32_t flag,
                  Form form = Form::Query) const;

private:
    // The mask of one day object, its halves under `lo` and `hi`.
    static uint64_t readHalves(ParamJsonIn& o, const std::string& lo, const std::string& hi);
    bool holds(std::size_t size, int day) const;
    uint32_t load(const uint8_t* at) const;
    void store(uint8_t* at, uint32_t value) const;

    std::size_t offset_;
    std::size_t slotBytes_;
};

}  // namespace vnparam

#endif
