/*
 * Turns the device's reply into JSON and writes saved JSON back over the same bytes. Both reads
 * end in query(), which drops what is held for the device, asks for the records, builds the answer
 * and then holds those records. SaveAll depends on that state: without an earlier successful read
 * of the device it fails. It edits a copy of the held records through JsonToStruct, sends it and
 * holds the copy, so bytes without a JSON key go back as they were read.
 */
#include "IPFilter.h"

#include <algorithm>
#include <utility>

#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace ipfilter_layout {

using vnparam::ParamField;

using FilterSwitch = ParamField<4, uint8_t>;
constexpr std::size_t kAddress = 8;  // four bytes, the first being a of a.b.c.d
// Index k stands for byte kAddress + k of an entry, so "IPAddr_3" is byte 11.
constexpr const char* kAddressKeys[4] = {"IPAddr_0", "IPAddr_1", "IPAddr_2", "IPAddr_3"};
using Enable = ParamField<12, uint8_t>;
static_assert(kAddress + 4 == Enable::offset, "the switch follows the address");
// The first 16 channels: the request of a text read for "ch" 0.
constexpr uint32_t kFirstChannels = 0xFFFFu;

}  // namespace ipfilter_layout
}  // namespace

IPFilter::IPFilter() = default;

std::size_t IPFilter::CountInUse(const std::vector<EntryRecord>& entries)
{
    using namespace ipfilter_layout;
    // The bound is tested before the entry is read, so a full list without an end mark stops at
    // its size. First address bytes of 10, 192, 0, 172 give 2: the fourth entry is not counted
    // although it is filled.
    std::size_t count = 0;
    while (count < entries.size() && entries[count][kAddress] != 0) ++count;
    return count;
}

Json::Value IPFilter::StructToJson(const HeadRecord& head, const std::vector<EntryRecord>& entries)
{
    using namespace ipfilter_layout;
    const std::size_t count = CountInUse(entries);
    Json::Value out(Json::objectValue);
    out["Count"] = Json::UInt(count);
    out["FilterSwitch"] = vnparam::get<FilterSwitch>(head);
    // With no entry in use "IpInfo" is left out altogether, not given as an empty array.
    if (count == 0) return out;
    Json::Value list(Json::arrayValue);
    for (std::size_t i = 0; i < count; ++i) {
        Json::Value entry(Json::objectValue);
        for (std::size_t k = 0; k < 4; ++k) entry[kAddressKeys[k]] = entries[i][kAddress + k];
        entry["Enable"] = vnparam::get<Enable>(entries[i]);
        list.append(entry);
    }
    out["IpInfo"] = list;
    return out;
}

void IPFilter::JsonToStruct(vnparam::ParamJsonIn& in, HeadRecord& head, std::vector<EntryRecord>& entries)
{
    using namespace ipfilter_layout;
    const Json::Value& list = in.array("IpInfo");
    // A save cannot change the number of entries: 20 objects over 16 entries write 16, and 3
    // objects write 3. "Count" is not read back; the length of the list decides.
    const std::size_t written = std::min<std::size_t>(list.size(), entries.size());
    for (std::size_t i = 0; i < written; ++i) {
        vnparam::ParamJsonIn entry(list[Json::ArrayIndex(i)]);
        vnparam::put<Enable>(entries[i], entry.asInt("Enable"));
        for (std::size_t k = 0; k < 4; ++k) entries[i][kAddress + k] = entry.asByte(kAddressKeys[k]);
        // Each entry has a reader of its own, so its failure must be carried to the outer reader,
        // the one SaveAll checks.
        if (!entry.ok()) in.fail();
    }
    // The entries the save does not reach are no longer in use.
    for (std::size_t i = written; i < entries.size(); ++i) entries[i][kAddress] = 0;
    // Covers the entries just cleared as well, because SaveAll sends the whole vector.
    for (EntryRecord& entry : entries) vnparam::set_record_size(entry);
    vnparam::put<FilterSwitch>(head, in.asInt("FilterSwitch"));
    vnparam::set_record_size(head);
}

vnparam::ParamChannelMaskRequest IPFilter::MaskOf(int32_t channel)
{
    // Any value but 0, negative ones included, asks for the full mask.
    if (channel != 0) return vnparam::ParamChannelMaskRequest::all();
    vnparam::ParamChannelMaskRequest mask;
    mask.mask[0] = ipfilter_layout::kFirstChannels;
    return mask;
}

std::string IPFilter::query(const vnparam::ParamChannelMaskRequest& mask)
{
    using vnparam::ParamExchange;
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    // Cleared before the request, so a failed or refused read leaves nothing a later save could
    // write over.
    held_.clear(id);
    vnparam::ParamQuery request;
    request.command = kMessage;
    request.block = &mask;
    request.headerBytes = kHeadBytes;
    request.recordBytes = kEntryBytes;
    vnparam::ParamReply reply;
    const int result = ParamExchange::query(device(), request, reply);
    if (result == ParamExchange::kFailed) return kAnswerFailed;
    if (result == ParamExchange::kNoRight) return kAnswerNoRight;
    Held held;
    held.head = vnparam::sized_record<kHeadBytes>();
    // A header shorter than 8 bytes leaves the remaining bytes as sized_record set them; a longer
    // one is cut off.
    for (std::size_t i = 0; i < kHeadBytes && i < reply.header.size(); ++i) held.head[i] = reply.header[i];
    held.entries = ParamExchange::records<EntryRecord>(reply);
    const std::string answer = vnparam::ParamJsonText::answer(StructToJson(held.head, held.entries));
    // Must follow the building of the answer, since the move empties the entries.
    held_.set(id, {std::move(held)});
    return answer;
}

std::string IPFilter::QueryAll(bool)
{
    return query(vnparam::ParamChannelMaskRequest::all());
}

std::string IPFilter::QueryAll(std::string data)
{
    Json::Value request;
    if (!vnparam::ParamJsonText::parseSave(data, request)) return kAnswerFailed;
    vnparam::ParamJsonIn in(request);
    const int32_t channel = in.asInt("ch");
    // Returns before query() runs, so a bad request text leaves the records of an earlier read
    // held.
    if (!in.ok()) return kAnswerFailed;
    return query(MaskOf(channel));
}

int IPFilter::SaveAll(std::string text)
{
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    std::vector<Held> records;
    if (!held_.get(id, records) || records.size() != 1) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    Held held = records.front();
    vnparam::ParamJsonIn in(object);
    JsonToStruct(in, held.head, held.entries);
    // A failed conversion has touched the local copy alone; nothing is sent and held_ is not set.
    if (!in.ok()) return kSaveFailed;
    // front() is undefined on an empty vector, so a device without entries gets a null pointer
    // with a count of 0.
    const int result = vnparam::ParamExchange::send(device(), kMessage, held.head.data(),
                                                    held.entries.empty() ? nullptr : held.entries.front().data(),
                                                    held.entries.size());
    // Done whatever send returned, so the next save builds on these values.
    held_.set(id, {std::move(held)});
    return vnparam::save_result(result);
}

ParamForm IPFilter::Form() const
{
    return ParamForm{{}, {"FilterSwitch"}};
}
