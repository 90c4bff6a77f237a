/*
 * Converts the system parameter record, in which a daylight-saving block and an NTP block, each
 * with a size field of its own, come before the top-level settings. Tables of offsets and keys
 * drive the single bytes in both directions, while wider numbers and texts have named fields.
 * StructToJson nests the two blocks as "DSTSet" and "NtpSet". JsonToStruct reads them through
 * separate readers and passes their failures on to the caller's reader, which has to be checked
 * afterwards. It writes over a record the caller supplies, so bytes without a key keep their
 * content.
 */
#include "SysParamDst.h"

#include <vector>

#include "ParamByteKey.h"
#include "ParamItems.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace dst_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;

using Record = SysParamDst::Record;

// The clock and daylight-saving block.
using DstSize = ParamField<4, uint32_t>;
using Year = ParamField<8, uint16_t>;
// Counts the block's own size field too: bytes 4 to 47.
constexpr uint32_t kDstBytes = 44;
// Some names occur again at the top level: "DateMode" is byte 17 here and byte 76 in kTopKeys.
// Only the nesting under "DSTSet" keeps the two apart, so the tables cannot be merged.
constexpr ParamByteKey kDstKeys[] = {
    {10, "Month"},      {11, "Day"},         {12, "Hour"},         {13, "Minute"},     {14, "Second"},
    {16, "TimeMode"},   {17, "DateMode"},    vnparam::byte_switch(18, "Dst"),          {19, "Offset"},
    {20, "DstMode"},
    {21, "StartMonth"}, {22, "StartWeek"},   {23, "StartWeekDay"}, {24, "EndMonth"},   {25, "EndWeek"},
    {26, "EndWeekDay"}, {27, "StartSecond"}, {28, "EndSecond"},
};
// Three bytes each, a reserved one after.
struct Triple {
    std::size_t offset;
    const char* key;
    bool date;  // full years are taken as offsets from 2000
};
constexpr Triple kTriples[] = {
    {32, "StartDate", true}, {36, "StartHour", false}, {40, "EndDate", true}, {44, "EndHour", false}};
static_assert(4 + kDstBytes == 48, "the daylight-saving block ends where the NTP block begins");

// The NTP block; bytes 53 to 55 stay as the device sent them.
using NtpSize = ParamField<48, uint32_t>;
using SyncPeriod = ParamField<64, uint32_t>;
constexpr uint32_t kNtpBytes = 20;
constexpr ParamByteKey kNtpKeys[] = {{52, "NtpIPAddr"}, vnparam::byte_switch(56, "UseNtp"), {57, "TimeZone"}};
static_assert(48 + kNtpBytes == 68, "the NTP block ends where the language mask begins");

using LanguageMask = ParamField<68, uint32_t>;
constexpr ParamByteKey kTopKeys[] = {
    {72, "Language"},   {73, "VideoFormat"},          {74, "AutoLogout"},   {76, "DateMode"},
    {77, "TimeMode"},   vnparam::byte_switch(79, "ShowWizard"),
    vnparam::byte_switch(80, "hybirdEnable", false),
    {81, "vgaresolution"}, {83, "PageBit", false},    {154, "WaterMark"},   {155, "FishOrFace"},
};
// Left out of kTopKeys although it lies in that range, because that table also feeds the answer.
constexpr std::size_t kIEChangeTime = 82;  // written by a save, never handed out
using ExtendLanguageMask = ParamField<84, uint32_t>;
using NtpServAddr = ParamText<88, 64>;
using TimeZoneEx = ParamField<152, uint16_t>;
using ClientAutoLogoutTime = ParamField<156, uint32_t>;
using SiteNumber = ParamField<160, uint32_t>;
using ServiceUrl = ParamText<164, 128>;
static_assert(ServiceUrl::offset + ServiceUrl::width == SysParamDst::kRecordBytes,
              "the service address ends the record");

constexpr int64_t kYearBase = 2000;

// The bytes go out as stored, so a date saved with the year 2024 comes back with 24.
Json::Value tripleToJson(const Record& record, const Triple& triple)
{
    return vnparam::ParamItems::plainArray(record.data() + triple.offset, 3);
}

// Writes all three bytes whatever the array's length: places the array lacks are stored as 0, and
// elements past the third are ignored.
void tripleFromJson(vnparam::ParamJsonIn& in, const Triple& triple, Record& record)
{
    const Json::Value& array = in.array(triple.key);
    for (Json::ArrayIndex i = 0; i < 3; ++i) {
        const int32_t value = i < array.size() ? in.toInt(array[i]) : 0;
        // A full year is stored as its offset from 2000; what still does not fit a byte is refused.
        const int64_t stored = triple.date && value > 255 ? int64_t(value) - kYearBase : int64_t(value);
        // In a date, 2024 becomes 24, and a 24 is stored as it is, so an answer can be sent back
        // unchanged. The highest full year that fits is 2255. A 300 in a date gives -1700, which
        // no more fits a byte than a plain 300 in an hour does.
        vnparam::put_width(record.data() + triple.offset + i, 1, vnparam::FieldSign::Unsigned, stored);
    }
}

}  // namespace dst_layout
}  // namespace

// AsRead concerns the record's own size field; the sizes of the two inner blocks are set in
// JsonToStruct.
SysParamDst::SysParamDst() : ParamSinglePage(kMessage, Read::Single, Refusal::AnswerCleared, SavedSize::AsRead) {}

Json::Value SysParamDst::StructToJson(const Record& record)
{
    using namespace dst_layout;
    using vnparam::get;
    Json::Value dst(Json::objectValue);
    dst["Year"] = get<Year>(record);
    vnparam::byte_keys_to_json(record, kDstKeys, dst);
    for (const Triple& triple : kTriples) dst[triple.key] = tripleToJson(record, triple);

    Json::Value ntp(Json::objectValue);
    vnparam::byte_keys_to_json(record, kNtpKeys, ntp);
    ntp["SyncPeriod"] = Json::UInt(get<SyncPeriod>(record));

    Json::Value out(Json::objectValue);
    out["DSTSet"] = dst;
    out["NtpSet"] = ntp;
    out["LanguageMask"] = Json::UInt(get<LanguageMask>(record));
    vnparam::byte_keys_to_json(record, kTopKeys, out);
    out["ExtendLanguageMask"] = Json::UInt(get<ExtendLanguageMask>(record));
    out["NtpServAddr"] = vnparam::get_text<NtpServAddr>(record);
    out["TimeZone_EX"] = get<TimeZoneEx>(record);
    out["ClientAutoLogoutTime"] = Json::UInt(get<ClientAutoLogoutTime>(record));
    out["SiteNumber"] = Json::UInt(get<SiteNumber>(record));
    out["ServiceUrl"] = vnparam::get_text<ServiceUrl>(record);
    return out;
}

void SysParamDst::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace dst_layout;
    using vnparam::put;
    vnparam::byte_keys_from_json(in, kTopKeys, record);
    // The masks and times are handed out unsigned; a negative or wider number is refused.
    put<LanguageMask>(record, in.asInt64("LanguageMask"));
    vnparam::put_text<NtpServAddr>(record, in.asString("NtpServAddr"));
    // "SiteNumber" decides for both fields: when it is missing or null, a "ServiceUrl" in the same
    // save is not taken either, and the record keeps its old pair.
    if (!in.value("SiteNumber").isNull()) {
        vnparam::put_text<ServiceUrl>(record, in.asString("ServiceUrl"));
        put<SiteNumber>(record, in.asInt64("SiteNumber"));
    }
    // StructToJson does not give this key, so a client that edits an answer and sends it back has
    // to add it to set the byte.
    record[kIEChangeTime] = in.asByte("bIEChangeTime");
    put<TimeZoneEx>(record, in.asInt("TimeZone_EX"));
    put<ClientAutoLogoutTime>(record, in.asInt64("ClientAutoLogoutTime"));

    vnparam::ParamJsonIn dst(in.object("DSTSet"));
    put<Year>(record, dst.asInt("Year"));
    vnparam::byte_keys_from_json(dst, kDstKeys, record);
    for (const Triple& triple : kTriples) tripleFromJson(dst, triple, record);
    // Set from the constant and not left as read, so the block goes out with 44 even if the record
    // held another number. The NTP block gets its 20 in the same way.
    put<DstSize>(record, kDstBytes);
    // The nested reader keeps its failures to itself; without this step a wrong value in "DSTSet"
    // would not show in the outer reader.
    if (!dst.ok()) in.fail();

    // A third reader, separate from the one for "DSTSet", so its result has to be passed on once
    // more below.
    vnparam::ParamJsonIn ntp(in.object("NtpSet"));
    vnparam::byte_keys_from_json(ntp, kNtpKeys, record);
    put<SyncPeriod>(record, ntp.asInt64("SyncPeriod"));
    put<NtpSize>(record, kNtpBytes);
    if (!ntp.ok()) in.fail();
}
