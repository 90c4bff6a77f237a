// Fuzz entry of the login-response builder: any 1232-byte login reply gives one valid JSON
// object with every key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <json/json.h>

#include "login_response.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DevLoginRsp reply;
    std::memset(&reply, 0, sizeof reply);
    std::memcpy(&reply, data, size < sizeof reply ? size : sizeof reply);
    const std::string text = vnwrap::login_response_json(reply);
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors) || !value.isObject() ||
        value.size() < 126) {
        std::abort();
    }
    return 0;
}
