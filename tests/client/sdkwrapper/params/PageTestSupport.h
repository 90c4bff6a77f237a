#ifndef VN_TESTS_SDKWRAPPER_PARAMS_PAGE_TEST_SUPPORT_H
#define VN_TESTS_SDKWRAPPER_PARAMS_PAGE_TEST_SUPPORT_H

// Helpers of the parameter page tests: records with distinctive bytes, the page requests
// through the wrapper's exported calls, and what the simulated device received.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DevSim.h"
#include "SimParamDefaults.h"
#include "WrapperTestSupport.h"
#include "vn_sdk_wrapper.h"

namespace pagetest {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kQuery = 211;
constexpr uint16_t kWrite = 216;
constexpr uint16_t kDefaults = 217;
constexpr uint16_t kNoRightAck = 50;

// A record of `size` bytes whose own size leads it and whose every other byte differs from
// its neighbours and from the same byte of a record of another seed.
inline Bytes Record(std::size_t size, int seed)
{
    Bytes r(size);
    for (std::size_t i = 0; i < size; ++i) r[i] = uint8_t(seed * 37 + i * 11 + 5);
    const auto n = uint32_t(size);
    std::memcpy(r.data(), &n, 4);
    return r;
}

inline std::vector<Bytes> Records(std::size_t size, int count, int firstSeed = 1)
{
    std::vector<Bytes> out;
    for (int i = 0; i < count; ++i) out.push_back(Record(size, firstSeed + i));
    return out;
}

inline uint32_t U32(const Bytes& b, std::size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline void PutU32(Bytes& b, std::size_t at, uint32_t v)
{
    std::memcpy(b.data() + at, &v, 4);
}

// The page request of `message` and `type`.
inline std::string Request(int message, int type)
{
    return "{\"message\":" + std::to_string(message) + ",\"type\":" + std::to_string(type) + "}";
}

// The query's result; its answer (parsed) in `answer` when it is 0.
inline int Query(void* device, int message, int type, Json::Value& answer, std::string* text = nullptr)
{
    // One buffer for every query of the thread: zeroing a fresh 4 MB one for each query was a
    // tenth of the time of the tests that read every page. A read answer ends with its NUL.
    static thread_local std::vector<char> buffer(4 << 20, '\0');
    const int result = vn_query_param(device, Request(message, type).c_str(), buffer.data(), int(buffer.size()));
    answer = result == 0 ? wraptest::Parse(buffer.data()) : Json::Value();
    if (text != nullptr) *text = result == 0 ? std::string(buffer.data()) : std::string();
    return result;
}

inline int Save(void* device, int message, const std::string& text, int type = 2000)
{
    return vn_set_param(device, Request(message, type).c_str(), text.c_str());
}

inline std::string Text(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// Requests of `msgType` for command `command` the device received.
inline std::size_t Received(const devsim::CDevSim& sim, uint16_t msgType, uint16_t command)
{
    std::size_t n = 0;
    for (const auto& m : sim.Requests(msgType)) n += m.head.subType == command ? 1 : 0;
    return n;
}

// The positions where two records differ.
inline std::vector<std::size_t> Differences(const Bytes& a, const Bytes& b)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) out.push_back(i);
    }
    return out;
}

// A simulated recorder with `channels` channels and the login answer given, logged in.
class PageDeviceTest : public ::testing::Test {
protected:
    void LogIn(devsim::SimLoginAnswer answer = wraptest::Answer(devsim::SimDeviceKind::Nvr), uint32_t channels = 4)
    {
        sim = wraptest::StartDevice(std::move(answer), channels);
        ASSERT_TRUE(sim);
        ASSERT_EQ(vn_device_login(device.handle, wraptest::LoginText(sim->Port()).c_str(), &wraptest::Listener::OnStatus,
                                  nullptr, &login),
                  0);
        ASSERT_TRUE(login.WaitStatus("success"));
    }
    void SetUp() override { LogIn(); }

    devsim::CSimParamHandler& Params() { return sim->Params(); }

    // The records a recorder of four channels answers out of the box, as the simulator program
    // holds them.
    void FillDefaults()
    {
        devsim::DevSimConfig config;
        config.users = {{"admin", "123456"}};
        config.channels = 4;
        config.login = wraptest::Answer(devsim::SimDeviceKind::Nvr);
        devsim::CSimParamDefaults::Fill(Params(), config);
    }

    std::unique_ptr<devsim::CDevSim> sim;
    wraptest::Listener login;
    wraptest::Device device;
};

}  // namespace pagetest

#endif
