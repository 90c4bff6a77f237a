#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMPTZ_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMPTZ_H

// Which PTZ action each channel's alarms drive (command 814): one 112-byte record per
// channel (switches for motion, alarm input, PIR and analytics alarms, linked PTZ channels,
// preset points and linkage switches, 32 each) after a 65,544-byte head whose bytes 8 on are
// a table of 256 rows of 256 numbers.
//
// The answer is one object: {"AllChData": the channel objects, "NoChData": the head's
// table}. A save takes the channel objects alone (the "AllChData" member) and sends the
// channel records without the head, which the page never writes.
//
// The table is some 200 KB of JSON; the page writes it as text directly instead of building
// 65,536 JSON values for the writer, in the same compact form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ParamListPage.h"

class AlarmPtz : public vnparam::ParamListPage<112> {
public:
    static constexpr int32_t kMessage = 814;
    static constexpr std::size_t kHeadBytes = 65544;
    static constexpr std::size_t kTableAt = 8;
    static constexpr std::size_t kTableRows = 256;

    AlarmPtz();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    using ParamListPage::SaveAll;

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The answer of the channel records and the head (zero-padded or cut to its length).
    static std::string Answer(const std::vector<Record>& records, const std::vector<uint8_t>& head);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
