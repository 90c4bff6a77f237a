#ifndef VN_SDKWRAPPER_PARAMS_IPFILTERLIST_H
#define VN_SDKWRAPPER_PARAMS_IPFILTERLIST_H

// The device's black and white address lists (command 863, one 5136-byte record per device):
// 64 ranges each, with 16-byte (IPv4 or IPv6) start and end addresses and an address type,
// and the switches and counts of the filter. Every range of both lists is handed out, used or
// not; the counts are fields of their own, never derived from the lists. A save writes every
// range (a range the saved list lacks is cleared) and the scalars. A refused read answers the
// cleared record and holds nothing.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class IPFilterList : public vnparam::ParamSinglePage<5136> {
public:
    static constexpr int32_t kMessage = 863;
    static constexpr std::size_t kRanges = 64;

    IPFilterList();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
