#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMIO_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMIO_H

// The linkage of the device's alarm inputs (command 518, one 136-byte record per input;
// IP cameras keep the same record under command 531, chosen from the device type on every
// request): input mode and switch, alarm output and buzzer, the recording channels as a
// 32-bit mask and a 256-bit mask, the message, e-mail, FTP, cloud and snapshot switches, and
// one flag per alarm output of the device.
//
// The output flags have room for 16 outputs. A login reply that names more is taken as 16,
// so the flags never spill into the recording switch after them. They are answered only for
// a device with at least two outputs, and written back for every output of the device
// whenever it has one (a flag the element lacks writes 0).

#include <cstddef>
#include <cstdint>
#include <string>

#include "ParamListPage.h"

class AlarmIO : public vnparam::ParamListPage<136> {
public:
    static constexpr int32_t kMessage = 518;
    static constexpr uint32_t kIpcCommand = 531;
    static constexpr std::size_t kOutputsAt = 20;
    static constexpr std::size_t kOutputRoom = 16;

    AlarmIO();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    static constexpr int kIpCamera = 4;

    // The command of a device of this type (the kind of its login reply).
    static uint32_t CommandFor(int deviceType);
    // The type of the request's device; -1 without one.
    static int DeviceType(const CVNDevice* device);
    // `outputs`: the device's alarm output count, already bounded by the room.
    static Json::Value StructToJson(const Record& record, std::size_t outputs);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs);

protected:
    Json::Value toJson(const Record& record, int) const override { return StructToJson(record, outputs_); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override
    {
        JsonToStruct(in, record, outputs_);
    }

private:
    // The device's output count for the request under way (requests never overlap).
    std::size_t outputs_ = 0;
};

#endif
