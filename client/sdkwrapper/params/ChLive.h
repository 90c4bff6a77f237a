#ifndef VN_SDKWRAPPER_PARAMS_CHLIVE_H
#define VN_SDKWRAPPER_PARAMS_CHLIVE_H

// What each channel shows over its live picture (command 573, one 1696-byte record per
// channel): where the channel name and the date and time stand, the name in a short and a
// long form, a second name, the date and time formats, flicker control, the covert and
// transparency switches, the recording time, a watermark, twenty rows of free text, four
// colours and a few analog-camera settings. The client's device tree takes its channel
// names from here and writes renamed channels back.
//
// The defaults query is refused like the current-values one when the user lacks the right.
// The one-channel query refreshes a record the page already holds for the device; a
// channel the device's last whole query did not deliver answers "err". Texts are cut to
// their fields at whole UTF-8 characters.

#include <cstdint>
#include <string>

#include "ParamListPage.h"

class ChLive : public vnparam::ParamListPage<1696> {
public:
    static constexpr int32_t kMessage = 573;
    static constexpr int kRows = 11;
    static constexpr int kRows2 = 9;
    static constexpr int kColours = 4;

    ChLive();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    std::string QueryOne(int channel) override;

    static Json::Value StructToJson(const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The answer text of StructToJson's object, written straight from the record.
    static void StructToText(std::string& out, const Record& record, int index, vnparam::ParamJsonObjectText& writer);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
    void appendJson(std::string& out, const Record& record, int index, vnparam::ParamJsonObjectText& writer) const override
    {
        StructToText(out, record, index, writer);
    }
};

#endif
