#ifndef VN_SDKWRAPPER_PARAMS_ALARM_OMBRITHFD_H
#define VN_SDKWRAPPER_PARAMS_ALARM_OMBRITHFD_H

// An edition's face detection settings (command 817), one 96-byte record per channel,
// answered without channel numbers. The device keeps no defaults for them: both whole-page
// queries read the current values.

#include <cstdint>
#include <string>

#include "ParamListPage.h"

class OmbrithFD : public vnparam::ParamListPage<96> {
public:
    static constexpr int32_t kMessage = 817;

    OmbrithFD();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
