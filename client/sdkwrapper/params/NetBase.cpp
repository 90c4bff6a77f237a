/*
 * Turns three device records into one flat JSON object and back, driven by constant tables that
 * pair an offset and width with a key. A query reads the records, holds them under the device's id
 * and answers their merged keys. A save copies the held records, overwrites the fields it may take
 * and sends the result, so it needs an earlier query whose base record was delivered. Apart from
 * the size field, bytes that a save does not take return to the device as they were read. The held
 * copy is replaced only when no send failed.
 */
#include "NetBase.h"

#include <vector>

#include "ParamExchange.h"
#include "ParamFormProbe.h"
#include "ParamItems.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace netbase_layout {

using vnparam::ParamField;
using vnparam::ParamText;

// How a save takes a number back.
enum class Take {
    No,           // handed out only
    Signed,       // read as a signed integer (a u32 field goes out unsigned and takes that range)
    Unsigned,     // read as an unsigned integer
    SignedIfSet,  // ... only when the key is present and not null
    UnsignedIfSet,
};

struct Number {
    std::size_t offset;
    std::size_t width;  // 1, 2 or 4
    const char* key;
    Take take;
};

// "NetworkMode" (24) is taken apart: it chooses the credential set.
constexpr std::size_t kNetworkMode = 24;
// Queries hand out each row and saves take back those not marked Take::No, so adding a row here
// changes both directions at once.
constexpr Number kNumbers[] = {
    {16, 4, "Port", Take::Signed},
    {20, 4, "WebPort", Take::Signed},
    {25, 1, "UseUPNP", Take::Signed},
    {26, 2, "MobilePort", Take::Signed},
    {252, 1, "EncodeFlag", Take::Signed},
    {254, 1, "PPPoEState", Take::No},
    {259, 1, "BandWidth", Take::Signed},
    {262, 2, "IpKBPort", Take::Signed},
    {265, 1, "UseIPV6", Take::No},
    {266, 1, "EnablePPPOE", Take::Signed},
    {267, 1, "Enable3G", Take::Signed},
    {268, 1, "EnableDHCP", Take::Signed},
    {269, 1, "DownloadSpeed", Take::Signed},
    {270, 1, "P2Pswitch", Take::SignedIfSet},
    {271, 1, "Connect_Procotol", Take::Signed},
    {272, 1, "WifiStation", Take::No},
    {273, 1, "EnableWifi", Take::Signed},
    {278, 1, "DnsType", Take::UnsignedIfSet},
    {364, 2, "ClientAutoExtPort", Take::Unsigned},
    {366, 2, "WebAutoExtPort", Take::Unsigned},
    {384, 1, "SwitchMode", Take::Unsigned},
    {385, 1, "TOEFlag", Take::SignedIfSet},
    {388, 2, "HttpsAutoExtPort", Take::UnsignedIfSet},
    {390, 2, "RtspAutoExtPort", Take::UnsignedIfSet},
    {416, 1, "ExternPortStatus", Take::No},
    {417, 1, "ExternWebPortStatus", Take::No},
    {418, 1, "ExternMobilePortStatus", Take::No},
    {419, 1, "ExternRtspPortStatus", Take::No},
    {420, 1, "ExternHttpsPortStatus", Take::No},
    {422, 1, "useUPnPStrategy", Take::No},
    {423, 1, "UPnPAutoSwitch", Take::Unsigned},
    {424, 4, "ClientExtPort", Take::Unsigned},
    {428, 4, "WebExtPort", Take::Unsigned},
    {432, 4, "MobileExtPort", Take::Unsigned},
    {452, 4, "HttpsIntPort", Take::Unsigned},
    {456, 4, "HttpsExtPort", Take::Unsigned},
};
// The same byte as the "UseIPV6" row above. That row is Take::No, so a save leaves the byte as the
// device sent it.
constexpr std::size_t kUseIpv6 = 265;

// IPv4 addresses as item arrays.
struct Address {
    std::size_t offset;
    const char* key;
    bool saved;
};
constexpr Address kAddresses[] = {
    {4, "IPAddr", true},   {8, "NetMask", true},       {12, "GateWay", true},    {28, "dns1", true},
    {32, "dns2", true},    {255, "PPPoEIPaddr", false}, {274, "WifiIPAdrr", true},
};

// Byte runs as plain arrays; the switch addresses go together, taken when "switchIPAddr" is
// given.
enum class Run { No, Always, IfSet, WithSwitch };
struct Bytes {
    std::size_t offset;
    std::size_t count;
    const char* key;
    Run take;
};
// Giving "switchIPAddr" makes a save read all three switch runs, even when the other two keys are
// absent; without it all three keep their held bytes.
constexpr Bytes kRuns[] = {
    {352, 4, "switchIPAddr", Run::WithSwitch}, {356, 4, "switchNetMask", Run::WithSwitch},
    {360, 4, "switchGateWay", Run::WithSwitch}, {368, 16, "TransmissionMode", Run::No},
    {386, 2, "UpnpMapingStrategy", Run::IfSet}, {436, 16, "UseUPNPsingle", Run::Always},
};
constexpr const char* kSwitchKey = "switchIPAddr";

// The credential texts, 36 bytes each, and the sets a save writes.
constexpr std::size_t kCredentialWidth = 36;
struct Text {
    std::size_t offset;
    const char* key;
    bool secret = false;
};
constexpr Text kPppoe[] = {{72, "Password", true}, {36, "PPPOEuser"}};
// Shares "WirelessUser" (180) and "WirelessPwd" (216) with kWireless, so a save of either set
// overwrites the same bytes.
constexpr Text kMobile[] = {{108, "APN"},          {144, "DialCode"}, {180, "WirelessUser"},
                            {216, "WirelessPwd", true}, {280, "User3G"},   {316, "Pwd3G", true}};
constexpr Text kWireless[] = {{180, "WirelessUser"}, {216, "WirelessPwd", true}};
// The union of the three sets. A query hands out these eight texts whatever the mode, and fitBase
// checks only this list, so a text added to a set belongs here too.
constexpr Text kCredentials[] = {{36, "PPPOEuser"},    {72, "Password", true},     {108, "APN"},   {144, "DialCode"},
                                 {180, "WirelessUser"}, {216, "WirelessPwd", true}, {280, "User3G"}, {316, "Pwd3G", true}};
using ExternIp = ParamText<400, 16>;

// Evaluated while compiling, because load and store work on bare pointers with no size to test
// against. A field may end exactly at the record's end: 456 + 4 = 460 passes, while the same width
// at 457 would stop the build. Overlapping fields are not looked for.
constexpr bool fitBase()
{
    for (const Number& n : kNumbers) {
        if (n.offset + n.width > NetBase::kBaseBytes) return false;
    }
    for (const Address& a : kAddresses) {
        if (a.offset + 4 > NetBase::kBaseBytes) return false;
    }
    for (const Bytes& b : kRuns) {
        if (b.offset + b.count > NetBase::kBaseBytes) return false;
    }
    for (const Text& t : kCredentials) {
        if (t.offset + kCredentialWidth > NetBase::kBaseBytes) return false;
    }
    return true;
}
static_assert(fitBase(), "the base network keys lie in the record");
static_assert(456 + 4 == NetBase::kBaseBytes, "the external HTTPS port ends the base record");

// The IPv6 record.
using PrefixLength = ParamField<4, int32_t>;
constexpr std::size_t kIpv6TextWidth = 40;
constexpr Text kIpv6Texts[] = {{8, "Local_ipv6_addr"}, {48, "Global_ipv6_addr"}, {88, "ipv6_dns_addr"}};
static_assert(88 + kIpv6TextWidth + 8 == NetBase::kIpv6Bytes, "eight reserved bytes end the IPv6 record");

// This page's fields of the RTSP record.
using RtspPort = ParamField<4, uint32_t>;
using IpEyeEnable = ParamField<82, uint8_t>;
using RtspExtPort = ParamField<84, uint32_t>;
static_assert(RtspExtPort::offset + RtspExtPort::width == NetBase::kRtspBytes, "the external port ends the record");

uint32_t load(const uint8_t* at, std::size_t width)
{
    if (width == 4) return vnparam::le_load<uint32_t>(at);
    if (width == 2) return vnparam::le_load<uint16_t>(at);
    return at[0];
}

// Every number goes out unsigned: a negative one or one wider than its field is refused.
void store(uint8_t* at, std::size_t width, int64_t value)
{
    vnparam::put_width(at, width, vnparam::FieldSign::Unsigned, value);
}

// A 4-byte signed row goes through 64 bits, so 3000000000, which a query can hand out, is still
// readable here; a 2-byte port of at most 65535 fits the plain int.
int64_t takeNumber(vnparam::ParamJsonIn& in, const Number& n)
{
    const bool isSigned = n.take == Take::Signed || n.take == Take::SignedIfSet;
    if (!isSigned) return in.asUInt(n.key);
    // A u32 field goes out unsigned: a value past the signed range must come back.
    return n.width == 4 ? in.asInt64(n.key) : in.asInt(n.key);
}

// The credential set of the first rule that matches; none when no rule does.
template <std::size_t N>
void writeTexts(vnparam::ParamJsonIn& in, const Text (&texts)[N], NetBase::BaseRecord& record)
{
    for (const Text& t : texts) {
        vnparam::put_text_kind(in, t.key, record.data(), record.size(), t.offset, kCredentialWidth, t.secret);
    }
}

// The tests run in order and each accepts the mode or the page, so an earlier set can win over a
// later mode: mode 3 with page 1 writes kPppoe, and mode 4 with page 2 writes kMobile. Mode 0 with
// page 0 writes no texts.
void writeCredentials(vnparam::ParamJsonIn& in, uint8_t mode, int32_t page, NetBase::BaseRecord& record)
{
    if (mode == 1 || page == 1) writeTexts(in, kPppoe, record);
    else if (mode == 3 || page == 2) writeTexts(in, kMobile, record);
    else if (mode == 4 || page == 3) writeTexts(in, kWireless, record);
}

// Writes each field as it is read and returns nothing: a value that `in` cannot convert is
// remembered there, and the record may then be half changed. Callers must therefore pass a copy
// and drop it when in.ok() is false.
void baseFromJson(vnparam::ParamJsonIn& in, NetBase::BaseRecord& record)
{
    using vnparam::ParamItems;
    for (const Address& a : kAddresses) {
        if (a.saved) ParamItems::readItemArray(in, in.value(a.key), record.data() + a.offset, 4);
    }
    const bool switchGiven = !in.value(kSwitchKey).isNull();
    for (const Bytes& b : kRuns) {
        const bool take = b.take == Run::Always || (b.take == Run::IfSet && !in.value(b.key).isNull()) ||
                          (b.take == Run::WithSwitch && switchGiven);
        if (take) ParamItems::readPlainArray(in, in.value(b.key), record.data() + b.offset, b.count);
    }
    // Must come before the credentials, which are chosen by the mode now in the record.
    record[kNetworkMode] = in.asByte("NetworkMode");
    writeCredentials(in, record[kNetworkMode], in.asInt("curPage"), record);
    for (const Number& n : kNumbers) {
        if (n.take == Take::No) continue;
        const bool ifSet = n.take == Take::SignedIfSet || n.take == Take::UnsignedIfSet;
        // Skipping keeps the held value; reading an absent key here would overwrite it.
        if (ifSet && in.value(n.key).isNull()) continue;
        store(record.data() + n.offset, n.width, takeNumber(in, n));
    }
    vnparam::set_record_size(record);
}

void ipv6ToJson(const NetBase::Ipv6Record& record, Json::Value& out)
{
    out["prefixlen"] = vnparam::get<PrefixLength>(record);
    for (const Text& t : kIpv6Texts) out[t.key] = vnparam::read_text(record.data(), record.size(), t.offset, kIpv6TextWidth);
}

// Split calls this only when SendsIpv6 holds; other saves leave the record untouched and need none
// of these keys.
void ipv6FromJson(vnparam::ParamJsonIn& in, NetBase::Ipv6Record& record)
{
    for (const Text& t : kIpv6Texts) {
        vnparam::write_text(record.data(), record.size(), t.offset, kIpv6TextWidth, in.asString(t.key));
    }
    vnparam::put<PrefixLength>(record, in.asInt("prefixlen"));
    vnparam::set_record_size(record);
}

void rtspToJson(const NetBase::RtspRecord& record, Json::Value& out)
{
    out["RtspPort"] = Json::UInt(vnparam::get<RtspPort>(record));
    out["IpEyeEnable"] = vnparam::get<IpEyeEnable>(record);
    out["RtspExtPort"] = Json::UInt(vnparam::get<RtspExtPort>(record));
}

void rtspFromJson(vnparam::ParamJsonIn& in, NetBase::RtspRecord& record)
{
    // The ports go out unsigned; a negative or wider number is refused.
    vnparam::put<RtspPort>(record, in.asInt64("RtspPort"));
    vnparam::put<IpEyeEnable>(record, in.asInt("IpEyeEnable"));
    vnparam::put<RtspExtPort>(record, in.asInt64("RtspExtPort"));
    vnparam::set_record_size(record);
}

}  // namespace netbase_layout
}  // namespace

NetBase::NetBase() = default;

Json::Value NetBase::StructToJson(const BaseRecord& record)
{
    using namespace netbase_layout;
    Json::Value out(Json::objectValue);
    out["NetworkMode"] = record[kNetworkMode];
    for (const Number& n : kNumbers) {
        const uint32_t value = load(record.data() + n.offset, n.width);
        // A 4-byte value can exceed the signed int range and goes out as UInt; narrower ones are
        // at most 65535 and fit an Int.
        if (n.width == 4) out[n.key] = Json::UInt(value);
        else out[n.key] = Json::Int(value);
    }
    for (const Address& a : kAddresses) out[a.key] = vnparam::ParamItems::itemArray(record.data() + a.offset, 4);
    for (const Bytes& b : kRuns) out[b.key] = vnparam::ParamItems::plainArray(record.data() + b.offset, b.count);
    for (const Text& t : kCredentials) {
        out[t.key] = vnparam::get_text_kind(record.data(), record.size(), t.offset, kCredentialWidth, t.key, t.secret);
    }
    out["ExternIP"] = vnparam::get_text<ExternIp>(record);
    return out;
}

Json::Value NetBase::Merge(const Records& records)
{
    Json::Value out = StructToJson(records.base);
    if (records.ipv6Read) netbase_layout::ipv6ToJson(records.ipv6, out);
    if (records.rtspRead) netbase_layout::rtspToJson(records.rtsp, out);
    return out;
}

// Asked twice in a save, by Split to fill the record and by SaveAll to send it. Both get the same
// answer, since Split changes neither the flag nor the base byte; otherwise an unfilled record
// could be sent.
bool NetBase::SendsIpv6(const Records& records)
{
    return records.ipv6Read && records.base[netbase_layout::kUseIpv6] != 0;
}

// A bad value in one record does not stop the others from being filled; the one check of in.ok()
// afterwards covers all three.
void NetBase::Split(vnparam::ParamJsonIn& in, Records& records)
{
    netbase_layout::baseFromJson(in, records.base);
    if (SendsIpv6(records)) netbase_layout::ipv6FromJson(in, records.ipv6);
    if (SendsRtsp(records)) netbase_layout::rtspFromJson(in, records.rtsp);
}

std::string NetBase::QueryAll(bool defaults)
{
    using vnparam::ParamExchange;
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    // Forgotten before the device is asked, so after a failed or refused query SaveAll finds
    // nothing to write, rather than an older answer.
    held_.clear(id);
    Records records;
    records.base = vnparam::sized_record<kBaseBytes>();
    const int base = ParamExchange::querySingle(device(), kMessage, records.base.data(), kBaseBytes, defaults);
    // A failed base read ends the query before the companions are asked; a refused one goes on
    // with a cleared record.
    if (base == ParamExchange::kFailed) return kAnswerFailed;
    if (base == ParamExchange::kNoRight) records.base = vnparam::sized_record<kBaseBytes>();

    // The companions are always the current values; only a delivered one is taken, a refused
    // one would hand out (and a save write back) its cleared bytes.
    records.ipv6 = vnparam::sized_record<kIpv6Bytes>();
    records.ipv6Read = ParamExchange::querySingle(device(), kIpv6Message, records.ipv6.data(), kIpv6Bytes, false) ==
                       ParamExchange::kDone;
    records.rtsp = vnparam::sized_record<kRtspBytes>();
    records.rtspRead = ParamExchange::querySingle(device(), kRtspMessage, records.rtsp.data(), kRtspBytes, false) ==
                       ParamExchange::kDone;

    // A refused base read is answered as read, but its cleared record is never held.
    if (base == ParamExchange::kDone) held_.set(id, {records});
    return vnparam::ParamJsonText::answer(Merge(records));
}

int NetBase::SaveAll(std::string text)
{
    using vnparam::ParamExchange;
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    std::vector<Records> held;
    if (!held_.get(id, held) || held.size() != 1) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    // A copy, so an early return leaves the held records as they were for the next attempt.
    Records records = held.front();
    vnparam::ParamJsonIn in(object);
    Split(in, records);
    // The last point at which a bad value costs nothing: past here records reach the device one at
    // a time.
    if (!in.ok()) return kSaveFailed;

    struct Send {
        bool send;
        uint32_t command;
        const uint8_t* record;
    };
    const Send sends[] = {
        {SendsRtsp(records), kRtspMessage, records.rtsp.data()},
        {true, uint32_t(kMessage), records.base.data()},
        {SendsIpv6(records), kIpv6Message, records.ipv6.data()},
    };
    bool failed = false;
    for (const Send& s : sends) {
        if (!s.send) continue;
        const int result = ParamExchange::send(device(), s.command, s.record, nullptr, 0);
        // Records sent earlier in the loop stay written: if the RTSP record is taken and the base
        // record refused, the caller gets 2 and the held copy still shows the old RTSP values.
        if (result == ParamExchange::kNoRight) return kSaveNoRight;
        // A failure is remembered but does not end the loop, so the remaining records are still
        // tried.
        failed = failed || result == ParamExchange::kFailed;
    }
    // Only records the device took become the base of the next save: the texts of a
    // credential set it refused must not go out again with another set.
    if (!failed) held_.set(id, {records});
    return failed ? kSaveFailed : kSaveDone;
}

ParamForm NetBase::Form() const
{
    // The names must match the answer's keys. "IpEyeEnable" comes from the RTSP record, so an
    // answer without that record lacks it.
    ParamForm form{{}, {
        "UseUPNP", "UseIPV6", "EnablePPPOE", "Enable3G", "EnableDHCP", "P2Pswitch", "EnableWifi",
        "UPnPAutoSwitch", "IpEyeEnable"
    }};
    // Its secrets, as the base record's reader names them; no byte is flipped.
    BaseRecord record = vnparam::sized_record<kBaseBytes>();
    // Running the base reader alone is enough, because the IPv6 and RTSP readers hand out no
    // secret texts.
    form.secrets = vnparam::ParamFormProbe::describe(record.data(), 0, [&] { return StructToJson(record); }).secrets;
    return form;
}
