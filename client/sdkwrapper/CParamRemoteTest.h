#ifndef VN_SDKWRAPPER_CPARAMREMOTETEST_H
#define VN_SDKWRAPPER_CPARAMREMOTETEST_H

// A device's remote tests: sends a test request of a given kind on the device's connection
// (the blocks of remote_test_request) and turns the device's later answer into JSON
// (remote_test_answer), which goes to the device object's remote-test answer callback
// (`CVNDevice::SendMsgToWeb`, kind 7). Each `CVNDevice` owns one for its whole life and
// sets the back-reference right after creating it.
//
// The e-mail tests (301, 413, 427) keep the identifier of the latest start, which a stop
// (412) hands to the network SDK; only the latest test can be stopped.
//
// Threads: requests on the caller's thread; answers on a network SDK thread. The test
// identifier is atomic, as a start and a stop may come from different threads. Converting
// an answer uses only local values and the device pointer, which is set once before any use.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <json/json.h>

class CVNDevice;

class CParamRemoteTest {
public:
    static constexpr uint32_t kFirmwareStatusKind = 626;
    // The answer callback's identifier for the device object.
    static constexpr int kAnswerKind = 7;

    CParamRemoteTest() = default;
    virtual ~CParamRemoteTest();
    CParamRemoteTest(const CParamRemoteTest&) = delete;
    CParamRemoteTest& operator=(const CParamRemoteTest&) = delete;

    void set_device(CVNDevice* device) { device_ = device; }

    // -1 without a device; 0 when the request was not sent (a kind without a layout, a
    // request whose values do not convert, or the network SDK's refusal); 1 when it was sent.
    // A stop counts as sent also when there was no test to stop.
    long ParamRemoteTest(int kind, const Json::Value& request);

    // The identifier of the latest e-mail test start; 0 before any or when it failed.
    uint32_t test_id() const { return test_id_.load(); }

    // The network SDK's answer callback; `user` is the `CParamRemoteTest`.
    static void VNRemoteTestCallback(uint32_t kind, void* answer, uint32_t length, void* user);
    // 1 when an answer was converted (and handed to the device, when there is one), else 0.
    int RemoteTestEventProcess(uint32_t kind, const void* answer, int length);

    // The JSON of an answer of `kind` of `length` bytes; false when the answer gives none
    // (null, or empty for a kind that needs bytes). Reads nothing beyond `length`.
    static bool answer_json(uint32_t kind, const void* answer, std::size_t length, Json::Value& out);

private:
    CVNDevice* device_ = nullptr;
    std::atomic<uint32_t> test_id_{0};
};

#endif
