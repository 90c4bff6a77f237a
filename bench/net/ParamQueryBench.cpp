// A parameter query whose answer holds a main record and 256 list elements: through
// VNNetQueryParam (framing, waiting, parsing and one callback per element) against the
// same request and answer through the connection's plain request-and-wait.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "DevConnection.h"
#include "DevSim.h"
#include "NetLoginWait.h"
#include "ParamRecords.h"
#include "VNNet.h"

using namespace vnnet;

namespace {

// Compares a parsed parameter query with the same exchange left unparsed. Device stores one record
// and its list in a simulator and logs in; the first benchmark then queries through
// VNNetQueryParam with callbacks, and the second sends an equal request through the connection's
// RequestAndWait. The difference between them is the cost of the query layer.
constexpr uint16_t kType = 77;
constexpr uint32_t kRecordBytes = 64;
constexpr uint32_t kElementBytes = 48;
constexpr int kElements = 256;

std::vector<uint8_t> Record(uint32_t size)
{
    std::vector<uint8_t> r(size, 0x5A);
    // A record begins with its own size in 4 bytes, so size must be at least 4; the filler stays
    // in the rest.
    std::memcpy(r.data(), &size, 4);
    return r;
}

// A logged-in connection to a simulated device that stores the parameter.
struct Device {
    devsim::CDevSim sim;
    NetLoginWait wait;
    void* handle = nullptr;

    bool Start()
    {
        devsim::SimParamValue value;
        value.record = Record(kRecordBytes);
        // 256 elements of 48 bytes make 12,288 bytes of list data besides the 64-byte main record.
        for (int i = 0; i < kElements; ++i) value.elements.push_back(Record(kElementBytes));
        value.list = true;
        sim.Params().Set(kType, value);
        if (!sim.Start(0)) return false;
        handle = wait.Connect(sim.Port());
        return handle != nullptr;
    }
    // The destructor body runs before the members are destroyed, so the connection stops while the
    // simulator and the wait still exist.
    ~Device() { VNNetConnectionStop(&handle); }
};

void OnElement(void* element, void* user)
{
    benchmark::DoNotOptimize(element);
    // Set as both the record and the element callback, so the counter takes in the main record
    // too.
    ++*static_cast<int*>(user);
}

void QueryParam256(benchmark::State& state)
{
    Device device;
    if (!device.Start()) {
        state.SkipWithError("no login");
        return;
    }
    std::vector<uint8_t> selector = Record(8);
    int elements = 0;
    VNNetQueryParamParam p{};
    p.type = kType;
    p.request = selector.data();
    p.recordSize = kRecordBytes;
    p.recordCallback = &OnElement;
    p.elementSize = kElementBytes;
    p.elementCallback = &OnElement;
    p.userData = &elements;
    for (auto _ : state) {
        if (VNNetQueryParam(device.handle, &p) != 1) {
            state.SkipWithError("query failed");
            break;
        }
    }
    state.SetLabel("goal: within 1.3 times the baseline");
}

void QueryParam256_baseline(benchmark::State& state)
{
    Device device;
    if (!device.Start()) {
        state.SkipWithError("no login");
        return;
    }
    auto& connection = *static_cast<DevConnection*>(device.handle);
    std::vector<uint8_t> selector = Record(8);
    // Built once outside the loop, so the baseline times neither making the request body nor
    // parsing the answer.
    const std::vector<uint8_t> body = CParamRecords::MakeReqData(selector.data());
    auto answer = std::make_unique<MsgBuf>();
    for (auto _ : state) {
        const MsgHeadWrap head = connection.MakeHead(211, kType, uint32_t(body.size()));
        if (!connection.RequestAndWait(head, body.data(), *answer, 5000)) {
            state.SkipWithError("no answer");
            break;
        }
    }
    state.SetLabel("the same request and answer, not parsed");
}

}  // namespace

BENCHMARK(QueryParam256)->UseRealTime();
BENCHMARK(QueryParam256_baseline)->UseRealTime();

BENCHMARK_MAIN();
