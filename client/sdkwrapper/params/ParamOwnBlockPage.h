#ifndef VN_SDKWRAPPER_PARAMS_PARAMOWNBLOCKPAGE_H
#define VN_SDKWRAPPER_PARAMS_PARAMOWNBLOCKPAGE_H

// Base of the per-device pages that ask for their record by sending it: the request block is
// the page's own record (zeros and its length) and the device answers the record as the
// reply's leading block. Always current values; a defaults request reads them too. The save
// is the single-record save (the record as the leading block, nothing held: 0).

#include <cstddef>
#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

namespace vnparam {

template <std::size_t Bytes>
class ParamOwnBlockPage : public ParamSinglePage<Bytes> {
public:
    using Record = typename ParamSinglePage<Bytes>::Record;

    explicit ParamOwnBlockPage(uint32_t command) : ParamSinglePage<Bytes>(command) {}

    using ParamSinglePage<Bytes>::QueryAll;
    std::string QueryAll(bool /*defaults*/) override
    {
        const ParamDeviceId id = this->deviceId();
        this->held().clear(id);
        Record record = sized_record<Bytes>();
        ParamQuery query;
        query.command = this->command();
        query.block = record.data();
        query.headerBytes = Bytes;
        ParamReply reply;
        const int result = ParamExchange::query(this->device(), query, reply);
        if (result == ParamExchange::kFailed) return CParamBase::kAnswerFailed;
        if (result == ParamExchange::kNoRight) return CParamBase::kAnswerNoRight;
        // A reply without the record holds nothing a save could send back as zeros.
        if (reply.header.size() < Bytes) return CParamBase::kAnswerFailed;
        for (std::size_t i = 0; i < Bytes; ++i) record[i] = reply.header[i];
        this->held().set(id, {record});
        return ParamJsonText::answer(this->toJson(record));
    }
};

}  // namespace vnparam

#endif
