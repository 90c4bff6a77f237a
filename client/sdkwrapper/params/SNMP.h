#ifndef VN_SDKWRAPPER_PARAMS_SNMP_H
#define VN_SDKWRAPPER_PARAMS_SNMP_H

// The device's SNMP agent (command 825, one 296-byte record per device): ports, version,
// communities, trap target, and a read-only and a read-write SNMP user ("UserR", "UserRW",
// nested objects). A save keeps the device's switch unless it gives "SnmpEnable". A refused
// current-values read answers "no_right"; a refused defaults read answers the cleared
// record; neither holds anything. The users' passwords never reach a log line.

#include <cstdint>

#include "ParamSinglePage.h"

class SNMP : public vnparam::ParamSinglePage<296> {
public:
    static constexpr int32_t kMessage = 825;

    SNMP();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
