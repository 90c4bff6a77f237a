#ifndef VN_SDKWRAPPER_PARAMS_PARAMWRITEPROBE_H
#define VN_SDKWRAPPER_PARAMS_PARAMWRITEPROBE_H

// Asks a page's own writer which keys of its answer it writes back: each value of the answer
// is changed in turn and written over the same record; a key whose change alters the record's
// bytes, or that the writer refuses, is written back, any other key is the device's alone. The
// writer cannot drift from what the form offers, as the form learns it from the writer.
//
// While the writer runs under a probe, the kit's stores report the kind of the field they
// write under the key read last (ParamRefusal): a text and its width, a secret, a port. Outside
// a probe these reports do nothing.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ParamForm.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

namespace vnparam {

class ParamWriteProbe {
public:
    // The page's writer over a fresh copy of the probe record: `bytes` gets the record as
    // written; false when the writer refused the value.
    using Writer = std::function<bool(const Json::Value& answer, std::vector<uint8_t>& bytes)>;

    // Adds the writer's part of `form` from `answer` (the answer object of the probe record).
    // A writer that refuses the answer unchanged says nothing: `form` is left as it was.
    static void describe(ParamForm& form, const Json::Value& answer, const Writer& write);

    // Describes the writer of a page of one record from two probe records, a cleared one and
    // one of bytes 1 (a count or switch that a cleared record leaves at 0 hides what it
    // governs). `toJson(record)` and `fromJson(in, record)` are the page's conversions.
    template <typename Record, typename ToJson, typename FromJson>
    static void describeRecord(ParamForm& form, ToJson toJson, FromJson fromJson)
    {
        for (const uint8_t fill : {uint8_t(0), uint8_t(1)}) {
            Record record;
            record.fill(fill);
            set_record_size(record);
            describe(form, toJson(record), [&](const Json::Value& answer, std::vector<uint8_t>& bytes) {
                Record written = record;
                ParamJsonIn in(answer);
                fromJson(in, written);
                bytes.assign(written.begin(), written.end());
                return in.ok();
            });
        }
    }

    // A text field of `width` bytes was written under the key read last.
    static void text(std::size_t width);
    // The field written under `key` is a secret.
    static void secret(const char* key);
    // The field written under `key` is a port number.
    static void port(const char* key);

private:
    ParamWriteProbe();
    ~ParamWriteProbe();
    ParamWriteProbe(const ParamWriteProbe&) = delete;
    ParamWriteProbe& operator=(const ParamWriteProbe&) = delete;

    std::map<std::string, std::size_t> texts_;
    std::set<std::string> secrets_;
    std::set<std::string> ports_;
    ParamWriteProbe* outer_;
};

}  // namespace vnparam

#endif
