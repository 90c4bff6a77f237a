#ifndef VN_TESTS_SDKWRAPPER_PARAMS_ALARM_FUZZ_SUPPORT_H
#define VN_TESTS_SDKWRAPPER_PARAMS_ALARM_FUZZ_SUPPORT_H

// Helpers of the alarm page fuzz entries: a record from the input (cut or zero-padded), the
// round trip of an answer through its text, the record as a save sends it, and odd saves
// written over it.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzAnswerMutation.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"

namespace alarmfuzz {

template <typename Record>
Record recordOf(const uint8_t* data, std::size_t size)
{
    Record record{};
    for (std::size_t i = 0; i < record.size() && i < size; ++i) record[i] = data[i];
    return record;
}

inline Json::Value throughText(const Json::Value& value)
{
    Json::Value back;
    if (!vnparam::ParamJsonText::parseSave(vnparam::ParamJsonText::answer(value), back)) std::abort();
    return back;
}

template <typename Record>
Record sized(Record r)
{
    vnparam::set_record_size(r);
    return r;
}

template <typename Record>
void expectSame(const Record& a, const Record& b)
{
    if (a != b) std::abort();
}

// The answer object written back over a copy of the record must take and give `expected`.
template <typename Record, typename Write>
void roundTrip(const Record& record, const Json::Value& answer, const Record& expected, Write write)
{
    const Json::Value saved = throughText(answer);
    vnparam::ParamJsonIn in(saved);
    Record written = record;
    write(in, written);
    if (!in.ok()) std::abort();
    expectSame(expected, written);
}

// Any saved text written over a copy of the record, as an element or as the root: it may fail,
// never fault.
template <typename Record, typename Write>
void anySave(const Record& record, const std::string& text, Write write)
{
    Json::Value any;
    if (!vnparam::ParamJsonText::parseSave(text, any)) return;
    Record other = record;
    vnparam::ParamJsonIn root(any);
    write(root, other);
    if (any.isArray() && !any.empty()) {
        vnparam::ParamJsonIn first(any[Json::ArrayIndex(0)]);
        write(first, other);
    }
}

// Odd saves written over copies of a record whose size field is set: the input read as a save
// text (as the root and as its first element), and the answer `saved` with members the input
// replaces by values of other types and sizes, element by element as a save reads it. They may
// fail, but never fault nor change the size field.
template <typename Record, typename Write>
void oddSaves(const Record& record, const uint8_t* data, std::size_t size, const Json::Value& saved, Write write)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value any;
    if (vnparam::ParamJsonText::parseSave(text, any)) {
        Record other = record;
        vnparam::ParamJsonIn anyIn(any);
        write(anyIn, other);
        if (any.isArray() && any.size() > 0) {
            vnparam::ParamJsonIn first(any[0]);
            write(first, other);
        }
        if (vnparam::le_load<uint32_t>(other.data()) != record.size()) std::abort();
    }

    ByteSource bytes(data, size);
    const Json::Value odd = mutated(saved, bytes);
    Json::Value back;
    if (!vnparam::ParamJsonText::parseSave(vnparam::ParamJsonText::answer(odd), back)) std::abort();
    Record other = record;
    vnparam::ParamJsonIn oddIn(back);
    write(oddIn, other);
    if (vnparam::le_load<uint32_t>(other.data()) != record.size()) std::abort();
}

}  // namespace alarmfuzz

#endif
