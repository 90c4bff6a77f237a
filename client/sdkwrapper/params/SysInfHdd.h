#ifndef VN_SDKWRAPPER_PARAMS_SYSINFHDD_H
#define VN_SDKWRAPPER_PARAMS_SYSINFHDD_H

// The device's storage (command 503): one 912-byte main record with the overwrite settings,
// then one 48-byte record per disk. The answer holds one object per disk, each with the main
// record's keys; a save writes the two overwrite switches of the first element into the
// main record and sends it alone (the disks are never written).
//
// The main record is held per device. A refused read of the current values answers
// "no_right"; a refused read of the defaults answers what was delivered; neither holds a
// record that the device did not send.

#include <cstdint>
#include <string>

#include "CParamBase.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class SysInfHdd : public CParamBase {
public:
    static constexpr int32_t kMessage = 503;
    static constexpr std::size_t kMainBytes = 912;
    static constexpr std::size_t kDiskBytes = 48;
    using MainRecord = vnparam::ParamRecord<kMainBytes>;
    using DiskRecord = vnparam::ParamRecord<kDiskBytes>;

    SysInfHdd();

    using CParamBase::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;
    // Its switches and what its writer writes back; the keys keep the answer's order.
    ParamForm Form() const override;

    // The answer object of one disk.
    static Json::Value StructToJson(const MainRecord& main, const DiskRecord& disk);
    static void JsonToStruct(vnparam::ParamJsonIn& in, MainRecord& main);
    // A size as the answer gives it: divided by 1024 and kept in 32 bits.
    static uint32_t SizeOf(uint64_t value);

private:
    vnparam::ParamHeldRecords<MainRecord> held_;
};

#endif
