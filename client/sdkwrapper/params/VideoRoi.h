#ifndef VN_SDKWRAPPER_PARAMS_VIDEOROI_H
#define VN_SDKWRAPPER_PARAMS_VIDEOROI_H

// The regions of interest of the device's encoded streams (command 591): one record per
// stream (the device is asked for streams 0 to 2) with eight regions each, answered as one
// object {"data": [...]} without channel numbers. A save rewrites every record held for the
// device from the elements by position: the records decide the count, and a record without
// an element gets empty regions.

#include <cstdint>
#include <vector>

#include "ParamListPage.h"

class VideoRoi : public vnparam::ParamListPage<208> {
public:
    static constexpr int32_t kMessage = 591;
    static constexpr int kRegions = 8;
    static constexpr uint32_t kStreamsAsked = 0x7;

    VideoRoi();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
