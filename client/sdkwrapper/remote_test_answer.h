#ifndef VN_SDKWRAPPER_REMOTE_TEST_ANSWER_H
#define VN_SDKWRAPPER_REMOTE_TEST_ANSWER_H

// The JSON of a device's answer to a remote test, by the test's kind. Each kind reads its
// answer as a block of its own size: a shorter answer reads as zeros after its end, bytes
// beyond the size are not read. The Wi-Fi scan (420) and the PIR flags (723) read the
// answer as a run of entries, as long as it lasts. Texts end at their first NUL, at the end
// of their field or at the end of the block. Nothing is read beyond `length`.

#include <cstddef>
#include <cstdint>

#include <json/json.h>

namespace vnwrap {

// False when the answer gives nothing to hand on: a null answer, or an empty one of any
// kind but 333, 420 and 425.
bool remote_test_answer_json(uint32_t kind, const void* answer, std::size_t length, Json::Value& out);

}  // namespace vnwrap

#endif
