#ifndef VN_SDKWRAPPER_PARAMS_NORMALCLOSTOEM_H
#define VN_SDKWRAPPER_PARAMS_NORMALCLOSTOEM_H

// The e-mail account of the cloud storage settings (command 564, one 240-byte record per
// device): SMTP server and port, sender and its password, receiver, and the SSL and e-mail
// switches (in that order in the record, the reverse of the e-mail page's record).
//
// The device keeps no defaults of it: a request for defaults reads the current values. A
// refused read answers "no_right" and holds nothing.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class NormalCloStoEm : public vnparam::ParamSinglePage<240> {
public:
    static constexpr int32_t kMessage = 564;

    NormalCloStoEm();

    using ParamSinglePage::QueryAll;
    std::string QueryAll(bool) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
