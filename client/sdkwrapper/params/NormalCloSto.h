#ifndef VN_SDKWRAPPER_PARAMS_NORMALCLOSTO_H
#define VN_SDKWRAPPER_PARAMS_NORMALCLOSTO_H

// The device's cloud storage account (command 563, one 496-byte record per device): the
// switch, service type, two application keys and secrets, the drive name and remote path,
// the upload triggers and the channels whose files are uploaded ("Channel" and the eight
// words of "Channel_EX").
//
// The device keeps no defaults of it: a request for defaults reads the current values. A
// refused read answers "no_right" and holds nothing. "Channel" is taken back by floating
// conversion (3.7 stores 3, -1 all ones), "Channel_EX" entry by entry as unsigned words.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class NormalCloSto : public vnparam::ParamSinglePage<496> {
public:
    static constexpr int32_t kMessage = 563;
    static constexpr int kChannelWords = 8;

    NormalCloSto();

    using ParamSinglePage::QueryAll;
    std::string QueryAll(bool) override { return querySingle(false); }

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
