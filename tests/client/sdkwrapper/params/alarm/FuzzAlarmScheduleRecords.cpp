// Fuzz entry of the alarm and e-mail schedule records: the first byte picks the page, the
// rest is the record (for the e-mail schedule also its head). Records go out as answers and
// come back over a copy: the arming schedule unchanged, the e-mail schedule with bit 7 of
// its slot bytes cleared and the head's event slots as 0 or 1. The input read as a save text
// is written over the records, which must never fault.

#include <cstddef>
#include <cstdint>
#include <string>

#include "AlarmFuzzSupport.h"
#include "AlarmPlan.h"
#include "EmailPlan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace alarmfuzz;
    using vnparam::ParamWeekSlots;
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if ((pick & 1) == 0) {
        using R = AlarmPlan::Record;
        const R record = recordOf<R>(data, size);
        roundTrip(record, AlarmPlan::StructToJson(record, 0), sized(record), &AlarmPlan::JsonToStruct);
        anySave(record, text, &AlarmPlan::JsonToStruct);
        return 0;
    }
    using R = EmailPlan::Record;
    using H = EmailPlan::Head;
    const R record = recordOf<R>(data, size);
    const H head = recordOf<H>(data + (size > 392 ? 392 : size), size > 392 ? size - 392 : 0);
    const Json::Value answer = EmailPlan::StructToJson(head, record, 0);
    R expected = sized(record);
    H expectedHead = sized(head);
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
        for (int slot = 0; slot < ParamWeekSlots::kSlots; ++slot) {
            expected[EmailPlan::kSlots.at(day, slot)] &= 0x7F;
            uint8_t& event = expectedHead[EmailPlan::kEventSlots.at(day, slot)];
            event = event & 1;
        }
    }
    roundTrip(record, answer, expected, &EmailPlan::JsonToStruct);
    roundTrip(head, answer, expectedHead, &EmailPlan::JsonToHead);
    anySave(record, text, &EmailPlan::JsonToStruct);
    anySave(head, text, &EmailPlan::JsonToHead);
    return 0;
}
