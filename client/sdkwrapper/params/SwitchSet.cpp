/*
 * Turns the switch record into JSON arrays of byte values and back. One table of byte runs drives
 * the three addresses in both directions, and the mode byte is handled on its own. A save
 * overwrites just these bytes of the record it is given.
 */
#include "SwitchSet.h"

#include <vector>

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace switch_layout {

using vnparam::ParamField;

struct Run {
    std::size_t offset;
    std::size_t count;
    const char* key;
};
constexpr Run kAddresses[] = {{4, 4, "IPAddr"}, {8, 4, "NetMask"}, {12, 4, "GateWay"}};
// Kept out of kAddresses because JsonToStruct writes every run of that table, and the port modes
// are only read.
constexpr Run kTransmissionMode = {16, 16, "TransmissionMode"};
using SwitchMode = ParamField<32, uint8_t>;
static_assert(kTransmissionMode.offset + kTransmissionMode.count == SwitchMode::offset, "the mode follows the ports");

Json::Value runToJson(const SwitchSet::Record& record, const Run& run)
{
    Json::Value array(Json::arrayValue);
    for (std::size_t k = 0; k < run.count; ++k) array.append(record[run.offset + k]);
    return array;
}

}  // namespace switch_layout
}  // namespace

SwitchSet::SwitchSet() : ParamSinglePage(kMessage, Read::OwnBlock, Refusal::NoRight, SavedSize::AsRead) {}

Json::Value SwitchSet::StructToJson(const Record& record)
{
    using namespace switch_layout;
    Json::Value out(Json::objectValue);
    for (const Run& run : kAddresses) out[run.key] = runToJson(record, run);
    out[kTransmissionMode.key] = runToJson(record, kTransmissionMode);
    out["SwitchMode"] = vnparam::get<SwitchMode>(record);
    return out;
}

void SwitchSet::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace switch_layout;
    vnparam::put<SwitchMode>(record, in.asUInt("SwitchMode"));
    for (const Run& run : kAddresses) {
        const Json::Value& array = in.array(run.key);
        for (std::size_t k = 0; k < run.count; ++k) {
            // A short array is filled up with nulls: with two elements for "IPAddr", bytes 4 and 5
            // take them and bytes 6 and 7 take what null converts to. Elements past the run are
            // ignored.
            const Json::Value& value = k < array.size() ? array[Json::ArrayIndex(k)] : Json::Value::nullSingleton();
            record[run.offset + k] = in.toByte(value);
        }
    }
}
