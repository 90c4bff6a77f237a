#ifndef VN_TESTS_SDKWRAPPER_PARAMS_FUZZ_PAGE_SUPPORT_H
#define VN_TESTS_SDKWRAPPER_PARAMS_FUZZ_PAGE_SUPPORT_H

// The round trip the fuzz entries of the parameter pages' records share: a record from the
// input (cut or zero-padded), its answer object out as the page's answer text and back as a
// save, written over a copy of the record; then the input itself read as a save text and
// written over the record, which must never fault. A failed check aborts.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"

namespace pagefuzz {

using vnparam::ParamJsonIn;
using vnparam::ParamJsonText;

template <typename Record>
Record recordOf(const uint8_t* data, std::size_t size)
{
    Record record{};
    for (std::size_t i = 0; i < record.size() && i < size; ++i) record[i] = data[i];
    return record;
}

// The record as a save sends it: its own size first.
template <typename Record>
Record sized(Record r)
{
    vnparam::set_record_size(r);
    return r;
}

// The answer text of `value` read back as a save would read it.
inline Json::Value throughText(const Json::Value& value)
{
    Json::Value back;
    if (!ParamJsonText::parseSave(ParamJsonText::answer(value), back)) std::abort();
    return back;
}

// Writes `saved` over `record`; true when the save took it.
template <typename Record, typename Write>
bool saveOver(const Json::Value& saved, Record& record, Write write)
{
    ParamJsonIn in(saved);
    write(in, record);
    return in.ok();
}

template <typename Record>
void expectSame(const Record& a, const Record& b)
{
    if (a != b) std::abort();
}

// The input read as a save text, written over a copy of `record`: whatever it holds.
template <typename Record, typename Write>
void saveTextOver(const std::string& text, const Record& record, Write write)
{
    Json::Value saved;
    if (ParamJsonText::parseSave(text, saved)) {
        Record other = record;
        saveOver(saved, other, write);
    }
}

// The round trip of `record` through its answer and save, `expect(record, written, took)`
// judging what came back, then the input text as a save.
template <typename Record, typename ToJson, typename Write, typename Expect>
void roundTrip(const Record& record, const std::string& text, ToJson toJson, Write write, Expect expect)
{
    Record written = record;
    const bool took = saveOver(throughText(toJson(record)), written, write);
    expect(record, written, took);
    saveTextOver(text, record, write);
}

// Whether the text is UTF-8 that the answer's escapes carry back byte for byte: whole
// sequences, shortest forms, no surrogates, nothing above U+10FFFF.
inline bool wholeUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || text.size() - i < n) return false;
        uint32_t code = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// A text as the answer hands it to the page and a save gives it back: UTF-8 unchanged, other
// bytes replaced (and so longer).
inline std::string handedBack(const std::string& text)
{
    Json::Value value(Json::objectValue);
    value["text"] = text;
    return throughText(value)["text"].asString();
}

// A text field after the answer's text came back as a save. The text as handed back (a UTF-8
// text as it was) is written when it fits the field, zero-filled behind; one that does not fit
// is the device's own text sent back unchanged, and the field keeps every byte it was read
// with. The written field then takes the original's bytes, so that the rest of the record can
// be compared whole.
template <typename Record>
void expectText(const Record& was, Record& written, std::size_t at, std::size_t width)
{
    const std::string text = vnparam::read_text(was.data(), was.size(), at, width);
    const std::string shown = handedBack(text);
    if (wholeUtf8(text) && shown != text) std::abort();
    if (shown.size() > width) {
        for (std::size_t i = at; i < at + width; ++i) {
            if (written[i] != was[i]) std::abort();
        }
        return;
    }
    const std::string back = vnparam::read_text(written.data(), written.size(), at, width);
    if (back != shown) std::abort();
    for (std::size_t i = at + back.size(); i < at + width; ++i) {
        if (written[i] != 0) std::abort();
    }
    for (std::size_t i = at; i < at + width; ++i) written[i] = was[i];
}

// Text fields as (offset, width).
using Texts = std::vector<std::pair<std::size_t, std::size_t>>;

template <typename Record>
void expectTexts(const Record& was, Record& written, const Texts& texts)
{
    for (const auto& field : texts) expectText(was, written, field.first, field.second);
}

}  // namespace pagefuzz

#endif
