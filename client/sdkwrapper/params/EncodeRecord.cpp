/*
 * Converts encode settings between a fixed byte record and JSON, driven by tables of offset, width
 * and key, so that one set of routines serves both record sizes: the public methods pass only the
 * bytes, their size and the shift of the fields. Output has two routes, a Json::Value tree and
 * text written straight from the bytes, and both have to cover the same fields and optional keys
 * or their answers drift apart. The text route relies on member plans that are built once and then
 * shared by all calls. Input runs the other way through a reader whose failure state the caller
 * has to check.
 */
#include "EncodeRecord.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "ParamFormProbe.h"
#include "ParamJsonMembers.h"
#include "ParamJsonObjectText.h"
#include "ParamJsonText.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace encode_layout {

using vnparam::get_at;
using vnparam::put_at;

// A field of the encode record: its offset in the 132-byte layout, its width and its key; a
// switch is on or off (0 off).
struct Field {
    // Counted from the start of the encode record; the shift is added at each access, so "Fps"
    // stands at 17 here and is read at 37 in an area record. In kCapabilityFields it counts from
    // the start of a 12-byte entry instead.
    std::size_t offset;
    // The record's tables use 1, 2 and 4; load and store take every width other than 1 and 2 for
    // four bytes.
    std::size_t width;
    const char* key;
    bool isSwitch = false;
};

// Handed out and written back by every page.
constexpr Field kSavedFields[] = {
    {8, 1, "BitRateMode"}, {9, 1, "Bitrate"},          {10, 2, "CustomBitrate"},      {12, 1, "BitrateType"},
    {13, 1, "VideoQuality"}, {14, 1, "AudioSwitch", true},   {16, 1, "IFrameInterval"},     {17, 1, "Fps"},
    {18, 1, "ResolutionsetIndex"}, {118, 1, "VideoEncType"}, {119, 1, "ProfileLevel"}, {120, 1, "UsedEncType"},
};
// Handed out only.
constexpr Field kReadOnlyFields[] = {{15, 1, "Num"}, {19, 1, "HaveAudio"}};
constexpr Field kVideoSwitch{116, 1, "VideoSwitch", true};
constexpr Field kAudioEncType{117, 1, "AudioEncType"};
constexpr Field kAmrSwitch{121, 1, "AMRSwitch", true};
constexpr Field kSoleResolutionMode{122, 1, "SoleResolutionMode"};
// This byte packs two keys as bits, and no routine here writes it back: a value of 3 hands out
// both keys as 1, a value of 2 only "HideEncType".
constexpr std::size_t kFlags = 123;
constexpr uint8_t kUseJpegBit = 1u << 0;
constexpr uint8_t kHideEncTypeBit = 1u << 1;

// The capability list: 8 entries of 12 bytes.
constexpr std::size_t kCapabilityList = 20;
constexpr std::size_t kCapabilityBytes = 12;
constexpr Field kCapabilityFields[] = {
    {0, 1, "FrameRateMin"}, {1, 1, "FrameRateMax"}, {4, 2, "ResolutionWidth"}, {6, 2, "ResolutionHight"},
    {8, 4, "BitrateRange"},
};

// Here base is where a repeated entry starts: the last capability entry begins at 20 + 7 * 12 =
// 104, and in an area record its "BitrateRange" ends at 104 + 20 + 8 + 4 = 136, within 160. A
// field may end exactly at the limit.
template <std::size_t N>
constexpr bool all_fit(const Field (&fields)[N], std::size_t base, std::size_t shift, std::size_t bytes)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (base + shift + fields[i].offset + fields[i].width > bytes) return false;
    }
    return true;
}

constexpr bool fits(const Field& field, std::size_t shift, std::size_t bytes)
{
    return shift + field.offset + field.width <= bytes;
}

constexpr std::size_t kBytes = EncodeRecord::kBytes;
constexpr std::size_t kAreaBytes = EncodeRecord::kAreaBytes;
constexpr std::size_t kShift = EncodeRecord::kAreaShift;

static_assert(all_fit(kSavedFields, 0, 0, kBytes) && all_fit(kSavedFields, 0, kShift, kAreaBytes), "saved fields fit");
static_assert(all_fit(kReadOnlyFields, 0, 0, kBytes) && all_fit(kReadOnlyFields, 0, kShift, kAreaBytes), "read-only fields fit");
static_assert(fits(kVideoSwitch, kShift, kAreaBytes) && fits(kAudioEncType, kShift, kAreaBytes), "area switches fit");
static_assert(fits(kAmrSwitch, 0, kBytes) && fits(kSoleResolutionMode, 0, kBytes), "main-stream switches fit");
static_assert(kFlags + 1 + 8 == kBytes, "eight reserved bytes end the encode record");
static_assert(kCapabilityList + EncodeRecord::kCapabilities * kCapabilityBytes == 116, "the list ends at 116");
static_assert(all_fit(kCapabilityFields, kCapabilityList + 7 * kCapabilityBytes, kShift, kAreaBytes), "list fits");
// The area record's own offsets of the shifted fields.
static_assert(8 + kShift == 28 && 17 + kShift == 37 && kFlags + kShift == 143, "area fields at their offsets");
static_assert(kCapabilityList + kShift == 40 && 116 + kShift == 136, "area capability list at 40..135");

// Widens without a sign, so a one-byte 0xFF comes out as 255, not -1; writeBack's refusal of
// negative numbers depends on this.
uint32_t load(const uint8_t* data, std::size_t size, std::size_t at, std::size_t width)
{
    switch (width) {
    case 1: return get_at<uint8_t>(data, size, at);
    case 2: return get_at<uint16_t>(data, size, at);
    default: return get_at<uint32_t>(data, size, at);
    }
}

// Expects a value that already fits the width; writeBack, its one caller, checks that first.
void store(uint8_t* data, std::size_t size, std::size_t at, std::size_t width, int64_t value)
{
    switch (width) {
    case 1: put_at<uint8_t>(data, size, at, value); break;
    case 2: put_at<uint16_t>(data, size, at, value); break;
    default: put_at<uint32_t>(data, size, at, value); break;
    }
}

// Marking goes with handing out, so a switch whose optional key a page leaves out is not marked
// here.
void handOut(const uint8_t* data, std::size_t size, std::size_t shift, const Field& field, Json::Value& out)
{
    // Keys are literals: the object keeps them without a copy of its own.
    out[Json::StaticString(field.key)] = Json::UInt(load(data, size, shift + field.offset, field.width));
    if (field.isSwitch) vnparam::ParamFormProbe::markSwitch(field.key);
}

// A missing key keeps the bytes read; a number outside the field's width fails the reader.
void writeBack(vnparam::ParamJsonIn& in, uint8_t* data, std::size_t size, std::size_t shift, const Field& field)
{
    int64_t value = 0;
    if (!in.presentInt64(field.key, value)) return;
    // Handed out unsigned: a negative number is no value of the field either.
    if (value < 0 || (field.width < 8 && uint64_t(value) >= (uint64_t(1) << (8 * field.width)))) {
        // Only the reader records the refusal. The remaining fields are still written, so a failed
        // read can leave the record partly changed, and it must not be sent.
        in.fail();
        return;
    }
    store(data, size, shift + field.offset, field.width, value);
}

// Adds to the object it is given and leaves "ch" to the caller, unlike the text route. The order
// of the calls does not show in the answer, since Json::Value keeps an object's members sorted by
// key.
void toJsonAt(const uint8_t* data, std::size_t size, std::size_t shift, const EncodeRecord::Keys& keys, Json::Value& out)
{
    for (const Field& field : kSavedFields) handOut(data, size, shift, field, out);
    for (const Field& field : kReadOnlyFields) handOut(data, size, shift, field, out);
    if (keys.videoSwitch) handOut(data, size, shift, kVideoSwitch, out);
    if (keys.audioEncTypeOut) handOut(data, size, shift, kAudioEncType, out);
    if (keys.amrSwitch) handOut(data, size, shift, kAmrSwitch, out);
    if (keys.soleResolutionMode) handOut(data, size, shift, kSoleResolutionMode, out);
    const uint8_t flags = get_at<uint8_t>(data, size, shift + kFlags);
    // Handed out as the numbers 1 and 0, not as true and false; the text route has to write the
    // same digits.
    out[Json::StaticString("UseJPEG")] = (flags & kUseJpegBit) != 0 ? 1 : 0;
    out[Json::StaticString("HideEncType")] = (flags & kHideEncTypeBit) != 0 ? 1 : 0;
    vnparam::ParamFormProbe::markSwitch("UseJPEG");
    vnparam::ParamFormProbe::markSwitch("HideEncType");
    // Each capability key is an item array with entry k at position k, all eight entries.
    for (const Field& field : kCapabilityFields) {
        Json::Value items(Json::arrayValue);
        for (std::size_t k = 0; k < EncodeRecord::kCapabilities; ++k) {
            Json::Value item(Json::objectValue);
            // For example, "ResolutionHight" of entry 2 lies at 20 + 2 * 12 + 6 = 50, or at 70 in
            // an area record.
            const std::size_t at = shift + kCapabilityList + k * kCapabilityBytes + field.offset;
            item[Json::StaticString("item")] = Json::UInt(load(data, size, at, field.width));
            items.append(std::move(item));
        }
        out[Json::StaticString(field.key)] = std::move(items);
    }
}

// The members of an answer object (toJsonAt's and the channel's "ch") as the library orders
// them, each with the text before its value, for one set of optional keys: every answer object
// of a page has the same members, so the order is found once.
struct TextStep {
    // Field is a plain number, Flag one bit of a byte, Items the eight capability entries, and
    // Channel the number the caller passes in, which is not read from the record.
    enum class Source { Field, Flag, Items, Channel };
    Source source;
    Field field;
    // The mask of a Flag step; the other steps carry 0 and do not read it.
    uint8_t bit;
    // The separator (or opening brace), quoted key and colon, padded so that a copy of
    // kHeadBytes never reads past it.
    static constexpr std::size_t kHeadBytes = 32;
    // The longest keys have 18 characters, 22 bytes with separator, quotes and colon. A new key
    // may have at most 28.
    char head[kHeadBytes];
    // The writer copies the whole head but moves on by this many bytes, so the value overwrites
    // the padding.
    std::size_t headLength;
};

struct TextPlan {
    static constexpr std::size_t kMostSteps = 32;
    TextStep steps[kMostSteps];
    // Steps from this index on are not filled in and must not be read.
    std::size_t count = 0;
};
// The channel, the fields, four optional keys, two flags and the capability lists.
static_assert(1 + std::size(kSavedFields) + std::size(kReadOnlyFields) + 4 + 2 + std::size(kCapabilityFields) <=
                  TextPlan::kMostSteps,
              "a plan holds every member");

// The heads are written after the sort because only the first member in sorted order gets the
// opening brace. A member added to toJsonAt has to be added here as well.
TextPlan plan_of(const EncodeRecord::Keys& keys)
{
    TextPlan plan;
    const auto add = [&](TextStep::Source source, const Field& field, uint8_t bit) {
        TextStep& step = plan.steps[plan.count++];
        step.source = source;
        step.field = field;
        step.bit = bit;
    };
    // The channel has no place in the record, so its offset and width are zero and unused.
    add(TextStep::Source::Channel, Field{0, 0, "ch"}, 0);
    for (const Field& field : kSavedFields) add(TextStep::Source::Field, field, 0);
    for (const Field& field : kReadOnlyFields) add(TextStep::Source::Field, field, 0);
    if (keys.videoSwitch) add(TextStep::Source::Field, kVideoSwitch, 0);
    if (keys.audioEncTypeOut) add(TextStep::Source::Field, kAudioEncType, 0);
    if (keys.amrSwitch) add(TextStep::Source::Field, kAmrSwitch, 0);
    if (keys.soleResolutionMode) add(TextStep::Source::Field, kSoleResolutionMode, 0);
    add(TextStep::Source::Flag, Field{kFlags, 1, "UseJPEG"}, kUseJpegBit);
    add(TextStep::Source::Flag, Field{kFlags, 1, "HideEncType"}, kHideEncTypeBit);
    for (const Field& field : kCapabilityFields) add(TextStep::Source::Items, field, 0);
    // The keys are distinct: their order is the library's order of an object's members.
    std::sort(plan.steps, plan.steps + plan.count, [](const TextStep& a, const TextStep& b) {
        return vnparam::ParamJsonMembers::keyBefore(a.field.key, std::strlen(a.field.key), b.field.key,
                                                    std::strlen(b.field.key));
    });
    for (std::size_t i = 0; i < plan.count; ++i) {
        TextStep& step = plan.steps[i];
        std::string head(1, i == 0 ? '{' : ',');
        vnparam::ParamJsonText::appendQuoted(head, step.field.key, std::strlen(step.field.key));
        head.push_back(':');
        std::memset(step.head, 0, TextStep::kHeadBytes);
        std::memcpy(step.head, head.data(), std::min(head.size(), TextStep::kHeadBytes));
        step.headLength = head.size();
    }
    return plan;
}

// The plans of every set of the optional keys an answer hands out, by those keys as bits.
struct TextPlans {
    static constexpr std::size_t kSets = 16;
    TextPlan plans[kSets];
    TextPlans()
    {
        for (std::size_t set = 0; set < kSets; ++set) {
            // The third key, audioEncTypeIn, stays false because a plan covers only what is handed
            // out. The bits must match the index built in appendTextAt: kMainKeys gives 4 + 8 =
            // 12, kSubKeys 1 and kMobileKeys 1 + 2 = 3.
            plans[set] = plan_of(EncodeRecord::Keys{(set & 1) != 0, (set & 2) != 0, false, (set & 4) != 0, (set & 8) != 0});
        }
    }
};

void appendTextAt(std::string& out, const uint8_t* data, std::size_t size, std::size_t shift,
                  const EncodeRecord::Keys& keys, int64_t channel)
{
    // Built by the first call while other threads wait, as the language requires for a local
    // static; afterwards it is only read and needs no lock.
    static const TextPlans plans;
    const TextPlan& plan =
        plans.plans[(keys.videoSwitch ? 1 : 0) | (keys.audioEncTypeOut ? 2 : 0) | (keys.amrSwitch ? 4 : 0) |
                    (keys.soleResolutionMode ? 8 : 0)];
    // A step takes its head, a sign and up to 20 digits; an item is given 32 bytes and needs at
    // most 8 + 10 + 2 = 20. The sum is 32 * 53 + 8 * 5 * 32 + 8 = 2984. The 5 is the number of
    // capability fields and has to grow with their table.
    static_assert(std::size_t(TextPlan::kMostSteps) * (TextStep::kHeadBytes + 1 + 20) +
                          EncodeRecord::kCapabilities * 5 * 32 + 8 <= 4096,
                  "the piece holds the longest object");
    char piece[4096];
    char* to = piece;
    for (std::size_t i = 0; i < plan.count; ++i) {
        const TextStep& step = plan.steps[i];
        std::memcpy(to, step.head, TextStep::kHeadBytes);
        to += step.headLength;
        switch (step.source) {
        case TextStep::Source::Field:
            to = vnparam::ParamJsonObjectText::writeUInt(to, load(data, size, shift + step.field.offset, step.field.width));
            break;
        case TextStep::Source::Flag:
            *to++ = (get_at<uint8_t>(data, size, shift + step.field.offset) & step.bit) != 0 ? '1' : '0';
            break;
        case TextStep::Source::Channel:
            if (channel < 0) *to++ = '-';
            // Negating as unsigned also works for the smallest int64, whose positive counterpart
            // does not fit the signed type; -1 becomes 1 behind the minus sign.
            to = vnparam::ParamJsonObjectText::writeUInt(to, channel < 0 ? uint64_t(0) - uint64_t(channel) : uint64_t(channel));
            break;
        case TextStep::Source::Items:
            *to++ = '[';
            for (std::size_t k = 0; k < EncodeRecord::kCapabilities; ++k) {
                if (k != 0) *to++ = ',';
                std::memcpy(to, "{\"item\":", 8);
                const std::size_t at = shift + kCapabilityList + k * kCapabilityBytes + step.field.offset;
                to = vnparam::ParamJsonObjectText::writeUInt(to + 8, load(data, size, at, step.field.width));
                *to++ = '}';
            }
            *to++ = ']';
            break;
        }
    }
    *to++ = '}';
    out.append(piece, std::size_t(to - piece));
}

// "SoleResolutionMode" is not written even when its key is set, and "AudioEncType" follows its own
// input flag, so a page can take it back or only show it.
void fromJsonAt(vnparam::ParamJsonIn& in, const EncodeRecord::Keys& keys, uint8_t* data, std::size_t size,
                std::size_t shift)
{
    for (const Field& field : kSavedFields) writeBack(in, data, size, shift, field);
    if (keys.videoSwitch) writeBack(in, data, size, shift, kVideoSwitch);
    if (keys.audioEncTypeIn) writeBack(in, data, size, shift, kAudioEncType);
    if (keys.amrSwitch) writeBack(in, data, size, shift, kAmrSwitch);
}

}  // namespace encode_layout
}  // namespace

// The values are positional and all bool, so two swapped ones still compile: check them against
// the order in Keys.
const EncodeRecord::Keys EncodeRecord::kMainKeys{false, false, false, true, true};
const EncodeRecord::Keys EncodeRecord::kSubKeys{true, false, false, false, false};
const EncodeRecord::Keys EncodeRecord::kMobileKeys{true, true, true, false, false};

void EncodeRecord::toJson(const Record& record, const Keys& keys, Json::Value& out)
{
    using namespace encode_layout;
    toJsonAt(record.data(), record.size(), 0, keys, out);
}

void EncodeRecord::toJson(const AreaRecord& record, const Keys& keys, Json::Value& out)
{
    using namespace encode_layout;
    toJsonAt(record.data(), record.size(), kAreaShift, keys, out);
}

// No switch is reported to ParamFormProbe on this route, so it cannot replace toJson where a form
// is described.
void EncodeRecord::appendText(std::string& out, const Record& record, const Keys& keys, int64_t channel)
{
    using namespace encode_layout;
    appendTextAt(out, record.data(), record.size(), 0, keys, channel);
}

void EncodeRecord::fromJson(vnparam::ParamJsonIn& in, const Keys& keys, Record& record)
{
    using namespace encode_layout;
    fromJsonAt(in, keys, record.data(), record.size(), 0);
}

// Bytes outside the shifted encode record, 0 to 19 and 152 to 159, are not touched here.
void EncodeRecord::fromJson(vnparam::ParamJsonIn& in, const Keys& keys, AreaRecord& record)
{
    using namespace encode_layout;
    fromJsonAt(in, keys, record.data(), record.size(), kAreaShift);
}
