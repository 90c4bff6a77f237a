#ifndef VN_SDKWRAPPER_PARAMS_TORVACLOSTO_H
#define VN_SDKWRAPPER_PARAMS_TORVACLOSTO_H

// The second cloud storage layout (command 805): one 196-byte main record of the device
// (service type, access token, switches, capabilities, status and per-channel recording
// masks) and a list of 164-byte entries (channel masks, drive name, upload triggers). The
// answer is an array of one object per entry with its position under "ch" and the main
// record's keys in every object; a save writes element j over entry j and the main record's
// keys from the element that "curCh" of the first element names (the first when absent,
// nothing, so zeros, when it names no element), then sends the main record with every entry.
//
// Main record and entries are held per device from the last read. A refused read, current
// values or defaults, holds nothing. A save whose "curCh" is negative as a signed 32-bit
// number, or whose values have a type the conversions refuse, sends nothing.

#include <cstdint>
#include <string>

#include "ParamListPage.h"

class TorvaCloSto : public vnparam::ParamListPage<164> {
public:
    static constexpr int32_t kMessage = 805;
    static constexpr std::size_t kMainBytes = 196;
    static constexpr int kChannelWords = 8;
    using Main = vnparam::ParamRecord<kMainBytes>;

    TorvaCloSto();

    using ParamListPage::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;
    // The channel records' writer and the main record's, which a save writes from one element.
    ParamForm Form() const override;

    static Json::Value StructToJson(const Main& main, const Record& record, int index);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The main record's saved keys from the element `in` reads.
    static void JsonToMain(vnparam::ParamJsonIn& in, Main& main);

protected:
    Json::Value toJson(const Record& record, int index) const override;
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }

private:
    vnparam::ParamHeldRecords<Main> mains_;
};

#endif
