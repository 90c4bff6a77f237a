/*
 * Reads and edits three weekly schedules that share slots with other data in the recording
 * schedule records. A placement worked out from the device's login answer decides which slots and
 * bits are used, and it has to be set before records are turned to or from JSON. A save runs in
 * stages: check that the device was queried, parse all the elements, read the records again, merge
 * the bits and send. A failure at one stage ends the save before the next.
 */
#include "IntelligentPlan.h"

#include "CVNDevice.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace intelligentplan_layout {

using vnparam::ParamJsonIn;
using vnparam::ParamWeekSlots;
using Record = IntelligentPlan::Record;

// The byte slots fill 348-731, which is 384 slots; 384 words of 4 bytes from 732 then end at 2268,
// the record's size.
static_assert(IntelligentPlan::kSlotBytes.end() == IntelligentPlan::kSlotWords.offset(),
              "the slot words follow the slot bytes");
static_assert(IntelligentPlan::kSlotWords.end() == IntelligentPlan::kRecordBytes, "the slot words end the record");

constexpr uint32_t kIntelligentByteBit = 0x08;
constexpr uint32_t kIntelligentWordBit = 0x01;
constexpr uint32_t kFaceBit = 0x02;
constexpr uint32_t kPersonBit = 0x04;
constexpr int kIpCamera = 4;
constexpr int kHybridRecorder = 6;

// A schedule's JSON names: the array and the two halves of a day. The halves end in "Low"
// and "Hi", unlike the recording kinds' "Lo" and "Hi".
struct Names {
    const char* array;
    const char* low;
    const char* high;
};
constexpr Names kIntelligent{"Intelligent", "IntelligentLow", "IntelligentHi"};
constexpr Names kFaces{"AI_FD", "AI_FDLow", "AI_FDHi"};
constexpr Names kPersons{"AI_PD", "AI_PDLow", "AI_PDHi"};

Json::Value day(const Names& names, uint64_t mask)
{
    Json::Value o(Json::objectValue);
    o[names.low] = Json::UInt(mask & 0xFFFFFFFFu);
    // Bit 32 of the mask becomes bit 0 of the high half. Bits outside kMaskBits are dropped before
    // the shift, so they never show up in the JSON.
    o[names.high] = Json::UInt((mask & ParamWeekSlots::kMaskBits) >> 32);
    return o;
}

Json::Value week(const Record& record, const ParamWeekSlots& slots, const Names& names, uint32_t flag, bool present)
{
    Json::Value out(Json::arrayValue);
    for (int d = 0; d < ParamWeekSlots::kDays; ++d) {
        // A schedule the device does not have still gives one entry for each day, with both halves
        // 0, so the array keeps its shape on all devices.
        out.append(day(names, present ? slots.mask(record.data(), record.size(), d, flag) : 0));
    }
    return out;
}

// Days the array does not reach read 0; an element that is not an object fails.
void readWeek(ParamJsonIn& in, const Names& names, ParamWeekSlots::DayMasks& out)
{
    const Json::Value& days = in.array(names.array);
    for (int d = 0; d < ParamWeekSlots::kDays; ++d) {
        out[d] = 0;
        if (Json::ArrayIndex(d) >= days.size()) continue;
        ParamJsonIn o(days[Json::ArrayIndex(d)]);
        out[d] = ParamWeekSlots::readMask(o, o.value(names.low), o.value(names.high));
        // Each day has its own reader, so its failure must be passed on to the element's reader,
        // the one SaveAll checks.
        if (!o.ok()) in.fail();
    }
}

}  // namespace intelligentplan_layout
}  // namespace

IntelligentPlan::Placement IntelligentPlan::Placement::of(uint8_t uiType, int deviceType)
{
    using namespace intelligentplan_layout;
    Placement p;
    // Type 6 with interface type 10 uses the slot bytes; type 6 with 50 or 52, and every other
    // type, uses the slot words.
    p.intelligentInBytes = uiType != 50 && uiType != 52 && deviceType == kHybridRecorder;
    p.analytics = deviceType != kIpCamera;
    return p;
}

IntelligentPlan::IntelligentPlan() : ParamListPage(kCommand) {}

IntelligentPlan::Placement IntelligentPlan::devicePlacement() const
{
    const CVNDevice* dev = device();
    // With no device the defaults hold: intelligent recording in the slot words, analytics
    // present.
    if (dev == nullptr) return Placement{};
    const DevLoginRsp login = dev->login_reply();
    // The device type is the low four bits of the second byte of HighType: 0x0634 gives 6.
    return Placement::of(login.UiType, int((login.HighType >> 8) & 0xFu));
}

Json::Value IntelligentPlan::StructToJson(const Record& record, int index, const Placement& placement)
{
    using namespace intelligentplan_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    out[kIntelligent.array] = placement.intelligentInBytes
                                  ? week(record, kSlotBytes, kIntelligent, kIntelligentByteBit, true)
                                  : week(record, kSlotWords, kIntelligent, kIntelligentWordBit, true);
    out[kFaces.array] = week(record, kSlotWords, kFaces, kFaceBit, placement.analytics);
    out[kPersons.array] = week(record, kSlotWords, kPersons, kPersonBit, placement.analytics);
    return out;
}

IntelligentPlan::Schedules IntelligentPlan::ReadSchedules(vnparam::ParamJsonIn& in, const Placement& placement)
{
    using namespace intelligentplan_layout;
    // All masks start at 0. Where analytics is off the faces and persons stay 0, and
    // WriteSchedules skips them under the same condition.
    Schedules s;
    readWeek(in, kIntelligent, s.intelligent);
    // On cameras the analytics keys are not read at all, whatever they hold.
    if (placement.analytics) {
        readWeek(in, kFaces, s.faces);
        readWeek(in, kPersons, s.persons);
    }
    return s;
}

void IntelligentPlan::WriteSchedules(const Schedules& s, Record& record, const Placement& placement)
{
    using namespace intelligentplan_layout;
    // Each replace names its own flag bit, so the schedules can share one slot word without
    // disturbing each other. With intelligent recording in the bytes, bit 0 of the words is left
    // as found.
    for (int d = 0; d < ParamWeekSlots::kDays; ++d) {
        if (placement.intelligentInBytes) {
            kSlotBytes.replace(record.data(), record.size(), d, s.intelligent[d], kIntelligentByteBit);
        } else {
            kSlotWords.replace(record.data(), record.size(), d, s.intelligent[d], kIntelligentWordBit);
        }
        if (placement.analytics) {
            kSlotWords.replace(record.data(), record.size(), d, s.faces[d], kFaceBit);
            kSlotWords.replace(record.data(), record.size(), d, s.persons[d], kPersonBit);
        }
    }
    vnparam::set_record_size(record);
}

std::string IntelligentPlan::QueryAll(bool defaults)
{
    // Set before the query, because toJson reads placement_ when it converts the records.
    placement_ = devicePlacement();
    return queryList(defaults);
}

int IntelligentPlan::SaveAll(std::string text)
{
    // Only a device this page has read may be written, as with every list page.
    std::vector<Record> held;
    // The held records serve only as proof of an earlier query; their contents are not used below.
    if (!heldFor(device(), held) || held.empty()) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    // Worked out anew for this save. Reading the JSON and writing the records must use the same
    // placement, or bits would be taken for one layout and stored in another.
    placement_ = devicePlacement();
    std::vector<Schedules> schedules;
    schedules.reserve(array.size());
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        vnparam::ParamJsonIn in(array[i]);
        schedules.push_back(ReadSchedules(in, placement_));
        // One bad element refuses the whole save, the good ones before it included.
        if (!in.ok()) return kSaveFailed;
    }

    // The records as the device holds them now, not as the last query left them.
    std::vector<Record> fresh;
    const int result = queryRecords(vnparam::ParamChannelMaskRequest::all(), false, fresh);
    if (result == vnparam::ParamExchange::kNoRight) return kSaveNoRight;
    if (result == vnparam::ParamExchange::kFailed || fresh.empty()) return kSaveFailed;
    // Elements and records are paired by position; "ch" is not read. Four elements against 16
    // records change the first four, and the other twelve go to sendList as just read. Elements
    // beyond the last record are ignored.
    for (std::size_t i = 0; i < schedules.size() && i < fresh.size(); ++i) {
        WriteSchedules(schedules[i], fresh[i], placement_);
    }
    return sendList(fresh);
}
