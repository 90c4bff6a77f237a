/*
 * Turns the 96-byte colour records into JSON and back by fixed byte offsets, in two forms. The
 * whole-page form runs through one byte table, and the base page reaches it through the toJson and
 * fromJson overrides. The one-channel form rests on the record kept in one_: QueryOne fills it,
 * and SaveOne takes a copy, lets ApplyOne edit it, sends it and stores it back. A save therefore
 * needs an earlier successful query of the same device and channel.
 */
#include "VideoSet.h"

#include <vector>

#include "ParamByteKey.h"
#include "VNPlay.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace colour_layout {

using vnparam::ParamField;
using vnparam::get;
using vnparam::put;
using Record = VideoSet::Record;

using Chroma = ParamField<8, uint8_t>;
using Brightness = ParamField<9, uint8_t>;
using Contrast = ParamField<10, uint8_t>;
using Saturation = ParamField<11, uint8_t>;
using RestoreDefaults = ParamField<12, uint8_t>;
using Sharpness = ParamField<13, uint8_t>;
using Flags = ParamField<14, uint16_t>;
using Gamma = ParamField<16, uint8_t>;
using Chroma2 = ParamField<17, uint8_t>;
using Brightness2 = ParamField<18, uint8_t>;
using Contrast2 = ParamField<19, uint8_t>;
using Saturation2 = ParamField<20, uint8_t>;
using Sharpness2 = ParamField<21, uint8_t>;
// Each time takes four bytes from here: hour, minute, second and one that is neither answered nor
// written. Sunrise fills 88 to 91 and sunset 92 to 95.
constexpr std::size_t kSunRise = 88;
constexpr std::size_t kSunSet = 92;
static_assert(kSunSet + 4 == VideoSet::kRecordBytes, "the sunset time ends the record");

// Flag word: bits 0-1 colour mode, 2-5 display rule, 6 show default, 8-9 load balancing.
constexpr uint16_t kLoadBalancing = 0x0300;

// The bytes of the whole-page save, in record order.
using Key = vnparam::ParamByteKey;
// Bytes 12 and 14-15 have no row, so a whole-page save leaves the restore byte and the flag word
// as the record holds them. The spelling of the names matters, since JSON keys are case-sensitive:
// "contrast" and "Contrast" would be two keys.
constexpr Key kBytes[] = {
    {8, "Chroma"},   {9, "Brightness"},   {10, "contrast"},  {11, "saturation"},  {13, "Sharpness"},  {16, "Gamma"},
    {17, "Chroma2"}, {18, "Brightness2"}, {19, "contrast2"}, {20, "saturation2"}, {21, "Sharpness2"},
};

// The byte each one-channel key writes, and the JSON key it reads.
struct OneKey {
    int key;
    std::size_t offset;
    const char* name;
};
// The key numbers do not follow the record order: key 4 writes byte 8, key 1 byte 9. Keys 5, 6 and
// 8 have no row because ApplyOne handles them itself. Key 10 reads "ColorBright2", while the
// whole-page object calls the same byte "Brightness2".
constexpr OneKey kOneKeys[] = {
    {1, Brightness::offset, "Brightness"},     {2, Contrast::offset, "contrast"},
    {3, Saturation::offset, "saturation"},     {4, Chroma::offset, "Chroma"},
    {7, Sharpness::offset, "Sharpness"},       {9, Gamma::offset, "Gamma"},
    {10, Brightness2::offset, "ColorBright2"}, {11, Contrast2::offset, "contrast2"},
    {12, Saturation2::offset, "saturation2"},  {13, Chroma2::offset, "Chroma2"},
    {14, Sharpness2::offset, "Sharpness2"},
};
constexpr int kKeySound = 5;
constexpr int kKeyRestore = 6;
constexpr int kKeyLoadBalancing = 8;

Json::Value timeOf(const Record& record, std::size_t at)
{
    Json::Value out(Json::objectValue);
    out["Hour"] = record[at];
    out["Minute"] = record[at + 1];
    out["Second"] = record[at + 2];
    return out;
}

// Hour and minute of a time object; the second is the device's.
void readTime(vnparam::ParamJsonIn& in, const char* key, Record& record, std::size_t at)
{
    // The nested reader keeps its own error state. Without passing it on to `in`, a bad hour or
    // minute would go unnoticed by the caller, which checks only `in`.
    vnparam::ParamJsonIn time(in.object(key));
    record[at] = time.asByte("Hour");
    record[at + 1] = time.asByte("Minute");
    if (!time.ok()) in.fail();
}

// An explicit null counts as absent, so {"SunRiseTime": null} leaves the stored time alone.
bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    return in.has(key) && !in.value(key).isNull();
}

}  // namespace colour_layout
}  // namespace

VideoSet::VideoSet() : ParamListPage(kMessage) {}

Json::Value VideoSet::StructToJson(const Record& record)
{
    using namespace colour_layout;
    Json::Value out(Json::objectValue);
    vnparam::byte_keys_to_json(record, kBytes, out);
    const uint16_t flags = get<Flags>(record);
    // With flags 0x0046 this gives 0x46 >> 2 = 17, masked to 1, and the next line gives 1.
    // JsonToStruct reads neither key back.
    out["DisplayRule"] = (flags >> 2) & 0x0F;
    out["ShowDefault"] = (flags >> 6) & 0x01;
    out["SunRiseTime"] = timeOf(record, kSunRise);
    out["SunSetTime"] = timeOf(record, kSunSet);
    return out;
}

void VideoSet::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace colour_layout;
    vnparam::byte_keys_from_json(in, kBytes, record);
    // Both times are read without the presence check that ApplyOne makes: a whole-page element is
    // expected to carry them.
    readTime(in, "SunRiseTime", record, kSunRise);
    readTime(in, "SunSetTime", record, kSunSet);
}

Json::Value VideoSet::OneToJson(const Record& record, int sound)
{
    using namespace colour_layout;
    Json::Value out(Json::objectValue);
    out["Chroma"] = get<Chroma>(record);
    out["Brightness"] = get<Brightness>(record);
    out["contrast"] = get<Contrast>(record);
    out["saturation"] = get<Saturation>(record);
    out["sound"] = sound;
    const uint16_t flags = get<Flags>(record);
    out["DisplayRule"] = (flags >> 2) & 0x0F;
    out["ShowDefault"] = (flags >> 6) & 0x01;
    out["Sharpness"] = get<Sharpness>(record);
    // The colour mode is handed out here but not in the whole-page object. It shares the flag word
    // with the two values above, so no shift is needed for bits 0-1.
    out["ColorMode"] = flags & 0x03;
    out["Gamma"] = get<Gamma>(record);
    return out;
}

bool VideoSet::ApplyOne(vnparam::ParamJsonIn& in, Record& record, int& sound)
{
    using namespace colour_layout;
    const int key = in.asInt("key");
    // Written on each save, not just for key 6. SaveOne keeps the edited record, so after a
    // restore the byte would still be 1 and the next colour change would ask for the restore
    // again.
    put<RestoreDefaults>(record, key == kKeyRestore ? 1 : 0);
    bool hasSound = false;
    // A key without a row changes no colour byte and is not an error: the record still goes to the
    // device.
    for (const OneKey& one : kOneKeys) {
        if (one.key == key) record[one.offset] = in.asByte(one.name);
    }
    if (key == kKeySound) {
        sound = in.asInt("sound");
        hasSound = true;
    } else if (key == kKeyLoadBalancing) {
        const uint16_t flags = get<Flags>(record);
        // Replaces bits 8-9 and keeps the rest of the word: flags 0x0146 with LoadBalancing 2
        // become 0x0246. Larger values are cut to their low two bits, so 5 is stored as 1.
        put<Flags>(record, (flags & ~kLoadBalancing) | ((in.asUInt("LoadBalancing") & 0x03u) << 8));
    }
    // The colour panel sends no times: the device's sunrise and sunset stay as delivered.
    if (present(in, "SunRiseTime")) readTime(in, "SunRiseTime", record, kSunRise);
    if (present(in, "SunSetTime")) readTime(in, "SunSetTime", record, kSunSet);
    return hasSound;
}

std::string VideoSet::QueryOne(int channel)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Forgotten before the device is asked, so that after a failed query SaveOne finds no older
    // record to edit and refuses.
    one_.clear(id, channel);
    std::vector<Record> delivered;
    const int result = queryChannel(channel, delivered);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    // A device that delivers no record for the channel has told nothing: a record made up of
    // zeros would be shown as its colours and could be saved back over them.
    if (delivered.empty()) return kAnswerFailed;
    // If several records arrive for the channel, the last one counts, both for the answer and for
    // later saves.
    const Record record = delivered.back();
    one_.set(id, channel, record);
    return vnparam::ParamJsonText::answer(OneToJson(record, VNPlayGetPlayVolume()));
}

int VideoSet::SaveOne(int channel, std::string text)
{
    const vnparam::ParamDeviceId id = deviceId();
    // A copy is edited, so a save refused for bad text or a bad value leaves the kept record as it
    // was.
    Record record{};
    if (!one_.get(id, channel, record)) return kSaveFailed;
    Json::Value object;
    if (!vnparam::ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
    vnparam::ParamJsonIn in(object);
    int sound = 0;
    const bool hasSound = ApplyOne(in, record, sound);
    // Checked before the volume and the send: one bad value in the object stops both, although the
    // copy may already be partly edited.
    if (!in.ok()) return kSaveFailed;
    // The player's volume is local; its result does not decide the save's.
    if (hasSound) (void)VNPlaySetPlayVolume(sound);
    const int result = sendChannel(channel, record);
    one_.set(id, channel, record);
    return result;
}
