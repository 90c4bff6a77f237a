#include "ParamJsonText.h"

// The compact writer and the lenient reader are the forms the pages' callers were built
// against; the library marks both as deprecated in favour of its builders.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif

#include <exception>

namespace vnparam {

std::string ParamJsonText::answer(const Json::Value& value)
{
    Json::FastWriter writer;
    return writer.write(value);
}

bool ParamJsonText::parseSave(const std::string& text, Json::Value& out)
{
    out = Json::Value();
    if (text == "null") return false;
    Json::Reader reader;
    Json::Value parsed;
    // The reader throws instead of failing on nesting past its depth limit.
    try {
        if (!reader.parse(text, parsed, true)) return false;
    } catch (const std::exception&) {
        return false;
    }
    out.swap(parsed);
    return true;
}

bool ParamJsonText::parseSaveArray(const std::string& text, Json::Value& out)
{
    return parseSave(text, out) && out.isArray();
}

bool ParamJsonText::parseSaveObject(const std::string& text, Json::Value& out)
{
    return parseSave(text, out) && out.isObject();
}

}  // namespace vnparam
