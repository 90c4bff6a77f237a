#ifndef VN_SDKWRAPPER_CPARAMREMOTETEST_H
#define VN_SDKWRAPPER_CPARAMREMOTETEST_H

// A device's remote tests: sends a test request of a given kind on the device's connection
// and turns the device's later answer into JSON, which goes to the device object's
// remote-test answer callback (`CVNDevice::SendMsgToWeb`, kind 7). Each `CVNDevice` owns
// one for its whole life and sets the back-reference right after creating it.
//
// Only the firmware-status test (626, no request block) is sent; every other kind is
// refused without reaching the device. Answers are converted by their kind's layout: 626
// and every kind without a layout of its own ("RetVal", "RetMsg").
//
// Threads: requests on the caller's thread; answers on a network SDK thread. Converting an
// answer uses only local values and the device pointer, which is set once before any use.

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

    // 1 when the request was sent, 0 when the network SDK or this object refused it, -1
    // without a device.
    long ParamRemoteTest(int kind, const Json::Value& request);

    // The network SDK's answer callback; `user` is the `CParamRemoteTest`.
    static void VNRemoteTestCallback(uint32_t kind, void* answer, uint32_t length, void* user);
    // 1 when an answer was converted (and handed to the device, when there is one), else 0.
    int RemoteTestEventProcess(uint32_t kind, const void* answer, int length);

    // The JSON of an answer of `kind` of `length` bytes; false when the answer gives none
    // (null, or empty for a kind that needs bytes). Reads nothing beyond `length`.
    static bool answer_json(uint32_t kind, const void* answer, std::size_t length, Json::Value& out);

private:
    CVNDevice* device_ = nullptr;
};

#endif
