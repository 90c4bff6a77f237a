#ifndef VN_SDKWRAPPER_PARAMS_ALARM_SHOWINTELL_H
#define VN_SDKWRAPPER_PARAMS_ALARM_SHOWINTELL_H

// The device's display flags (command 708, one 288-byte record per channel): which
// intelligent functions, linkage options and upload targets the configuration pages offer.
// Read-only: the page always reads the current values and has no save (the base answers
// the failure, and nothing is sent).

#include <cstdint>
#include <string>

#include "ParamListPage.h"

class ShowIntell : public vnparam::ParamListPage<288> {
public:
    static constexpr int32_t kMessage = 708;

    ShowIntell();

    using ParamListPage::QueryAll;
    // Current values whatever is asked for: the device has no defaults of its flags.
    std::string QueryAll(bool) override { return queryList(false); }
    int SaveAll(std::string text) override { return CParamBase::SaveAll(std::move(text)); }

    static Json::Value StructToJson(const Record& record, int index);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn&, Record&, int) const override {}
};

#endif
