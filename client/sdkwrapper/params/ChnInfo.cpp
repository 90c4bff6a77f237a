#include "ChnInfo.h"

#include <cstdio>

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace info_layout {

using vnparam::ParamField;
using vnparam::ParamText;

using Selector = ParamField<4, uint32_t>;
using Status = ParamField<8, uint8_t>;
using Detection = ParamField<9, uint8_t>;  // bit 0 motion detection, bit 1 privacy zones
using Streams = ParamField<10, uint8_t>;   // bit s: stream s is present
using Alias = ParamText<12, 36>;
using NewAliasFlag = ParamField<95, uint8_t>;
using LongAlias = ParamText<96, 64>;
static_assert(LongAlias::offset + LongAlias::width == ChnInfo::kRecordBytes, "the long alias ends the record");

// Per stream s: width at 48 + 2s, height at 56 + 2s, bitrate at 64 + 4s, frame rate at 80 + s.
constexpr std::size_t kWidths = 48;
constexpr std::size_t kHeights = 56;
constexpr std::size_t kBitrates = 64;
constexpr std::size_t kFrameRates = 80;
constexpr const char* kStreamKeys[ChnInfo::kStreams] = {"Mainstream", "Substream", "Mobilestream"};

Json::Value stream(const ChnInfo::Record& record, std::size_t s)
{
    if (((vnparam::get<Streams>(record) >> s) & 1u) == 0) return 0;
    const unsigned width = vnparam::get_at<uint16_t>(record.data(), record.size(), kWidths + 2 * s);
    const unsigned height = vnparam::get_at<uint16_t>(record.data(), record.size(), kHeights + 2 * s);
    const unsigned bitrate = vnparam::get_at<uint32_t>(record.data(), record.size(), kBitrates + 4 * s);
    const unsigned fps = record[kFrameRates + s];
    char text[64];
    std::snprintf(text, sizeof text, "%u x %u,%uFps,%uKbps", width, height, fps, bitrate);
    return text;
}

}  // namespace info_layout
}  // namespace

ChnInfo::ChnInfo() : ParamListPage(kMessage) {}

Json::Value ChnInfo::StructToJson(const Record& record, int index)
{
    using namespace info_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    if (vnparam::get<Selector>(record) == 0) return out;  // the record describes no channel
    out["ChnNo"] = index;
    out["ChnStatus"] = vnparam::get<Status>(record);
    out["MotionDetection"] = vnparam::get<Detection>(record) & 1;
    out["PrivacyZone"] = (vnparam::get<Detection>(record) >> 1) & 1;
    out["ChnAlias"] = vnparam::get_text<Alias>(record);
    out["NewChnAliasFlag"] = vnparam::get<NewAliasFlag>(record);
    out["ExtendChnAliasMask"] = vnparam::get_text<LongAlias>(record);
    for (std::size_t s = 0; s < kStreams; ++s) out[kStreamKeys[s]] = stream(record, s);
    return out;
}

std::string ChnInfo::QueryAll(bool /*defaults*/)
{
    return queryList(false);
}

int ChnInfo::SaveAll(std::string /*text*/)
{
    return kSaveFailed;
}
