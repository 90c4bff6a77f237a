// Fuzz entry of the records of the intelligent schedule and display pages, the push and HTTP
// notification pages and the sensor, sound and lens alarm pages: the first byte picks the
// page (and, where it matters, the device's placement of bits or its alarm output count),
// the rest is the record the device delivered (cut or zero-padded to the page's size). The
// record goes out as the page's answer text, that text comes back as a save and is written
// over a copy of the record: the save must take it and give back the same bytes, but for
// those the page is meant to set. The same input read as a save text is then written over
// the record, which must never fault nor touch a byte the page does not own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "HttpSet.h"
#include "IOAlarmManage.h"
#include "IntelligentPlan.h"
#include "LensShade.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ShowIntell.h"
#include "SoundAlarm.h"
#include "VNPush.h"
#include "VNPushSubscription.h"

namespace {

using vnparam::ParamJsonIn;
using vnparam::ParamJsonText;
using vnparam::ParamWeekSlots;

template <typename Record>
Record recordOf(const uint8_t* data, std::size_t size)
{
    Record record{};
    for (std::size_t i = 0; i < record.size() && i < size; ++i) record[i] = data[i];
    return record;
}

Json::Value throughText(const Json::Value& value)
{
    Json::Value back;
    if (!ParamJsonText::parseSave(ParamJsonText::answer(value), back)) std::abort();
    return back;
}

template <typename Record>
Record sized(Record r)
{
    vnparam::set_record_size(r);
    return r;
}

// The element of a save text a page reads: the first of an array, or the value itself.
Json::Value element(const Json::Value& any)
{
    return any.isArray() && !any.empty() ? any[0] : any;
}

// The answer as a caller might garble it: leaves replaced, as the bytes say, by values of
// other types or out of every range a field takes, and arrays made longer or shorter.
void perturb(Json::Value& v, const uint8_t*& p, const uint8_t* end)
{
    static const Json::Value* table = [] {
        auto* t = new Json::Value(Json::arrayValue);
        for (const Json::Value& x :
             {Json::Value("x"), Json::Value(-1), Json::Value(3.7), Json::Value(1e300), Json::Value(4294967296.0),
              Json::Value(Json::UInt(4294967295u)), Json::Value(Json::Int64(-2147483649LL)), Json::Value(true),
              Json::Value(), Json::Value(Json::arrayValue), Json::Value(Json::objectValue),
              Json::Value(std::string(300, 'a')), Json::Value("\xC3\x9C"), Json::Value(-0.5)}) {
            t->append(x);
        }
        return t;
    }();
    if (p == end) return;
    if (v.isObject()) {
        for (const std::string& name : v.getMemberNames()) perturb(v[name], p, end);
        return;
    }
    if (v.isArray()) {
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) perturb(v[i], p, end);
        if (p != end && *p >= 250) v.resize(*p++ == 255 ? v.size() * 2 + 1 : v.size() / 2);
        return;
    }
    const uint8_t b = *p++;
    if (b >= 224) v = (*table)[Json::ArrayIndex(b % table->size())];
}

Json::Value perturbed(Json::Value v, const uint8_t* data, std::size_t size)
{
    const uint8_t* p = data;
    perturb(v, p, data + size);
    return v;
}

// The save texts to try besides the answer: the input read as one (its first element when it
// is an array) and the garbled answer.
std::vector<Json::Value> garbled(const Json::Value& answer, const uint8_t* data, std::size_t size,
                                 const std::string& text)
{
    std::vector<Json::Value> out;
    Json::Value any;
    if (ParamJsonText::parseSave(text, any)) out.push_back(element(any));
    out.push_back(perturbed(answer, data, size));
    return out;
}

// Strict UTF-8 (no overlong forms, surrogates or code points past U+10FFFF): the texts the
// JSON writer and reader carry through unchanged.
bool strictUtf8(const std::string& s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07;
        else return false;
        if (i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

struct TextField {
    std::size_t offset;
    std::size_t width;
};

// After a round trip a text field holds its text followed by zeros: whatever followed the
// first zero byte is gone. A text that is not strict UTF-8 may come back changed (the writer
// replaces what it cannot read), so its field is compared only for lying inside the record.
template <typename Record>
void expectTexts(const Record& original, Record& expected, Record& written, const std::vector<TextField>& fields)
{
    for (const TextField& f : fields) {
        const std::string text = vnparam::read_text(original.data(), original.size(), f.offset, f.width);
        if (strictUtf8(text)) {
            vnparam::write_text(expected.data(), expected.size(), f.offset, f.width, text);
        } else {
            for (std::size_t i = 0; i < f.width; ++i) expected[f.offset + i] = written[f.offset + i] = 0;
        }
    }
}

template <typename Record>
void expectSame(const Record& a, const Record& b)
{
    if (a != b) std::abort();
}

// Every byte that differs between the two lies where `owned` says the page writes, and only
// in the bits `owned` gives.
template <typename Record, typename Owned>
void expectOwned(const Record& before, const Record& after, Owned owned)
{
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (((before[i] ^ after[i]) & ~owned(i)) != 0) std::abort();
    }
}

void intelligentPlan(uint8_t variant, const uint8_t* data, std::size_t size, const std::string& text)
{
    using R = IntelligentPlan::Record;
    IntelligentPlan::Placement placement;
    placement.intelligentInBytes = (variant & 1) != 0;
    placement.analytics = (variant & 2) != 0;
    const R record = recordOf<R>(data, size);
    R written = record;
    const Json::Value saved = throughText(IntelligentPlan::StructToJson(record, 0, placement));
    ParamJsonIn in(saved);
    const IntelligentPlan::Schedules s = IntelligentPlan::ReadSchedules(in, placement);
    if (!in.ok()) std::abort();
    IntelligentPlan::WriteSchedules(s, written, placement);
    expectSame(sized(record), written);

    for (const Json::Value& one : garbled(saved, data, size, text)) {
        ParamJsonIn anyIn(one);
        const IntelligentPlan::Schedules t = IntelligentPlan::ReadSchedules(anyIn, placement);
        for (const auto* week : {&t.intelligent, &t.faces, &t.persons}) {
            for (uint64_t mask : *week) {
                if (mask > ParamWeekSlots::kMaskBits) std::abort();
            }
        }
        R other = record;
        IntelligentPlan::WriteSchedules(t, other, placement);
        const auto& bytes = IntelligentPlan::kSlotBytes;
        const auto& words = IntelligentPlan::kSlotWords;
        expectOwned(record, other, [&](std::size_t i) -> uint8_t {
            if (i < 4) return 0xFF;
            if (i >= bytes.offset() && i < bytes.at(ParamWeekSlots::kDays, 0)) return placement.intelligentInBytes ? 0x08 : 0;
            if (i >= words.offset() && i < words.at(ParamWeekSlots::kDays, 0) && (i - words.offset()) % 4 == 0) {
                return uint8_t((placement.intelligentInBytes ? 0 : 0x01) | (placement.analytics ? 0x06 : 0));
            }
            return 0;
        });
    }
}

void showIntell(const uint8_t* data, std::size_t size)
{
    using R = ShowIntell::Record;
    const R record = recordOf<R>(data, size);
    const Json::Value back = throughText(ShowIntell::StructToJson(record, 3));
    if (back["AlramDisplay"].asUInt() != vnparam::le_load<uint32_t>(record.data() + 24)) std::abort();
    if (back["FtpPictureIsUsed"].asUInt() != record[40]) std::abort();
}

void push(const uint8_t* data, std::size_t size, const std::string& text)
{
    Json::Value base(Json::objectValue);
    for (const char* key : {"msg type", "device type", "push flag", "push type", "status", "time out"}) base[key] = 1;
    for (const char* key : {"device token", "channel id", "api key", "secret key", "deviece name", "phone name",
                            "phone type"}) {
        base[key] = text;
    }
    VNPush::Record record{};
    uint32_t timeout = 0;
    // The input stands for every text: taken when it fits the 256 bytes of a text field,
    // refused whole when it does not.
    const bool fits = text.size() <= 256;
    if (VNPush::JsonToStruct(base, record, timeout) != fits || (fits && timeout != 1)) std::abort();
    for (const Json::Value& one : garbled(base, data, size, text)) {
        if (!VNPush::JsonToStruct(one, record, timeout)) continue;
        if (vnparam::le_load<uint32_t>(record.data()) != VNPush::kRecordBytes) std::abort();
        if (timeout > 0x7FFFFFFFu) std::abort();
        for (std::size_t i = 24; i < 32; ++i) {
            if (record[i] != 0) std::abort();
        }
    }
}

void pushSubscription(const uint8_t* data, std::size_t size, const std::string& text)
{
    using R = VNPushSubscription::Record;
    const R record = recordOf<R>(data, size);
    const Json::Value saved = throughText(VNPushSubscription::StructToJson(record));
    ParamJsonIn in(saved);
    const R written = VNPushSubscription::JsonToStruct(in);
    if (!in.ok()) std::abort();
    R expected = vnparam::sized_record<VNPushSubscription::kRecordBytes>();
    for (std::size_t i = 10; i < 16; ++i) expected[i] = record[i];
    for (std::size_t i = 76; i < 268; ++i) expected[i] = record[i];
    expectSame(expected, written);

    for (const Json::Value& one : garbled(saved, data, size, text)) {
        ParamJsonIn anyIn(one);
        const R other = VNPushSubscription::JsonToStruct(anyIn);
        expectOwned(vnparam::sized_record<VNPushSubscription::kRecordBytes>(), other, [](std::size_t i) -> uint8_t {
            return (i >= 10 && i < 16) || (i >= 76 && i < 268) ? 0xFF : 0;
        });
    }
}

template <typename Page, typename Owned>
void singleRecord(const uint8_t* data, std::size_t size, const std::string& text, const std::vector<TextField>& texts,
                  Owned owned)
{
    using R = typename Page::Record;
    const R record = recordOf<R>(data, size);
    R written = record;
    const Json::Value saved = throughText(Page::StructToJson(record));
    ParamJsonIn in(saved);
    Page::JsonToStruct(in, written);
    if (!in.ok()) std::abort();
    R expected = sized(record);
    expectTexts(record, expected, written, texts);
    expectSame(expected, written);

    for (const Json::Value& one : garbled(saved, data, size, text)) {
        R other = record;
        ParamJsonIn anyIn(one);
        Page::JsonToStruct(anyIn, other);
        expectOwned(record, other, owned);
    }
}

std::vector<TextField> httpTexts()
{
    std::vector<TextField> out = {{12, 32}, {44, 128}, {172, 32}, {204, 32}};
    for (std::size_t k = 0; k < HttpSet::kEntries; ++k) out.push_back({236 + 88 * k + 8, 80});
    return out;
}

std::vector<TextField> sensorTexts()
{
    std::vector<TextField> out;
    for (std::size_t k = 0; k < IOAlarmManage::kSensors; ++k) out.push_back({32 + 64 * k, 64});
    return out;
}

// The pages with "AlarmOutManager": `outputs` as the device reports it.
template <typename Page, typename ToJson, typename Expect, typename Owned>
void outputPage(std::size_t outputs, const uint8_t* data, std::size_t size, const std::string& text, ToJson toJson,
                Expect expect, Owned owned)
{
    using R = typename Page::Record;
    const R record = recordOf<R>(data, size);
    R written = record;
    const Json::Value saved = throughText(toJson(record, outputs));
    if (saved.isMember("AlarmOutManager") != (outputs != 0)) std::abort();
    if (saved["AlarmOutManager"].size() > Page::kAlarmOutRoom) std::abort();
    ParamJsonIn in(saved);
    Page::JsonToStruct(in, written, outputs);
    if (!in.ok()) std::abort();
    expect(record, written);

    for (const Json::Value& one : garbled(saved, data, size, text)) {
        R other = record;
        ParamJsonIn anyIn(one);
        Page::JsonToStruct(anyIn, other, outputs);
        expectOwned(record, other, owned);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t pick = data[0] % 8;
    const uint8_t variant = uint8_t(data[0] / 8);
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Counts around the rows' room of 17, and any other a device may claim.
    const std::size_t outputs = variant < 20 ? variant : std::size_t(variant) * 8;
    switch (pick) {
    case 0: intelligentPlan(variant, data, size, text); break;
    case 1: showIntell(data, size); break;
    case 2: push(data, size, text); break;
    case 3: pushSubscription(data, size, text); break;
    case 4:
        singleRecord<HttpSet>(data, size, text, httpTexts(), [](std::size_t i) -> uint8_t {
            const std::size_t inEntry = (i - 236) % 88;
            return i < 6 || (i >= 12 && i < 236) || (i >= 236 && (inEntry < 4 || inEntry >= 8)) ? 0xFF : 0;
        });
        break;
    case 5:
        singleRecord<IOAlarmManage>(data, size, text, sensorTexts(),
                                    [](std::size_t i) -> uint8_t { return i < 8 || i >= 16 ? 0xFF : 0; });
        break;
    case 6:
        outputPage<SoundAlarm>(
            outputs, data, size, text,
            [](const SoundAlarm::Record& r, std::size_t n) { return SoundAlarm::StructToJson(r, 0, n); },
            [](const SoundAlarm::Record& r, const SoundAlarm::Record& w) {
                SoundAlarm::Record expected = sized(r);
                for (std::size_t i = 24; i < 360; ++i) expected[i] &= 1;
                expectSame(expected, w);
            },
            [outputs](std::size_t i) -> uint8_t {
                const std::size_t flags = outputs < SoundAlarm::kAlarmOutRoom ? outputs : SoundAlarm::kAlarmOutRoom;
                const bool owned = i < 4 || (i >= 8 && i < 360) || (i >= 408 && i < 442 + flags) ||
                                   (i >= 459 && i < 462);
                return owned ? 0xFF : 0;
            });
        break;
    case 7:
        outputPage<LensShade>(
            outputs, data, size, text,
            [](const LensShade::Record& r, std::size_t n) { return LensShade::StructToJson(r, n); },
            [](const LensShade::Record& r, const LensShade::Record& w) { expectSame(sized(r), w); },
            [outputs](std::size_t i) -> uint8_t {
                const std::size_t flags = outputs < LensShade::kAlarmOutRoom ? outputs : LensShade::kAlarmOutRoom;
                const bool owned = i < 4 || (i >= 8 && i < 20) || (i >= 24 && i < 56 + flags) || (i >= 73 && i < 76);
                return owned ? 0xFF : 0;
            });
        break;
    }
    return 0;
}
