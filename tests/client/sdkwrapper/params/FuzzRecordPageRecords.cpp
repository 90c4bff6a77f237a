// Fuzz entry of the week slot schedule and of the records of the recording schedule,
// recording configuration and status, capture and upload pages: the first byte picks the
// case, the rest is the record the device delivered (cut or zero-padded to the page's size).
// The record goes out as the page's answer text, that text comes back as a save and is
// written over a copy of the record: the save must take it and give back the same bytes,
// but for the bytes the page is meant to set. The same input read as a save text is then
// written over the record, which must never fault, and (for the codec) never touch a bit
// it was not asked to write.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "CaptureJh.h"
#include "CaptureSet.h"
#include "FtpPlan.h"
#include "FuzzPageSupport.h"
#include "ParamWeekSlots.h"
#include "RecConfig.h"
#include "RecInfo.h"
#include "RecPlan.h"
#include "RecPlanIPC.h"
#include "RecPlanSmart.h"

namespace {

using namespace pagefuzz;
using vnparam::ParamWeekSlots;

// Round trip of one record through its answer and save, which must take it, then the input
// text as a save.
template <typename Record, typename ToJson, typename Write, typename Expect>
void check(const uint8_t* data, std::size_t size, const std::string& text, ToJson toJson, Write write, Expect expect)
{
    roundTrip(recordOf<Record>(data, size), text, toJson, write, [&](const Record& record, const Record& written, bool took) {
        if (!took) std::abort();
        expect(record, written);
    });
}

// The codec alone: the day objects of every bit of slot bytes or slot words, read back and
// written over a copy, give the same slots; the input as a save text writes only `flag`.
void codec(const uint8_t* data, std::size_t size, const std::string& text)
{
    if (size == 0) return;
    const ParamWeekSlots slots(4, (data[0] & 1) != 0 ? 4 : 1);
    const std::vector<uint8_t> record = [&] {
        std::vector<uint8_t> r(slots.end() + (data[0] >> 1) % 8, 0);
        for (std::size_t i = 0; i < r.size() && i + 1 < size; ++i) r[i] = data[i + 1];
        return r;
    }();
    std::vector<uint8_t> copy = record;
    for (int bit = 0; bit < 8; ++bit) {
        const std::string kind = "K" + std::to_string(bit);
        Json::Value element(Json::objectValue);
        element[kind] = slots.days(record.data(), record.size(), kind, 1u << bit);
        const Json::Value saved = throughText(element);
        ParamJsonIn in(saved);
        ParamWeekSlots::DayMasks masks;
        ParamWeekSlots::readDays(in, kind, masks);
        if (!in.ok()) std::abort();
        for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
            if (masks[day] > ParamWeekSlots::kMaskBits) std::abort();
            if (masks[day] != slots.mask(record.data(), record.size(), day, 1u << bit)) std::abort();
            // Written over slots cleared of that bit, the mask restores them.
            slots.replace(copy.data(), copy.size(), day, 0, 1u << bit);
            slots.replace(copy.data(), copy.size(), day, masks[day], 1u << bit);
        }
    }
    if (copy != record) std::abort();
    for (int day = 0; day < ParamWeekSlots::kRecordDays; ++day) {
        uint64_t all[8];
        slots.masks(record.data(), record.size(), day, all);
        for (int bit = 0; bit < 8; ++bit) {
            if (all[bit] != slots.mask(record.data(), record.size(), day, 1u << bit)) std::abort();
        }
    }

    Json::Value any;
    if (!ParamJsonText::parseSave(text, any)) return;
    const uint32_t flag = 0x40;
    for (const bool flat : {false, true}) {
        ParamJsonIn in(any);
        ParamWeekSlots::DayMasks masks;
        if (flat) ParamWeekSlots::readFlatDays(in, "K", masks);
        else ParamWeekSlots::readDays(in, "K", masks);
        std::vector<uint8_t> other = record;
        for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
            if (masks[day] > ParamWeekSlots::kMaskBits) std::abort();
            slots.replace(other.data(), other.size(), day, masks[day], flag);
        }
        for (std::size_t i = 0; i < other.size(); ++i) {
            const bool slotByte = i >= slots.offset() && i < slots.at(ParamWeekSlots::kDays, 0) &&
                                  (i - slots.offset()) % slots.slotBytes() == 0;
            if (other[i] != record[i] && !(slotByte && ((other[i] ^ record[i]) & ~flag) == 0)) std::abort();
        }
    }
}

// Every slot of days 0 to 6 through `keep`.
template <typename Record>
void maskSlots(Record& r, const ParamWeekSlots& slots, uint32_t keep)
{
    for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
        for (int k = 0; k < ParamWeekSlots::kSlots; ++k) {
            const std::size_t at = slots.at(day, k);
            if (slots.slotBytes() == 1) {
                r[at] = uint8_t(r[at] & keep);
            } else {
                vnparam::le_store<uint32_t>(r.data() + at, vnparam::le_load<uint32_t>(r.data() + at) & keep);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t pick = data[0] % 9;
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    switch (pick) {
    case 0:
        codec(data, size, text);
        break;
    case 1: {
        using R = RecPlan::Record;
        const R record = recordOf<R>(data, size);
        const uint8_t smart = RecPlan::SmartFlag({record});
        check<R>(data, size, text, [](const R& r) { return RecPlan::StructToJson(r, 0); },
                 [smart](ParamJsonIn& in, R& r) { RecPlan::JsonToStruct(in, r, smart); },
                 [](const R& r, const R& w) {
                     R expected = sized(r);
                     expected[RecPlan::kSmartEnable] = r[RecPlan::kSmartEnable] != 0 ? 1 : 0;
                     expectSame(expected, w);
                 });
        break;
    }
    case 2: {
        // The save form of the cameras' view: the answer's day objects as flat arrays.
        using R = RecPlanIPC::Record;
        const auto flat = [](const R& r) {
            const Json::Value answer = RecPlanIPC::StructToJson(r, 0);
            Json::Value out(Json::objectValue);
            for (const char* kind : {"Normal", "Motion", "Alarm", "Pir", "Sound"}) {
                for (const char* half : {"Lo", "Hi"}) {
                    const std::string key = std::string(kind) + half;
                    for (const Json::Value& day : answer[kind]) out[key].append(day[key]);
                }
            }
            return out;
        };
        check<R>(data, size, text, flat, &RecPlanIPC::JsonToStruct, [](const R& r, const R& w) {
            R expected = sized(r);
            maskSlots(expected, RecPlan::kSlotBytes, 0x87);
            maskSlots(expected, RecPlan::kSlotWords, RecPlanIPC::kSoundFlag);
            expectSame(expected, w);
        });
        break;
    }
    case 3: {
        using R = RecPlanSmart::Record;
        check<R>(data, size, text, [](const R& r) { return RecPlanSmart::StructToJson(r, 0); },
                 &RecPlanSmart::JsonToStruct, [](const R& r, const R& w) {
                     R expected = sized(r);
                     for (int day = 0; day < ParamWeekSlots::kDays; ++day) {
                         for (int k = 0; k < ParamWeekSlots::kSlots; ++k) {
                             uint8_t& slot = expected[RecPlanSmart::kSlots.at(day, k)];
                             slot = (slot & 1) != 0 ? 63 : 0;
                         }
                     }
                     expectSame(expected, w);
                 });
        break;
    }
    case 4: {
        using R = RecConfig::Record;
        using H = RecConfig::Header;
        const H header = recordOf<H>(data + (size > 8 ? size - 8 : 0), size > 8 ? 8 : 0);
        check<R>(data, size, text, [header](const R& r) { return RecConfig::StructToJson(header, r, 0); },
                 &RecConfig::JsonToStruct, [header](const R& r, const R& w) {
                     expectSame(sized(r), w);
                     const Json::Value saved = throughText(RecConfig::StructToJson(header, r, 0));
                     ParamJsonIn in(saved);
                     H h = header;
                     RecConfig::JsonToHeader(in, h);
                     if (!in.ok()) std::abort();
                     expectSame(sized(header), h);
                 });
        break;
    }
    case 5: {
        const RecInfo::Record record = recordOf<RecInfo::Record>(data, size);
        const Json::Value answer = throughText(RecInfo::StructToJson(record, 3));
        if (!answer.isObject() || answer["ch"].asInt() != 3) std::abort();
        break;
    }
    case 6: {
        using R = CaptureSet::Record;
        check<R>(data, size, text, [](const R& r) { return CaptureSet::StructToJson(r, 0); }, &CaptureSet::JsonToStruct,
                 [](const R& r, const R& w) {
                     // The name goes back up to its first NUL; the rest of its field is zeroed.
                     // Bytes that are no UTF-8 do not survive the answer's text: such a name
                     // is left out of the comparison.
                     R expected = sized(r);
                     bool nul = false;
                     bool ascii = true;
                     for (std::size_t i = 88; i < 152; ++i) {
                         nul = nul || expected[i] == 0;
                         if (nul) expected[i] = 0;
                         ascii = ascii && expected[i] < 0x80;
                     }
                     if (!ascii) {
                         for (std::size_t i = 88; i < 152; ++i) expected[i] = w[i];
                     }
                     expectSame(expected, w);
                 });
        break;
    }
    case 7: {
        using R = CaptureJh::Record;
        check<R>(data, size, text, [](const R& r) { return CaptureJh::StructToJson(r, 0); }, &CaptureJh::JsonToStruct,
                 [](const R& r, const R& w) {
                     R expected = sized(r);
                     maskSlots(expected, CaptureJh::kSlots, 0x8F);
                     expectSame(expected, w);
                 });
        break;
    }
    default: {
        using R = FtpPlan::Record;
        check<R>(data, size, text, [](const R& r) { return FtpPlan::StructToJson(r, 0); }, &FtpPlan::JsonToStruct,
                 [](const R& r, const R& w) { expectSame(sized(r), w); });
        break;
    }
    }
    return 0;
}
