#ifndef VN_SDKWRAPPER_PARAMS_PARAMBYTEKEY_H
#define VN_SDKWRAPPER_PARAMS_PARAMBYTEKEY_H

// One-byte fields of a record named by JSON keys: many pages hand out and write back a row of
// small settings (modes, switches, volumes) one byte each.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "ParamFormProbe.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

namespace vnparam {

struct ParamByteKey {
    std::size_t offset;
    const char* key;
    bool saved = true;  // false: handed out, never written back
    bool isSwitch = false;  // on or off (0 off): a form shows a check box
};

// A one-byte switch.
constexpr ParamByteKey byte_switch(std::size_t offset, const char* key, bool saved = true)
{
    return ParamByteKey{offset, key, saved, true};
}

// Each key's byte as a JSON number in `out`.
template <std::size_t Bytes, std::size_t Keys>
void byte_keys_to_json(const ParamRecord<Bytes>& record, const ParamByteKey (&keys)[Keys], Json::Value& out)
{
    for (const ParamByteKey& key : keys) {
        if (key.offset >= Bytes) continue;
        out[key.key] = record[key.offset];
        if (key.isSwitch) ParamFormProbe::markSwitch(key.key);
    }
}

// Each saved key's number into the record (0 for a missing key); a number outside 0..255 fails
// the reader (never cut to its low byte).
template <std::size_t Bytes, std::size_t Keys>
void byte_keys_from_json(ParamJsonIn& in, const ParamByteKey (&keys)[Keys], ParamRecord<Bytes>& record)
{
    for (const ParamByteKey& key : keys) {
        if (key.saved && key.offset < Bytes) record[key.offset] = in.asByte(key.key);
    }
}

}  // namespace vnparam

#endif
