/*
 * Maps a channel's 1696-byte live-display record to JSON and back, and runs the page's queries.
 * The layout tables at the top drive three walks over the record: StructToJson builds a value
 * tree, StructToText writes the same object directly as text, and JsonToStruct stores a save.
 * QueryAll replaces the records held for the device, and QueryOne depends on those held records. A
 * field added to the layout has to reach all three walks, or the two answer forms and the save
 * drift apart.
 */
#include "ChLive.h"

#include "ParamByteKey.h"
#include "ParamItems.h"
#include "ParamJsonText.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace live_layout {

using vnparam::ParamField;
using vnparam::ParamText;
using Record = ChLive::Record;

using ChannelBits = ParamField<4, uint32_t>;
using TimeDate = ParamField<58, uint8_t>;  // time format in bits 0-3, date format in bits 4-7

// The entry does not say how wide the field is: the loops read kHalfWords as 16 bits and kWords as
// 32 bits. An entry put in the wrong table would therefore read and write the wrong number of
// bytes.
struct WordKey {
    std::size_t offset;
    const char* key;
};
constexpr WordKey kHalfWords[] = {
    {8, "ChnNamePos_X"},    {10, "ChnNamePos_Y"},   {12, "DateTimePos_X"},  {14, "DateTimePos_Y"},
    {200, "ChnNamePosX2"},  {202, "ChnNamePosY2"},  {204, "WaterMaskPosX"}, {206, "WaterMaskPosY"},
};
constexpr WordKey kWords[] = {{256, "MulitRowOsdPosX"}, {260, "MulitRowOsdPosY"}};

using Key = vnparam::ParamByteKey;
constexpr Key kBytes[] = {
    vnparam::byte_switch(56, "ChnNameFlag", true),       vnparam::byte_switch(57, "PreviewTimeFlag", true),
    {59, "FlickerCtrl", true},
    {60, "DisplayRule", true},       {61, "Covert", true},                {62, "Transparent", true},
    vnparam::byte_switch(63, "RecTimeFlag", true),       vnparam::byte_switch(64, "AHD_QESwitch", true),
    {65, "NewNameFlag", false},
    {66, "ChnName2Enable", false},   {67, "NewOsdLenEnable", false},      {68, "NewChNameStrlen", false},
    vnparam::byte_switch(208, "ShowChnNameFlag2", true), {968, "ShowMulitRowOsdEnable", false},
    vnparam::byte_switch(969, "ShowMulitRowOsdFlag", true),
    {970, "TypeAlignment", true},    {971, "WaterMark", true},            {972, "FontSize", true},
};
// Written only when a save names them.
constexpr Key kOptionalBytes[] = {{70, "ShowLiveFpsFlag", true}, {71, "signalStrength", true}};

// Width is the whole room of the field in the record. "NewChName" takes 72 to 199, for example,
// and "ChnNamePosX2" follows at 200.
struct TextKey {
    std::size_t offset;
    std::size_t width;
    const char* key;
};
constexpr TextKey kTexts[] = {{16, 40, "ChnName"}, {72, 128, "NewChName"}, {216, 40, "ChnName2"}};

// Rows of text: `count` fields of `width` bytes from `offset`, one JSON array.
struct RowsKey {
    std::size_t offset;
    int count;
    const char* key;
};
// Row r of a run starts at its offset + 64 * r, so the third row of the second run starts at 976 +
// 128 = 1104.
constexpr std::size_t kRowBytes = 64;
// The rows come in two runs because bytes 968 to 975 between them hold other settings, such as
// "FontSize" at 972. Each run has its own JSON array.
constexpr RowsKey kRowRuns[] = {{264, ChLive::kRows, "MulitRowOsdContent"}, {976, ChLive::kRows2, "MulitRowOsdContent2"}};
// Component b of colour k lies at 1552 + 4 * k + b, so the third colour takes bytes 1560 to 1563.
constexpr std::size_t kColourArray = 1552;
constexpr std::size_t kColourBytes = 4;

// Evaluated at compile time, so a mistyped offset in kHalfWords or kBytes stops the build. A half
// word needs two bytes and may start at 1694 at the latest, a single byte at 1695.
constexpr bool fit()
{
    for (const WordKey& k : kHalfWords) {
        if (k.offset + 2 > ChLive::kRecordBytes) return false;
    }
    for (const Key& k : kBytes) {
        if (k.offset >= ChLive::kRecordBytes) return false;
    }
    return true;
}
static_assert(fit(), "the fields lie in the record");
static_assert(264 + ChLive::kRows * kRowBytes == 968, "eleven rows fill 264..967");
static_assert(976 + ChLive::kRows2 * kRowBytes == kColourArray, "nine more fill 976..1551");
// 1552 + 4 * 4 + 128 = 1696.
static_assert(kColourArray + ChLive::kColours * kColourBytes + 128 == ChLive::kRecordBytes,
              "128 reserved bytes end the record");

// Null is treated like a missing key, so neither one overwrites an optional byte.
bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    return in.has(key) && !in.value(key).isNull();
}

// A 32-bit field handed out unsigned: the number whole, which the store refuses when it is
// negative or wider than 32 bits.
int64_t word(vnparam::ParamJsonIn& in, const char* key)
{
    return in.asInt64(key);
}

// A format code of one half of a byte; a code wider than its half is refused.
unsigned halfByte(vnparam::ParamJsonIn& in, const char* key)
{
    // Without the range check a wide code would spill into the other half: time code 16 is 0x10
    // and would turn up as date code 1. After the failure is marked on `in`, the 0 returned only
    // lets the conversion run on.
    const int32_t code = in.asInt(key);
    if (code >= 0 && code <= 0x0F) return unsigned(code);
    in.fail();
    return 0;
}

}  // namespace live_layout
}  // namespace

ChLive::ChLive() : ParamListPage(kMessage) {}

Json::Value ChLive::StructToJson(const Record& record, int index)
{
    using namespace live_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    for (const WordKey& k : kHalfWords) out[k.key] = vnparam::get_at<uint16_t>(record.data(), kRecordBytes, k.offset);
    // Kept unsigned so that a value with the top bit set does not come out negative.
    for (const WordKey& k : kWords) out[k.key] = Json::UInt(vnparam::get_at<uint32_t>(record.data(), kRecordBytes, k.offset));
    vnparam::byte_keys_to_json(record, kBytes, out);
    vnparam::byte_keys_to_json(record, kOptionalBytes, out);
    // Both formats share one byte: 0x21 gives TimeMode 1 and DateMode 2.
    const uint8_t timeDate = vnparam::get<TimeDate>(record);
    out["TimeMode"] = timeDate & 0x0F;
    out["DateMode"] = timeDate >> 4;
    for (const TextKey& k : kTexts) out[k.key] = vnparam::read_text(record.data(), kRecordBytes, k.offset, k.width);
    for (const RowsKey& rows : kRowRuns) {
        Json::Value array(Json::arrayValue);
        for (int r = 0; r < rows.count; ++r) {
            array.append(vnparam::read_text(record.data(), kRecordBytes, rows.offset + std::size_t(r) * kRowBytes, kRowBytes));
        }
        out[rows.key] = array;
    }
    Json::Value colours(Json::arrayValue);
    for (int k = 0; k < kColours; ++k) {
        colours.append(vnparam::ParamItems::plainArray(record.data() + kColourArray + std::size_t(k) * kColourBytes, kColourBytes));
    }
    out["ColorArr"] = colours;
    return out;
}

// Walks the same tables as StructToJson but skips the value tree, formatting numbers and texts
// directly into the writer's buffer. Keys and value forms must stay equal to those of
// StructToJson, since both describe the same answer.
void ChLive::StructToText(std::string& out, const Record& record, int index, vnparam::ParamJsonObjectText& writer)
{
    using namespace live_layout;
    using vnparam::ParamJsonObjectText;
    writer.putInt("ch", index);
    for (const WordKey& k : kHalfWords) writer.putUInt(k.key, vnparam::get_at<uint16_t>(record.data(), kRecordBytes, k.offset));
    for (const WordKey& k : kWords) writer.putUInt(k.key, vnparam::get_at<uint32_t>(record.data(), kRecordBytes, k.offset));
    for (const Key& k : kBytes) writer.putUInt(k.key, record[k.offset]);
    for (const Key& k : kOptionalBytes) writer.putUInt(k.key, record[k.offset]);
    const uint8_t timeDate = vnparam::get<TimeDate>(record);
    writer.putUInt("TimeMode", timeDate & 0x0F);
    writer.putUInt("DateMode", timeDate >> 4);
    // Reads the field with the same read_text call as StructToJson, so both forms end a text at
    // the same place, and then appends it as a JSON string.
    const auto quoted = [&](std::string& text, std::size_t offset, std::size_t width) {
        const std::string field = vnparam::read_text(record.data(), kRecordBytes, offset, width);
        vnparam::ParamJsonText::appendQuoted(text, field.data(), field.size());
    };
    // Handed to each open and to the close that names the value. A value is closed before the next
    // is opened, so one variable serves them all.
    std::size_t start = 0;
    for (const TextKey& k : kTexts) {
        quoted(writer.open(start), k.offset, k.width);
        writer.close(k.key, start);
    }
    for (const RowsKey& rows : kRowRuns) {
        std::string& text = writer.open(start);
        text.push_back('[');
        for (int r = 0; r < rows.count; ++r) {
            // The comma goes before each row but the first, which leaves none trailing: eleven
            // rows get ten commas.
            if (r != 0) text.push_back(',');
            quoted(text, rows.offset + std::size_t(r) * kRowBytes, kRowBytes);
        }
        text.push_back(']');
        writer.close(rows.key, start);
    }
    std::string& colours = writer.open(start);
    colours.push_back('[');
    for (int k = 0; k < kColours; ++k) {
        if (k != 0) colours.push_back(',');
        colours.push_back('[');
        // The components are bare numbers in an inner array, so the whole value has the form
        // [[1,2,3,4],[5,6,7,8],...].
        for (std::size_t b = 0; b < kColourBytes; ++b) {
            if (b != 0) colours.push_back(',');
            ParamJsonObjectText::appendUInt(colours, record[kColourArray + std::size_t(k) * kColourBytes + b]);
        }
        colours.push_back(']');
    }
    colours.push_back(']');
    writer.close("ColorArr", start);
    // The object reaches `out` only here, after the last member is closed.
    writer.appendTo(out);
}

// Rewrites the listed fields over the record passed in. A missing key clears its field, so a save
// has to carry the complete element; the bytes of kOptionalBytes are the exception and keep their
// value.
void ChLive::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace live_layout;
    for (const WordKey& k : kHalfWords) vnparam::put_at<uint16_t>(record.data(), kRecordBytes, k.offset, in.asInt(k.key));
    for (const WordKey& k : kWords) vnparam::put_at<uint32_t>(record.data(), kRecordBytes, k.offset, word(in, k.key));
    vnparam::byte_keys_from_json(in, kBytes, record);
    for (const Key& k : kOptionalBytes) {
        if (present(in, k.key)) record[k.offset] = in.asByte(k.key);
    }
    // Each format into its own half; codes the device does not know are its business.
    const unsigned time = halfByte(in, "TimeMode");
    const unsigned date = halfByte(in, "DateMode");
    // The shift binds tighter than the or: time 1 and date 2 give 1 | 0x20 = 0x21, the reverse of
    // the split in StructToJson.
    vnparam::put<TimeDate>(record, int64_t(time | date << 4));
    for (const TextKey& k : kTexts) vnparam::write_text(record.data(), kRecordBytes, k.offset, k.width, in.asString(k.key));
    for (const RowsKey& rows : kRowRuns) {
        const Json::Value& array = in.array(rows.key);
        for (int r = 0; r < rows.count; ++r) {
            // Each row is written even when the array is shorter. Three strings for the eleven-row
            // run empty the other eight rows, and elements past the run's count are ignored.
            const std::string text = Json::ArrayIndex(r) < array.size() ? in.toString(array[Json::ArrayIndex(r)]) : std::string();
            vnparam::write_text(record.data(), kRecordBytes, rows.offset + std::size_t(r) * kRowBytes, kRowBytes, text);
        }
    }
    const Json::Value& colours = in.array("ColorArr");
    for (int k = 0; k < kColours; ++k) {
        // A colour the array does not reach is zeroed, as a missing key is.
        const Json::Value& colour =
            Json::ArrayIndex(k) < colours.size() ? colours[Json::ArrayIndex(k)] : Json::Value::nullSingleton();
        vnparam::ParamItems::readPlainArray(in, colour, record.data() + kColourArray + std::size_t(k) * kColourBytes,
                                            kColourBytes);
    }
}

// Fetches the records of all channels, answers them as a list and holds them for later calls.
// Defaults are held in the same way as current values.
std::string ChLive::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Dropped before the query, so a failed or refused read leaves no old records for QueryOne to
    // refresh. The id is taken once, which keeps the clear and the later set on the same device.
    held().clear(id);
    std::vector<Record> records;
    const int result = queryRecords(vnparam::ParamChannelMaskRequest::all(), defaults, records);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    // Refused on the defaults road as well: a defaults list the device withheld is no list.
    if (result == vnparam::ParamExchange::kNoRight) return kAnswerNoRight;
    // Built before the records are moved into the held store, since the list cannot be relied on
    // after the move.
    std::string answer = answerList(records);
    held().set(id, std::move(records));
    return answer;
}

// Names the 32-bit field at byte 4 as the channel bits for the shared refresh, which works on what
// an earlier QueryAll left held.
std::string ChLive::QueryOne(int channel)
{
    return refreshChannel<live_layout::ChannelBits>(channel);
}
