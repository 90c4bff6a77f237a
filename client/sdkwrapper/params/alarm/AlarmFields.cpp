/*
 * Moves numbers between record bytes and JSON, either row by row from a field table or as a run of
 * equal-width numbers. Both directions check each position against the record size first. Handing
 * out ends in number(), writing back in store(), and both get the same width and sign, so a number
 * that was handed out can be saved again.
 */
#include "AlarmFields.h"

#include "ParamFormProbe.h"

namespace vnparam {

Json::Value AlarmFields::number(const uint8_t* at, std::size_t width, bool isSigned)
{
    switch (width) {
    // The sign decides how the same byte reads: 0xFF is -1 signed and 255 unsigned.
    case 1: return isSigned ? Json::Value(Json::Int(int8_t(at[0]))) : Json::Value(Json::UInt(at[0]));
    case 2:
        return isSigned ? Json::Value(Json::Int(le_load<int16_t>(at))) : Json::Value(Json::UInt(le_load<uint16_t>(at)));
    case 4:
        return isSigned ? Json::Value(Json::Int(le_load<int32_t>(at))) : Json::Value(Json::UInt(le_load<uint32_t>(at)));
    default: return Json::Value(0);
    }
}

void AlarmFields::store(uint8_t* at, std::size_t width, FieldSign sign, int64_t value)
{
    put_width(at, width, sign, value);
}

namespace {

// A number of a field or run: whole, so that the store takes exactly the values the field is
// handed out as and refuses the rest.
int64_t whole(ParamJsonIn& in, const Json::Value& value, AlarmConversion conversion)
{
    // Both branches end in ParamJsonIn::toInt64, so no field range is applied here: 300 meant for
    // a byte reaches store() as 300 and is refused there.
    return conversion == AlarmConversion::Real ? AlarmConvert::real(in, value) : in.toInt64(value);
}

}  // namespace

void AlarmFields::toJson(const uint8_t* record, std::size_t size, const AlarmField* fields, std::size_t count,
                         Json::Value& out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const AlarmField& f = fields[i];
        if (!inside(size, f.offset, f.width)) continue;
        out[f.key] = number(record + f.offset, f.width, f.isSigned);
        if (f.isSwitch) ParamFormProbe::markSwitch(f.key);
    }
}

void AlarmFields::fromJson(ParamJsonIn& in, const AlarmField* fields, std::size_t count, uint8_t* record,
                           std::size_t size)
{
    for (std::size_t i = 0; i < count; ++i) {
        const AlarmField& f = fields[i];
        // Tested before the key is looked up, so a value sent for an answer-only row cannot fail
        // the reader.
        if (f.save == AlarmSave::AnswerOnly || !inside(size, f.offset, f.width)) continue;
        const Json::Value& value = in.value(f.key);
        if (f.save == AlarmSave::KeptWhenAbsent && value.isNull()) continue;
        // The loop does not stop at a value that fails the reader, so later rows are still
        // written; callers must check in.ok() before they send the record.
        store(record + f.offset, f.width, f.isSigned ? FieldSign::Signed : FieldSign::Unsigned,
              whole(in, value, f.conversion));
    }
}

Json::Value AlarmFields::arrayToJson(const uint8_t* record, std::size_t size, std::size_t offset, std::size_t count,
                                     std::size_t width, bool isSigned)
{
    Json::Value out(Json::arrayValue);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = offset + k * width;
        // Positions only rise, so once one number falls outside the record the later ones do too;
        // the array just ends shorter.
        if (!inside(size, at, width)) break;
        out.append(number(record + at, width, isSigned));
    }
    return out;
}

void AlarmFields::arrayFromJson(ParamJsonIn& in, const Json::Value& array, AlarmConversion conversion,
                                bool openLength, uint8_t* record, std::size_t size, std::size_t offset,
                                std::size_t count, std::size_t width, bool isSigned)
{
    if (!array.isArray() && !array.isNull()) {
        in.fail();
        return;
    }
    const std::size_t given = array.isArray() ? array.size() : 0;
    // With count 4, an array of 2 writes 2 numbers when the length is open, and 4 when it is
    // fixed, the last two as 0. An array of 6 writes 4 either way.
    const std::size_t n = openLength ? (given < count ? given : count) : count;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = offset + k * width;
        if (!inside(size, at, width)) break;
        const Json::Value& value = k < given ? array[Json::ArrayIndex(k)] : Json::Value::nullSingleton();
        store(record + at, width, isSigned ? FieldSign::Signed : FieldSign::Unsigned, whole(in, value, conversion));
    }
}

}  // namespace vnparam
