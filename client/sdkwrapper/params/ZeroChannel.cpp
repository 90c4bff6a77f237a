/*
 * Maps the 352-byte zero channel record to JSON and back: a text, a table of one-byte codes and a
 * list of byte entries, each at a fixed offset.
 */
#include "ZeroChannel.h"

#include "ParamItems.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace zero_layout {

using vnparam::ParamText;

using Name = ParamText<4, 64>;
struct CodeKey {
    std::size_t offset;
    const char* key;
};
// Both directions loop over this table, so a new row is answered and saved at once. The codes
// start at 68, where the 64-byte name from byte 4 ends.
constexpr CodeKey kCodes[] = {{68, "Position"},  {69, "fps"},       {70, "resolution"}, {71, "zeroChnSwitch"},
                              {72, "bitrate"},   {73, "SplitMode"}, {74, "DwellTime"}};
// Bytes 75 to 79 before the list are not touched. The sum is 80 + 256 + 16 = 352.
constexpr std::size_t kList = 80;
static_assert(kList + ZeroChannel::kListEntries + 16 == ZeroChannel::kRecordBytes, "16 reserved bytes end the record");

}  // namespace zero_layout
}  // namespace

ZeroChannel::ZeroChannel() : ParamSinglePage(kMessage, Read::OwnBlock) {}

Json::Value ZeroChannel::StructToJson(const Record& record)
{
    using namespace zero_layout;
    Json::Value out(Json::objectValue);
    out["ChnName"] = vnparam::get_text<Name>(record);
    for (const CodeKey& code : kCodes) out[code.key] = record[code.offset];
    out["ChnList"] = vnparam::ParamItems::plainArray(record.data() + kList, kListEntries);
    return out;
}

void ZeroChannel::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace zero_layout;
    vnparam::put_text<Name>(record, in.asString("ChnName"));
    // Each code is read from the object without a presence check, so a save is meant to carry all
    // of them.
    for (const CodeKey& code : kCodes) record[code.offset] = in.asByte(code.key);
    vnparam::ParamItems::readPlainArray(in, in.array("ChnList"), record.data() + kList, kListEntries);
}
