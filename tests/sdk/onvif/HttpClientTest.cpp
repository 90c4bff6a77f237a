// The snapshot client against a camera's HTTP endpoint: plain, Basic and Digest answers,
// and every way a response can fail to deliver a whole picture.

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HttpRequest.h"
#include "OnvifTiming.h"
#include "SimSnapshotServer.h"
#include "SnapshotTestSupport.h"

namespace {

using onvifsim::SimSnapshotServer;
using onvifsim::SnapshotAuth;
using onvifsim::SnapshotConfig;
using onvifsim::SnapshotFault;

// Runs the asynchronous snapshot request against a simulated camera on this machine and checks how
// often the callback ran, which body it got and which Authorization values the server saw. Each
// test fills a SnapshotConfig, starts a SimSnapshotServer with it, builds the parameters with
// ParamFor and calls Fetch, which blocks until the request has ended. The server must be started
// before ParamFor, which asks it for its port.
constexpr uint32_t kTimeoutS = 30;

// The count exposes a picture delivered twice, and the optional keeps an empty picture apart from
// no delivery at all.
struct Outcome {
    int calls = 0;
    std::optional<std::string> body;
};

// Runs one request to its end: the callback's last copy is gone once the request has
// ended, whatever its outcome.
Outcome Fetch(const http_client::request_param& param)
{
    // Fulfils the promise from its destructor, so the end of a request can be seen even when the
    // callback is never called.
    struct Ended {
        std::promise<void> promise;
        ~Ended() { promise.set_value(); }
    };
    auto ended = std::make_shared<Ended>();
    // Taken while the promise surely exists; after the reset below it may be destroyed at any
    // moment.
    auto done = ended->promise.get_future();
    // Shared with the callback, so a request that outlasts the wait still writes to live memory.
    auto outcome = std::make_shared<Outcome>();
    // No reference to the request is kept here, so it has to keep itself alive until it ends.
    std::make_shared<http_client::request>()->start(
        param,
        [ended, outcome](const std::vector<uint8_t>& body) {
            ++outcome->calls;
            outcome->body = std::string(body.begin(), body.end());
        },
        kTimeoutS);
    // Drops this function's own share. With it still held, the promise could not be fulfilled and
    // each wait would run its full 60 seconds.
    ended.reset();
    EXPECT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    return *outcome;
}

http_client::request_param ParamFor(const SimSnapshotServer& server, const std::string& path,
                                    const std::string& password = "admin123")
{
    http_client::request_param param;
    param.host = "127.0.0.1";
    param.port = server.Port();
    param.path = path;
    param.user = "admin";
    param.password = password;
    return param;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { OnvifTiming::SetScale(100); }
    // The scale is static state, so it is set back for whatever tests run next in the same
    // process.
    void TearDown() override { OnvifTiming::SetScale(1); }
};

TEST_F(HttpClientTest, DeliversTheWholePictureOrNothing)
{
    struct Case {
        const char* name;
        SnapshotAuth auth;
        bool opaque;
        SnapshotFault fault;
        bool delivered;
        // The length counts too: two entries for "401 twice" mean that the client gives up after
        // one answered challenge and sends no third request.
        std::vector<std::string> schemes; // the start of each Authorization value received
    };
    const Case cases[] = {
        {"plain", SnapshotAuth::None, false, SnapshotFault::None, true, {""}},
        {"basic", SnapshotAuth::Basic, false, SnapshotFault::None, true, {"", "Basic YWRtaW46YWRtaW4xMjM="}},
        {"digest with qop list and opaque", SnapshotAuth::Digest, true, SnapshotFault::None, true, {"", "Digest "}},
        {"digest without qop", SnapshotAuth::DigestWithoutQop, false, SnapshotFault::None, true, {"", "Digest "}},
        {"lower-case headers", SnapshotAuth::Digest, false, SnapshotFault::LowerCaseHeaders, true, {"", "Digest "}},
        {"401 twice", SnapshotAuth::Digest, true, SnapshotFault::AlwaysUnauthorized, false, {"", "Digest "}},
        {"empty challenge", SnapshotAuth::Digest, false, SnapshotFault::EmptyChallenge, false, {""}},
        {"no content length", SnapshotAuth::None, false, SnapshotFault::NoContentLength, false, {""}},
        {"short body", SnapshotAuth::Basic, false, SnapshotFault::ShortBody, false, {"", "Basic "}},
        {"login error", SnapshotAuth::None, false, SnapshotFault::LoginError, false, {""}},
        {"not found", SnapshotAuth::Digest, false, SnapshotFault::NotFound, false, {""}},
    };
    const std::string picture = snapshottest::Picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SnapshotConfig config = snapshottest::ConfigOf(c.auth, c.opaque, c.fault, picture);
        SimSnapshotServer server(config);
        ASSERT_TRUE(server.Start());
        const Outcome outcome = Fetch(ParamFor(server, config.path));
        EXPECT_EQ(outcome.calls, c.delivered ? 1 : 0);
        if (c.delivered) {
            EXPECT_TRUE(outcome.body == picture);
        }
        const auto values = server.Authorizations();
        // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(values.size(), c.schemes.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix check. The rest of a Digest value depends on the server's nonce and cannot be
            // written in the table.
            EXPECT_EQ(values[i].rfind(c.schemes[i], 0), 0u) << values[i];
        }
        // The endpoint's own check accepted the last answer wherever one was given.
        EXPECT_EQ(server.Accepted(), c.fault == SnapshotFault::EmptyChallenge || c.fault == SnapshotFault::NotFound ? 0 : 1);
    }
}

TEST_F(HttpClientTest, EmptyPictureIsDeliveredEmpty)
{
    SnapshotConfig config;
    SimSnapshotServer server(config);
    ASSERT_TRUE(server.Start());
    const Outcome outcome = Fetch(ParamFor(server, config.path));
    EXPECT_EQ(outcome.calls, 1);
    // An optional without a value never equals a string, so this fails if nothing was delivered.
    EXPECT_TRUE(outcome.body == std::string());
}

TEST_F(HttpClientTest, WrongPasswordAndUnreachableHostDeliverNothing)
{
    SnapshotConfig config;
    config.auth = SnapshotAuth::Digest;
    config.picture = snapshottest::Picture(10);
    SimSnapshotServer server(config);
    ASSERT_TRUE(server.Start());
    EXPECT_EQ(Fetch(ParamFor(server, config.path, "wrong")).calls, 0);
    // One request without an accepted login and one retry with the wrong password; the client must
    // not go on trying.
    EXPECT_EQ(server.Authorizations().size(), 2u);
    EXPECT_EQ(server.Accepted(), 0);

    auto param = ParamFor(server, config.path);
    // The top-level name "invalid" is reserved and never registered, so this fails at name lookup.
    param.host = "name.invalid";
    EXPECT_EQ(Fetch(param).calls, 0);
    server.Stop();
    // The parameters still carry the port of the server just stopped, so this time the address is
    // valid but the test's server no longer listens there.
    param.host = "127.0.0.1";
    EXPECT_EQ(Fetch(param).calls, 0);
}

TEST_F(HttpClientTest, HostNamesResolveAndPathsKeepTheirCase)
{
    SnapshotConfig config;
    config.auth = SnapshotAuth::Digest;
    config.path = "/Onvif/Snap.JPG?Channel=1";
    config.picture = snapshottest::Picture(5000);
    SimSnapshotServer server(config);
    ASSERT_TRUE(server.Start());
    auto param = ParamFor(server, config.path);
    param.host = "localhost";
    const Outcome outcome = Fetch(param);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.body == config.picture);
    // The last value is the answer to the challenge. Digest hashes the uri, so path and query must
    // appear in it exactly as requested, capitals included.
    EXPECT_NE(server.Authorizations().back().find("uri=\"/Onvif/Snap.JPG?Channel=1\""), std::string::npos);
}

} // namespace
