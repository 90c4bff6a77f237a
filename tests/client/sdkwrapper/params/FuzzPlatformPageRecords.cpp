// Fuzz entry of the records of the platform access and cloud storage pages: the first byte
// picks the page, the rest is the record the device delivered (cut or zero-padded to the
// page's size, its size field set as the SDK sets it; the second layout's main record and
// entry from the two halves). The record goes out as the page's answer text, that text comes
// back as a save and is written over a copy of the record: the save must take it and give
// back the same bytes, texts aside that are not UTF-8. The same input read as a save text is
// then written over the record, which must never fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "EPlatform.h"
#include "GB28181.h"
#include "NormalCloSto.h"
#include "NormalCloStoEm.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"
#include "PlatformSet.h"
#include "ProManage.h"
#include "TAVIKReport.h"
#include "TorvaCloSto.h"

namespace {

using vnparam::ParamJsonIn;
using vnparam::ParamJsonText;
using Texts = std::vector<std::pair<std::size_t, std::size_t>>;

template <typename Record>
Record recordOf(const uint8_t* data, std::size_t size)
{
    Record record{};
    for (std::size_t i = 0; i < record.size() && i < size; ++i) record[i] = data[i];
    vnparam::set_record_size(record);
    return record;
}

// The answer text of `value` read back as a save would read it.
Json::Value throughText(const Json::Value& value)
{
    Json::Value back;
    if (!ParamJsonText::parseSave(ParamJsonText::answer(value), back)) std::abort();
    return back;
}

// Whether the text is UTF-8 that the answer's escapes carry back byte for byte: whole
// sequences, shortest forms, no surrogates, nothing above U+10FFFF.
bool wholeUtf8(const std::string& text)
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

// Each text field after the answer's text came back as a save: a UTF-8 text comes back as
// it was, zero-filled behind; any other text still ends in the field with zeros behind it.
// The written field then takes the original's bytes, so that the rest can be compared whole.
template <typename Record>
void expectTexts(const Record& was, Record& written, const Texts& texts)
{
    for (const auto& field : texts) {
        const std::size_t at = field.first, width = field.second;
        const std::string text = vnparam::read_text(was.data(), was.size(), at, width);
        const std::string back = vnparam::read_text(written.data(), written.size(), at, width);
        if (wholeUtf8(text) && back != text) std::abort();
        for (std::size_t i = at + back.size(); i < at + width; ++i) {
            if (written[i] != 0) std::abort();
        }
        for (std::size_t i = at; i < at + width; ++i) written[i] = was[i];
    }
}

// Round trip of one record through its answer and save, then the input text as a save.
template <typename Record, typename ToJson, typename Write>
void check(const uint8_t* data, std::size_t size, const std::string& text, ToJson toJson, Write write,
           const Texts& texts)
{
    const Record record = recordOf<Record>(data, size);
    Record written = record;
    const Json::Value saved = throughText(toJson(record));
    ParamJsonIn in(saved);
    write(in, written);
    if (!in.ok()) std::abort();
    expectTexts(record, written, texts);
    if (written != record) std::abort();

    Json::Value any;
    if (ParamJsonText::parseSave(text, any)) {
        Record other = record;
        ParamJsonIn anyIn(any);
        write(anyIn, other);
    }
}

Texts gbTexts()
{
    Texts texts = {{8, 32}, {40, 64}, {104, 64}, {4264, 32}, {4296, 32}};
    for (std::size_t i = 0; i < 64; ++i) texts.emplace_back(168 + 64 * i, 64);
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t page = data[0] % 8;
    ++data;
    --size;
    const std::string text(reinterpret_cast<const char*>(data), size);
    switch (page) {
    case 0:
        check<PlatformSet::Record>(data, size, text, &PlatformSet::StructToJson, &PlatformSet::JsonToStruct,
                                   {{4, 36}, {40, 36}});
        break;
    case 1:
        check<EPlatform::Record>(data, size, text, &EPlatform::StructToJson, &EPlatform::JsonToStruct,
                                 {{4, 128}, {164, 64}, {228, 32}, {260, 2048}, {2324, 32}, {2356, 32}});
        break;
    case 2:
        check<GB28181::Record>(data, size, text, &GB28181::StructToJson, &GB28181::JsonToStruct, gbTexts());
        break;
    case 3:
        check<TAVIKReport::Record>(data, size, text, &TAVIKReport::StructToJson, &TAVIKReport::JsonToStruct,
                                   {{4, 64}, {68, 64}});
        break;
    case 4:
        check<ProManage::Record>(data, size, text,
                                 [](const ProManage::Record& r) { return ProManage::StructToJson(r, 0); },
                                 &ProManage::JsonToStruct, {{12, 16}, {36, 120}, {164, 120}});
        break;
    case 5:
        check<NormalCloSto::Record>(data, size, text, &NormalCloSto::StructToJson, &NormalCloSto::JsonToStruct,
                                    {{4, 64}, {68, 64}, {196, 64}, {260, 64}, {392, 32}, {428, 36}});
        break;
    case 6:
        check<NormalCloStoEm::Record>(data, size, text, &NormalCloStoEm::StructToJson, &NormalCloStoEm::JsonToStruct,
                                      {{4, 36}, {40, 36}, {76, 36}, {112, 36}});
        break;
    default: {
        // The second layout: main record and entry from the two halves, written back from
        // the one object that carries both.
        const std::size_t half = size / 2;
        using Main = TorvaCloSto::Main;
        using Entry = TorvaCloSto::Record;
        const Main main = recordOf<Main>(data, half);
        const Entry entry = recordOf<Entry>(data + half, size - half);
        const Json::Value saved = throughText(TorvaCloSto::StructToJson(main, entry, 0));
        Main m = main;
        Entry e = entry;
        ParamJsonIn in(saved);
        TorvaCloSto::JsonToStruct(in, e);
        TorvaCloSto::JsonToMain(in, m);
        if (!in.ok()) std::abort();
        expectTexts(main, m, {{5, 128}});
        expectTexts(entry, e, {{36, 64}});
        if (m != main || e != entry) std::abort();
        Json::Value any;
        if (ParamJsonText::parseSave(text, any)) {
            ParamJsonIn anyIn(any);
            TorvaCloSto::JsonToStruct(anyIn, e);
            TorvaCloSto::JsonToMain(anyIn, m);
        }
        break;
    }
    }
    return 0;
}
