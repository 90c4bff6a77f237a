#ifndef VN_SDKWRAPPER_PARAMS_ALARM_INTELLIGENTPLAN_H
#define VN_SDKWRAPPER_PARAMS_ALARM_INTELLIGENTPLAN_H

// The weekly schedules of intelligent recording and of the face (AI_FD) and person (AI_PD)
// analytics, kept in the device's recording schedule records (command 520, one 2268-byte
// record per channel) beside the schedule the recording schedule page edits. The page reads
// and writes only its own bits of the slots; where they lie depends on the device:
// - intelligent recording: bit 3 of the slot bytes on devices of type 6 whose interface type
//   is neither 50 nor 52, else bit 0 of the slot words;
// - AI_FD and AI_PD: bits 1 and 2 of the slot words, except on IP cameras (type 4), where
//   they are answered as zeros and never written.
//
// A save does not write back the records of the last query whole: the recording schedule
// may have been saved since (by its own page or another client), so the save reads the
// records again and writes its bits into that fresh copy. The JSON is read (and refused on a
// wrong type) before the device is asked, so a refused save costs no request.

#include <cstdint>
#include <string>
#include <vector>

#include "ParamListPage.h"
#include "ParamWeekSlots.h"

class IntelligentPlan : public vnparam::ParamListPage<2268> {
public:
    static constexpr int32_t kMessage = 522;
    static constexpr uint32_t kCommand = 520;
    static constexpr vnparam::ParamWeekSlots kSlotBytes{348, 1};
    static constexpr vnparam::ParamWeekSlots kSlotWords{732, 4};

    // Where the device keeps the page's bits.
    struct Placement {
        bool intelligentInBytes = false;  // bit 3 of the slot bytes, else bit 0 of the slot words
        bool analytics = true;            // AI_FD and AI_PD in bits 1 and 2 of the slot words
        static Placement of(uint8_t uiType, int deviceType);
    };
    // The schedules of one saved element, day by day.
    struct Schedules {
        vnparam::ParamWeekSlots::DayMasks intelligent{};
        vnparam::ParamWeekSlots::DayMasks faces{};
        vnparam::ParamWeekSlots::DayMasks persons{};
    };

    IntelligentPlan();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record, int index, const Placement& placement);
    // The schedules of one element; failures noted in `in`.
    static Schedules ReadSchedules(vnparam::ParamJsonIn& in, const Placement& placement);
    // Writes the schedules' bits into the record and sets its size; every other bit stays.
    static void WriteSchedules(const Schedules& schedules, Record& record, const Placement& placement);

protected:
    Json::Value toJson(const Record& record, int index) const override
    {
        return StructToJson(record, index, placement_);
    }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override
    {
        WriteSchedules(ReadSchedules(in, placement_), record, placement_);
    }

private:
    Placement devicePlacement() const;

    // The placement of the request under way (requests on a page never overlap).
    Placement placement_;
};

#endif
