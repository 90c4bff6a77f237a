#ifndef VN_SDKWRAPPER_PARAMS_MOBILEENCODE_H
#define VN_SDKWRAPPER_PARAMS_MOBILEENCODE_H

// The mobile stream's encoding of every channel. A device whose page-control word has bit 4
// set encodes its mobile stream by areas: the page then reads and writes the area records of
// command 704 (always current values), otherwise the encode records of command 572. Both
// forms carry the device's video standard as "TvSystem".
//
// The mode of a save is the one of the device's last query: a query holds its records in
// the store of its own form and drops the other form's, so a save writes back exactly the
// form the device answered last.

#include <cstdint>
#include <vector>

#include "EncodeRecord.h"
#include "ParamHeldRecords.h"
#include "ParamListPage.h"

class MobileEncode : public vnparam::ParamListPage<EncodeRecord::kBytes> {
public:
    static constexpr int32_t kMessage = 572;
    static constexpr uint32_t kAreaCommand = 704;
    static constexpr uint32_t kAreaModeBit = 1u << 4;
    using AreaRecord = EncodeRecord::AreaRecord;

    MobileEncode();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record, int index, int tvSystem);
    static Json::Value StructToJson_Area(const AreaRecord& record, int index, int tvSystem);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    static void JsonToStruct_Area(vnparam::ParamJsonIn& in, AreaRecord& record);

protected:
    Json::Value toJson(const Record& record, int index) const override
    {
        return StructToJson(record, index, tvSystem_);
    }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }

private:
    std::string queryAreas();
    int saveAreas(const std::string& text, std::vector<AreaRecord>& records);

    // The video standard of the device being answered, set by each query.
    int tvSystem_ = 0;
    vnparam::ParamHeldRecords<AreaRecord> areas_;
};

#endif
