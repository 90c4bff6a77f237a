/*
 * Turns a page's log request into a 24-byte query condition, sends it over the device's connection
 * and writes the entries that come back as JSON text. The reply reaches onReply, which finds the
 * page through the user pointer and fills its entry list and marks. QueryAll resets these before
 * the query and reads them as soon as the call returns, so it counts on the reply arriving within
 * that call. A table keyed by main type decides which details an entry shows.
 */
#include "Devlog.h"

#include <cstdio>
#include <cstring>

#include "CVNDevice.h"
#include "VNNet.h"
#include "connection.h"
#include "json_read.h"

namespace {

constexpr std::size_t kInfoOffset = 16;  // the details area, to the end of the entry

// One date-time field: reserved, second, minute, hour, day, month, u16 year.
void putTime(Devlog::Condition& out, std::size_t at, const Json::Value& data, const char* const keys[6])
{
    // keys: year, month, day, hour, minute, second
    out[at + 1] = uint8_t(vnwrap::read_uint(data, keys[5]));
    out[at + 2] = uint8_t(vnwrap::read_uint(data, keys[4]));
    out[at + 3] = uint8_t(vnwrap::read_uint(data, keys[3]));
    out[at + 4] = uint8_t(vnwrap::read_uint(data, keys[2]));
    out[at + 5] = uint8_t(vnwrap::read_uint(data, keys[1]));
    const uint16_t year = uint16_t(vnwrap::read_uint(data, keys[0]));
    // Copied in the machine's own byte order: on a little-endian one, 2024 is stored as E8 07. The
    // byte at `at` itself keeps the zero from the fill.
    std::memcpy(out.data() + at + 6, &year, 2);
}

std::string timeText(const Devlog::Entry& e, std::size_t at)
{
    uint16_t year = 0;
    std::memcpy(&year, e.data() + at + 6, 2);
    char text[32];
    // The fields are not range-checked, but the buffer holds the worst case: a five-digit year and
    // five three-digit values make 25 characters and the NUL.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(year), int(e[at + 5]), int(e[at + 4]),
                  int(e[at + 3]), int(e[at + 2]), int(e[at + 1]));
    return text;
}

// The text of a field of `width` bytes, up to its first NUL.
std::string fieldText(const Devlog::Entry& e, std::size_t at, std::size_t width)
{
    const char* begin = reinterpret_cast<const char*>(e.data() + at);
    // A text that fills its field has no NUL, so the width ends it.
    return std::string(begin, strnlen(begin, width));
}

uint32_t u32At(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// The fields of the details area of each main type.
enum class Kind { Text, Time, U32, U8, I8 };
// Offsets count from the start of the entry, not of the details area. The width is used for Text
// alone; the other kinds have fixed sizes.
struct Field {
    int mainType;
    std::size_t offset;
    std::size_t width;
    Kind kind;
    const char* key;
};
// fieldValue checks no bounds, so a row must end within the 64 bytes of an entry, as {0, 44, 20}
// does exactly.
constexpr Field kFields[] = {
    {0, 16, 12, Kind::Text, "UserName"}, {0, 28, 8, Kind::Time, "TimeSrc"},   {0, 36, 8, Kind::Time, "TimeDst"},
    {0, 44, 20, Kind::Text, "IPaddr"},   {1, 16, 16, Kind::Text, "UserName"}, {1, 32, 32, Kind::Text, "IPaddr"},
    {2, 16, 4, Kind::U32, "ChnID"},      {2, 20, 1, Kind::U8, "Record"},      {3, 16, 12, Kind::Text, "UserName"},
    {3, 28, 12, Kind::Text, "DstUser"},  {3, 40, 24, Kind::Text, "IPaddr"},   {4, 16, 16, Kind::Text, "UserName"},
    {4, 32, 8, Kind::Time, "StartTime"}, {4, 40, 8, Kind::Time, "EndTime"},   {4, 48, 16, Kind::Text, "IPaddr"},
    {5, 16, 12, Kind::Text, "UserName"}, {5, 28, 4, Kind::U32, "HddID"},      {5, 32, 15, Kind::Text, "SeriorNo"},
    {5, 47, 1, Kind::I8, "Result"},      {5, 48, 16, Kind::Text, "IPaddr"},   {6, 16, 16, Kind::Text, "UserName"},
    {6, 32, 1, Kind::U8, "Record"},      {6, 48, 16, Kind::Text, "IPaddr"},
};

Json::Value fieldValue(const Devlog::Entry& e, const Field& f)
{
    switch (f.kind) {
    case Kind::Text: return fieldText(e, f.offset, f.width);
    case Kind::Time: return timeText(e, f.offset);
    case Kind::U32: return Json::UInt(u32At(e.data() + f.offset));
    case Kind::U8: return Json::UInt(e[f.offset]);
    // Signed, so a byte of 0xFF reads as -1 and not 255.
    case Kind::I8: return Json::Int(int8_t(e[f.offset]));
    }
    return Json::Value();
}

}  // namespace

bool Devlog::makeCondition(const std::string& data, Condition& out)
{
    Json::Value request;
    if (!vnwrap::parse_object(data.c_str(), request)) return false;
    out.fill(0);
    static const char* const kStart[6] = {"year1", "month1", "day1", "hour1", "minute1", "second1"};
    static const char* const kEnd[6] = {"year2", "month2", "day2", "hour2", "minute2", "second2"};
    putTime(out, 0, request, kStart);
    putTime(out, 8, request, kEnd);
    const int32_t mainType = vnwrap::read_int(request, "MainType");
    const uint16_t subType = uint16_t(vnwrap::read_int(request, "SubType"));
    std::memcpy(out.data() + 16, &mainType, 4);
    // Bytes 22 and 23 of the condition stay zero.
    std::memcpy(out.data() + 20, &subType, 2);
    return true;
}

bool Devlog::decodeReply(const uint8_t* reply, std::size_t length, std::vector<Entry>& out)
{
    out.clear();
    if (reply == nullptr || length < kReplyHeadBytes) return false;
    const uint32_t count = u32At(reply);
    const uint32_t size = u32At(reply + 4);
    const std::size_t room = length - kReplyHeadBytes;
    // The count has its own limit because a size of 0 makes the product 0 for any count. The
    // product is taken in 64 bits: 16384 entries of 262144 bytes would wrap to 0 in 32.
    if (count > kMostEntries || uint64_t(count) * size > room) return false;
    out.reserve(count);
    const uint8_t* first = reply + kReplyHeadBytes;
    const std::size_t used = size < kEntryBytes ? size : kEntryBytes;
    for (uint32_t i = 0; i < count; ++i) {
        Entry entry{};
        // The step is the device's entry size, the copy at most 64 bytes. With a size of 80, entry
        // 2 starts at byte 160 and its last 16 bytes are skipped; with 40, bytes 40 to 63 stay
        // zero.
        if (used > 0) std::memcpy(entry.data(), first + std::size_t(i) * size, used);
        out.push_back(entry);
    }
    return true;
}

Json::Value Devlog::entryToJson(const Entry& e)
{
    Json::Value object(Json::objectValue);
    const int mainType = e[9];
    object["time"] = timeText(e, 0);
    object["Level"] = Json::UInt(e[8]);
    object["MainType"] = mainType;
    uint16_t operation = 0;
    std::memcpy(&operation, e.data() + 12, 2);
    object["Operation"] = Json::UInt(operation);
    Json::Value info(Json::objectValue);
    for (const Field& f : kFields) {
        if (f.mainType == mainType) info[f.key] = fieldValue(e, f);
    }
    // Written for every main type, also one without rows in the table: the details area read as
    // one text, overlapping the fields above.
    info["MaxSize"] = fieldText(e, kInfoOffset, kEntryBytes - kInfoOffset);
    object["LogInfo"] = info;
    return object;
}

void Devlog::onReply(void* data, uint32_t size, void* user)
{
    // An empty reply leaves `replied_` false, which QueryAll answers with "suc" if the query
    // itself succeeded.
    if (data == nullptr || user == nullptr || size == 0) return;
    auto* page = static_cast<Devlog*>(user);
    page->replied_ = true;
    page->misfit_ = !decodeReply(static_cast<const uint8_t*>(data), size, page->entries_);
}

std::string Devlog::QueryAll(std::string data)
{
    if (!makeCondition(data, condition_)) return kAnswerFailed;
    replied_ = false;
    misfit_ = false;
    entries_.clear();
    // Clearing alone would keep the last reply's memory, up to 1 MiB.
    entries_.shrink_to_fit();
    CVNDevice* dev = device();
    if (dev == nullptr) return kAnswerFailed;
    VNNetQueryLogParam param{};
    param.criteria = condition_.data();
    param.userData = this;
    param.callback = &Devlog::onReply;
    int result = 0;
    {
        // The use covers just the query; the JSON text is written after it is given back.
        const connection::handle_use use(dev->link());
        if (use.get() == nullptr) return kAnswerFailed;
        result = VNNetQueryLog(use.get(), &param);
    }
    // A result of 0 is the SDK's failure. This test comes before the one for a missing reply, so a
    // failed query is not answered with "suc".
    if (result == 0 || misfit_) return kAnswerFailed;
    if (!replied_) return "suc";
    // Clearing keeps the value's type: once it has been an object, a reply of no entries is
    // written as {}.
    scratch_.clear();
    for (const Entry& entry : entries_) scratch_["logArr"].append(entryToJson(entry));
    Json::StreamWriterBuilder writer;
    // An empty indentation puts the whole answer on one line.
    writer["indentation"] = "";
    return Json::writeString(writer, scratch_) + "\n";
}
