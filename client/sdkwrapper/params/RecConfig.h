#ifndef VN_SDKWRAPPER_PARAMS_RECCONFIG_H
#define VN_SDKWRAPPER_PARAMS_RECCONFIG_H

// The recording configuration (command 519): one 8-byte header of the device (record mode,
// file packing time, pre-record time, redundant recording) and one 116-byte record per
// channel (recording, stream and audio switches, the stream's capability list). The answer
// shows the header's four values in every channel's object; a save writes them from the
// element that "curCh" of the first element names (element 0 when absent, zeros when it
// names no element) and sends the header with every record held.
//
// Header and records are held per device from the last query. A save whose "curCh" is
// negative, or whose values have a type the conversions refuse, sends nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "ParamListPage.h"

class RecConfig : public vnparam::ParamListPage<116> {
public:
    static constexpr int32_t kMessage = 519;
    static constexpr std::size_t kHeaderBytes = 8;
    using Header = vnparam::ParamRecord<kHeaderBytes>;

    RecConfig();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;
    // The channel records' writer and the header's, which a save writes from one element.
    ParamForm Form() const override;

    static Json::Value StructToJson(const Header& header, const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The header's four values from the element `in` reads.
    static void JsonToHeader(vnparam::ParamJsonIn& in, Header& header);

protected:
    Json::Value toJson(const Record& record, int index) const override;
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }

private:
    vnparam::ParamHeldRecords<Header> headers_;
};

#endif
