#ifndef VN_SDKWRAPPER_REMOTE_TEST_REQUEST_H
#define VN_SDKWRAPPER_REMOTE_TEST_REQUEST_H

// The request blocks of a device's remote tests (test e-mail, DDNS and FTP logins, disk
// format, Wi-Fi scan, address test, algorithm settings, statistics report, ...): each kind
// has a fixed little-endian block built from the screen's JSON, a time-out and the network
// SDK call that sends it. Texts are cut to their fields; integers keep the low bytes that fit.
//
// A kind without a layout, an algorithm request of a sub-type other than read or write, and
// a request with a value the JSON library cannot convert to its field (a text for a number,
// a negative number for an unsigned field, an array for a text, ...) build nothing: such a
// request is not sent at all rather than sent with a field half-written. Nothing here throws.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <json/json.h>

namespace vnwrap {

// How a remote test is sent.
enum class remote_test_call {
    send,   // sent; its answer comes later
    start,  // sent, and its identifier is kept to stop it later (the e-mail tests)
    stop,   // stops the test whose identifier was kept
};

struct remote_test_request {
    uint16_t kind = 0;
    remote_test_call call = remote_test_call::send;
    // How long the device may take to answer. The network SDK's request has no time-out:
    // an answer stays awaited until it comes, the test is stopped or the link ends.
    uint32_t timeout_ms = 0;
    std::vector<uint8_t> block;  // empty: the kind sends no block
};

// Kinds with a layout of their own.
namespace remote_test_kind {
constexpr int kEmail = 301;
constexpr int kDdns = 302;
constexpr int kHddFormat = 309;
constexpr int kMessage = 321;
constexpr int kFtp = 323;
constexpr int kChannels = 329;
constexpr int kChannelsToo = 330;
constexpr int kMaintenance = 334;
constexpr int kPreview = 336;
constexpr int kRequestType = 337;
constexpr int kAddress = 365;
constexpr int kEmailStop = 412;
constexpr int kEmailToo = 413;
constexpr int kWifiScan = 420;
constexpr int kWifiJoin = 421;
constexpr int kChannelTest = 422;
constexpr int kLongEmail = 427;
constexpr int kAlgorithm = 436;
constexpr int kFirmwareStatus = 626;
constexpr int kReport = 710;
constexpr int kPir = 723;
}  // namespace remote_test_kind

// Sizes of the blocks whose size the kind alone fixes.
constexpr std::size_t kEmailBlockBytes = 308;
constexpr std::size_t kLongEmailBlockBytes = 1044;
constexpr std::size_t kAlgorithmReadBytes = 16;
constexpr std::size_t kAlgorithmWriteBytes = 261152;
// The algorithm block's mode entries (requests and answers alike).
constexpr std::size_t kAlgorithmModeEntries = 4;
constexpr std::size_t kAlgorithmModeEntryBytes = 520;

// True with `out` filled when the kind has a layout and every value converts.
bool build_remote_test_request(int kind, const Json::Value& request, remote_test_request& out);

}  // namespace vnwrap

#endif
