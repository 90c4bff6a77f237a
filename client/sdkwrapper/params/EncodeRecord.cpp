#include "EncodeRecord.h"

#include <utility>

#include "ParamFormProbe.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace encode_layout {

using vnparam::get_at;
using vnparam::put_at;

// A field of the encode record: its offset in the 132-byte layout, its width and its key; a
// switch is on or off (0 off).
struct Field {
    std::size_t offset;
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

uint32_t load(const uint8_t* data, std::size_t size, std::size_t at, std::size_t width)
{
    switch (width) {
    case 1: return get_at<uint8_t>(data, size, at);
    case 2: return get_at<uint16_t>(data, size, at);
    default: return get_at<uint32_t>(data, size, at);
    }
}

void store(uint8_t* data, std::size_t size, std::size_t at, std::size_t width, int64_t value)
{
    switch (width) {
    case 1: put_at<uint8_t>(data, size, at, value); break;
    case 2: put_at<uint16_t>(data, size, at, value); break;
    default: put_at<uint32_t>(data, size, at, value); break;
    }
}

void handOut(const uint8_t* data, std::size_t size, std::size_t shift, const Field& field, Json::Value& out)
{
    // Keys are literals: the object keeps them without a copy of its own.
    out[Json::StaticString(field.key)] = Json::UInt(load(data, size, shift + field.offset, field.width));
    if (field.isSwitch) vnparam::ParamFormProbe::markSwitch(field.key);
}

// A missing key keeps the bytes read; a number outside the field's width fails the reader.
void writeBack(vnparam::ParamJsonIn& in, uint8_t* data, std::size_t size, std::size_t shift, const Field& field)
{
    if (!in.has(field.key)) return;
    // Handed out unsigned: a negative number is no value of the field either.
    const int64_t value = in.asInt64(field.key);
    if (value < 0 || (field.width < 8 && uint64_t(value) >= (uint64_t(1) << (8 * field.width)))) {
        in.fail();
        return;
    }
    store(data, size, shift + field.offset, field.width, value);
}

void toJsonAt(const uint8_t* data, std::size_t size, std::size_t shift, const EncodeRecord::Keys& keys, Json::Value& out)
{
    for (const Field& field : kSavedFields) handOut(data, size, shift, field, out);
    for (const Field& field : kReadOnlyFields) handOut(data, size, shift, field, out);
    if (keys.videoSwitch) handOut(data, size, shift, kVideoSwitch, out);
    if (keys.audioEncTypeOut) handOut(data, size, shift, kAudioEncType, out);
    if (keys.amrSwitch) handOut(data, size, shift, kAmrSwitch, out);
    if (keys.soleResolutionMode) handOut(data, size, shift, kSoleResolutionMode, out);
    const uint8_t flags = get_at<uint8_t>(data, size, shift + kFlags);
    out[Json::StaticString("UseJPEG")] = (flags & kUseJpegBit) != 0 ? 1 : 0;
    out[Json::StaticString("HideEncType")] = (flags & kHideEncTypeBit) != 0 ? 1 : 0;
    vnparam::ParamFormProbe::markSwitch("UseJPEG");
    vnparam::ParamFormProbe::markSwitch("HideEncType");
    // Each capability key is an item array with entry k at position k, all eight entries.
    for (const Field& field : kCapabilityFields) {
        Json::Value items(Json::arrayValue);
        for (std::size_t k = 0; k < EncodeRecord::kCapabilities; ++k) {
            Json::Value item(Json::objectValue);
            const std::size_t at = shift + kCapabilityList + k * kCapabilityBytes + field.offset;
            item[Json::StaticString("item")] = Json::UInt(load(data, size, at, field.width));
            items.append(std::move(item));
        }
        out[Json::StaticString(field.key)] = std::move(items);
    }
}

// The same members as toJsonAt, written straight to text.
void textAt(const uint8_t* data, std::size_t size, std::size_t shift, const EncodeRecord::Keys& keys,
            vnparam::ParamJsonObjectText& out)
{
    const auto put = [&](const Field& field) { out.putUInt(field.key, load(data, size, shift + field.offset, field.width)); };
    for (const Field& field : kSavedFields) put(field);
    for (const Field& field : kReadOnlyFields) put(field);
    if (keys.videoSwitch) put(kVideoSwitch);
    if (keys.audioEncTypeOut) put(kAudioEncType);
    if (keys.amrSwitch) put(kAmrSwitch);
    if (keys.soleResolutionMode) put(kSoleResolutionMode);
    const uint8_t flags = get_at<uint8_t>(data, size, shift + kFlags);
    out.putUInt("UseJPEG", (flags & kUseJpegBit) != 0 ? 1 : 0);
    out.putUInt("HideEncType", (flags & kHideEncTypeBit) != 0 ? 1 : 0);
    for (const Field& field : kCapabilityFields) {
        uint32_t items[EncodeRecord::kCapabilities];
        for (std::size_t k = 0; k < EncodeRecord::kCapabilities; ++k)
            items[k] = load(data, size, shift + kCapabilityList + k * kCapabilityBytes + field.offset, field.width);
        out.putItems(field.key, items, EncodeRecord::kCapabilities);
    }
}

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

void EncodeRecord::toText(const Record& record, const Keys& keys, vnparam::ParamJsonObjectText& out)
{
    using namespace encode_layout;
    textAt(record.data(), record.size(), 0, keys, out);
}

void EncodeRecord::fromJson(vnparam::ParamJsonIn& in, const Keys& keys, Record& record)
{
    using namespace encode_layout;
    fromJsonAt(in, keys, record.data(), record.size(), 0);
}

void EncodeRecord::fromJson(vnparam::ParamJsonIn& in, const Keys& keys, AreaRecord& record)
{
    using namespace encode_layout;
    fromJsonAt(in, keys, record.data(), record.size(), kAreaShift);
}
