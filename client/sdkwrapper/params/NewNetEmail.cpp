/*
 * Maps the newer e-mail record to and from JSON. Only the receiver switches and the stream type
 * are handled here; the rest of the account goes through NetEmailFields, which gets the raw bytes,
 * their length and kLayout. Both directions pass the same layout, so they agree on where the
 * fields lie.
 */
#include "NewNetEmail.h"

#include "NetEmailFields.h"
#include "ParamItems.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace newnetemail_layout {

constexpr std::size_t kReceivePasswd = 4;
// Three bytes at offsets 4, 5 and 6, which end right before StreamType at byte 7.
constexpr std::size_t kReceivers = 3;
using StreamType = vnparam::ParamField<7, uint8_t>;
constexpr vnparam::NetEmailFields::Layout kLayout{8, 128};
static_assert(kLayout.end() == NewNetEmail::kRecordBytes, "the user name ends the record");

}  // namespace newnetemail_layout
}  // namespace

NewNetEmail::NewNetEmail() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared) {}

Json::Value NewNetEmail::StructToJson(const Record& record)
{
    using namespace newnetemail_layout;
    Json::Value out(Json::objectValue);
    out["EnReceivePasswd"] = vnparam::ParamItems::plainArray(record.data() + kReceivePasswd, kReceivers);
    out["StreamType"] = vnparam::get<StreamType>(record);
    vnparam::NetEmailFields::toJson(record.data(), kRecordBytes, kLayout, out);
    return out;
}

void NewNetEmail::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace newnetemail_layout;
    vnparam::ParamItems::readPlainArray(in, in.array("EnReceivePasswd"), record.data() + kReceivePasswd, kReceivers);
    vnparam::put<StreamType>(record, in.asInt("StreamType"));
    vnparam::NetEmailFields::fromJson(in, record.data(), kRecordBytes, kLayout);
}
