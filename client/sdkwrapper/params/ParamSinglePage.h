#ifndef VN_SDKWRAPPER_PARAMS_PARAMSINGLEPAGE_H
#define VN_SDKWRAPPER_PARAMS_PARAMSINGLEPAGE_H

// Base of the pages that read one record per device and save it as the leading block of a
// set request. The record is read either by the single-record query (current values or
// defaults), or, for the pages that send their own zeroed block as the request and take the
// reply's leading record, by that form of the list query (always current values), or, for the
// pages that send a channel mask with every bit set and take the reply's leading record, by
// that form (current values or defaults; a refused defaults read answers the cleared record
// and holds nothing, and so does a reply without a record). The record is held per device: a save
// before a query of the same device returns 0 and sends nothing, and a refused query answers
// "no_right" and holds nothing (never a zeroed record that a save could write back). Pages
// whose callers take a refusal as an answer (Refusal::AnswerCleared) answer the cleared
// record instead, and still hold nothing. A save sets the record's size field, or, for the
// pages that give a device back the length it sent (SavedSize::AsRead), leaves it as read.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CParamBase.h"
#include "ParamChannelMaskRequest.h"
#include "ParamExchange.h"
#include "ParamFormProbe.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamListPage.h"
#include "ParamRecord.h"
#include "ParamWriteProbe.h"

namespace vnparam {

template <std::size_t Bytes>
class ParamSinglePage : public CParamBase {
public:
    static_assert(Bytes >= 4, "a record begins with its u32 size");
    using Record = ParamRecord<Bytes>;
    static constexpr std::size_t kRecordBytes = Bytes;

    enum class Read { Single, OwnBlock, ChannelMask };
    enum class Refusal { NoRight, AnswerCleared };
    enum class SavedSize { Set, AsRead };

    explicit ParamSinglePage(uint32_t command, Read read = Read::Single, Refusal refusal = Refusal::NoRight,
                             SavedSize savedSize = SavedSize::Set)
        : command_(command), read_(read), refusal_(refusal), savedSize_(savedSize)
    {
    }

    using CParamBase::QueryAll;
    std::string QueryAll(bool defaults) override { return querySingle(defaults); }
    int SaveAll(std::string text) override { return saveSingle(text); }
    // From a cleared record: the same for every device.
    ParamForm Form() const override
    {
        Record record = sized_record<Bytes>();
        ParamForm form = ParamFormProbe::describe(record.data(), Bytes, [&] { return toJson(record); });
        ParamWriteProbe::describeRecord<Record>(
            form, [&](const Record& r) { return toJson(r); },
            [&](ParamJsonIn& in, Record& r) { fromJson(in, r); });
        return form;
    }

    uint32_t command() const { return command_; }

protected:
    virtual Json::Value toJson(const Record& record) const = 0;
    virtual void fromJson(ParamJsonIn& in, Record& record) const = 0;

    ParamDeviceId deviceId() const { return ParamDeviceStore::idOf(device()); }
    ParamHeldRecords<Record>& held() { return held_; }

    std::string querySingle(bool defaults)
    {
        const ParamDeviceId id = deviceId();
        held_.clear(id);
        Record record = sized_record<Bytes>();
        int result = ParamExchange::kFailed;
        if (read_ == Read::Single) {
            result = ParamExchange::querySingle(device(), command_, record.data(), Bytes, defaults);
        } else if (read_ == Read::OwnBlock) {
            const Record block = sized_record<Bytes>();
            ParamQuery query;
            query.command = command_;
            query.block = block.data();
            query.headerBytes = Bytes;
            ParamReply reply;
            result = ParamExchange::query(device(), query, reply);
            for (std::size_t i = 0; i < Bytes && i < reply.header.size(); ++i) record[i] = reply.header[i];
        } else {
            const ParamChannelMaskRequest mask = ParamChannelMaskRequest::all();
            ParamQuery query;
            query.command = command_;
            query.block = &mask;
            query.headerBytes = Bytes;
            query.defaults = defaults;
            ParamReply reply;
            result = ParamExchange::query(device(), query, reply);
            if (result == ParamExchange::kFailed) return kAnswerFailed;
            if (result == ParamExchange::kNoRight && !defaults && refusal_ == Refusal::NoRight) return kAnswerNoRight;
            if (result == ParamExchange::kNoRight || reply.header.empty()) {
                return ParamJsonText::answer(toJson(sized_record<Bytes>()));
            }
            for (std::size_t i = 0; i < Bytes && i < reply.header.size(); ++i) record[i] = reply.header[i];
        }
        if (result == ParamExchange::kFailed) return kAnswerFailed;
        if (result == ParamExchange::kNoRight) {
            if (refusal_ == Refusal::NoRight) return kAnswerNoRight;
            return ParamJsonText::answer(toJson(sized_record<Bytes>()));
        }
        held_.set(id, {record});
        return ParamJsonText::answer(toJson(record));
    }

    int saveSingle(const std::string& text)
    {
        std::vector<Record> held;
        if (!held_.get(deviceId(), held) || held.size() != 1) return kSaveFailed;
        Json::Value object;
        if (!ParamJsonText::parseSaveObject(text, object)) return kSaveFailed;
        Record record = held.front();
        ParamJsonIn in(object);
        fromJson(in, record);
        if (!in.ok()) return kSaveFailed;
        if (savedSize_ == SavedSize::Set) set_record_size(record);
        const int result = ParamExchange::send(device(), command_, record.data(), nullptr, 0);
        held_.set(deviceId(), {record});
        return save_result(result);
    }

private:
    const uint32_t command_;
    const Read read_;
    const Refusal refusal_;
    const SavedSize savedSize_;
    ParamHeldRecords<Record> held_;
};

}  // namespace vnparam

#endif
