/*
 * Reads a main record with its disk records and writes back the main one alone. QueryAll joins the
 * main record to each disk for the answer and holds it per device; SaveAll changes a copy of the
 * held record, so it fails until a query has completed. Form runs the same two converters on blank
 * records, so a key added to StructToJson or JsonToStruct reaches the form description as well.
 */
#include "SysInfHdd.h"

#include <vector>

#include "ParamExchange.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"
#include "ParamWriteProbe.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace hdd_layout {

using vnparam::ParamField;

using OverWrite = ParamField<4, uint8_t>;
using RecordState = ParamField<5, uint8_t>;
using ESataRecEnable = ParamField<7, uint8_t>;
// The list takes 24 * 16 = 384 bytes, and 528 + 384 = 912.
constexpr std::size_t kOverWriteList = 528;
constexpr std::size_t kOverWriteTextBytes = 16;
constexpr std::size_t kOverWriteTexts = 24;
static_assert(kOverWriteList + kOverWriteTexts * kOverWriteTextBytes == SysInfHdd::kMainBytes,
              "the overwrite list ends the main record");

using HddState = ParamField<8, uint32_t>;
using HddTotalSize = ParamField<16, uint64_t>;
using HddFreeSize = ParamField<24, uint64_t>;
using HddFreeRecord = ParamField<32, uint32_t>;
using HddType = ParamField<40, uint8_t>;
using HddNo = ParamField<41, uint8_t>;
using HddFreeRecordMin = ParamField<42, uint8_t>;
static_assert(HddFreeRecordMin::offset + 1 + 5 == SysInfHdd::kDiskBytes, "five reserved bytes end a disk record");

}  // namespace hdd_layout
}  // namespace

SysInfHdd::SysInfHdd() = default;

// The division drops the remainder, so 3,000 gives 2. The result is exact in 32 bits for values
// below 2^42; from there on only the low 32 bits of the quotient remain, and 2^42 itself gives 0.
uint32_t SysInfHdd::SizeOf(uint64_t value)
{
    constexpr uint64_t kUnit = 1024;
    return uint32_t(value / kUnit);
}

Json::Value SysInfHdd::StructToJson(const MainRecord& main, const DiskRecord& disk)
{
    using namespace hdd_layout;
    using vnparam::get;
    Json::Value out(Json::objectValue);
    out["OverWrite"] = get<OverWrite>(main);
    out["RecordState"] = get<RecordState>(main);
    out["ESataRecEnable"] = get<ESataRecEnable>(main);
    Json::Value list(Json::arrayValue);
    for (std::size_t k = 0; k < kOverWriteTexts; ++k) {
        list.append(vnparam::read_text(main.data(), kMainBytes, kOverWriteList + k * kOverWriteTextBytes,
                                       kOverWriteTextBytes));
    }
    out["OverWriteList"] = list;

    out["HddState"] = Json::UInt(get<HddState>(disk));
    out["HddTotalSize"] = Json::UInt(SizeOf(get<HddTotalSize>(disk)));
    out["HddFreeSize"] = Json::UInt(SizeOf(get<HddFreeSize>(disk)));
    out["HddFreeRecord"] = Json::UInt(get<HddFreeRecord>(disk));
    out["HddType"] = get<HddType>(disk);
    out["HddNo"] = get<HddNo>(disk);
    out["HddFreeRecord_Min"] = Json::UInt(get<HddFreeRecordMin>(disk));
    return out;
}

// RecordState and the overwrite list are answered but not taken from a save, so they go back to
// the device as they were held.
void SysInfHdd::JsonToStruct(vnparam::ParamJsonIn& in, MainRecord& main)
{
    using namespace hdd_layout;
    vnparam::put<OverWrite>(main, in.asInt("OverWrite"));
    vnparam::put<ESataRecEnable>(main, in.asInt("ESataRecEnable"));
}

std::string SysInfHdd::QueryAll(bool defaults)
{
    using vnparam::ParamExchange;
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    // Dropped before the exchange, so that a failed or refused query leaves no older record for a
    // save to build on.
    held_.clear(id);
    vnparam::ParamQuery query;
    query.command = kMessage;
    query.headerBytes = kMainBytes;
    query.recordBytes = kDiskBytes;
    query.defaults = defaults;
    vnparam::ParamReply reply;
    const int result = ParamExchange::query(device(), query, reply);
    if (result == ParamExchange::kFailed) return kAnswerFailed;
    if (result == ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    MainRecord main = vnparam::sized_record<kMainBytes>();
    // Copying stops at the shorter of the two: a short header leaves the rest of the fresh record
    // as it was, and a longer one is cut at 912 bytes.
    for (std::size_t i = 0; i < kMainBytes && i < reply.header.size(); ++i) main[i] = reply.header[i];
    Json::Value array(Json::arrayValue);
    // The main settings travel inside the disk objects, so a reply without disks gives an empty
    // array and shows none of them.
    for (const DiskRecord& disk : ParamExchange::records<DiskRecord>(reply)) array.append(StructToJson(main, disk));
    // A refused defaults read also gets this far, hence the test for kDone. The header test keeps
    // a reply without a main record from being held as a blank one.
    if (result == ParamExchange::kDone && !reply.header.empty()) held_.set(id, {main});
    return vnparam::ParamJsonText::answer(array);
}

int SysInfHdd::SaveAll(std::string text)
{
    const vnparam::ParamDeviceId id = vnparam::ParamDeviceStore::idOf(device());
    std::vector<MainRecord> held;
    if (!held_.get(id, held) || held.size() != 1) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    // Worked on as a copy, so values refused further down leave the held record as it was.
    MainRecord main = held.front();
    // An empty array writes what a missing key writes.
    vnparam::ParamJsonIn in(array.empty() ? Json::Value::nullSingleton() : array[0]);
    JsonToStruct(in, main);
    if (!in.ok()) return kSaveFailed;
    vnparam::set_record_size(main);
    const int result = vnparam::ParamExchange::send(device(), kMessage, main.data(), nullptr, 0);
    held_.set(id, {main});
    return vnparam::save_result(result);
}

ParamForm SysInfHdd::Form() const
{
    const MainRecord main = vnparam::sized_record<kMainBytes>();
    // The disk keys have no writer, but the blank disk is needed to give the form the full set of
    // answer keys.
    const DiskRecord disk{};
    ParamForm form{{}, {"ESataRecEnable"}};
    vnparam::ParamWriteProbe::describe(form, StructToJson(main, disk),
                                       [&](const Json::Value& answer, std::vector<uint8_t>& bytes) {
                                           // Each call starts again from the blank record, so the
                                           // bytes of one trial do not carry over into the next.
                                           MainRecord written = main;
                                           vnparam::ParamJsonIn in(answer);
                                           JsonToStruct(in, written);
                                           bytes.assign(written.begin(), written.end());
                                           return in.ok();
                                       });
    return form;
}
