/*
 * Converts a record with a fixed table of filter rows to a JSON object with an array of rows, and
 * back. Each row's type lies in a second table behind the addresses, so one row is put together
 * from two places. Both directions limit the row count to the table's size.
 */
#include "NetFilter.h"

#include <algorithm>

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace filter_layout {

using vnparam::ParamField;

using RowNum = ParamField<4, int32_t>;
// The 16 rows of 16 bytes fill 8 to 263; row 2 has its address at 40 and its type at 266.
constexpr std::size_t kRowAddress = 8;  // row r at 8 + 16r
constexpr std::size_t kRowStride = 16;
constexpr std::size_t kAddressBytes = 8;
constexpr std::size_t kRowType = 264;  // row r at 264 + r
using FilterEnable = ParamField<280, uint8_t>;
using FilterMode = ParamField<281, uint8_t>;
static_assert(kRowAddress + NetFilter::kRows * kRowStride == kRowType, "the row types follow the rows");
static_assert(kRowType + NetFilter::kRows == FilterEnable::offset, "the switch follows the row types");
constexpr std::size_t kReservedTail = 22;
static_assert(FilterMode::offset + 1 + kReservedTail == NetFilter::kRecordBytes, "reserved bytes end the record");

}  // namespace filter_layout
}  // namespace

NetFilter::NetFilter() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared) {}

// This page ignores the wish for defaults and makes the same query either way.
std::string NetFilter::QueryAll(bool)
{
    return querySingle(false);
}

Json::Value NetFilter::StructToJson(const Record& record)
{
    using namespace filter_layout;
    using vnparam::get;
    const int32_t rowNum = get<RowNum>(record);
    // The count comes from the device and is cut to the table: 20 gives 16 rows, and zero or less
    // gives an empty array.
    const int rows = std::min(rowNum, int32_t(kRows));
    Json::Value out(Json::objectValue);
    vnparam::ParamFormProbe::markSwitches({"FilterEnable"});
    out["FilterEnable"] = get<FilterEnable>(record);
    out["FilterMode"] = get<FilterMode>(record);
    out["RowNum"] = rowNum > kRows ? kRows : rowNum;
    Json::Value rowsData(Json::arrayValue);
    for (int r = 0; r < rows; ++r) {
        Json::Value row(Json::objectValue);
        row["Type"] = record[kRowType + std::size_t(r)];
        Json::Value address(Json::arrayValue);
        for (std::size_t k = 0; k < kAddressBytes; ++k) address.append(record[kRowAddress + kRowStride * r + k]);
        row["AddressArr"] = address;
        rowsData.append(row);
    }
    out["RowsData"] = rowsData;
    return out;
}

void NetFilter::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace filter_layout;
    using vnparam::put;
    put<FilterEnable>(record, in.asUInt("FilterEnable"));
    put<FilterMode>(record, in.asUInt("FilterMode"));
    const Json::Value& rowsData = in.array("RowsData");
    const std::size_t rows = std::min<std::size_t>(rowsData.size(), kRows);
    // Counted from the array given; a "RowNum" key in the input is not read. Rows beyond the count
    // keep their old bytes.
    put<RowNum>(record, int64_t(rows));
    for (std::size_t r = 0; r < rows; ++r) {
        vnparam::ParamJsonIn row(rowsData[Json::ArrayIndex(r)]);
        record[kRowType + r] = row.asByte("Type");
        const Json::Value& address = row.array("AddressArr");
        for (std::size_t k = 0; k < kAddressBytes; ++k) {
            const Json::Value& value = k < address.size() ? address[Json::ArrayIndex(k)] : Json::Value::nullSingleton();
            record[kRowAddress + kRowStride * r + k] = row.toByte(value);
        }
        // Each row has its own reader, so its failure must be passed on or a check of `in` would
        // miss it.
        if (!row.ok()) in.fail();
    }
}
