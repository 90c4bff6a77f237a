#ifndef VN_SDKWRAPPER_PARAMS_CHNINFO_H
#define VN_SDKWRAPPER_PARAMS_CHNINFO_H

// A read-only overview of every channel (command 701, one 160-byte record per channel): its
// alias, its status, whether motion detection and privacy zones are on, and one line about
// each of its three streams. The device has no defaults for it: both whole-page queries
// answer the current values. A save is refused and sends nothing.

#include <cstdint>
#include <string>

#include "ParamListPage.h"

class ChnInfo : public vnparam::ParamListPage<160> {
public:
    static constexpr int32_t kMessage = 701;
    static constexpr int kStreams = 3;

    ChnInfo();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record, int index);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn&, Record&, int) const override {}
};

#endif
