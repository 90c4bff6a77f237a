/*
 * Converts the alarm input records to JSON and back, and runs the query and save around that.
 * QueryAll fetches the records under the command that suits the device type, answers them as a
 * list and holds them; SaveAll writes the caller's list into the held records and sends them under
 * the command chosen the same way. Both store the device's bounded output count in outputs_ first,
 * because the toJson and fromJson overrides read it from there. A save therefore needs an earlier
 * query that left records held.
 */
#include "AlarmIO.h"

#include <utility>
#include <vector>

#include "AlarmFields.h"
#include "AlarmLinkage.h"
#include "CVNDevice.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace alarmio_layout {

using vnparam::AlarmField;
using vnparam::AlarmSave;
using vnparam::alarm_byte;
using vnparam::alarm_switch;
using vnparam::alarm_mask;

// Kept out of kFields so that JsonToStruct, which walks only that table, has no row for it.
constexpr AlarmField kStructSize{0, 4, "StructSize", vnparam::AlarmConversion::Real, AlarmSave::AnswerOnly};

// The table in record order; the output flags (20-35) and the 256-bit mask (40-71) apart.
constexpr AlarmField kFields[] = {
    alarm_byte(8, "IoAlarmSet"),
    alarm_byte(9, "AlarmOut"),
    alarm_byte(10, "AlarmOutTime"),
    alarm_byte(11, "BuzzerMooTime"),
    alarm_mask(12, "RecordChannel"),
    alarm_byte(16, "RecordDelayTime"),
    alarm_switch(17, "ShowMessage"),
    alarm_switch(18, "SendEmail"),
    alarm_switch(19, "FullScreen"),
    alarm_switch(36, "Record"),
    alarm_byte(37, "AlarmIO"),
    alarm_switch(38, "FtpLink"),
    alarm_switch(39, "c2CloudNotify", AlarmSave::KeptWhenAbsent),
    alarm_switch(72, "PushSwitch"),
    alarm_switch(73, "sendToFTP"),
    alarm_switch(74, "FtpVideoLink"),
    alarm_switch(75, "CloudPicUpload"),
    alarm_switch(76, "CloudVideoUpload"),
    alarm_switch(77, "FTPUpload"),
    alarm_switch(78, "Snapshot", AlarmSave::KeptWhenAbsent),
};

constexpr std::size_t kChannelWords = 40;
constexpr std::size_t kWords = 8;
static_assert(AlarmIO::kOutputsAt + AlarmIO::kOutputRoom == 36, "the output flags end at the recording switch");
static_assert(kChannelWords + 4 * kWords == 72, "the 256-bit mask ends at the push switch");

}  // namespace alarmio_layout
}  // namespace

AlarmIO::AlarmIO() : ParamListPage(kMessage) {}

uint32_t AlarmIO::CommandFor(int deviceType)
{
    // Only type 4 selects 531; the -1 of a missing device falls through to 518 like any other
    // type.
    return deviceType == kIpCamera ? kIpcCommand : uint32_t(kMessage);
}

int AlarmIO::DeviceType(const CVNDevice* device)
{
    // The type is bits 8 to 11 of HighType: 0x0412 shifted right by 8 is 4, which is kIpCamera.
    return device != nullptr ? int((device->login_reply().HighType >> 8) & 0xFu) : -1;
}

Json::Value AlarmIO::StructToJson(const Record& record, std::size_t outputs)
{
    using namespace alarmio_layout;
    using vnparam::AlarmFields;
    Json::Value out(Json::objectValue);
    AlarmFields::toJson(record.data(), record.size(), &kStructSize, 1, out);
    AlarmFields::toJson(record, kFields, out);
    out["RecordChannel_EX"] = AlarmFields::arrayToJson(record.data(), record.size(), kChannelWords, kWords, 4);
    // The method is public and may be given an unbounded count: 20 outputs become 16, bytes 20 to
    // 35.
    if (outputs > kOutputRoom) outputs = kOutputRoom;
    if (outputs >= 2) {
        out[vnparam::AlarmLinkage::kAlarmOutManager] =
            vnparam::AlarmLinkage::outputsToJson(record.data(), record.size(), kOutputsAt, outputs);
    }
    return out;
}

void AlarmIO::JsonToStruct(vnparam::ParamJsonIn& in, Record& record, std::size_t outputs)
{
    using namespace alarmio_layout;
    using vnparam::AlarmConversion;
    using vnparam::AlarmFields;
    AlarmFields::fromJson(in, kFields, record);
    AlarmFields::arrayFromJson(in, in.value("RecordChannel_EX"), AlarmConversion::Real, false, record.data(),
                               record.size(), kChannelWords, kWords, 4);
    if (outputs > kOutputRoom) outputs = kOutputRoom;
    if (outputs >= 1) {
        vnparam::AlarmLinkage::outputsFromJson(in, in.value(vnparam::AlarmLinkage::kAlarmOutManager), record.data(),
                                               record.size(), kOutputsAt, outputs);
    }
    vnparam::set_record_size(record);
}

std::string AlarmIO::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Dropped before the request, so after a failed query SaveAll finds nothing held and returns
    // kSaveFailed.
    held().clear(id);
    const uint32_t command = CommandFor(DeviceType(device()));
    std::vector<Record> records;
    const int result = queryRecords(vnparam::ParamChannelMaskRequest::all(), defaults, records, command);
    if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    // Missing rights end only a query that is not for defaults; a defaults query goes on and
    // answers whatever records it has.
    if (result == vnparam::ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    outputs_ = vnparam::AlarmLinkage::bounded(vnparam::AlarmLinkage::deviceOutputs(device()), kOutputRoom);
    std::string answer = answerList(records);
    // Moved away last, since answerList still needs the records.
    held().set(id, std::move(records));
    return answer;
}

int AlarmIO::SaveAll(std::string text)
{
    std::vector<Record> records;
    if (!held().get(deviceId(), records) || records.empty()) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    outputs_ = vnparam::AlarmLinkage::bounded(vnparam::AlarmLinkage::deviceOutputs(device()), kOutputRoom);
    // Returning here keeps a list that did not convert from reaching the device.
    if (!writeList(array, records)) return kSaveFailed;
    return sendList(records, CommandFor(DeviceType(device())));
}
