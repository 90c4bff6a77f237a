#include "MainEncode.h"

Json::Value MainEncode::StructToJson(const Record& record, int index)
{
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    EncodeRecord::toJson(record, EncodeRecord::kMainKeys, out);
    return out;
}

void MainEncode::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    EncodeRecord::fromJson(in, EncodeRecord::kMainKeys, record);
}
