/*
 * Maps the cloud storage e-mail record to and from JSON. Four texts of 36 bytes come first, then a
 * reserved gap, the port and two switch bytes, and both directions take these places from the same
 * declarations. Of the texts, only the sender's password goes through the secret helpers.
 * JsonToStruct edits the given record in place and leaves the gap and the reserved tail as they
 * were.
 */
#include "NormalCloStoEm.h"

#include "ParamByteKey.h"
#include "ParamPort.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace normalclostoem_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;

using Smtp = ParamText<4, 36>;
using SendEmail = ParamText<40, 36>;
using SendEmailPw = ParamText<76, 36>;
using RecvEmail = ParamText<112, 36>;
// 148 to 219 reserved.
using Port = ParamField<220, uint32_t>;
// The order matters: 224 is SSL and 225 is e-mail, and swapping the offsets would exchange the two
// settings without tripping a static_assert.
constexpr ParamByteKey kByteKeys[] = {vnparam::byte_switch(224, "SSLSwitch"), vnparam::byte_switch(225, "EmailSwitch")};
// 226 to 239 reserved.
static_assert(RecvEmail::offset + RecvEmail::width + 72 == Port::offset, "72 reserved bytes before the port");
static_assert(226 + 14 == NormalCloStoEm::kRecordBytes, "fourteen reserved bytes end the record");

}  // namespace normalclostoem_layout
}  // namespace

NormalCloStoEm::NormalCloStoEm() : ParamSinglePage(kMessage) {}

Json::Value NormalCloStoEm::StructToJson(const Record& record)
{
    using namespace normalclostoem_layout;
    using vnparam::get_text;
    Json::Value out(Json::objectValue);
    out["SMTP"] = get_text<Smtp>(record);
    out["SendEmail"] = get_text<SendEmail>(record);
    out["SendEmailPW"] = vnparam::get_secret<SendEmailPw>(record, "SendEmailPW");
    out["RecvEmail"] = get_text<RecvEmail>(record);
    out["Port"] = Json::UInt(vnparam::get<Port>(record));
    vnparam::byte_keys_to_json(record, kByteKeys, out);
    return out;
}

void NormalCloStoEm::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace normalclostoem_layout;
    using vnparam::put_text;
    put_text<Smtp>(record, in.asString("SMTP"));
    put_text<SendEmail>(record, in.asString("SendEmail"));
    vnparam::put_secret<SendEmailPw>(record, in, "SendEmailPW");
    put_text<RecvEmail>(record, in.asString("RecvEmail"));
    // Handed out unsigned; both signs are taken back.
    vnparam::put_port<Port>(record, in, "Port");
    // A switch key missing from the object stores 0, which is off.
    vnparam::byte_keys_from_json(in, kByteKeys, record);
}
