#ifndef VN_SDKWRAPPER_PARAMS_PARAMLISTPAGE_H
#define VN_SDKWRAPPER_PARAMS_PARAMLISTPAGE_H

// Base of the pages that read one fixed record per channel (or per stream) with a channel
// mask: the whole-page query (current values or defaults), the whole-page save by position,
// and the one-channel query and save as helpers for the pages that offer them. A page gives
// its command, its record size, and the conversion of one record to JSON and back.
//
// Records are held per device (ParamHeldRecords): a save writes back only what the last
// query of the same device delivered; with nothing held it returns 0 and sends nothing. A
// refused current-values query answers "no_right" and holds nothing; a refused defaults
// query counts as success with what was delivered (usually "[]"). A save whose JSON has a
// wrong type anywhere sends nothing and keeps the held records as they were.

#include <json/json.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CParamBase.h"
#include "ParamChannelMaskRequest.h"
#include "ParamChannelSelector.h"
#include "ParamExchange.h"
#include "ParamFormProbe.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"
#include "ParamJsonMembers.h"
#include "ParamJsonObjectText.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"
#include "ParamTextBuffer.h"
#include "ParamWriteProbe.h"

namespace vnparam {

// The page result of a save from the SDK's result: 2 no right, other non-zero done, 0 failed.
inline int save_result(int sdkResult)
{
    if (sdkResult == ParamExchange::kNoRight) return CParamBase::kSaveNoRight;
    return sdkResult != ParamExchange::kFailed ? CParamBase::kSaveDone : CParamBase::kSaveFailed;
}

template <std::size_t Bytes>
class ParamListPage : public CParamBase {
public:
    static_assert(Bytes >= 8, "a per-channel record holds its size and its channel selector");
    using Record = ParamRecord<Bytes>;
    static constexpr std::size_t kRecordBytes = Bytes;

    explicit ParamListPage(uint32_t command) : command_(command) {}

    using CParamBase::QueryAll;
    std::string QueryAll(bool defaults) override { return queryList(defaults); }
    int SaveAll(std::string text) override
    {
        const int result = saveList(text);
        ParamTextBuffer::give(std::move(text));
        return result;
    }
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
    // A copy of what the page holds for the device; false when nothing.
    bool heldFor(const CVNDevice* device, std::vector<Record>& out) const
    {
        return held_.get(ParamDeviceStore::idOf(device), out);
    }

protected:
    // The answer object of record `index` of the list.
    virtual Json::Value toJson(const Record& record, int index) const = 0;
    // Writes the keys of one saved element into the record; conversions through `in`.
    virtual void fromJson(ParamJsonIn& in, Record& record, int index) const = 0;

    // Appends the answer text of record `index`: the text of toJson's object. A page with
    // hundreds of records writes it straight from the record through `writer` instead.
    virtual void appendJson(std::string& out, const Record& record, int index, ParamJsonObjectText& writer) const
    {
        (void)writer;
        ParamJsonText::append(out, toJson(record, index));
    }

    ParamDeviceId deviceId() const { return ParamDeviceStore::idOf(device()); }
    ParamHeldRecords<Record>& held() { return held_; }
    // Where a whole-page save copies the held records to write over: kept from save to save
    // for its room, as a large page's records are hundreds of kilobytes. Requests to a page
    // come one at a time.
    std::vector<Record>& saveRecords() { return saveRecords_; }

    // The SDK's result; the delivered records in `out` (untouched on failure).
    int queryRecords(const ParamChannelMaskRequest& mask, bool defaults, std::vector<Record>& out,
                     uint32_t command = 0)
    {
        ParamQuery query;
        query.command = command != 0 ? command : command_;
        query.block = &mask;
        query.recordBytes = Bytes;
        query.defaults = defaults;
        ParamReply reply;
        const int result = ParamExchange::query(device(), query, reply);
        if (result != ParamExchange::kFailed) out = ParamExchange::records<Record>(reply);
        return result;
    }

    // The common list query: every channel; the records held for the device are replaced
    // by what was delivered, or dropped when the query failed or was refused.
    std::string queryList(bool defaults)
    {
        const ParamDeviceId id = deviceId();
        held_.clear(id);
        std::vector<Record> records;
        const int result = queryRecords(ParamChannelMaskRequest::all(), defaults, records);
        if (result == ParamExchange::kFailed) return kAnswerFailed;
        if (result == ParamExchange::kNoRight && !defaults) return kAnswerNoRight;
        std::string answer = answerList(records);
        held_.set(id, std::move(records));
        return answer;
    }

    // The answer of the whole list, written element by element (the text of the array of
    // the elements, without holding the array).
    std::string answerList(const std::vector<Record>& records) const
    {
        std::string text = ParamTextBuffer::take();
        ParamJsonObjectText writer;
        text.push_back('[');
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i != 0) text.push_back(',');
            appendJson(text, records[i], int(i), writer);
            // The first element tells the size of the rest: one allocation for them all.
            if (i == 0) text.reserve(text.size() * records.size() + records.size() * 8 + 16);
        }
        text.append("]\n");
        return text;
    }

    // The one-channel query: only the channel's bit; 0 without contacting the device for a
    // channel outside 0..255.
    int queryChannel(int channel, std::vector<Record>& delivered, uint32_t command = 0)
    {
        if (channel < 0 || channel >= ParamChannelMaskRequest::kChannels) return ParamExchange::kFailed;
        return queryRecords(ParamChannelMaskRequest::one(channel), false, delivered, command);
    }

    // The one-channel refresh of a page whose records name their channels in a 32-bit field:
    // asks the device for `channel` alone and puts each delivered record on the held channels
    // its bits name (on `channel` itself from 32 on, which the bits cannot name). The answer
    // of the refreshed record, "err" for a channel the last list query did not deliver.
    template <typename ChannelBits>
    std::string refreshChannel(int channel)
    {
        const ParamDeviceId id = deviceId();
        std::vector<Record> records;
        if (channel < 0 || !held_.get(id, records) || std::size_t(channel) >= records.size()) return kAnswerFailed;
        std::vector<Record> delivered;
        const int result = queryChannel(channel, delivered);
        if (result == ParamExchange::kFailed) return kAnswerFailed;
        if (result == ParamExchange::kNoRight) return kAnswerNoRight;
        for (const Record& record : delivered) {
            if (channel >= 32) {
                records[std::size_t(channel)] = record;
                continue;
            }
            const uint32_t bits = uint32_t(get<ChannelBits>(record));
            for (std::size_t i = 0; i < records.size() && i < 32; ++i) {
                if ((bits >> i) & 1u) records[i] = record;
            }
        }
        const Json::Value answer = toJson(records[std::size_t(channel)], channel);
        held_.set(id, std::move(records));
        return ParamJsonText::answer(answer);
    }

    // The common list save: element j into record j of the records held for the device.
    int saveList(const std::string& text)
    {
        std::vector<Record>& records = saveRecords();
        if (!held_.get(deviceId(), records) || records.empty()) return kSaveFailed;
        if (!writeSaved(text, records)) return kSaveFailed;
        return sendList(records);
    }

    // Writes the elements of a saved text over the records as writeList does; false when the
    // text is not an array or an element fails. A plain array of objects is read element by
    // element, each member only when the page asks for it; any other text through the whole
    // value of its parse.
    bool writeSaved(const std::string& text, std::vector<Record>& records) const
    {
        std::vector<ParamJsonMembers> elements;
        elements.reserve(records.size());
        if (ParamJsonText::parsePlainObjects(text.data(), text.data() + text.size(), elements)) {
            const std::size_t n = std::min(elements.size(), records.size());
            for (std::size_t j = 0; j < n; ++j) {
                ParamJsonIn in(elements[j]);
                fromJson(in, records[j], int(j));
                if (!in.ok()) return false;
            }
            return true;
        }
        Json::Value array;
        if (!ParamJsonText::parseSaveArray(text, array)) return false;
        return writeList(array, records);
    }

    // Writes the elements over the records (more elements than records: the rest is
    // ignored); false, with `records` possibly half-written, on a conversion failure.
    bool writeList(const Json::Value& array, std::vector<Record>& records) const
    {
        const std::size_t n = std::min<std::size_t>(array.size(), records.size());
        for (std::size_t j = 0; j < n; ++j) {
            ParamJsonIn in(array[Json::ArrayIndex(j)]);
            fromJson(in, records[j], int(j));
            if (!in.ok()) return false;
        }
        return true;
    }

    // Sends every record (sizes set) and holds them as sent, whatever the device answers.
    int sendList(std::vector<Record>& records, uint32_t command = 0)
    {
        for (Record& record : records) set_record_size(record);
        const int result = ParamExchange::send(device(), command != 0 ? command : command_, nullptr,
                                               records.empty() ? nullptr : records.front().data(), records.size());
        held_.assign(deviceId(), records);
        return save_result(result);
    }

    // The one-channel save of a record: its size and the channel's selector set, sent alone.
    int sendChannel(int channel, Record& record, uint32_t command = 0)
    {
        set_record_size(record);
        le_store<uint32_t>(record.data() + ParamChannelSelector::kOffset, ParamChannelSelector::of(channel));
        return save_result(
            ParamExchange::send(device(), command != 0 ? command : command_, nullptr, record.data(), 1));
    }

private:
    const uint32_t command_;
    ParamHeldRecords<Record> held_;
    std::vector<Record> saveRecords_;
};

}  // namespace vnparam

#endif
