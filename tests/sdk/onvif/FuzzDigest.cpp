// Fuzz target: a Digest parameter list as a camera or RTSP server sends it, given to the
// parser on its own, as a challenge to answer and as an Authentication-Info to check. With
// bit 0 of the first byte set the bytes are spliced into a well-formed challenge, so that
// answers are built from odd values too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "HttpDigest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string list = bytes;
    if (data[0] & 1) list = "realm=\"cam\", nonce=\"" + bytes + "\", qop=" + bytes + ", opaque=\"o\"";

    DigestContext parsed;
    parseDetails(list, parsed);

    DigestContext context;
    std::string answer;
    if (challenge2auth("Digest " + list, "user", "pass", "fuzz.host", "/snap.jpg", "GET", answer, context) == 1) {
        Auth_Info("Authentication-Info: " + list, "fuzz.host", context);
        DigestContext reused;
        challenge2auth("", "user", "pass", "fuzz.host", "/snap.jpg", "GET", answer, reused);
    }
    return 0;
}
