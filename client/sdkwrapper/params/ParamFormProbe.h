#ifndef VN_SDKWRAPPER_PARAMS_PARAMFORMPROBE_H
#define VN_SDKWRAPPER_PARAMS_PARAMFORMPROBE_H

// Describes a record page's answer for the forms (ParamForm) from the page's own conversion:
// each byte of a probe record is flipped in turn and the keys whose values change take the
// first such byte as their place, so the keys come in the record's own order wherever the
// conversion puts them. Keys no byte reaches (a channel's index) have no place. While the
// probe runs, the kit's field tables report the rows they declare as switches (markSwitch)
// and its secret fields (markSecret); outside a probe these calls do nothing.
//
// The probe calls the conversion once per byte: records larger than kMaxBytes are not probed.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ParamForm.h"

namespace vnparam {

class ParamFormProbe {
public:
    static constexpr std::size_t kMaxBytes = 16384;

    // `toJson()` converts `record` (of `bytes` bytes) as it stands when called.
    template <typename ToJson>
    static ParamForm describe(uint8_t* record, std::size_t bytes, ToJson toJson)
    {
        ParamFormProbe probe;
        if (bytes > kMaxBytes) return ParamForm();
        const Json::Value base = toJson();
        for (std::size_t at = 0; at < bytes; ++at) {
            const uint8_t kept = record[at];
            record[at] = uint8_t(kept ^ 0xFF);
            const Json::Value changed = toJson();
            record[at] = kept;
            probe.placeChanges(base, changed, at);
        }
        return probe.form();
    }

    // A table row declared as a switch was handed out under `key`.
    static void markSwitch(const char* key);
    // A field read under `key` is a secret (ParamSecret.h).
    static void markSecret(const char* key);
    // The conversion's own switches, for a record whose keys no table declares.
    static void markSwitches(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys) markSwitch(key);
    }

private:
    ParamFormProbe();
    ~ParamFormProbe();
    ParamFormProbe(const ParamFormProbe&) = delete;
    ParamFormProbe& operator=(const ParamFormProbe&) = delete;

    void placeChanges(const Json::Value& before, const Json::Value& after, std::size_t at);
    // Places the keys whose values differ; true when the trees differ.
    bool differs(const Json::Value& before, const Json::Value& after, std::size_t at);
    void place(std::string_view name, std::size_t at);
    ParamForm form() const;

    std::map<std::string, std::size_t, std::less<>> places_;
    std::vector<std::string> switches_;
    std::vector<std::string> secrets_;
    ParamFormProbe* outer_;
};

}  // namespace vnparam

#endif
