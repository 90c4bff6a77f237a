/*
 * Reads and saves two lists of encoding records, alarm stream and main stream, as one JSON array.
 * The main list lives in the base page's held records and the alarm list in alarms_, both keyed by
 * device. A save edits copies of the held lists, so a successful query must come first. Conversion
 * of a single record is left to MainEncode for both streams.
 */
#include "AlarmEncode.h"

#include <algorithm>

#include "MainEncode.h"

AlarmEncode::AlarmEncode() : ParamListPage(kMainCommand) {}

Json::Value AlarmEncode::StructToJson(const Record& main, const Record& alarm, int index)
{
    // Both streams use the same key names; nesting the alarm object keeps them from overwriting
    // the main stream's values.
    Json::Value out = MainEncode::StructToJson(main, index);
    out["AlarmStream"] = MainEncode::StructToJson(alarm, index);
    return out;
}

void AlarmEncode::JsonToStruct(vnparam::ParamJsonIn& in, Record& main, Record& alarm)
{
    MainEncode::JsonToStruct(in, main);
    vnparam::ParamJsonIn stream(in.object("AlarmStream"));
    MainEncode::JsonToStruct(stream, alarm);
    // The nested reader keeps its own state, so its failure is passed to the outer one, the only
    // one SaveAll checks.
    if (!stream.ok()) in.fail();
}

Json::Value AlarmEncode::toJson(const Record& record, int index) const
{
    return MainEncode::StructToJson(record, index);
}

void AlarmEncode::fromJson(vnparam::ParamJsonIn& in, Record& record, int) const
{
    MainEncode::JsonToStruct(in, record);
}

std::string AlarmEncode::QueryAll(bool defaults)
{
    const vnparam::ParamDeviceId id = deviceId();
    // Both lists are dropped first, so after a failed query a save is refused instead of sending
    // old records.
    held().clear(id);
    alarms_.clear(id);
    const auto all = vnparam::ParamChannelMaskRequest::all();
    // The alarm stream first: its failure is answered before the main stream is asked for.
    std::vector<Record> alarms, mains;
    for (const auto& step : {std::make_pair(kAlarmCommand, &alarms), std::make_pair(kMainCommand, &mains)}) {
        const int result = queryRecords(all, defaults, *step.second, step.first);
        if (result == vnparam::ParamExchange::kFailed) return kAnswerFailed;
        // When defaults are asked for, a missing right does not end the query.
        if (result == vnparam::ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
    }
    Json::Value array(Json::arrayValue);
    // With 16 alarm and 18 main records, 16 objects are answered, yet both lists are held in full.
    const std::size_t n = std::min(alarms.size(), mains.size());
    for (std::size_t i = 0; i < n; ++i) array.append(StructToJson(mains[i], alarms[i], int(i)));
    held().set(id, std::move(mains));
    alarms_.set(id, std::move(alarms));
    return vnparam::ParamJsonText::answer(array);
}

int AlarmEncode::SaveAll(std::string text)
{
    const vnparam::ParamDeviceId id = deviceId();
    std::vector<Record> mains, alarms;
    if (!held().get(id, mains) || !alarms_.get(id, alarms) || mains.empty() || alarms.empty()) return kSaveFailed;
    Json::Value array;
    if (!vnparam::ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
    // Given 4 elements and 16 records in each list, the first 4 are edited and the other 12 are
    // sent as they were held.
    const std::size_t n = std::min<std::size_t>({array.size(), mains.size(), alarms.size()});
    for (std::size_t j = 0; j < n; ++j) {
        vnparam::ParamJsonIn in(array[Json::ArrayIndex(j)]);
        JsonToStruct(in, mains[j], alarms[j]);
        // Leaves before anything is sent, so one bad element rejects the whole save.
        if (!in.ok()) return kSaveFailed;
    }
    for (Record& record : alarms) vnparam::set_record_size(record);
    const int result = vnparam::ParamExchange::send(device(), kAlarmCommand, nullptr, alarms.front().data(), alarms.size());
    alarms_.set(id, alarms);
    if (result != vnparam::ParamExchange::kDone) return vnparam::save_result(result);
    // The device has already taken the alarm records here, so a failure returned from this call
    // concerns the main stream alone.
    return sendList(mains);
}
