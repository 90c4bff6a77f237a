// Fuzz entry of the address filter pages' list conversions. The first byte picks the page
// (even: the filter table, odd: the filter list) and, for the list, how many entries follow
// the head; then come the record bytes as the device delivered them (cut or zero-padded),
// and the rest is a save text. The records go out as their answer and come back as a save,
// which must give back the same bytes but for what the pages define: the table's row count
// becomes the rows handed out (never more than the 16 of the record), the list's entries
// after the first one not in use are marked not in use, and every size field is set. The
// save text is then written over the records, which must never fault nor write outside
// them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "IPFilter.h"
#include "NetFilter.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"

namespace {

std::size_t take(const uint8_t*& data, std::size_t& size, uint8_t* out, std::size_t bytes)
{
    const std::size_t n = std::min(size, bytes);
    std::copy(data, data + n, out);
    std::fill(out + n, out + bytes, uint8_t(0));
    data += n;
    size -= n;
    return n;
}

Json::Value roundTrip(const Json::Value& answer)
{
    Json::Value back;
    if (!vnparam::ParamJsonText::parseSave(vnparam::ParamJsonText::answer(answer), back)) std::abort();
    return back;
}

void fuzzTable(const uint8_t* data, std::size_t size)
{
    NetFilter::Record record{};
    take(data, size, record.data(), record.size());
    const std::string text(reinterpret_cast<const char*>(data), size);

    const int32_t rowNum = vnparam::le_load<int32_t>(record.data() + 4);
    const uint32_t rows = uint32_t(std::max(0, std::min(rowNum, int32_t(NetFilter::kRows))));
    const Json::Value back = roundTrip(NetFilter::StructToJson(record));
    if (back["RowsData"].size() != rows) std::abort();
    NetFilter::Record written = record;
    vnparam::ParamJsonIn in(back);
    NetFilter::JsonToStruct(in, written);
    NetFilter::Record expected = record;
    vnparam::le_store<int32_t>(expected.data() + 4, int32_t(rows));
    if (!in.ok() || written != expected) std::abort();

    Json::Value saved;
    if (vnparam::ParamJsonText::parseSave(text, saved)) {
        NetFilter::Record other = record;
        vnparam::ParamJsonIn any(saved);
        NetFilter::JsonToStruct(any, other);
        const int32_t count = vnparam::le_load<int32_t>(other.data() + 4);
        if (count < 0 || count > NetFilter::kRows) std::abort();
    }
}

void fuzzList(std::size_t count, const uint8_t* data, std::size_t size)
{
    IPFilter::HeadRecord head{};
    take(data, size, head.data(), head.size());
    std::vector<IPFilter::EntryRecord> entries(count);
    for (auto& entry : entries) take(data, size, entry.data(), entry.size());
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::size_t inUse = IPFilter::CountInUse(entries);
    const Json::Value back = roundTrip(IPFilter::StructToJson(head, entries));
    if (back["Count"].asUInt() != inUse || back["IpInfo"].size() != inUse) std::abort();
    IPFilter::HeadRecord writtenHead = head;
    std::vector<IPFilter::EntryRecord> written = entries;
    vnparam::ParamJsonIn in(back);
    IPFilter::JsonToStruct(in, writtenHead, written);
    if (!in.ok() || written.size() != entries.size()) std::abort();
    IPFilter::HeadRecord expectedHead = head;
    vnparam::set_record_size(expectedHead);
    if (writtenHead != expectedHead) std::abort();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        IPFilter::EntryRecord expected = entries[i];
        vnparam::set_record_size(expected);
        if (i >= inUse) expected[8] = 0;
        if (written[i] != expected) std::abort();
    }

    Json::Value saved;
    if (vnparam::ParamJsonText::parseSave(text, saved)) {
        std::vector<IPFilter::EntryRecord> other = entries;
        vnparam::ParamJsonIn any(saved);
        IPFilter::JsonToStruct(any, writtenHead, other);
        if (other.size() != entries.size()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t pick = data[0];
    if ((pick & 1) == 0) fuzzTable(data + 1, size - 1);
    else fuzzList(std::size_t(pick >> 1) % 40, data + 1, size - 1);
    return 0;
}
