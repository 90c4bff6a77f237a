// Fuzz entry of the records of the face detection and analytics rule pages: the first byte
// picks the page, the rest is the record the device delivered (cut or zero-padded to the
// page's size, its size field set as the SDK sets it). The record goes out as the page's
// answer text, that text comes back as a save and is written over a copy of the record: the
// save must take it and give back the same bytes, except the rule slots the answer hands out
// cleared (a negative x1) or clamped (each negative coordinate of the object removal page).
// The same input read as a save text, and the answer with members the input replaces by values
// of other types and sizes, are then written over the record, which must never fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "AlarmFuzzSupport.h"
#include "FaceDetection.h"
#include "GoodsLostLegacy.h"
#include "HumanDetection.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"
#include "PeopleCrossCounting.h"
#include "PerimeterLine.h"

namespace {

using vnparam::ParamJsonIn;
using vnparam::ParamJsonText;
using Runs = std::vector<std::pair<std::size_t, std::size_t>>;  // (offset, slots)

// The record as its answer describes it: the rule slots as the answer hands them out.
template <typename Record>
Record asAnswered(Record record, const Runs& runs, bool eachCoordinate)
{
    for (const auto& run : runs) {
        for (std::size_t k = 0; k < run.second; ++k) {
            uint8_t* slot = record.data() + run.first + 8 * k;
            const bool empty = vnparam::le_load<int16_t>(slot) < 0;
            for (std::size_t c = 0; c < 4; ++c) {
                const bool cleared = eachCoordinate ? vnparam::le_load<int16_t>(slot + 2 * c) < 0 : empty;
                if (cleared) vnparam::le_store<int16_t>(slot + 2 * c, 0);
            }
        }
    }
    return record;
}

template <typename Record, typename ToJson, typename Write>
void check(const uint8_t* data, std::size_t size, ToJson toJson, Write write, const Runs& runs,
           bool eachCoordinate = false)
{
    const Record record = alarmfuzz::sized(alarmfuzz::recordOf<Record>(data, size));
    Json::Value saved;
    if (!ParamJsonText::parseSave(ParamJsonText::answer(toJson(record, 0)), saved)) std::abort();
    Record written = record;
    ParamJsonIn in(saved);
    write(in, written);
    if (!in.ok()) std::abort();
    if (written != asAnswered(record, runs, eachCoordinate)) std::abort();

    alarmfuzz::oddSaves(record, data, size, saved, write);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t page = data[0] % 5;
    ++data;
    --size;
    switch (page) {
    case 0:
        check<FaceDetection::Record>(data, size, &FaceDetection::StructToJson, &FaceDetection::JsonToStruct,
                                     {{32, 16}, {160, 16}});
        break;
    case 1:
        check<GoodsLostLegacy::Record>(data, size, &GoodsLostLegacy::StructToJson, &GoodsLostLegacy::JsonToStruct,
                                       {{40, 32}}, true);
        break;
    case 2:
        check<HumanDetection::Record>(data, size, &HumanDetection::StructToJson, &HumanDetection::JsonToStruct,
                                      {{32, 16}, {160, 16}});
        break;
    case 3:
        check<PeopleCrossCounting::Record>(data, size, &PeopleCrossCounting::StructToJson,
                                           &PeopleCrossCounting::JsonToStruct, {{32, 32}});
        break;
    default:
        check<PerimeterLine::Record>(data, size, &PerimeterLine::StructToJson, &PerimeterLine::JsonToStruct,
                                     {{32, 32}});
        break;
    }
    return 0;
}
