// Fuzz target: a camera's HTTP response head as the snapshot client reads it, piece by
// piece as it arrives. With bit 0 of the first byte set the bytes follow a valid status
// line, so that the header lines are reached.
#include <cstddef>
#include <cstdint>
#include <string>

#include "HttpResponseHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 1) bytes = "HTTP/1.1 " + std::string(data[0] & 2 ? "401" : "200") + " X\r\n" + bytes;
    std::string received;
    for (std::size_t i = 0; i < bytes.size(); i += 1 + (data[0] >> 2)) {
        received = bytes.substr(0, i + 1);
        const auto head = http_client::response_head::check(received);
        if (head.result != http_client::response_head::kind::incomplete) {
            if (head.bodyStart > received.size()) __builtin_trap();
            break;
        }
    }
    return 0;
}
