/*
 * Converts the output record to JSON and back, mostly from a table of runs that gives the place,
 * element width, key and write permission of each array. StructToJson hands out every run, and
 * JsonToStruct writes those marked as saved, so the remaining bytes stay as they were in the
 * record passed in. The video indexes form a two-level array and are handled apart from the table,
 * as are the single fields.
 */
#include "VideoOutput.h"

#include <utility>

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace output_layout {

using vnparam::ParamField;
using vnparam::get;
using vnparam::get_at;
using vnparam::put;
using vnparam::put_at;
using Record = VideoOutput::Record;

// A run of `count` values of `width` bytes at `offset`, handed out as a plain array.
struct Run {
    std::size_t offset;
    // Must be 1 or 4: load and store treat any width other than 1 as a 32-bit word.
    std::size_t width;
    int count;
    const char* key;
    // When false, JsonToStruct skips the run and the record keeps the device's bytes.
    bool saved;
};
// The three masks follow each other: 4 + 16 = 20, 20 + 16 = 36, and 36 + 16 = 52 is where
// OutputDevFlag starts.
constexpr Run kUseMask{4, 4, 4, "UseMask", false};
constexpr Run kResolutionMask{20, 4, 4, "ResolutionMask", false};
constexpr Run kSplitModeMask{36, 4, 4, "SplitModeMask", false};
constexpr Run kAutoSeqTime{56, 4, 4, "AutoSEQTime", true};
constexpr Run kSeqSplitMode{72, 1, 4, "SeqSplitMode", true};
constexpr Run kResolution{76, 1, 4, "resolution", true};
constexpr Run kTransparency{80, 1, 4, "transparency", true};
constexpr Run kIsStaticMode{88, 1, 4, "IsStaticMode", true};
constexpr Run kIsEnFullScreen{92, 1, 4, "IsEnFullScreen", true};
// Eight words from 96 end at 128, where the video indexes begin.
constexpr Run kSpotPollFlag{96, 4, 8, "SpotPollFlag", true};
constexpr Run kSpotSplitModeMode{86, 1, 2, "SpotOutSplitModeMode", true};
constexpr Run kSpotSplitModeMask{1152, 4, 2, "SpotOutSplitModeMask", true};
// Both conversions and the size check walk this table, so a run left out of it is neither handed
// out, saved nor checked.
constexpr Run kRuns[] = {kUseMask,      kResolutionMask, kSplitModeMask, kAutoSeqTime,  kSeqSplitMode,     kResolution,
                         kTransparency, kIsStaticMode,   kIsEnFullScreen, kSpotPollFlag, kSpotSplitModeMode, kSpotSplitModeMask};
constexpr std::size_t kVideoIndex = 128;

using OutputDevFlag = ParamField<52, uint32_t>;
using HdmiOverscan = ParamField<84, uint8_t>;
using HideNcd = ParamField<85, uint8_t>;
using IsSpot = ParamField<1160, uint8_t>;

// Runs at compile time and compares the end of each run with the record size. It does not look for
// runs that overlap.
constexpr bool runsFit()
{
    for (const Run& run : kRuns) {
        if (run.offset + run.width * std::size_t(run.count) > VideoOutput::kRecordBytes) return false;
    }
    return true;
}
static_assert(runsFit(), "the arrays lie in the record");
// 128 + 4 * 256 = 1152.
static_assert(kVideoIndex + VideoOutput::kOutputs * VideoOutput::kVideoIndexes == kSpotSplitModeMask.offset,
              "the video indexes fill 128..1151");
static_assert(IsSpot::offset + 1 + 55 == VideoOutput::kRecordBytes, "55 reserved bytes end the record");

uint32_t load(const Record& record, std::size_t at, std::size_t width)
{
    return width == 1 ? get_at<uint8_t>(record.data(), record.size(), at)
                      : get_at<uint32_t>(record.data(), record.size(), at);
}

// The value is 64 bits wide so that a full unsigned word passes through unchanged.
void store(Record& record, std::size_t at, std::size_t width, int64_t value)
{
    if (width == 1) put_at<uint8_t>(record.data(), record.size(), at, value);
    else put_at<uint32_t>(record.data(), record.size(), at, value);
}

Json::Value runJson(const Record& record, const Run& run)
{
    Json::Value out(Json::arrayValue);
    // Element 2 of "AutoSEQTime" lies at 56 + 2 * 4 = 64.
    for (int i = 0; i < run.count; ++i) out.append(Json::UInt(load(record, run.offset + std::size_t(i) * run.width, run.width)));
    return out;
}

// Every position of the run is written: a missing array or element stores 0.
void readRun(vnparam::ParamJsonIn& in, Record& record, const Run& run)
{
    const Json::Value& array = in.array(run.key);
    for (Json::ArrayIndex i = 0; i < Json::ArrayIndex(run.count); ++i) {
        const uint32_t value = i < array.size() ? in.toUInt(array[i]) : 0u;
        store(record, run.offset + i * run.width, run.width, value);
    }
}

// Null counts as absent. The optional keys need this test because writing them unconditionally
// would change bytes the saved object never named.
bool present(const vnparam::ParamJsonIn& in, const char* key)
{
    return in.has(key) && !in.value(key).isNull();
}

}  // namespace output_layout
}  // namespace

VideoOutput::VideoOutput() : ParamSinglePage(kMessage, Read::OwnBlock) {}

Json::Value VideoOutput::StructToJson(const Record& record)
{
    using namespace output_layout;
    Json::Value out(Json::objectValue);
    out["OutputDevFlag"] = Json::UInt(get<OutputDevFlag>(record));
    out["HDMIOverscan"] = get<HdmiOverscan>(record);
    out["HideNCD"] = get<HideNcd>(record);
    out["IsSpot"] = get<IsSpot>(record);
    for (const Run& run : kRuns) out[run.key] = runJson(record, run);
    Json::Value indexes(Json::arrayValue);
    for (int i = 0; i < kOutputs; ++i) {
        Json::Value output(Json::arrayValue);
        // Index 3 of output 1 lies at 128 + 256 + 3 = 387.
        for (int j = 0; j < kVideoIndexes; ++j) output.append(record[kVideoIndex + std::size_t(i * kVideoIndexes + j)]);
        indexes.append(std::move(output));
    }
    out["VideoIndex"] = std::move(indexes);
    return out;
}

void VideoOutput::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace output_layout;
    // Written without a presence test, unlike "HideNCD" and "IsSpot".
    put<HdmiOverscan>(record, in.asUInt("HDMIOverscan"));
    if (present(in, "HideNCD")) put<HideNcd>(record, in.asUInt("HideNCD"));
    for (const Run& run : kRuns) {
        if (run.saved) readRun(in, record, run);
    }
    const Json::Value& indexes = in.array("VideoIndex");
    for (Json::ArrayIndex i = 0; i < Json::ArrayIndex(kOutputs); ++i) {
        const Json::Value& values = i < indexes.size() ? indexes[i] : Json::Value::nullSingleton();
        // A missing or null row is allowed and stores 256 zeros. Any other value that is not an
        // array fails the save.
        if (!values.isNull() && !values.isArray()) in.fail();
        for (Json::ArrayIndex j = 0; j < Json::ArrayIndex(kVideoIndexes); ++j) {
            // A row shorter than 256 is filled up with zeros, so old indexes do not survive behind
            // a shorter list.
            const uint32_t value = values.isArray() && j < values.size() ? in.toUInt(values[j]) : 0u;
            vnparam::put_width(record.data() + kVideoIndex + i * kVideoIndexes + j, 1, vnparam::FieldSign::Unsigned,
                               value);
        }
    }
    if (present(in, "IsSpot")) put<IsSpot>(record, in.asUInt("IsSpot"));
}
