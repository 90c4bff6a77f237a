#ifndef VN_SDKWRAPPER_PARAMS_SYSPARAMPTZ_H
#define VN_SDKWRAPPER_PARAMS_SYSPARAMPTZ_H

// The PTZ heads of the channels (command 510, one 1300-byte record per channel): the whole
// page shows and changes each head's serial link and address; the one-channel requests
// show a channel's cruise times and tours and change its tours.
//
// A whole save is refused (5, nothing sent) when two enabled analogue channels share a PTZ
// address, as the heads on one serial bus would both answer; devices of user-interface
// type 50 or 52 check addresses themselves. The record's length goes back as delivered.
//
// The one-channel query asks only for a channel the page's last whole query of the device
// delivered ("err" otherwise), and keeps the delivered record per device and channel; the
// one-channel save writes the tours over that record, so it needs that query of the same
// device and channel first (0 otherwise, nothing sent).

#include <cstdint>
#include <string>
#include <vector>

#include "ParamListPage.h"

class SysParamPTZ : public vnparam::ParamListPage<1300> {
public:
    static constexpr int32_t kMessage = 510;
    static constexpr int kSaveAddressClash = 5;
    static constexpr int kTours = 8;
    static constexpr int kPoints = 32;
    static constexpr int kCruiseTimes = 256;

    SysParamPTZ();

    using ParamListPage::QueryAll;
    std::string QueryOne(int channel) override;
    int SaveAll(std::string text) override;
    int SaveOne(int channel, std::string text) override;

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The cruise times and tours of a record, and the tours written back.
    static Json::Value ToursToJson(const Record& record);
    static void JsonToTours(vnparam::ParamJsonIn& in, Record& record);
    // True when two channels below `channels` are enabled with the same non-zero address.
    static bool AddressesClash(const std::vector<Record>& records, std::size_t channels);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }

private:
    struct ChannelRecord {
        int channel = 0;
        Record record{};
    };

    vnparam::ParamHeldRecords<ChannelRecord> channels_;
};

#endif
