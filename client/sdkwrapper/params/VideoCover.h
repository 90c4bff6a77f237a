#ifndef VN_SDKWRAPPER_PARAMS_VIDEOCOVER_H
#define VN_SDKWRAPPER_PARAMS_VIDEOCOVER_H

// The privacy masks of every channel (command 509): one mask record per channel, its masks
// drawn as eight rectangles, as a grid of cells or (polygon modes) not shown here, plus four
// further rectangles, a resolution and a mosaic level. The mode is the device's: a save
// follows the mode of the record the device last delivered and never changes it.
//
// The one-channel query refreshes one record the page already holds for the device; a
// channel the device's last whole query did not deliver answers "err".

#include <cstdint>
#include <vector>

#include "ParamListPage.h"

class VideoCover : public vnparam::ParamListPage<308> {
public:
    static constexpr int32_t kMessage = 509;
    static constexpr int kAreas = 8;
    static constexpr int kAreas2 = 4;
    static constexpr int kGridCells = 48;

    VideoCover();

    using ParamListPage::QueryAll;
    std::string QueryOne(int channel) override;

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
