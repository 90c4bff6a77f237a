#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMHEADLISTPAGE_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMHEADLISTPAGE_H

// Base of the alarm list pages whose answer carries a head record of the device besides one
// record per channel: the query asks for both with the all-channel mask, a head the device
// does not deliver reads as a zeroed one (its size set), and the save sends the head with
// every record held. Head and records are held per device, together: a save before a query
// of the same device returns 0 and sends nothing. A refused current-values read answers
// "no_right" and a refused defaults read the answer of what was delivered; neither holds
// anything.
//
// The page composes its answer and its save from the helpers; the record conversions are
// those of ParamListPage.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ParamChannelMaskRequest.h"
#include "ParamExchange.h"
#include "ParamHeldRecords.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"
#include "ParamRecord.h"

namespace vnparam {

template <std::size_t HeadBytes, std::size_t Bytes>
class AlarmHeadListPage : public ParamListPage<Bytes> {
public:
    static_assert(HeadBytes >= 4, "a head record begins with its u32 size");
    using Record = ParamRecord<Bytes>;
    using Head = ParamRecord<HeadBytes>;
    static constexpr std::size_t kHeadBytes = HeadBytes;

    explicit AlarmHeadListPage(uint32_t command) : ParamListPage<Bytes>(command) {}

    using ParamListPage<Bytes>::QueryAll;
    std::string QueryAll(bool defaults) override
    {
        auto head = std::make_unique<Head>();
        std::vector<Record> records;
        const int result = queryWithHead(defaults, *head, records);
        if (result == ParamExchange::kFailed) return CParamBase::kAnswerFailed;
        if (result == ParamExchange::kNoRight && !defaults) return CParamBase::kAnswerNoRight;
        return ParamJsonText::answer(answerOf(*head, records));
    }
    int SaveAll(std::string text) override
    {
        auto head = std::make_unique<Head>();
        std::vector<Record> records;
        if (!heldWithHead(*head, records)) return CParamBase::kSaveFailed;
        Json::Value root;
        if (!ParamJsonText::parseSave(text, root)) return CParamBase::kSaveFailed;
        if (!writeSave(root, *head, records)) return CParamBase::kSaveFailed;
        return sendWithHead(*head, records);
    }

protected:
    // The whole answer of head and records.
    virtual Json::Value answerOf(const Head& head, const std::vector<Record>& records) const = 0;
    // Writes a parsed save into head and records; false (nothing sent) on any failure.
    virtual bool writeSave(const Json::Value& root, Head& head, std::vector<Record>& records) const = 0;

    // The SDK's result. Held for the device: the delivered head (zeroed and sized when none
    // came) and records, unless the query failed or was refused.
    int queryWithHead(bool defaults, Head& head, std::vector<Record>& records)
    {
        const ParamDeviceId id = this->deviceId();
        this->held().clear(id);
        heads_.clear(id);
        head = sized_record<HeadBytes>();
        records.clear();
        const ParamChannelMaskRequest mask = ParamChannelMaskRequest::all();
        ParamQuery query;
        query.command = this->command();
        query.block = &mask;
        query.headerBytes = HeadBytes;
        query.recordBytes = Bytes;
        query.defaults = defaults;
        ParamReply reply;
        const int result = ParamExchange::query(this->device(), query, reply);
        if (result == ParamExchange::kFailed) return result;
        for (std::size_t i = 0; i < HeadBytes && i < reply.header.size(); ++i) head[i] = reply.header[i];
        records = ParamExchange::records<Record>(reply);
        if (result == ParamExchange::kNoRight) return result;
        this->held().set(id, records);
        heads_.set(id, {head});
        return result;
    }

    bool heldWithHead(Head& head, std::vector<Record>& records) const
    {
        std::vector<Head> heads;
        const ParamDeviceId id = this->deviceId();
        if (!heads_.get(id, heads) || heads.size() != 1) return false;
        if (!this->heldFor(this->device(), records)) return false;
        head = heads.front();
        return true;
    }

    // Sends the head (size set) and every record (sizes set), and holds them as sent.
    int sendWithHead(Head& head, std::vector<Record>& records)
    {
        set_record_size(head);
        for (Record& record : records) set_record_size(record);
        const int result = ParamExchange::send(this->device(), this->command(), head.data(),
                                               records.empty() ? nullptr : records.front().data(), records.size());
        this->held().set(this->deviceId(), records);
        heads_.set(this->deviceId(), {head});
        return save_result(result);
    }

private:
    ParamHeldRecords<Head> heads_;
};

}  // namespace vnparam

#endif
