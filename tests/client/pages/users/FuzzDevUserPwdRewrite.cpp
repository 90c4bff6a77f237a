// Fuzz target of the device password change's rewrite: the first byte picks the result code
// and the key, the second the password's length; the rest is the device's answer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QString>

#include "DevUserPwdRewriteCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int result = (data[0] & 1) != 0 ? -11 : 0;
    const bool c32 = (data[0] & 2) != 0;
    const size_t pwdLen = data[1] % 40 < size - 2 ? data[1] % 40 : size - 2;
    const char* rest = reinterpret_cast<const char*>(data + 2);
    const QString pwd = QString::fromUtf8(rest, int(pwdLen));
    const QString answer = QString::fromUtf8(rest + pwdLen, int(size - 2 - pwdLen));
    bool wrote = false;
    const std::string failure = CheckRewrite(result, answer, pwd, c32, &wrote);
    if (!failure.empty()) {
        std::fprintf(stderr, "rewrite check failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
