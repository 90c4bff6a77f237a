#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMABNORMITY_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMABNORMITY_H

// The linkage of the device's six exception alarms (command 517, six 128-byte records read
// into a fixed buffer): switch, buzzer, message, e-mail and alarm output, one flag per alarm
// output and three rows of 32 output flags.
//
// The answer always has six objects. Object i shows record r(i): the device's third record
// first, its first third, the others in place (r swaps 0 and 2); a save writes element i
// back into record r(i) and sends the six records in the device's order.
//
// The per-output flags have room for 16 outputs; a login reply naming more is taken as 16.
// They are answered and written only for a device with at least two outputs, the count read
// from the device on every request.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "AlarmFixedPage.h"

class AlarmAbnormity : public vnparam::AlarmFixedPage<128, 6> {
public:
    static constexpr int32_t kMessage = 517;
    static constexpr std::size_t kOutputsAt = 16;
    static constexpr std::size_t kOutputRoom = 16;

    AlarmAbnormity();

    // The record that object i shows (and element i writes).
    static std::size_t RecordOf(std::size_t index);
    // `outputs`: the device's alarm output count (bounded here by the room).
    static Json::Value StructToJson(const Record& record, int index, std::size_t outputs);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs);

protected:
    Json::Value toJson(const Record& record, int index) const override
    {
        return StructToJson(record, index, outputs());
    }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override
    {
        JsonToStruct(in, record, outputs());
    }
    Json::Value answerOf(const std::vector<Record>& records) const override;
    int recordOf(int index) const override { return index < 0 ? -1 : int(RecordOf(std::size_t(index))); }

private:
    std::size_t outputs() const;
};

#endif
