#ifndef VN_SDKWRAPPER_PARAMS_RECINFO_H
#define VN_SDKWRAPPER_PARAMS_RECINFO_H

// The recording status of every channel (command 702, one 32-byte record per channel):
// recording state and kind, frame rate, bit rate, resolution. Read-only: both whole-page
// queries read the current status, and a save is refused without contacting the device.

#include <cstdint>
#include <string>
#include <utility>

#include "ParamListPage.h"

class RecInfo : public vnparam::ParamListPage<32> {
public:
    static constexpr int32_t kMessage = 702;

    RecInfo();

    using ParamListPage::QueryAll;
    // The defaults flag is ignored: a status has no factory default.
    std::string QueryAll(bool) override { return queryList(false); }
    int SaveAll(std::string text) override { return CParamBase::SaveAll(std::move(text)); }

    static Json::Value StructToJson(const Record& record, int index);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn&, Record&, int) const override {}
};

#endif
