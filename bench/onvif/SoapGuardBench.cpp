// One SOAP round trip (GetCapabilities to a simulated camera) through the proxy guard
// against the same generated call without it. The guard adds the time-outs, the size
// limit and a fresh WS-Addressing header with a random MessageID. Goal: ratio <= 1.5.

#include <benchmark/benchmark.h>

#include <string>

#include "OnvifSim.h"
#include "SoapProxyGuard.h"
#include "soapDeviceBindingProxy.h"

namespace {

struct Camera {
    onvifsim::OnvifSim sim;
    std::string url;
    Camera()
    {
        sim.Start();
        url = "http://127.0.0.1:" + std::to_string(sim.Port()) + "/onvif/device_service";
    }
};

Camera& TheCamera()
{
    static Camera* camera = new Camera;
    return *camera;
}

void soap_round_trip(benchmark::State& state)
{
    Camera& camera = TheCamera();
    for (auto _ : state) {
        SoapProxyGuard<DeviceBindingProxy> guard(new DeviceBindingProxy);
        _tds__GetCapabilities request;
        _tds__GetCapabilitiesResponse answer;
        if (guard->GetCapabilities(camera.url.c_str(), nullptr, &request, &answer) != SOAP_OK) {
            state.SkipWithError("call failed");
            break;
        }
    }
    camera.sim.ClearCalls();
    state.SetLabel("goal: ratio <= 1.5");
}

void soap_round_trip_baseline(benchmark::State& state)
{
    Camera& camera = TheCamera();
    for (auto _ : state) {
        DeviceBindingProxy proxy;
        _tds__GetCapabilities request;
        _tds__GetCapabilitiesResponse answer;
        if (proxy.GetCapabilities(camera.url.c_str(), nullptr, &request, &answer) != SOAP_OK) {
            state.SkipWithError("call failed");
            break;
        }
    }
    camera.sim.ClearCalls();
}

} // namespace

BENCHMARK(soap_round_trip);
BENCHMARK(soap_round_trip_baseline);

BENCHMARK_MAIN();
