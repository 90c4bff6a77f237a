// Fuzz entry of the exception and PTZ linkage records: the first byte picks the page (and the
// alarm output count), the rest is the record, or for the PTZ head table the head of any
// length. Records go out as answers and come back over a copy unchanged; the head table's
// answer must be the compact writer's own form with 256 rows of 256 numbers; the input read
// as a save text is written over the records, which must never fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "AlarmAbnormity.h"
#include "AlarmFuzzSupport.h"
#include "AlarmPtz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace alarmfuzz;
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    switch (pick % 3) {
    case 0: {
        using R = AlarmAbnormity::Record;
        const std::size_t outputs = pick / 3;
        const R record = recordOf<R>(data, size);
        const auto write = [outputs](vnparam::ParamJsonIn& in, R& r) { AlarmAbnormity::JsonToStruct(in, r, outputs); };
        roundTrip(record, AlarmAbnormity::StructToJson(record, 0, outputs), sized(record), write);
        anySave(record, text, write);
        break;
    }
    case 1: {
        using R = AlarmPtz::Record;
        const R record = recordOf<R>(data, size);
        roundTrip(record, AlarmPtz::StructToJson(record, 0), sized(record), &AlarmPtz::JsonToStruct);
        anySave(record, text, &AlarmPtz::JsonToStruct);
        break;
    }
    default: {
        const std::vector<uint8_t> head(data, data + size);
        const std::string answer = AlarmPtz::Answer({sized(recordOf<AlarmPtz::Record>(data, size))}, head);
        Json::Value parsed;
        if (!vnparam::ParamJsonText::parseSave(answer, parsed)) std::abort();
        if (vnparam::ParamJsonText::answer(parsed) != answer) std::abort();
        const Json::Value& table = parsed["NoChData"];
        if (table.size() != AlarmPtz::kTableRows || table[255].size() != AlarmPtz::kTableRows) std::abort();
        const std::size_t last = AlarmPtz::kHeadBytes - 1;
        if (table[255][255].asUInt() != (last < size ? data[last] : 0u)) std::abort();
        if (size > 8 && table[0][0].asUInt() != data[8]) std::abort();
        break;
    }
    }
    return 0;
}
