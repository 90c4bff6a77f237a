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
#include "FuzzPageSupport.h"
#include "GB28181.h"
#include "NormalCloSto.h"
#include "NormalCloStoEm.h"
#include "PlatformSet.h"
#include "ProManage.h"
#include "TAVIKReport.h"
#include "TorvaCloSto.h"

namespace {

using namespace pagefuzz;

// Round trip of one record through its answer and save, then the input text as a save.
template <typename Record, typename ToJson, typename Write>
void check(const uint8_t* data, std::size_t size, const std::string& text, ToJson toJson, Write write,
           const Texts& texts)
{
    roundTrip(sized(recordOf<Record>(data, size)), text, toJson, write, [&](const Record& record, Record& written, bool took) {
        if (!took) std::abort();
        expectTexts(record, written, texts);
        if (written != record) std::abort();
    });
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
        const Main main = sized(recordOf<Main>(data, half));
        const Entry entry = sized(recordOf<Entry>(data + half, size - half));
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
