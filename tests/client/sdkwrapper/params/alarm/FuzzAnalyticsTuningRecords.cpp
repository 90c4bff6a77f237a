// Fuzz entry of the records of the analytics tuning pages: the first byte picks the page, the
// rest is the record the device delivered (cut or zero-padded to the page's size, its size
// field set as the SDK sets it). The record goes out as the page's answer text and that text
// comes back as a save over a copy of the record. Where the save takes it (values the
// conversions refuse, such as negative coordinates, fail it) every byte comes back, except
// the 32-bit reals, which come back within the answer's rounding (non-numbers as 0). The same
// input read as a save text, and the answer with members the input replaces by values of
// other types and sizes, are then written over the record, which must never fault.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "AlarmConvert.h"
#include "AlarmFuzzSupport.h"
#include "IntelligentNewUser.h"
#include "IntrusionDetection.h"
#include "OmbrithFD.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"
#include "RedMantleDetection.h"
#include "TypeMeterRecognition.h"

namespace {

using vnparam::AlarmConvert;
using vnparam::ParamJsonIn;
using vnparam::ParamJsonText;
using Reals = std::set<std::size_t>;

bool closeEnough(float was, float back)
{
    if (!std::isfinite(was)) return back == 0.0f;
    const double a = was, b = back;
    return std::fabs(a - b) <= 0.0001 + std::fabs(a) * 1e-6;
}

template <typename Record, typename ToJson, typename Write>
void check(const uint8_t* data, std::size_t size, ToJson toJson, Write write, const Reals& reals)
{
    const Record record = alarmfuzz::sized(alarmfuzz::recordOf<Record>(data, size));
    Json::Value saved;
    if (!ParamJsonText::parseSave(ParamJsonText::answer(toJson(record)), saved)) std::abort();
    Record written = record;
    ParamJsonIn in(saved);
    write(in, written);
    if (in.ok()) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            const std::size_t word = i - i % 4;
            if (reals.count(word) != 0) continue;
            if (written[i] != record[i]) std::abort();
        }
        for (std::size_t at : reals) {
            if (!closeEnough(AlarmConvert::loadF32(record.data() + at), AlarmConvert::loadF32(written.data() + at)))
                std::abort();
        }
    }

    alarmfuzz::oddSaves(record, data, size, saved, write);
}

template <typename Page>
Json::Value withChannel(const typename Page::Record& record)
{
    return Page::StructToJson(record, 0);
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
        check<IntrusionDetection::Record>(data, size, &withChannel<IntrusionDetection>,
                                          &IntrusionDetection::JsonToStruct, {140, 144, 168, 172, 176, 180, 184});
        break;
    case 1:
        check<RedMantleDetection::Record>(data, size, &withChannel<RedMantleDetection>,
                                          &RedMantleDetection::JsonToStruct,
                                          {8, 12, 16, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 68});
        break;
    case 2:
        check<TypeMeterRecognition::Record>(data, size, &withChannel<TypeMeterRecognition>,
                                            &TypeMeterRecognition::JsonToStruct, {});
        break;
    case 3:
        check<IntelligentNewUser::Record>(data, size, &withChannel<IntelligentNewUser>,
                                          &IntelligentNewUser::JsonToStruct, {});
        break;
    default:
        check<OmbrithFD::Record>(data, size, &OmbrithFD::StructToJson, &OmbrithFD::JsonToStruct, {});
        break;
    }
    return 0;
}
