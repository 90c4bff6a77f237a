/*
 * Converts encode records through EncodeRecord, using the same sub stream keys both ways; answers
 * also get the record's position.
 */
#include "SubEncode.h"

SubEncode::SubEncode() : ParamListPage(kMessage) {}

Json::Value SubEncode::StructToJson(const Record& record, int index)
{
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    EncodeRecord::toJson(record, EncodeRecord::kSubKeys, out);
    return out;
}

void SubEncode::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    EncodeRecord::fromJson(in, EncodeRecord::kSubKeys, record);
}
