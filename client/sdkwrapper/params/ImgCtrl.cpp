/*
 * Maps image settings between bytes and JSON by one key table that also says when a byte may be
 * written back. The set converters take a pointer to the first byte of a set, so they serve a
 * whole image record and the three sets inside a camera-mode record alike. Two kinds of records
 * are held separately: image records in the base page and camera-mode records in modes_. SaveAll
 * picks the kind from the first element, and each save needs an earlier read of that kind, since
 * it edits the held records and sends them back.
 */
#include "ImgCtrl.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace img_layout {

using vnparam::ParamField;
using vnparam::get;

using Record = ImgCtrl::Record;
using ModeRecord = ImgCtrl::ModeRecord;

using ChannelBits = ParamField<4, uint32_t>;
using ModeValue = ParamField<8, uint8_t>;
using ShutterSpeed = ParamField<28, int32_t>;  // within a setting set

constexpr std::size_t kSetBytes = ImgCtrl::kRecordBytes;
constexpr std::size_t kFirstSet = 24;
// 24 + 3 * 104 = 336.
static_assert(kFirstSet + ImgCtrl::kModeSets * kSetBytes == ImgCtrl::kModeBytes, "three sets end the mode record");

// How a byte of a setting set goes back.
enum class Back {
    Always,     // every save
    ImageOnly,  // image saves; a camera-mode save keeps it
    Present,    // only when the element carries it, not null
    Never,      // read-only
};

struct Key {
    std::size_t offset;
    const char* key;
    Back back;
};
// Bytes 26, 52 and 53 have no key, so they are not handed out and a save returns them as read.
// Bytes 28 to 31 and the times from 38 on are missing here because they are not single-byte keys;
// the converters treat them apart.
constexpr Key kKeys[] = {
    {8, "IRCutMode", Back::Always},          {9, "IRCutDelay", Back::Always},
    {10, "IRCutSensitive", Back::Always},    {11, "Mirror", Back::Always},
    {12, "Flip", Back::Always},              {13, "Rotate", Back::Always},
    {14, "BackLightMode", Back::Always},     {15, "BackLightLevel", Back::Always},
    {16, "R3dnrMode", Back::Always},         {17, "R3dnrThreshTarget", Back::Always},
    {18, "DwdrMode", Back::Always},          {19, "DwdrStrength", Back::Always},
    {20, "GainControlMode", Back::Always},   {21, "WBMode", Back::Always},
    {22, "Rgain", Back::Always},             {23, "Ggain", Back::Always},
    {24, "Bgain", Back::Always},             {25, "ShutterMode", Back::Always},
    {27, "AgcMode", Back::Never},            {32, "FlickerCtrl", Back::Always},
    {33, "DefogMode", Back::Always},         {34, "DefogStrength", Back::Always},
    {35, "IRISMode", Back::Always},          {36, "autoFocus", Back::Always},
    {37, "LEDEnable", Back::Always},         {46, "HideRotate", Back::ImageOnly},
    {47, "GainSwitch", Back::Always},        {48, "ColorGain", Back::Always},
    {49, "BrightGain", Back::Always},        {50, "R2dnrMode", Back::Always},
    {51, "DefogFakeLottery", Back::Always},  {54, "BackLightZone", Back::Always},
    {55, "AntiShakeEnable", Back::Always},   {56, "AntiShakeLevel", Back::Always},
    {57, "AntiShakeLevelFlag", Back::Never}, {58, "BackLightLevelCheck", Back::Never},
    {59, "WDRFlag", Back::Never},            {60, "HLCSwitch", Back::Always},
    {61, "HLCStrength", Back::Always},       {62, "IRLEDBrightness", Back::Present},
    {63, "IRLEDStrength", Back::Present},    {64, "IRLEDStrengthEx", Back::Present},
    {65, "IRLEDNum", Back::Never},
};

// The daily period: hour, minute, second of its start and of its end.
struct Period {
    const char* key;
    std::size_t offset;
};
// Each time takes three bytes, so 38 to 40 and 42 to 44 are used while 41 and 45 stay as read.
constexpr Period kPeriods[] = {{"StartTime", 38}, {"EndTime", 42}};
constexpr const char* kTimeKeys[] = {"Hour", "Minute", "Second"};

// Evaluated at compile time. The converters index a bare pointer without a bound, so an offset of
// 104 or more would reach into the next set of a mode record, or past the end of the record.
constexpr bool fit()
{
    for (const Key& key : kKeys) {
        if (key.offset >= kSetBytes) return false;
    }
    for (const Period& period : kPeriods) {
        if (period.offset + 3 > kSetBytes) return false;
    }
    return ShutterSpeed::offset + ShutterSpeed::width <= kSetBytes;
}
static_assert(fit(), "the image keys lie in a setting set");

// A setting set is laid out as an image record; `set` points at its first byte.
Json::Value setToJson(const uint8_t* set)
{
    Json::Value out(Json::objectValue);
    for (const Key& key : kKeys) out[key.key] = set[key.offset];
    vnparam::ParamFormProbe::markSwitches({"LEDEnable", "GainSwitch", "AntiShakeEnable", "HLCSwitch"});
    // A set may lie in the middle of a mode record and is known by its pointer alone, so the value
    // is loaded from the address, not with get on a record.
    out["eShutterSpeed"] = vnparam::le_load<int32_t>(set + ShutterSpeed::offset);
    for (const Period& period : kPeriods) {
        Json::Value time(Json::objectValue);
        for (std::size_t k = 0; k < 3; ++k) time[kTimeKeys[k]] = set[period.offset + k];
        out[period.key] = time;
    }
    return out;
}

bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    // An absent key and an explicit null count the same: the held byte stays.
    return in.has(key) && !in.value(key).isNull();
}

// Writes the keys of `in` into the set; a camera-mode set keeps the bytes an image save alone
// writes (the rotation hiding flag and the seconds of the period).
void setFromJson(vnparam::ParamJsonIn& in, uint8_t* set, bool imageSave)
{
    for (const Key& key : kKeys) {
        // A skipped key leaves its byte as held. An element without "IRLEDStrength" keeps byte 63,
        // whereas a missing "Mirror" still goes through asByte and byte 11 is written.
        if (key.back == Back::Never) continue;
        if (key.back == Back::ImageOnly && !imageSave) continue;
        if (key.back == Back::Present && !present(in, key.key)) continue;
        set[key.offset] = in.asByte(key.key);
    }
    vnparam::le_store<int32_t>(set + ShutterSpeed::offset, in.asInt("eShutterSpeed"));
    for (const Period& period : kPeriods) {
        vnparam::ParamJsonIn time(in.object(period.key));
        // A camera-mode save thus writes bytes 38 and 39 of "StartTime" and leaves byte 40.
        const std::size_t fields = imageSave ? 3 : 2;
        for (std::size_t k = 0; k < fields; ++k) set[period.offset + k] = time.asByte(kTimeKeys[k]);
        // The period has its own reader, so its failure is passed on; callers check just the outer
        // one.
        if (!time.ok()) in.fail();
    }
}

}  // namespace img_layout
}  // namespace

ImgCtrl::ImgCtrl() : ParamListPage(kMessage) {}

Json::Value ImgCtrl::StructToJson(const Record& record, int index)
{
    Json::Value out = img_layout::setToJson(record.data());
    out["ch"] = index;
    return out;
}

void ImgCtrl::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    img_layout::setFromJson(in, record.data(), true);
}

Json::Value ImgCtrl::CamModeStructToJson(const ModeRecord& record, int index)
{
    using namespace img_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out["mode"] = get<ModeValue>(record);
    Json::Value items(Json::arrayValue);
    for (std::size_t k = 0; k < std::size_t(kModeSets); ++k) {
        // The sets start at bytes 24, 128 and 232.
        items.append(setToJson(record.data() + kFirstSet + k * kSetBytes));
    }
    out["item"] = items;
    return out;
}

void ImgCtrl::JsonToCamModeStruct(vnparam::ParamJsonIn& in, ModeRecord& record)
{
    using namespace img_layout;
    vnparam::put<ModeValue>(record, in.asInt("mode"));
    const Json::Value& items = in.array("item");
    for (Json::ArrayIndex k = 0; k < Json::ArrayIndex(kModeSets); ++k) {
        // A missing set reads as an object without keys.
        static const Json::Value none(Json::objectValue);
        // With an empty object the keys marked Present keep their bytes, but those marked Always
        // are still read and written.
        vnparam::ParamJsonIn set(k < items.size() ? items[k] : none);
        setFromJson(set, record.data() + kFirstSet + k * kSetBytes, false);
        if (!set.ok()) in.fail();
    }
}

std::string ImgCtrl::QueryAll(std::string data)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Comes before the text is parsed, so even an unreadable request drops the held mode records,
    // and a camera-mode save then fails until a new read succeeds.
    modes_.clear(id);
    Json::Value selection;
    Json::Reader reader;
    if (!reader.parse(data, selection, false)) return kAnswerFailed;
    // Only a true boolean asks for the defaults; anything else reads as the current values.
    const Json::Value& isDefault = selection.isObject() ? selection["isDefault"] : Json::Value::nullSingleton();
    const bool defaults = isDefault.isBool() && isDefault.asBool();
    vnparam::ParamQuery query;
    const vnparam::ParamChannelMaskRequest mask = vnparam::ParamChannelMaskRequest::all();
    query.command = kModeMessage;
    // The request keeps a pointer, so the mask has to live until the exchange has returned.
    query.block = &mask;
    query.recordBytes = kModeBytes;
    query.defaults = defaults;
    vnparam::ParamReply reply;
    const int result = vnparam::ParamExchange::query(device(), query, reply);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    // A refused defaults read is not an error here: it goes on with whatever records the reply
    // has, and with none the answer is an empty array.
    if (result == vnparam::ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    std::vector<ModeRecord> records = vnparam::ParamExchange::records<ModeRecord>(reply);
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i) array.append(CamModeStructToJson(records[i], int(i)));
    // The records are moved away here, so the answer array has to be complete before.
    modes_.set(id, std::move(records));
    return vnparam::ParamJsonText::answer(array);
}

std::string ImgCtrl::QueryOne(int channel)
{
    return refreshChannel<img_layout::ChannelBits>(channel);
}

int ImgCtrl::SaveAll(std::string text)
{
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    const Json::Value& first = array.empty() ? Json::Value::nullSingleton() : array[0];
    // Tested before the size, so a camera-mode save of one element is not taken for a channel
    // save. [{"mode": 1}] goes to saveModes, [{"ch": 3}] to saveChannel, and two elements without
    // "mode" to the list save. isObject comes first because isMember may not be asked of a number
    // or string.
    if (first.isObject() && first.isMember("mode") && !first["mode"].isNull()) return saveModes(array);
    if (array.size() < 2) return saveChannel(first);
    return saveList(text);
}

int ImgCtrl::saveChannel(const Json::Value& element)
{
    std::vector<Record> records;
    if (!held().get(deviceId(), records)) return kSaveFailed;
    vnparam::ParamJsonIn in(element);
    const int channel = in.asInt("ch");
    // The negative test must precede the cast, which would turn -1 into a huge index. With 4
    // records held, channels 0 to 3 are accepted.
    if (!in.ok() || channel < 0 || std::size_t(channel) >= records.size()) return kSaveFailed;
    Record& record = records[std::size_t(channel)];
    JsonToStruct(in, record);
    if (!in.ok()) return kSaveFailed;
    vnparam::set_record_size(record);
    // One record is sent, but the whole list is held again below, so the other channels stay
    // available and the next save sees this change.
    const int result = vnparam::ParamExchange::send(device(), command(), nullptr, record.data(), 1);
    held().set(deviceId(), std::move(records));
    return vnparam::save_result(result);
}

int ImgCtrl::saveModes(const Json::Value& array)
{
    const vnparam::ParamDeviceId id = deviceId();
    std::vector<ModeRecord> records;
    // An empty list is refused because front() below needs a record.
    if (!modes_.get(id, records) || records.empty()) return kSaveFailed;
    // Elements are matched by position and their "ch" is not read. Elements beyond the held
    // records are dropped.
    const std::size_t n = std::min<std::size_t>(array.size(), records.size());
    for (std::size_t i = 0; i < n; ++i) {
        vnparam::ParamJsonIn in(array[Json::ArrayIndex(i)]);
        JsonToCamModeStruct(in, records[i]);
        // One bad element ends the whole save: the earlier ones were converted in the local list
        // alone and are not sent.
        if (!in.ok()) return kSaveFailed;
        vnparam::set_record_size(records[i]);
    }
    // Every held record goes out, so those past the saved elements are sent as they were read.
    const int result =
        vnparam::ParamExchange::send(device(), kModeMessage, nullptr, records.front().data(), records.size());
    modes_.set(id, std::move(records));
    return vnparam::save_result(result);
}
