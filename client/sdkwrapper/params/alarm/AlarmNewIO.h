#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMNEWIO_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMNEWIO_H

// The extended linkage of the alarm inputs (command 808, 3632-byte records of three inputs
// each): per input its mode, output, buzzer and recording settings, a recording flag and
// three rows of alarm output flags per channel, and its PTZ linkage per channel (switch,
// preset, patrol, pattern and mode).
//
// Each input is one object, without a channel number. With n records held, object e is
// input e / n of record e % n: first the first inputs of all records, then the second, then
// the third. A save maps its elements the same way; elements past the 3 × n inputs are
// ignored, and with no records held nothing is written.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ParamListPage.h"

class AlarmNewIO : public vnparam::ParamListPage<3632> {
public:
    static constexpr int32_t kMessage = 808;
    static constexpr int kSlots = 3;
    static constexpr std::size_t kSlotAt = 8;
    static constexpr std::size_t kSlotBytes = 152;

    AlarmNewIO();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    // Input `slot` (0-2) of the record.
    static Json::Value SlotToJson(const Record& record, int slot);
    static void JsonToSlot(vnparam::ParamJsonIn& in, Record& record, int slot);

protected:
    // One record stands for three objects; the page maps them itself.
    Json::Value toJson(const Record& record, int) const override { return SlotToJson(record, 0); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToSlot(in, record, 0); }
};

#endif
