/*
 * Fits the older e-mail record to the shared account converter: both functions only pass on the
 * record, its size and one layout.
 */
#include "NetEmail.h"

#include "NetEmailFields.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace netemail_layout {

// From these two numbers follow the port at 4 + 6 * 36 = 220, the user name at 228 and the end at
// 264.
constexpr vnparam::NetEmailFields::Layout kLayout{4, 36};
static_assert(kLayout.end() == NetEmail::kRecordBytes, "the user name ends the record");

}  // namespace netemail_layout
}  // namespace

NetEmail::NetEmail() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared) {}

Json::Value NetEmail::StructToJson(const Record& record)
{
    Json::Value out(Json::objectValue);
    vnparam::NetEmailFields::toJson(record.data(), kRecordBytes, netemail_layout::kLayout, out);
    return out;
}

void NetEmail::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    vnparam::NetEmailFields::fromJson(in, record.data(), kRecordBytes, netemail_layout::kLayout);
}
