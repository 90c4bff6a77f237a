#ifndef VN_SDKWRAPPER_PARAMS_TAVIKREPORT_H
#define VN_SDKWRAPPER_PARAMS_TAVIKREPORT_H

// The device's reports to two report servers (command 810, one 160-byte record per device):
// the servers' addresses and ports, the mask of report types the device offers (handed out,
// never written), the report type, period and switch.
//
// The device keeps no defaults of it: a request for defaults reads the current values. A
// refused read answers "no_right" and holds nothing. The switch is handed out signed, as the
// device holds it, and taken back signed, so an unchanged save writes the byte the device
// sent.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class TAVIKReport : public vnparam::ParamSinglePage<160> {
public:
    static constexpr int32_t kMessage = 810;

    TAVIKReport();

    using ParamSinglePage::QueryAll;
    std::string QueryAll(bool) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
