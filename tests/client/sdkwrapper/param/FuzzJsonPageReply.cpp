// Fuzz entry of the JSON parameter page's reply conversion: any bytes as the reply to an
// asynchronous save give a message for page 429 whose "ParamData" is either the parse error
// text or an object with a "result" key, and that message can be written out. Since random
// bytes are seldom a JSON object, they are also tried inside a reply's "data".
#include "JsonPage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "json_read.h"

namespace {

void convert(const char* reply, size_t size)
{
    const Json::Value message = JsonPage::resultMessage(reply, size);
    if (message["Page"] != JsonPage::kMessage) std::abort();
    const Json::Value& param = message["ParamData"];
    if (param.isString()) {
        if (param.asString() != "JsonPage json parse err.") std::abort();
    } else if (!param.isObject() || !param.isMember("result")) {
        std::abort();
    }
    if (vnwrap::write_json(message).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    convert(bytes.data(), bytes.size());
    const std::string wrapped = R"({"msgType":"x","data":{"result":)" + bytes + "}}";
    convert(wrapped.data(), wrapped.size());
    return 0;
}
