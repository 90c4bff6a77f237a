#include "CaptureJh.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace capturejh_layout {

using vnparam::ParamField;

using PageBit = ParamField<392, uint8_t>;
static_assert(CaptureJh::kSlots.end() == PageBit::offset, "\"PageBit\" follows the eighth day");
static_assert(PageBit::offset + 1 + 3 == CaptureJh::kRecordBytes, "three reserved bytes end the record");

struct Kind {
    const char* key;
    uint32_t flag;
};
// Each kind has a bit of its own, so the order of writing them does not matter.
constexpr Kind kKinds[] = {{"Normal", 0x01}, {"Motion", 0x02}, {"Alarm", 0x04}, {"Intelligent", 0x08}, {"Pir", 0x80}};

}  // namespace capturejh_layout
}  // namespace

CaptureJh::CaptureJh() : ParamListPage(kMessage) {}

Json::Value CaptureJh::StructToJson(const Record& record, int index)
{
    using namespace capturejh_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["PageBit"] = vnparam::get<PageBit>(record);
    for (const Kind& kind : kKinds) out[kind.key] = kSlots.days(record.data(), record.size(), kind.key, kind.flag);
    return out;
}

void CaptureJh::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace capturejh_layout;
    kSlots.clearWeek(record.data(), record.size());
    for (const Kind& kind : kKinds) kSlots.readKind(in, kind.key, record.data(), record.size(), kind.flag);
    vnparam::set_record_size(record);
}
