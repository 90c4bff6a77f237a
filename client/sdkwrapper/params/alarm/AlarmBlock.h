#ifndef VN_SDKWRAPPER_PARAMS_ALARM_ALARMBLOCK_H
#define VN_SDKWRAPPER_PARAMS_ALARM_ALARMBLOCK_H

// A page the registry lists that has nothing to read or write: both queries answer "err"
// and a save returns 0, none of them contacting the device.

#include <cstdint>
#include <string>

#include "CParamBase.h"

class AlarmBlock : public CParamBase {
public:
    static constexpr int32_t kMessage = 582;

    using CParamBase::QueryAll;
    std::string QueryAll(bool) override { return kAnswerFailed; }
    int SaveAll(std::string) override { return kSaveFailed; }
};

#endif
