#ifndef VN_SDKWRAPPER_JSONPAGE_H
#define VN_SDKWRAPPER_JSONPAGE_H

// The device's JSON parameters (page key 429, the message type of the device's JSON
// messages): a request-data query hands the caller's JSON text to the device as it is and
// answers the device's reply text as it came, JSON or not. Text that is empty or no JSON
// answers "err" without reaching the device.
//
// A save hands its JSON text to the device the same way. Without "Async" (or with it false,
// 0 or null) it waits for the device and is done when the device accepts it. With "Async"
// true or non-zero it returns -1 at once and the device's reply reaches the management-server
// callback of the device it was made for, as message 35 of kind 5 (see resultMessage). While
// such a save waits for its reply every further save answers -3; a reply that has not come
// within the pending limit (30 s, the device's JSON time-out) is given up, so that saves are
// accepted again, and a reply that comes after that is dropped.

#include <json/json.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "CParamBase.h"

class JsonPage : public CParamBase {
public:
    static constexpr int32_t kMessage = 429;
    // Results of SaveAll besides the base ones.
    static constexpr int kAsyncStarted = -1;
    static constexpr int kAsyncNotStarted = -2;
    static constexpr int kAsyncPending = -3;
    static constexpr std::chrono::milliseconds kDefaultPendingLimit{30000};

    JsonPage();
    ~JsonPage() override;

    std::string QueryAll(std::string data) override;
    int SaveAll(std::string text) override;

    // How long a started asynchronous save may wait for its reply before a later save gives
    // it up.
    void set_pending_limit(std::chrono::milliseconds limit) { pending_limit_ms_.store(limit.count()); }
    // Whether an asynchronous save has been started and neither answered nor given up.
    bool save_pending() const;

    // The message for the reply of an asynchronous save: {"Page": 429, "ParamData": the reply
    // object with "result" added at its top level, a copy of its "data"."result" (null when
    // there is none)}; "ParamData" is "JsonPage json parse err." when the reply is no JSON
    // object. The reply ends at its first NUL.
    static Json::Value resultMessage(const char* text, std::size_t size);

private:
    static void onAnswer(const char* text, uint32_t size, void* user);
    static void onSaveReply(int accepted, const char* text, uint32_t size, void* user);
    int startAsyncSave(const std::string& text);

    std::atomic<int64_t> pending_limit_ms_{kDefaultPendingLimit.count()};
    // The ticket of the pending asynchronous save, 0 for none; guarded by the table of
    // pending saves (JsonPage.cpp).
    uintptr_t pending_ticket_ = 0;
};

#endif
