/*
 * Leaves the conversions to EncodeRecord with one key table, kMainKeys, for answers and saves. An
 * answer can be built as an object or straight as text, and both must give the same members, so
 * change the two together.
 */
#include "MainEncode.h"

MainEncode::MainEncode() : ParamListPage(kMessage) {}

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

void MainEncode::StructToText(std::string& out, const Record& record, int index, vnparam::ParamJsonObjectText& writer)
{
    // The record's members are known: written without the writer's gathering and ordering.
    (void)writer;
    EncodeRecord::appendText(out, record, EncodeRecord::kMainKeys, index);
}
