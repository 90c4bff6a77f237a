#include "PlatformSet.h"

#include "ParamByteKey.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace platformset_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;

using PlatPuid = ParamText<4, 36>;
using PlatAddr = ParamText<40, 36>;
using PlatPort = ParamField<76, uint32_t>;
constexpr ParamByteKey kByteKeys[] = {{80, "PlatSelect"}, vnparam::byte_switch(81, "PlatEnable"), {82, "PlatProtocol"}};
// Bytes 83 to 87 are the device's own and go back as it sent them.
constexpr std::size_t kReserved = 83;
static_assert(PlatAddr::offset + PlatAddr::width == PlatPort::offset, "the port follows the address");
static_assert(kReserved + 5 == PlatformSet::kRecordBytes, "five reserved bytes end the record");

}  // namespace platformset_layout
}  // namespace

PlatformSet::PlatformSet() : ParamSinglePage(kMessage) {}

Json::Value PlatformSet::StructToJson(const Record& record)
{
    using namespace platformset_layout;
    Json::Value out(Json::objectValue);
    out["PlatPuid"] = vnparam::get_text<PlatPuid>(record);
    out["PlatAddr"] = vnparam::get_text<PlatAddr>(record);
    out["PlatPort"] = Json::UInt(vnparam::get<PlatPort>(record));
    vnparam::byte_keys_to_json(record, kByteKeys, out);
    return out;
}

void PlatformSet::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace platformset_layout;
    vnparam::put_text<PlatPuid>(record, in.asString("PlatPuid"));
    vnparam::put_text<PlatAddr>(record, in.asString("PlatAddr"));
    // Handed out unsigned; a negative or wider number is refused.
    vnparam::put<PlatPort>(record, in.asInt64("PlatPort"));
    vnparam::byte_keys_from_json(in, kByteKeys, record);
}
