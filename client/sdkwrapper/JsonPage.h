#ifndef VN_SDKWRAPPER_JSONPAGE_H
#define VN_SDKWRAPPER_JSONPAGE_H

// The device's JSON parameters (page key 429, the message type of the device's JSON
// messages): a request-data query hands the caller's JSON text to the device as it is and
// answers the device's reply text as it came, JSON or not. Text that is empty or no JSON
// answers "err" without reaching the device. A save hands its JSON text to the device the
// same way and is done when the device accepts it.

#include <cstdint>
#include <string>

#include "CParamBase.h"

class JsonPage : public CParamBase {
public:
    static constexpr int32_t kMessage = 429;

    std::string QueryAll(std::string data) override;
    int SaveAll(std::string text) override;

private:
    static void onAnswer(const char* text, uint32_t size, void* user);
};

#endif
