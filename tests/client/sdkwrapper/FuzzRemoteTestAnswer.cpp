// Fuzz entry of the remote-test conversions: any bytes, as the answer of every kind (those
// with a layout of their own, and one without), convert to JSON that can be written out,
// reading nothing beyond the answer; the same bytes read as a request text build every
// kind's block or refuse it, without throwing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CParamRemoteTest.h"
#include "json_read.h"
#include "remote_test_request.h"

namespace {

constexpr uint32_t kKinds[] = {301, 302, 303, 309, 312, 321, 323, 327, 329, 330, 333, 334, 336, 337, 365,
                               366, 367, 403, 412, 413, 420, 421, 422, 425, 427, 436, 438, 626, 710, 723, 999};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly `size` bytes, so a read past the answer is caught by the sanitizer.
    std::vector<uint8_t> answer(data, data + size);
    for (const uint32_t kind : kKinds) {
        Json::Value out;
        if (CParamRemoteTest::answer_json(kind, answer.data(), answer.size(), out)) (void)vnwrap::write_json(out);
    }
    CParamRemoteTest alone;
    (void)alone.RemoteTestEventProcess(626, answer.data(), int(answer.size()));

    const std::string text(reinterpret_cast<const char*>(data), size);
    Json::Value request;
    if (vnwrap::parse_object(text.c_str(), request)) {
        for (const uint32_t kind : kKinds) {
            vnwrap::remote_test_request built;
            (void)vnwrap::build_remote_test_request(int(kind), request, built);
        }
    }
    return 0;
}
