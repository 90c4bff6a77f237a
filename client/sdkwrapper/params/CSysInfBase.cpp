/*
 * Reads the identity record and, on request, the extended one, turns both into a single JSON
 * object through offset tables, and writes a few edited keys back. QueryAll fills a Held entry for
 * the device, and SaveAll patches a copy of that entry and sends whole records, so a save needs an
 * earlier successful read of the same device. Bytes without a key of their own thus go back as
 * they were held. The tables are checked against the record sizes at compile time.
 */
#include "CSysInfBase.h"

#include <cstdio>
#include <vector>

#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace sysinf_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using Record = CSysInfBase::Record;
using ExtendedRecord = CSysInfBase::ExtendedRecord;

using DeviceName = ParamText<4, 36>;
using DeviceId = ParamField<40, uint32_t>;
using DdnsHostStatus = ParamText<256, 35>;
using MirvoDdns = ParamField<291, uint8_t>;
// The byte is a marker, not a flag: any other value, 1 included, reads as false.
constexpr uint8_t kMirvoDdnsOn = 0xAA;
using P2pUid = ParamText<340, 40>;
using GateWay = ParamField<601, uint32_t>;  // four bytes, read one by one
// 340 + 40 + 5 = 385, the offset where "AgentVer" starts in the table below.
static_assert(P2pUid::offset + P2pUid::width + 5 == 385, "five reserved bytes follow the P2P identifier");

// One text key: a fixed-width field of the record and the JSON name it is answered under.
struct Text {
    std::size_t offset;
    std::size_t width;
    const char* key;
};
// The offsets are absolute, so entries may be reordered freely. Gaps belong to the other tables or
// to single fields: "DdnsHostStatus" ends at 256 + 35 = 291, the marker byte's place.
constexpr Text kTexts[] = {
    {4, 36, "DeviceName"},       {45, 36, "DeviceType"},   {81, 36, "MacAddr"},       {117, 36, "SoftwareVer"},
    {153, 36, "HardwareVer"},    {189, 36, "IEVer"},       {225, 19, "IpAddr"},       {256, 35, "DdnsHostStatus"},
    {292, 36, "HddStatus"},      {328, 12, "P2pKeyID"},    {340, 40, "P2pUID"},       {385, 16, "AgentVer"},
    {401, 32, "DongleVer"},      {433, 17, "SerialNumber"}, {453, 16, "WifiIPAddr"},  {473, 36, "DomainName"},
    {509, 8, "AgentType"},       {517, 32, "SerialNumberEX"}, {549, 36, "WifiVer"},   {585, 16, "NetMask"},
    {617, 43, "IPv6Addr"},       {676, 16, "UseUPNP"},
};
struct Word {
    std::size_t offset;
    const char* key;
};
// Four-byte little-endian numbers, answered unsigned.
constexpr Word kWords[] = {
    {0, "StructSize"},   {40, "DeviceID"},        {244, "MobilePort"},    {248, "Port"},
    {252, "WebPort"},    {660, "ClientExtPort"},  {664, "WebExtPort"},    {668, "MobileExtPort"},
    {692, "HttpsIntPort"}, {696, "HttpsExtPort"},
};
// These reuse Word but are one byte wide, so they must stay out of kWords: a four-byte read at 450
// would swallow 451 to 453 too.
constexpr Word kBytes[] = {
    {44, "TvSystem"},    {450, "DdnsEnabled"}, {451, "DhcpEnabled"},   {452, "UpnpEnabled"},
    {469, "EnableWifi"}, {470, "UseIPV6"},     {471, "P2PSwitchFlag"}, {472, "DrivesNumber"},
    {675, "PageBit"},
};
// Runs at compile time only, since StructToJson reads the record at these offsets without a check
// of its own for words and bytes.
constexpr bool fit()
{
    for (const Text& text : kTexts) {
        if (text.offset + text.width > CSysInfBase::kRecordBytes) return false;
    }
    for (const Word& word : kWords) {
        // A word may end exactly at the record's end: 696 + 4 = 700 passes, 697 would not.
        if (word.offset + 4 > CSysInfBase::kRecordBytes) return false;
    }
    for (const Word& byte : kBytes) {
        if (byte.offset >= CSysInfBase::kRecordBytes) return false;
    }
    return true;
}
static_assert(fit(), "the identity keys lie in the record");
static_assert(696 + 4 == CSysInfBase::kRecordBytes, "the secure web port ends the record");

using P2pSwitch = ParamField<56, uint8_t>;
// The gap between "AFVersion", which ends at 40 + 16 = 56, and "c0Model" at 57 is the P2P switch
// byte.
constexpr Text kExtendedTexts[] = {
    {8, 32, "DeviceIDEx"},  {40, 16, "AFVersion"},        {57, 15, "c0Model"},
    {72, 64, "NVRVersion"}, {136, 72, "INTModelVersion"},
};
constexpr bool fitExtended()
{
    for (const Text& text : kExtendedTexts) {
        if (text.offset + text.width > CSysInfBase::kExtendedBytes) return false;
    }
    return true;
}
static_assert(fitExtended(), "the extended identity keys lie in the record");
static_assert(136 + 72 == CSysInfBase::kExtendedBytes, "the version text ends the extended record");

// Compares plain ASCII ranges, so the result does not depend on the locale.
bool p2pChar(uint8_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace sysinf_layout
}  // namespace

CSysInfBase::CSysInfBase() = default;

Json::Value CSysInfBase::StructToJson(const Record& record)
{
    using namespace sysinf_layout;
    Json::Value out(Json::objectValue);
    for (const Text& text : kTexts) {
        out[text.key] = vnparam::read_text(record.data(), kRecordBytes, text.offset, text.width);
    }
    for (const Word& word : kWords) out[word.key] = Json::UInt(vnparam::le_load<uint32_t>(record.data() + word.offset));
    for (const Word& byte : kBytes) out[byte.key] = record[byte.offset];
    // The first byte of the status text is also given as a number, next to the text itself.
    out["DdnsHostStatusFirst"] = record[DdnsHostStatus::offset];
    out["IsMIRVODDNS"] = vnparam::get<MirvoDdns>(record) == kMirvoDdnsOn;
    const uint8_t* gate = record.data() + GateWay::offset;
    char text[16];
    std::snprintf(text, sizeof text, "%03d.%03d.%03d.%03d", gate[0], gate[1], gate[2], gate[3]);
    out["GateWay"] = text;
    return out;
}

void CSysInfBase::ExtendedToJson(const ExtendedRecord& record, Json::Value& out)
{
    using namespace sysinf_layout;
    for (const Text& text : kExtendedTexts) {
        out[text.key] = vnparam::read_text(record.data(), kExtendedBytes, text.offset, text.width);
    }
    out["P2PSwitch"] = vnparam::get<P2pSwitch>(record);
}

// Checks up to the first NUL or the full 40 bytes. One bad character clears the whole field
// instead of being cut out: "AB_1" leaves 40 zeros, not "AB1". An empty identifier is left as it
// is.
void CSysInfBase::CleanP2pId(Record& record)
{
    using namespace sysinf_layout;
    uint8_t* id = record.data() + P2pUid::offset;
    for (std::size_t i = 0; i < P2pUid::width && id[i] != 0; ++i) {
        if (!p2pChar(id[i])) {
            std::fill(id, id + P2pUid::width, uint8_t(0));
            return;
        }
    }
}

std::string CSysInfBase::QueryAll(std::string data)
{
    using vnparam::ParamExchange;
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    // Dropped before the device is asked, so every failing return below leaves nothing held and a
    // later save is refused instead of using old values.
    held_.clear(id);
    Held held;
    held.info = vnparam::sized_record<kRecordBytes>();
    // The extended form of the query has no defaults: the identity is always the current one.
    const int result = ParamExchange::querySingle(device(), kMessage, held.info.data(), kRecordBytes, false);
    if (result == ParamExchange::kFailed) return kAnswerFailed;
    if (result == ParamExchange::kNoRight) return kAnswerNoRight;
    // Built before CleanP2pId runs below; the other way round, the answer would lose an identifier
    // that the check rejects.
    Json::Value answer = StructToJson(held.info);

    Json::Value request;
    // The request is parsed only after the identity was read, so a malformed one still costs a
    // query and then fails with nothing held.
    if (!vnparam::ParamJsonText::parseSave(data, request)) return kAnswerFailed;
    vnparam::ParamJsonIn in(request);
    held.secondAsked = in.asBool("bQuerySecondParam");
    if (!in.ok()) return kAnswerFailed;
    if (held.secondAsked) {
        held.extended = vnparam::sized_record<kExtendedBytes>();
        // Only a delivered record is taken: a refused one would add cleared values.
        held.extendedHeld = ParamExchange::querySingle(device(), kExtendedMessage, held.extended.data(),
                                                       kExtendedBytes, false) == ParamExchange::kDone;
        if (held.extendedHeld) ExtendedToJson(held.extended, answer);
    }
    CleanP2pId(held.info);
    held_.set(id, {held});
    return vnparam::ParamJsonText::answer(answer);
}

// Edits a copy of the held records and sends up to two messages, the identity first. A lack of
// rights ends the save at once, so a refused identity means the switch is not sent; any other
// failure is remembered and the switch is still tried.
int CSysInfBase::SaveAll(std::string text)
{
    using namespace sysinf_layout;
    using vnparam::ParamExchange;
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    std::vector<Held> records;
    if (!held_.get(id, records) || records.size() != 1) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    Held held = records.front();
    vnparam::ParamJsonIn in(object);
    // A key that is absent or null leaves its field as held, and a record none of whose keys was
    // given is not sent.
    const bool idGiven = !in.value("DeviceID").isNull();
    const bool nameGiven = !in.value("DeviceName").isNull();
    const bool switchGiven = !in.value("P2PSwitch").isNull();
    // The number is handed out unsigned; a negative or wider number is refused.
    if (idGiven) vnparam::put<DeviceId>(held.info, in.asInt64("DeviceID"));
    if (nameGiven) vnparam::put_text<DeviceName>(held.info, in.asString("DeviceName"));
    if (switchGiven) vnparam::put<P2pSwitch>(held.extended, in.asInt("P2PSwitch"));
    // Checked after all three keys and before the first send, so one bad value stops the whole
    // save and leaves the held records as they were.
    if (!in.ok()) return kSaveFailed;

    bool failed = false;
    if (idGiven || nameGiven) {
        vnparam::set_record_size(held.info);
        const int result = ParamExchange::send(device(), kMessage, held.info.data(), nullptr, 0);
        if (result == ParamExchange::kNoRight) return kSaveNoRight;
        failed = result == ParamExchange::kFailed;
    }
    // A switch given when the last read did not ask for the extended record is passed over and
    // does not count as a failure.
    if (switchGiven && held.secondAsked) {
        if (!held.extendedHeld) {
            // Nothing of the device's extended record to write the switch into.
            failed = true;
        } else {
            vnparam::set_record_size(held.extended);
            const int result = ParamExchange::send(device(), kExtendedMessage, held.extended.data(), nullptr, 0);
            if (result == ParamExchange::kNoRight) return kSaveNoRight;
            failed = failed || result == ParamExchange::kFailed;
        }
    }
    held_.set(id, {held});
    // One failed message is enough: a name that failed with a switch that was accepted still
    // returns kSaveFailed.
    return failed ? kSaveFailed : kSaveDone;
}

// "P2PSwitchFlag" is a byte of the identity record and "P2PSwitch" one of the extended record, so
// the latter is in an answer only when that record was delivered.
ParamForm CSysInfBase::Form() const
{
    return ParamForm{{}, {
        "DdnsEnabled", "DhcpEnabled", "UpnpEnabled", "EnableWifi", "UseIPV6", "P2PSwitchFlag", "P2PSwitch"
    }};
}
