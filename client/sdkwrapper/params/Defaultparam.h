#ifndef VN_SDKWRAPPER_PARAMS_DEFAULTPARAM_H
#define VN_SDKWRAPPER_PARAMS_DEFAULTPARAM_H

// Restoring groups of the device's parameters to their factory values (command 521): a
// save-only page whose 24-byte record carries one flag per group; every query answers
// "err". Nothing is held: each save sends a record built from its own text alone.

#include <cstdint>
#include <string>

#include "CParamBase.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class Defaultparam : public CParamBase {
public:
    static constexpr int32_t kMessage = 521;
    static constexpr std::size_t kRecordBytes = 24;
    using Record = vnparam::ParamRecord<kRecordBytes>;

    int SaveAll(std::string text) override;
    // Its switches only: the keys keep the answer's order.
    ParamForm Form() const override;

    // The record a save sends for the object read by `in`.
    static Record JsonToStruct(vnparam::ParamJsonIn& in);
};

#endif
