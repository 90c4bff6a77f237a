#ifndef VN_SDKWRAPPER_PARAMS_ALARM_VNPUSHSUBSCRIPTION_H
#define VN_SDKWRAPPER_PARAMS_ALARM_VNPUSHSUBSCRIPTION_H

// Which alarm kinds the device pushes (command 728, one 620-byte record for the device),
// answered as one object. A save builds a fresh record from the JSON alone: bytes the page
// does not name are sent as zeros, so it writes nothing read from any device and needs no
// query before it. A refused read answers "no_right".

#include <cstdint>
#include <string>

#include "CParamBase.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class VNPushSubscription : public CParamBase {
public:
    static constexpr int32_t kMessage = 728;
    static constexpr std::size_t kRecordBytes = 620;
    using Record = vnparam::ParamRecord<kRecordBytes>;

    using CParamBase::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record);
    // The fresh record of a saved object (its size set); failures noted in `in`.
    static Record JsonToStruct(vnparam::ParamJsonIn& in);
};

#endif
