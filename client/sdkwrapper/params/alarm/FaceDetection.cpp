#include "FaceDetection.h"

#include "AlarmAnalyticsRule.h"
#include "AlarmFields.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace face_layout {

using vnparam::AlarmSave;
using vnparam::alarm_byte;

// Beyond the shared record; bytes 432 and 435-439 are the device's own and carried as delivered.
constexpr vnparam::AlarmField kFields[] = {
    alarm_byte(423, "FaceType"),
    alarm_byte(424, "RollRange"),
    alarm_byte(425, "PitchRange"),
    alarm_byte(426, "YawRange"),
    alarm_byte(427, "BlurStage"),
    // Older forms do not know the switch: a save without it leaves the device's value.
    alarm_byte(434, "FaceEnhance", AlarmSave::KeptWhenAbsent),
};

}  // namespace face_layout
}  // namespace

FaceDetection::FaceDetection() : ParamListPage(kMessage) {}

Json::Value FaceDetection::StructToJson(const Record& record, int ch)
{
    Json::Value out = vnparam::AlarmAnalyticsRule::toJson(record, vnparam::AlarmAnalyticsRule::Shape::Detection, ch);
    vnparam::AlarmFields::toJson(record, face_layout::kFields, out);
    return out;
}

void FaceDetection::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    vnparam::AlarmAnalyticsRule::fromJson(in, vnparam::AlarmAnalyticsRule::Shape::Detection, record);
    vnparam::AlarmFields::fromJson(in, face_layout::kFields, record);
}

std::string FaceDetection::QueryAll(std::string selection)
{
    Json::Value request;
    // "null" is a request without a kind; anything else must parse.
    if (selection != "null" && !vnparam::ParamJsonText::parseSave(selection, request)) return kAnswerFailed;
    if (!request.isObject() && !request.isNull()) return kAnswerFailed;
    vnparam::ParamJsonIn in(request);
    const uint32_t kind = in.asUInt("defaultKind");
    if (!in.ok()) return kAnswerFailed;

    const vnparam::ParamDeviceId id = deviceId();
    held().clear(id);
    const vnparam::ParamChannelMaskRequest mask = vnparam::ParamChannelMaskRequest::all();
    vnparam::ParamQuery query;
    query.command = kind;
    query.block = &mask;
    query.recordBytes = kRecordBytes;
    query.defaults = true;
    vnparam::ParamReply reply;
    if (vnparam::ParamExchange::query(device(), query, reply) == vnparam::ParamExchange::kFailed) return kAnswerFailed;
    std::vector<Record> records = vnparam::ParamExchange::records<Record>(reply);
    std::string answer = answerList(records);
    held().set(id, std::move(records));
    return answer;
}
