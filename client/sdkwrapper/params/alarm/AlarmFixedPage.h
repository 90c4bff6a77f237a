#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMFIXEDPAGE_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMFIXEDPAGE_H

// Base of the alarm pages that read a fixed number N of records into a buffer of their own
// (no channel mask in the request): the answer always holds N objects, records the device
// did not deliver reading as zeroed records (their size set), and a delivered record longer
// or shorter than the page's is cut or zero-padded.
//
// The N records are held per device: a save before a query of the same device returns 0 and
// sends nothing, and a save sends all N. A refused current-values read answers "no_right";
// a refused defaults read answers N cleared records; neither holds anything, so no cleared
// record can be written back.

#include <json/json.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CParamBase.h"
#include "ParamExchange.h"
#include "ParamFormProbe.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"
#include "ParamRecord.h"
#include "ParamWriteProbe.h"

namespace vnparam {

template <std::size_t Bytes, std::size_t N>
class AlarmFixedPage : public CParamBase {
public:
    static_assert(Bytes >= 4 && N >= 1, "a fixed page holds at least one sized record");
    using Record = ParamRecord<Bytes>;
    static constexpr std::size_t kRecordBytes = Bytes;
    static constexpr std::size_t kRecords = N;

    explicit AlarmFixedPage(uint32_t command) : command_(command) {}

    using CParamBase::QueryAll;
    std::string QueryAll(bool defaults) override { return queryFixed(defaults); }
    int SaveAll(std::string text) override { return saveFixed(text); }
    // From a cleared record: the same for every device.
    ParamForm Form() const override
    {
        Record record = sized_record<Bytes>();
        ParamForm form = ParamFormProbe::describe(record.data(), Bytes, [&] { return toJson(record, 0); });
        ParamWriteProbe::describeRecord<Record>(
            form, [&](const Record& r) { return toJson(r, 0); },
            [&](ParamJsonIn& in, Record& r) { fromJson(in, r, 0); });
        return form;
    }

    uint32_t command() const { return command_; }
    bool heldFor(const CVNDevice* device, std::vector<Record>& out) const
    {
        return held_.get(ParamDeviceStore::idOf(device), out);
    }

protected:
    virtual Json::Value toJson(const Record& record, int index) const = 0;
    virtual void fromJson(ParamJsonIn& in, Record& record, int index) const = 0;
    // The answer of the N records; a page whose answer orders them otherwise overrides it.
    virtual Json::Value answerOf(const std::vector<Record>& records) const
    {
        Json::Value array(Json::arrayValue);
        for (std::size_t i = 0; i < records.size(); ++i) array.append(toJson(records[i], int(i)));
        return array;
    }
    // The record element `index` of the saved array writes into (the same by default); a
    // value outside 0 ... N-1 skips the element.
    virtual int recordOf(int index) const { return index; }

    ParamDeviceId deviceId() const { return ParamDeviceStore::idOf(device()); }
    ParamHeldRecords<Record>& held() { return held_; }

    static std::vector<Record> cleared()
    {
        return std::vector<Record>(N, sized_record<Bytes>());
    }

    std::string queryFixed(bool defaults)
    {
        const ParamDeviceId id = deviceId();
        held_.clear(id);
        ParamQuery query;
        query.command = command_;
        query.recordBytes = Bytes;
        query.defaults = defaults;
        ParamReply reply;
        const int result = ParamExchange::query(device(), query, reply);
        if (result == ParamExchange::kFailed) return kAnswerFailed;
        if (result == ParamExchange::kNoRight) {
            if (!defaults) return kAnswerNoRight;
            return ParamJsonText::answer(answerOf(cleared()));
        }
        std::vector<Record> records = cleared();
        const std::vector<Record> delivered = ParamExchange::records<Record>(reply);
        for (std::size_t i = 0; i < N && i < delivered.size(); ++i) records[i] = delivered[i];
        const std::string answer = ParamJsonText::answer(answerOf(records));
        held_.set(id, std::move(records));
        return answer;
    }

    int saveFixed(const std::string& text)
    {
        std::vector<Record> records;
        if (!held_.get(deviceId(), records) || records.size() != N) return kSaveFailed;
        Json::Value array;
        if (!ParamJsonText::parseSaveArray(text, array)) return kSaveFailed;
        for (Json::ArrayIndex j = 0; j < array.size(); ++j) {
            const int target = recordOf(int(j));
            if (target < 0 || std::size_t(target) >= N) continue;
            ParamJsonIn in(array[j]);
            fromJson(in, records[std::size_t(target)], int(j));
            if (!in.ok()) return kSaveFailed;
        }
        for (Record& record : records) set_record_size(record);
        const int result = ParamExchange::send(device(), command_, nullptr, records.front().data(), records.size());
        held_.set(deviceId(), records);
        return save_result(result);
    }

private:
    const uint32_t command_;
    ParamHeldRecords<Record> held_;
};

}  // namespace vnparam

#endif
