#ifndef VN_SDKWRAPPER_PARAMS_CSYSINFBASE_H
#define VN_SDKWRAPPER_PARAMS_CSYSINFBASE_H

// The device's identity, versions, addresses and ports (command 502, one 700-byte record per
// device), and on request ({"bQuerySecondParam": true}) its extended identity (command 803,
// 208 bytes) added to the same object. The device runtime reads it at every login for the
// model and the P2P identifier. A save writes the name and number back (502) and the P2P
// switch (803, only when the last read of the device asked for the extended record).
//
// Both records are held per device. A refused read answers "no_right" and holds nothing: a
// cleared record would look like the device's values, and a save would write zeros over
// them. A P2P identifier with anything but letters, digits and hyphens is answered as the
// device sent it but held cleared, so a save never sends it back.

#include <cstdint>
#include <string>

#include "CParamBase.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class CSysInfBase : public CParamBase {
public:
    static constexpr int32_t kMessage = 502;
    static constexpr uint32_t kExtendedMessage = 803;
    static constexpr std::size_t kRecordBytes = 700;
    static constexpr std::size_t kExtendedBytes = 208;
    using Record = vnparam::ParamRecord<kRecordBytes>;
    using ExtendedRecord = vnparam::ParamRecord<kExtendedBytes>;

    CSysInfBase();

    using CParamBase::QueryAll;
    std::string QueryAll(std::string data) override;
    // Its switches only: the keys keep the answer's order.
    ParamForm Form() const override;
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record);
    // The extended record's keys, added to `out`.
    static void ExtendedToJson(const ExtendedRecord& record, Json::Value& out);
    // Clears the P2P identifier unless it is made of ASCII letters, digits and hyphens.
    static void CleanP2pId(Record& record);

private:
    struct Held {
        Record info{};
        ExtendedRecord extended{};
        bool secondAsked = false;  // the last read asked for the extended record
        bool extendedHeld = false;  // ... and the device delivered it
    };
    vnparam::ParamHeldRecords<Held> held_;
};

#endif
