#ifndef VN_SDKWRAPPER_PARAMS_ALARM_EMAILPLAN_H
#define VN_SDKWRAPPER_PARAMS_ALARM_EMAILPLAN_H

// When each kind of alarm sends e-mail (command 578): one 392-byte record per channel whose
// slot bytes (7 days of 48 half-hours from byte 8) hold one bit per kind, after a 1,924-byte
// head whose event schedule is one byte per slot (0 or 1) from byte 4.
//
// Each channel object holds the weeks of its kinds ("Motion", "Alarm", "MIRVOEvent",
// "Intelli", "MIRVOAlarm1", "Pir", "MIRVOAlarm3"), the week "MIRVOAlarm2", which shows the
// bit of "Pir" and is never read back, and "Event", the head's schedule, the same in every
// object. A save rebuilds every slot byte of the elements' records from the seven kinds
// (bit 7 belongs to none and is cleared), sets the head's schedule from the "Event" of
// element 0 (cleared when there is none), and sends the head with every channel record.
//
// The head is held per device with the records: a save before a query of the device
// returns 0 and sends nothing; a device without channel records still gets its head.

#include <cstdint>
#include <string>
#include <vector>

#include "AlarmHeadListPage.h"
#include "ParamWeekSlots.h"

class EmailPlan : public vnparam::AlarmHeadListPage<1924, 392> {
public:
    static constexpr int32_t kMessage = 578;
    static constexpr vnparam::ParamWeekSlots kSlots{8, 1};
    static constexpr vnparam::ParamWeekSlots kEventSlots{4, 1};
    static constexpr uint32_t kEventFlag = 0x01;

    struct Kind {
        const char* week;
        const char* day;
        uint32_t flag;
    };
    // The kinds in the order a save writes them.
    static constexpr Kind kKinds[] = {{"Motion", "Motion", 0x01},      {"Alarm", "Alarm", 0x02},
                                      {"MIRVOEvent", "Event", 0x04},   {"Intelli", "Intelli", 0x08},
                                      {"MIRVOAlarm1", "Alarm", 0x10}, {"MIRVOAlarm3", "Alarm", 0x40},
                                      {"Pir", "Pir", 0x20}};

    EmailPlan();

    static Json::Value StructToJson(const Head& head, const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The head's schedule from an element's "Event" (null: every slot cleared).
    static void JsonToHead(vnparam::ParamJsonIn& in, Head& head);

    // The whole answer, and a whole save over head and records (false: nothing to send).
    static Json::Value Answer(const Head& head, const std::vector<Record>& records);
    static bool Write(const Json::Value& root, Head& head, std::vector<Record>& records);

protected:
    // Each channel object needs the head, so the answer and the save are the page's own.
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(Head{}, record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
    Json::Value answerOf(const Head& head, const std::vector<Record>& records) const override
    {
        return Answer(head, records);
    }
    bool writeSave(const Json::Value& root, Head& head, std::vector<Record>& records) const override
    {
        return Write(root, head, records);
    }
};

#endif
