/*
 * Converts the fixed record to and from JSON by walking two tables: one says where each list
 * starts, the other where each address lies within a range. Byte k of an address is at list offset
 * + 40 * i + address offset + k for range i. Both directions use the same tables, so a key and its
 * offset cannot drift apart between read and save. The base class reaches the conversions through
 * toJson and fromJson.
 */
#include "IPFilterList.h"

#include <utility>

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace iplist_layout {

using vnparam::ParamField;

using EnableIPFilter = ParamField<4, uint8_t>;
using ChooseIPFilter = ParamField<5, uint8_t>;
using RestrictedType = ParamField<6, uint8_t>;
using BlacklistCount = ParamField<8, uint32_t>;
using WhitelistCount = ParamField<12, uint32_t>;

struct List {
    std::size_t offset;
    const char* key;
};
constexpr std::size_t kRangeBytes = 40;
// For example, the end address of white list range 2 starts at 2576 + 2 * 40 + 16 = 2672.
constexpr List kLists[] = {{16, "Blacklist"}, {2576, "Whitelist"}};
// 16 + 64 * 40 = 2576, and a further 64 * 40 gives the record's 5136 bytes, so a changed range
// count or size stops the build here.
static_assert(16 + IPFilterList::kRanges * kRangeBytes == 2576, "the white list follows the black list");
static_assert(2576 + IPFilterList::kRanges * kRangeBytes == IPFilterList::kRecordBytes,
              "the white list ends the record");

// Within a range.
constexpr std::size_t kAddressBytes = 16;
struct Address {
    std::size_t offset;
    const char* key;
};
constexpr Address kAddresses[] = {{0, "StartIPAddress"}, {16, "EndIPAddress"}};
constexpr std::size_t kIpType = 32;
static_assert(kIpType + 1 + 7 == kRangeBytes, "reserved bytes end a range");

// Element k of `array` (null past its end); a non-array fails the reader.
uint8_t addressByte(vnparam::ParamJsonIn& in, const Json::Value& array, std::size_t k)
{
    // An array of 4 elements gives null for k = 4 to 15, so all 16 bytes of the address are
    // rewritten and none keeps its held value.
    return in.toByte(k < array.size() ? array[Json::ArrayIndex(k)] : Json::Value::nullSingleton());
}

}  // namespace iplist_layout
}  // namespace

IPFilterList::IPFilterList() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared) {}

Json::Value IPFilterList::StructToJson(const Record& record)
{
    using namespace iplist_layout;
    using vnparam::get;
    Json::Value out(Json::objectValue);
    for (const List& list : kLists) {
        Json::Value ranges(Json::arrayValue);
        for (std::size_t i = 0; i < kRanges; ++i) {
            const std::size_t at = list.offset + kRangeBytes * i;
            Json::Value range(Json::objectValue);
            for (const Address& address : kAddresses) {
                Json::Value bytes(Json::arrayValue);
                // All 16 bytes are handed out whatever the address type says; the caller has to
                // use "IPType" to tell how many matter.
                for (std::size_t k = 0; k < kAddressBytes; ++k) bytes.append(record[at + address.offset + k]);
                range[address.key] = std::move(bytes);
            }
            range["IPType"] = record[at + kIpType];
            ranges.append(std::move(range));
        }
        out[list.key] = std::move(ranges);
    }
    out["EnableIPFilter"] = get<EnableIPFilter>(record);
    out["BlacklistCount"] = Json::UInt(get<BlacklistCount>(record));
    out["WhitelistCount"] = Json::UInt(get<WhitelistCount>(record));
    out["ChooseIPFilter"] = get<ChooseIPFilter>(record);
    out["RestrictedType"] = get<RestrictedType>(record);
    return out;
}

void IPFilterList::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace iplist_layout;
    using vnparam::put;
    for (const List& list : kLists) {
        const Json::Value& ranges = in.array(list.key);
        // Runs over the record's 64 ranges, not over the saved array: elements past the 64th are
        // ignored and missing ones read as null.
        for (std::size_t i = 0; i < kRanges; ++i) {
            const std::size_t at = list.offset + kRangeBytes * i;
            vnparam::ParamJsonIn range(i < ranges.size() ? ranges[Json::ArrayIndex(i)] : Json::Value::nullSingleton());
            for (const Address& address : kAddresses) {
                const Json::Value& bytes = range.array(address.key);
                for (std::size_t k = 0; k < kAddressBytes; ++k) {
                    record[at + address.offset + k] = addressByte(range, bytes, k);
                }
            }
            record[at + kIpType] = range.asByte("IPType");
            // The range's reader also collects the failures of its two address arrays; without
            // this step the outer reader would not learn of them.
            if (!range.ok()) in.fail();
        }
    }
    // Bytes 0 to 3, byte 7 and the reserved bytes of the ranges are not written by this
    // conversion, so they keep what the record held.
    put<EnableIPFilter>(record, in.asUInt("EnableIPFilter"));
    put<BlacklistCount>(record, in.asUInt("BlacklistCount"));
    put<WhitelistCount>(record, in.asUInt("WhitelistCount"));
    put<ChooseIPFilter>(record, in.asUInt("ChooseIPFilter"));
    put<RestrictedType>(record, in.asUInt("RestrictedType"));
}
