#ifndef VN_SDKWRAPPER_PARAMS_USERAF_H
#define VN_SDKWRAPPER_PARAMS_USERAF_H

// The focus settings of every channel (command 714, one 32-byte record per channel):
// auto-focus mode, power mode and the day/night focus switch. The whole-page query always
// reads the current values, even for a defaults request.
//
// The one-channel query answers only for a channel the device's last whole query of the
// page delivered ("err" otherwise, nothing sent). A one-channel save edits the record the
// last one-channel query of the same device and channel delivered; before such a query it
// returns 0 and sends nothing.

#include <cstdint>
#include <string>

#include "ParamChannelRecords.h"
#include "ParamListPage.h"

class UserAF : public vnparam::ParamListPage<32> {
public:
    static constexpr int32_t kMessage = 714;

    UserAF();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool) override { return queryList(false); }
    std::string QueryOne(int channel) override;
    int SaveOne(int channel, std::string text) override;

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }

private:
    vnparam::ParamChannelRecords<Record> one_;
};

#endif
