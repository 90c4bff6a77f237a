/*
 * Turns channel records and a separate head into one JSON text, and puts a save's channel objects
 * back into records. A query empties the store of held records first, asks for all channels,
 * builds the answer and only then moves the new records into the store. Channel objects go through
 * the JSON library, while the table is copied as ready-made text; Answer joins the two by hand.
 * Both directions walk the same field and run tables, so a layout change made there reaches
 * reading and writing alike.
 */
#include "AlarmPtz.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "AlarmFields.h"
#include "ParamTextBuffer.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace alarmptz_layout {

using vnparam::AlarmConversion;
using vnparam::AlarmField;
using vnparam::AlarmSave;

constexpr AlarmField unsignedByte(std::size_t offset, const char* key)
{
    return AlarmField{offset, 1, key, AlarmConversion::Unsigned, AlarmSave::Write, false};
}

constexpr AlarmField kFields[] = {
    vnparam::as_switch(unsignedByte(8, "ChnSwitch")),    vnparam::as_switch(unsignedByte(9, "MotionLinkage")),
    vnparam::as_switch(unsignedByte(10, "IOLinkage")),
    vnparam::as_switch(unsignedByte(11, "PIRLinkage")), vnparam::as_switch(unsignedByte(12, "IntelliLinkage")),
};
struct Run {
    std::size_t offset;
    const char* key;
};
constexpr std::size_t kRun = 32;
// The runs lie back to back: 16 + 32 = 48, 48 + 32 = 80, 80 + 32 = 112. The assert below ties down
// only the end of the last one, so the other two offsets must be kept in step by hand.
constexpr Run kRuns[] = {{16, "AlarmLinkagePtzChn"}, {48, "LinkagePtzPointIndex"}, {80, "AlarmLinkPtzEnable"}};
static_assert(kRuns[2].offset + kRun == AlarmPtz::kRecordBytes, "the linkage switches end the record");
// One byte per number: 8 + 256 * 256 = 65,544.
static_assert(AlarmPtz::kTableAt + AlarmPtz::kTableRows * AlarmPtz::kTableRows == AlarmPtz::kHeadBytes,
              "the table ends the head");

// Each of 0 ... 255 as the writer prints it followed by a separator, in four bytes, and the
// length of the two together.
struct Numbers {
    char text[256][4];
    uint8_t length[256];
    Numbers()
    {
        for (int v = 0; v < 256; ++v) {
            const std::string s = std::to_string(v) + ",";
            length[v] = uint8_t(s.size());
            // 7 becomes "7,,," with length 2, and 255 becomes "255," with length 4. The padding
            // lets every copy be a fixed four bytes; only the length decides where the next number
            // starts.
            for (std::size_t i = 0; i < 4; ++i) text[v][i] = i < s.size() ? s[i] : ',';
        }
    }
};

// The table written straight into the text, four bytes a number, each number's separator
// overwritten by the next one where it is shorter.
void appendTable(std::string& out, const std::vector<uint8_t>& head)
{
    // Built on the first call and shared by later ones.
    static const Numbers numbers;
    constexpr std::size_t kRows = AlarmPtz::kTableRows;
    // A row of zeros stands in for the bytes a short head lacks.
    std::vector<uint8_t> table(kRows * kRows, 0);
    // A head of 8 bytes or fewer has no table part, and the subtraction below would wrap around
    // for a shorter one; the zeros then stay. A longer head is cut to the table's size.
    if (head.size() > AlarmPtz::kTableAt) {
        std::memcpy(table.data(), head.data() + AlarmPtz::kTableAt,
                    std::min(table.size(), head.size() - AlarmPtz::kTableAt));
    }
    const std::size_t start = out.size();
    // Room for the longest case: two outer brackets, and for each row a bracket, a separator and
    // 256 numbers of four bytes, 2 + 256 * 1,026 = 262,658 bytes. The pointer taken next holds
    // only while the string is not resized, so the text is cut to length at the very end.
    out.resize(start + 2 + kRows * (2 + 4 * kRows));
    char* at = &out[start];
    *at++ = '[';
    const uint8_t* v = table.data();
    for (std::size_t row = 0; row < kRows; ++row) {
        *at++ = '[';
        for (std::size_t j = 0; j < kRows; ++j, ++v) {
            std::memcpy(at, numbers.text[*v], 4);
            at += numbers.length[*v];
        }
        // A row that begins 0, 12 is written as "[0,12," and so on; stepping back one byte turns
        // the comma after its last number into the bracket.
        at[-1] = ']';  // the row's last separator closes it
        *at++ = ',';
    }
    at[-1] = ']';  // and the table's
    // Drops the unused room, along with any padding commas left behind the closing bracket.
    out.resize(std::size_t(at - &out[0]));
}

}  // namespace alarmptz_layout
}  // namespace

AlarmPtz::AlarmPtz() : ParamListPage(kMessage) {}

Json::Value AlarmPtz::StructToJson(const Record& record, int index)
{
    using namespace alarmptz_layout;
    using vnparam::AlarmFields;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    AlarmFields::toJson(record, kFields, out);
    for (const Run& run : kRuns) out[run.key] = AlarmFields::arrayToJson(record.data(), record.size(), run.offset, kRun);
    return out;
}

void AlarmPtz::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace alarmptz_layout;
    using vnparam::AlarmFields;
    AlarmFields::fromJson(in, kFields, record);
    for (const Run& run : kRuns) {
        AlarmFields::arrayFromJson(in, in.value(run.key), AlarmConversion::Unsigned, false, record.data(),
                                   record.size(), run.offset, kRun);
    }
    vnparam::set_record_size(record);
}

std::string AlarmPtz::Answer(const std::vector<Record>& records, const std::vector<uint8_t>& head)
{
    Json::Value channels(Json::arrayValue);
    // "ch" is the position in the records, counted from 0.
    for (std::size_t i = 0; i < records.size(); ++i) channels.append(StructToJson(records[i], int(i)));
    std::string channelText = vnparam::ParamJsonText::answer(channels);
    // A newline from the writer would end up in the middle of the joined object; the final one is
    // added by hand below.
    if (!channelText.empty() && channelText.back() == '\n') channelText.pop_back();
    // Keys in byte order, as the writer would place them.
    std::string out = vnparam::ParamTextBuffer::take();
    out.reserve(channelText.size() + 4 * kTableRows * kTableRows + 64);
    out += "{\"AllChData\":";
    out += channelText;
    out += ",\"NoChData\":";
    alarmptz_layout::appendTable(out, head);
    out += "}\n";
    return out;
}

std::string AlarmPtz::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Cleared before the exchange, so a failed or refused query leaves nothing held for this
    // device.
    held().clear(id);
    const vnparam::ParamChannelMaskRequest mask = vnparam::ParamChannelMaskRequest::all();
    vnparam::ParamQuery query;
    query.command = kMessage;
    query.block = &mask;
    query.headerBytes = kHeadBytes;
    query.recordBytes = kRecordBytes;
    query.defaults = defaults;
    vnparam::ParamReply reply;
    const int result = vnparam::ParamExchange::query(device(), query, reply);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    // A missing right ends only a query for current values; with defaults the answer is built from
    // whatever the reply holds.
    if (result == vnparam::ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    std::vector<Record> records = vnparam::ParamExchange::records<Record>(reply);
    // The answer must be built before the records are moved away below.
    std::string answer = Answer(records, reply.header);
    held().set(id, std::move(records));
    return answer;
}
