// Fuzz entry of the device user page's record conversion: the first byte picks the account
// index and the masked form, the next 272 bytes are the account as the device delivered it
// (cut or zero-padded), the rest is a save text. The account goes out as its answer and
// comes back as a save: the plain form must give back the same bytes (texts cut at their
// first NUL); the masked form must also keep both short passwords and the long one. The save
// text is then written over the account and run through the password checks, which must never
// fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"
#include "SysParamUSer.h"

namespace {

using Record = SysParamUSer::UserRecord;

bool saveOver(const Json::Value& saved, Record& record, int index, bool masked)
{
    vnparam::ParamJsonIn in(saved);
    SysParamUSer::JsonToStruct(in, record, index, masked);
    return in.ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int index = data[0] & 3;
    const bool masked = (data[0] & 4) != 0;
    ++data;
    --size;
    Record record{};
    for (std::size_t i = 0; i < record.size() && i < size; ++i) record[i] = data[i];
    const std::size_t used = size < record.size() ? size : record.size();
    const std::string text(reinterpret_cast<const char*>(data + used), size - used);

    // Texts the device sends are ASCII or UTF-8; bytes that are neither do not survive the
    // JSON text, so the round trip is checked with 7-bit texts.
    const std::pair<std::size_t, std::size_t> textRuns[] = {{8, 26}, {80, 64}};
    for (const auto& run : textRuns) {
        for (std::size_t i = run.first; i < run.first + run.second; ++i) record[i] &= 0x7F;
    }
    Json::Value back;
    const std::string answer = vnparam::ParamJsonText::answer(SysParamUSer::StructToJson(record, index, masked));
    if (!vnparam::ParamJsonText::parseSave(answer, back)) {
        std::abort();
    }
    Record written = record;
    if (!saveOver(back, written, index, masked)) std::abort();
    // A text is handed out up to its first NUL and written back NUL-padded; the masked form
    // writes back the names only, the passwords stay as they were.
    Record expected = record;
    struct Text {
        std::size_t at, width;
        bool password;
    };
    const Text texts[] = {{8, 8, true}, {16, 8, true}, {24, 10, false}, {80, 32, true}, {112, 32, false}};
    for (const Text& t : texts) {
        if (masked && t.password) continue;
        vnparam::write_text(expected.data(), expected.size(), t.at, t.width,
                            vnparam::read_text(expected.data(), expected.size(), t.at, t.width));
    }
    if (written != expected) std::abort();

    Json::Value saved;
    if (vnparam::ParamJsonText::parseSave(text, saved)) {
        Record other = record;
        saveOver(saved, other, index, masked);
        std::vector<Record> users(std::size_t(index) + 1, record);
        SysParamUSer::CheckPasswords(saved, users, "login");
    }
    return 0;
}
