// The HTTP client looks host names up without holding its thread: while one request waits
// for a slow name server, another request of the same client is served. This program
// stands in for the C library's lookup, which holds one name until the test lets it go.

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HttpRequest.h"
#include "SimSnapshotServer.h"
#include "SnapshotTestSupport.h"

namespace {

constexpr const char* kSlowName = "slow-name.test";

std::mutex g_lock;
std::condition_variable g_cond;
bool g_released = false;
int g_held = 0; // lookups of the slow name waiting

void Release()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_released = true;
    g_cond.notify_all();
}

bool WaitHeld()
{
    std::unique_lock<std::mutex> lock(g_lock);
    return g_cond.wait_for(lock, std::chrono::seconds(20), [] { return g_held > 0; });
}

} // namespace

// The slow name waits until released and then means the loopback address; every other
// name goes to the C library.
extern "C" int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                           struct addrinfo** result)
{
    using Lookup = int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**);
    static const Lookup real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node != nullptr && std::strcmp(node, kSlowName) == 0) {
        std::unique_lock<std::mutex> lock(g_lock);
        ++g_held;
        g_cond.notify_all();
        g_cond.wait(lock, [] { return g_released; });
        node = "127.0.0.1";
    }
    return real(node, service, hints, result);
}

namespace {

// Starts one request; the future gives its body once the callback ran.
std::future<std::string> Start(const std::string& host, uint16_t port, const std::string& path)
{
    auto promise = std::make_shared<std::promise<std::string>>();
    std::future<std::string> body = promise->get_future();
    http_client::request_param param;
    param.host = host;
    param.port = port;
    param.path = path;
    param.user = "admin";
    param.password = "admin123";
    std::make_shared<http_client::request>()->start(
        param, [promise](const std::vector<uint8_t>& bytes) { promise->set_value(std::string(bytes.begin(), bytes.end())); },
        30);
    return body;
}

TEST(HttpResolveTest, ASlowNameLookupHoldsUpOnlyItsOwnRequest)
{
    struct ReleasedAtEnd {
        ~ReleasedAtEnd() { Release(); }
    } releasedAtEnd;
    onvifsim::SnapshotConfig config;
    config.picture = snapshottest::Picture(20000);
    onvifsim::SimSnapshotServer server(config);
    ASSERT_TRUE(server.Start());

    std::future<std::string> slow = Start(kSlowName, server.Port(), config.path);
    ASSERT_TRUE(WaitHeld());
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> posted = ran->get_future();
    http_client::client_io_service().post([ran] { ran->set_value(); });
    ASSERT_EQ(posted.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the lookup holds the client's thread";
    std::future<std::string> quick = Start("127.0.0.1", server.Port(), config.path);
    ASSERT_EQ(quick.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "a numeric address waits behind another request's lookup";
    EXPECT_TRUE(quick.get() == config.picture);

    Release();
    ASSERT_EQ(slow.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(slow.get() == config.picture);
}

} // namespace
