#ifndef VN_SDKWRAPPER_PARAMS_ANALOGCH_H
#define VN_SDKWRAPPER_PARAMS_ANALOGCH_H

// The analog channels of a hybrid recorder (command 597, one 96-byte record per channel):
// their names, short and long, and whether each analog channel is on (a recorder can turn
// switched-off analog channels into IP channels). Only the switch is written back; the
// names are the device's.
//
// The answer and the save stop at the analog channel count the device gave at login; the
// records beyond it are held and sent back as they came.

#include <cstdint>
#include <string>

#include "ParamListPage.h"

class AnalogCh : public vnparam::ParamListPage<96> {
public:
    static constexpr int32_t kMessage = 597;

    AnalogCh();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }

private:
    std::size_t analogChannels() const;
};

#endif
