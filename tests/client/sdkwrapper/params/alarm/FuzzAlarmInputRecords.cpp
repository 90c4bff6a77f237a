// Fuzz entry of the alarm input records: the first byte picks the page (and for the classic
// page the alarm output count), the rest is the record the device delivered. The record goes
// out as the answer, comes back as a save over a copy and must give the same bytes but for
// those the save is meant to set; the same input read as a save text is written over the
// record, which must never fault.

#include <cstddef>
#include <cstdint>
#include <string>

#include "AlarmFuzzSupport.h"
#include "AlarmIO.h"
#include "AlarmNewIO.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace alarmfuzz;
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if ((pick & 1) == 0) {
        using R = AlarmIO::Record;
        const std::size_t outputs = pick >> 1;  // 0 ... 127, past the room too
        const R record = recordOf<R>(data, size);
        const auto write = [outputs](vnparam::ParamJsonIn& in, R& r) { AlarmIO::JsonToStruct(in, r, outputs); };
        R expected = sized(record);
        if (outputs == 1) expected[AlarmIO::kOutputsAt] = 0;  // written, but never answered
        roundTrip(record, AlarmIO::StructToJson(record, outputs), expected, write);
        anySave(record, text, write);
    } else {
        using R = AlarmNewIO::Record;
        const R record = recordOf<R>(data, size);
        for (int slot = 0; slot < AlarmNewIO::kSlots; ++slot) {
            const auto write = [slot](vnparam::ParamJsonIn& in, R& r) { AlarmNewIO::JsonToSlot(in, r, slot); };
            roundTrip(record, AlarmNewIO::SlotToJson(record, slot), sized(record), write);
            anySave(record, text, write);
        }
    }
    return 0;
}
