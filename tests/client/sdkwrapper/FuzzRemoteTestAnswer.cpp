// Fuzz entry of the remote-test answer conversion: any bytes, as the answer of the
// firmware-status test or of a kind without a layout of its own, convert to JSON that
// can be written out, reading nothing beyond the answer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CParamRemoteTest.h"
#include "json_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly `size` bytes, so a read past the answer is caught by the sanitizer.
    std::vector<uint8_t> answer(data, data + size);
    for (const uint32_t kind : {626u, 312u, 333u}) {
        Json::Value out;
        if (CParamRemoteTest::answer_json(kind, answer.data(), answer.size(), out)) (void)vnwrap::write_json(out);
    }
    CParamRemoteTest alone;
    (void)alone.RemoteTestEventProcess(626, answer.data(), int(answer.size()));
    return 0;
}
