/*
 * Builds each remote test request as a byte block, sends it through one of three network SDK
 * calls, and takes the answers back on the SDK's callback. Every request carries this object as
 * its user data, so the static callback can find its way back to the instance. An answer is turned
 * into JSON and handed to the device under the kind of its request.
 */
#include "CParamRemoteTest.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "CVNDevice.h"
#include "VNNet.h"
#include "connection.h"
#include "remote_test_answer.h"
#include "remote_test_request.h"

CParamRemoteTest::~CParamRemoteTest() = default;

long CParamRemoteTest::ParamRemoteTest(int kind, const Json::Value& request)
{
    vnwrap::remote_test_request built;
    const bool ok = vnwrap::build_remote_test_request(kind, request, built);
    if (device_ == nullptr) return -1;
    // A missing device wins over a bad request: the result is then -1 even when the values did not
    // convert.
    if (!ok) return 0;
    VNNetRemoteTestParam param;
    std::memset(&param, 0, sizeof param);
    param.msgType = built.kind;
    // The SDK gets a pointer into `built`, which lives until this method returns; an empty block
    // goes out as null with size 0.
    param.body = built.block.empty() ? nullptr : built.block.data();
    param.bodySize = uint32_t(built.block.size());
    param.userData = this;
    param.callback = &CParamRemoteTest::VNRemoteTestCallback;
    const connection::handle_use use(device_->link());
    switch (built.call) {
    case vnwrap::remote_test_call::start: {
        // A start that did not go out keeps 0, after which a stop sends nothing, and is
        // reported as not sent: no answer will ever come to the screen that waits for one.
        const uint32_t id = VNNetRemoteTestEx(use.get(), &param);
        test_id_.store(id);
        return id != 0 ? 1 : 0;
    }
    case vnwrap::remote_test_call::stop:
        VNNetRemoteTestStopEx(use.get(), &param, test_id_.load());
        return 1;
    case vnwrap::remote_test_call::send: break;
    }
    return VNNetRemoteTest(use.get(), &param);
}

void CParamRemoteTest::VNRemoteTestCallback(uint32_t kind, void* answer, uint32_t length, void* user)
{
    if (user == nullptr) return;
    // Capped before the cast: 3000000000 would turn negative as an int and be refused, so it goes
    // on as 2147483647.
    static_cast<CParamRemoteTest*>(user)->RemoteTestEventProcess(kind, answer, int(std::min<uint32_t>(length, INT32_MAX)));
}

int CParamRemoteTest::RemoteTestEventProcess(uint32_t kind, const void* answer, int length)
{
    Json::Value object;
    if (length < 0 || !answer_json(kind, answer, std::size_t(length), object)) return 0;
    if (device_ != nullptr) device_->SendMsgToWeb(kind, kAnswerKind, object, nullptr);
    return 1;
}

bool CParamRemoteTest::answer_json(uint32_t kind, const void* answer, std::size_t length, Json::Value& out)
{
    return vnwrap::remote_test_answer_json(kind, answer, length, out);
}
