#ifndef VN_SDKWRAPPER_PARAMS_RECPLAN_H
#define VN_SDKWRAPPER_PARAMS_RECPLAN_H

// The recording schedule of every channel (command 520, one 2268-byte record per channel):
// the schedule mode, the smart-schedule options, the sub-stream hours, and the week slot
// schedule of the kinds "Normal", "Motion", "Alarm", "Pir" (slot bytes) and "Intelligent"
// (bit 0 of slot words). A save replaces the kinds' own bits and keeps every other bit of a
// slot as the device sent it.
//
// The smart-schedule flag is the device's: it is set when a record of the device's last
// query had a nonzero smart-schedule enable, so it is derived from the records held for
// that device and starts afresh with each query. A save writes it into every record it
// edits and writes the smart lists only while it is set and the element's schedule mode
// is 1.

#include <cstdint>
#include <string>
#include <vector>

#include "ParamListPage.h"
#include "ParamWeekSlots.h"

class RecPlan : public vnparam::ParamListPage<2268> {
public:
    static constexpr int32_t kMessage = 520;
    static constexpr std::size_t kSmartEnable = 136;
    static constexpr std::size_t kScheduleMode = 137;
    static constexpr uint8_t kSmartScheduleMode = 1;
    // The slot bytes and the slot words of the week schedule.
    static constexpr vnparam::ParamWeekSlots kSlotBytes{348, 1};
    static constexpr vnparam::ParamWeekSlots kSlotWords{732, 4};
    static constexpr uint32_t kIntelligentBit = 0x01;

    struct Kind {
        const char* key;
        uint32_t flag;
    };
    // The kinds of the slot bytes, in the order a save writes them.
    static constexpr Kind kByteKinds[] = {{"Normal", 0x01}, {"Motion", 0x02}, {"Alarm", 0x04}, {"Pir", 0x80}};

    RecPlan();

    using ParamListPage::QueryAll;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record, int index);
    // The answer text of StructToJson's object, written straight from the record.
    static void StructToText(std::string& out, const Record& record, int index, vnparam::ParamJsonObjectText& writer);
    // `smart`: the device's smart-schedule flag.
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record, uint8_t smart);
    // 1 when any of the records has a nonzero smart-schedule enable, else 0.
    static uint8_t SmartFlag(const std::vector<Record>& records);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void appendJson(std::string& out, const Record& record, int index, vnparam::ParamJsonObjectText& writer) const override
    {
        StructToText(out, record, index, writer);
    }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override
    {
        JsonToStruct(in, record, saveSmart_);
    }

private:
    // The flag of the save under way (requests on a page never overlap).
    uint8_t saveSmart_ = 0;
};

#endif
