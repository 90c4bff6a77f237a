#ifndef VN_SDKWRAPPER_PARAMS_PROMANAGE_H
#define VN_SDKWRAPPER_PARAMS_PROMANAGE_H

// The device's custom stream protocols (command 589): a list of 284-byte entries, each a
// protocol name and mask, a sub-stream switch, and the type, transport, port and source path
// of a main and a sub stream. The answer is an array of one object per entry with its
// position under "ch"; the device's channel count does not limit it.
//
// A save writes element j over entry j of what the last read of the device delivered
// (elements beyond the entries are ignored, entries beyond the elements go back as read)
// and sends every entry, none when the device listed none. A refused read, current values
// or defaults, holds nothing: a save cannot send an empty list in place of the device's.

#include <cstdint>
#include <string>

#include "ParamListPage.h"

class ProManage : public vnparam::ParamListPage<284> {
public:
    static constexpr int32_t kMessage = 589;

    ProManage();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
