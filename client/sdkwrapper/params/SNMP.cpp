/*
 * Translates the fixed-layout SNMP record to JSON and back. The constants below give the byte
 * offset and width of the fields, and both directions walk the same two tables for the user
 * blocks, so an offset changed there moves reading and writing together. StructToJson needs
 * nothing but a record. JsonToStruct writes a save's values over the record its caller supplies,
 * so the reserved bytes keep what they held. It returns nothing: failures gather in the reader,
 * which the caller has to check afterwards.
 */
#include "SNMP.h"

#include "ParamItems.h"
#include "ParamPort.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace snmp_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using SnmpPort = ParamField<4, uint32_t>;
using TrapPort = ParamField<8, uint32_t>;
using SnmpEnable = ParamField<12, uint8_t>;
// 13 to 80 are reserved.
using SnmpVersions = ParamField<81, uint8_t>;
constexpr std::size_t kMac = 82;
constexpr std::size_t kMacBytes = 6;
using ReadCommunity = ParamText<88, 16>;
using WriteCommunity = ParamText<104, 16>;
using TrapIpAddr = ParamText<120, 32>;
using IpcIp = ParamText<152, 32>;

// The two user blocks of 56 bytes; offsets within a block.
struct UserBlock {
    // Counted from the start of the record; the offsets within a block are added to it.
    std::size_t at;
    const char* key;
};
// The blocks lie back to back: 184 + 56 = 240, where the second one starts.
constexpr UserBlock kUsers[] = {{184, "UserR"}, {240, "UserRW"}};
constexpr std::size_t kUserBytes = 56;
constexpr std::size_t kAuthentication = 0;
constexpr std::size_t kEncryptedType = 1;
// 2 to 7 are reserved.
struct UserText {
    // Relative to its block: "EncryptedPassword" of "UserRW" starts at 240 + 40 = 280 and fills
    // the record to its end at 296.
    std::size_t at;
    const char* key;
    bool secret;
};
constexpr UserText kUserTexts[] = {
    {8, "Username", false}, {24, "AuthenticationPassword", true}, {40, "EncryptedPassword", true}};
constexpr std::size_t kUserTextBytes = 16;
static_assert(240 + kUserBytes == SNMP::kRecordBytes, "the read-write user ends the record");

}  // namespace snmp_layout
}  // namespace

SNMP::SNMP() : ParamSinglePage(kMessage, Read::ChannelMask) {}

Json::Value SNMP::StructToJson(const Record& record)
{
    using namespace snmp_layout;
    using vnparam::get;
    Json::Value out(Json::objectValue);
    // The switch goes out as a number like its neighbours, so the form probe has to be told its
    // key by name.
    vnparam::ParamFormProbe::markSwitches({"SnmpEnable"});
    out["SnmpPort"] = Json::UInt(get<SnmpPort>(record));
    out["Trapport"] = Json::UInt(get<TrapPort>(record));
    out["SnmpEnable"] = get<SnmpEnable>(record);
    out["SnmpVersions"] = get<SnmpVersions>(record);
    out["Mac"] = vnparam::ParamItems::plainArray(record.data() + kMac, kMacBytes);
    out["readcommunity"] = vnparam::get_text<ReadCommunity>(record);
    out["writecommunity"] = vnparam::get_text<WriteCommunity>(record);
    out["TrapIPAddr"] = vnparam::get_text<TrapIpAddr>(record);
    out["IpcIp"] = vnparam::get_text<IpcIp>(record);
    for (const UserBlock& block : kUsers) {
        Json::Value user(Json::objectValue);
        user["Authentication"] = record[block.at + kAuthentication];
        // Read as a signed byte, so a stored 0xFF goes out as -1 and not as 255.
        user["EncryptedType"] = int(int8_t(record[block.at + kEncryptedType]));
        for (const UserText& text : kUserTexts) {
            user[text.key] = vnparam::get_text_kind(record.data(), kRecordBytes, block.at + text.at, kUserTextBytes,
                                                    text.key, text.secret);
        }
        out[block.key] = user;
    }
    return out;
}

void SNMP::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace snmp_layout;
    using vnparam::put;
    // Unsigned fields are handed out unsigned; a negative or too large number is refused whole.
    vnparam::put_port<SnmpPort>(record, in, "SnmpPort");
    vnparam::put_port<TrapPort>(record, in, "Trapport");
    // A missing or null key skips the write here, while the fields around it are written without
    // such a test.
    if (in.has("SnmpEnable") && !in.value("SnmpEnable").isNull()) put<SnmpEnable>(record, in.asInt("SnmpEnable"));
    put<SnmpVersions>(record, in.asInt("SnmpVersions"));
    vnparam::ParamItems::readPlainArray(in, in.array("Mac"), record.data() + kMac, kMacBytes);
    vnparam::put_text<ReadCommunity>(record, in.asString("readcommunity"));
    vnparam::put_text<WriteCommunity>(record, in.asString("writecommunity"));
    vnparam::put_text<TrapIpAddr>(record, in.asString("TrapIPAddr"));
    vnparam::put_text<IpcIp>(record, in.asString("IpcIp"));
    for (const UserBlock& block : kUsers) {
        const Json::Value& object = in.object(block.key);
        vnparam::ParamJsonIn user(object);
        record[block.at + kAuthentication] = user.asByte("Authentication");
        // Handed out signed, so taken back signed: -128 ... 127.
        vnparam::put_width(record.data() + block.at + kEncryptedType, 1, vnparam::FieldSign::Signed,
                           user.asInt("EncryptedType"));
        for (const UserText& text : kUserTexts) {
            vnparam::put_text_kind(user, text.key, record.data(), kRecordBytes, block.at + text.at, kUserTextBytes,
                                   text.secret);
        }
        // Each user object has a reader of its own, and its failures stay there. Without this
        // hand-over, a wrong value inside "UserR" or "UserRW" would go unnoticed by a caller that
        // checks the outer reader.
        if (!user.ok()) in.fail();
    }
}
