#ifndef VN_SDKWRAPPER_PARAMS_IMGCTRL_H
#define VN_SDKWRAPPER_PARAMS_IMGCTRL_H

// A camera channel's image settings (command 587, one 104-byte record per channel), and the
// camera-mode records (command 712, 336 bytes per channel: a mode and three complete image
// setting sets) which have no page of their own: they are read by the filtered query (its
// text {"isDefault": bool}) and written by a save whose first element carries "mode".
//
// A save of one element writes the channel its "ch" names, a save of two or more writes by
// position. The one-channel query refreshes a record the page already holds for the device;
// a channel the device's last whole query did not deliver answers "err".

#include <cstdint>
#include <string>
#include <vector>

#include "ParamListPage.h"

class ImgCtrl : public vnparam::ParamListPage<104> {
public:
    static constexpr int32_t kMessage = 587;
    static constexpr uint32_t kModeMessage = 712;
    static constexpr std::size_t kModeBytes = 336;
    static constexpr int kModeSets = 3;
    using ModeRecord = vnparam::ParamRecord<kModeBytes>;

    ImgCtrl();

    using ParamListPage::QueryAll;
    std::string QueryAll(std::string data) override;
    std::string QueryOne(int channel) override;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    static Json::Value CamModeStructToJson(const ModeRecord& record, int index);
    static void JsonToCamModeStruct(vnparam::ParamJsonIn& in, ModeRecord& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }

private:
    int saveChannel(const Json::Value& element);
    int saveModes(const Json::Value& array);

    vnparam::ParamHeldRecords<ModeRecord> modes_;
};

#endif
