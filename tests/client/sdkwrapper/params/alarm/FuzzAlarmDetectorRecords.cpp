// Fuzz entry of the alarm kit and of the motion, PIR and deterrence light records: the first
// byte picks the case, the second the alarm output count, the rest is the record the device
// delivered (cut or zero-padded to the page's size). The record goes out as the page's
// answer text, that text comes back as a save and is written over a copy of the record: the
// save must take it and give back the same bytes (the light's slot bytes as their bit 0).
// The same input read as a save text is then written over the record, which must never
// fault and never touch the record's size or channel bits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AlarmAnalyticsHeader.h"
#include "AlarmLinkageEx.h"
#include "AlarmMotion.h"
#include "AlarmPIR.h"
#include "AlarmRuleGeometry.h"
#include "FloodLight.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"

namespace {

using vnparam::ParamJsonIn;
using vnparam::ParamJsonText;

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

template <typename Record, typename ToJson, typename Write, typename Expected>
void check(const uint8_t* data, std::size_t size, const std::string& text, ToJson toJson, Write write,
           Expected expected)
{
    const Record record = recordOf<Record>(data, size);
    Record written = record;
    const Json::Value saved = throughText(toJson(record));
    ParamJsonIn back(saved);
    write(back, written);
    if (!back.ok() || written != expected(record)) std::abort();

    Json::Value any;
    if (!ParamJsonText::parseSave(text, any)) return;
    Record other = record;
    const Json::Value& element = any.isArray() && !any.empty() ? any[0] : any;
    ParamJsonIn in(element);
    write(in, other);
    for (std::size_t i = 0; i < 8; ++i) {
        if (other[i] != record[i]) std::abort();
    }
}

template <typename Page>
void detector(const uint8_t* data, std::size_t size, const std::string& text, std::size_t outputs)
{
    using R = typename Page::Record;
    check<R>(
        data, size, text,
        [&](const R& r) {
            Json::Value out(Json::objectValue);
            Page::commonToJson(r, outputs, out);
            Page::OwnToJson(r, out);
            return out;
        },
        [&](ParamJsonIn& in, R& r) {
            Page::commonFromJson(in, outputs, r);
            Page::JsonToOwn(in, r);
        },
        [](const R& r) { return r; });
}

void light(const uint8_t* data, std::size_t size, const std::string& text)
{
    using R = FloodLight::Record;
    check<R>(
        data, size, text, [](const R& r) { return FloodLight::StructToJson(r, 0); },
        [](ParamJsonIn& in, R& r) { FloodLight::JsonToStruct(in, r); },
        [](const R& r) {
            R e = r;
            for (std::size_t k = 16; k < 16 + 7 * 48; ++k) e[k] = uint8_t(e[k] & 1);
            return e;
        });
}

// The shared pieces on a record of 300 bytes: header, extended block and both geometry rules.
void kit(const uint8_t* data, std::size_t size, const std::string& text)
{
    using R = vnparam::ParamRecord<300>;
    constexpr vnparam::AlarmLinkageEx block = vnparam::AlarmLinkageEx::at(32);
    constexpr vnparam::AlarmRuleGeometry lines(160, 16);
    check<R>(
        data, size, text,
        [&](const R& r) {
            Json::Value out(Json::objectValue);
            vnparam::AlarmAnalyticsHeader::toJson(r, out);
            block.toJson(r.data(), r.size(), out);
            out["RuleLine"] = lines.toJson(r.data(), r.size());
            return out;
        },
        [&](ParamJsonIn& in, R& r) {
            vnparam::AlarmAnalyticsHeader::fromJson(in, r);
            block.fromJson(in, r.data(), r.size());
            lines.fromJson(in, in.array("RuleLine"), r.data(), r.size());
        },
        [&](const R& r) {
            // An empty line (negative x1) comes back as four zeros.
            R e = r;
            for (std::size_t k = 0; k < 16; ++k) {
                const std::size_t at = 160 + 8 * k;
                if (vnparam::le_load<int16_t>(e.data() + at) < 0) {
                    for (std::size_t b = 0; b < 8; ++b) e[at + b] = 0;
                }
            }
            return e;
        });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const uint8_t pick = data[0] % 4;
    const std::size_t outputs = data[1];
    data += 2;
    size -= 2;
    const std::string text(reinterpret_cast<const char*>(data), size);
    switch (pick) {
    case 0: detector<AlarmMotion>(data, size, text, outputs); break;
    case 1: detector<AlarmPIR>(data, size, text, outputs); break;
    case 2: light(data, size, text); break;
    default: kit(data, size, text); break;
    }
    return 0;
}
