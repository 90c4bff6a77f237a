/*
 * Reads request values through JsonCpp with a type test before each conversion, and writes answers
 * back as text. parse_object yields the object, and the readers look keys up with find, which
 * creates nothing. Most readers give zero, false or an empty text for a missing key, so a caller
 * that must tell missing from zero uses find_int.
 */
#include "json_read.h"

#include <cstring>
#include <exception>
#include <memory>

namespace vnwrap {

namespace {

// Looks a key up without creating it; null for a missing key.
const Json::Value* find(const Json::Value& object, const char* key)
{
    // The library's own find rejects a value that is neither an object nor null, so the type is
    // tested first.
    if (!object.isObject() || key == nullptr) return nullptr;
    return object.find(key, key + std::strlen(key));
}

// A whole number without a fraction; any other as the library writes it.
std::string number_text(const Json::Value& v)
{
    if (v.isInt64()) return std::to_string(v.asInt64());
    // Reached by whole numbers above the signed range, such as 9223372036854775808; 2.5 falls
    // through to the library's text.
    if (v.isUInt64()) return std::to_string(v.asUInt64());
    return v.asString();
}

}  // namespace

bool parse_object(const char* text, Json::Value& out)
{
    if (text == nullptr) return false;
    try {
        Json::CharReaderBuilder builder;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value value;
        std::string errors;
        const char* end = text + std::strlen(text);
        if (!reader->parse(text, end, &value, &errors) || !value.isObject()) return false;
        // out changes only on success; a refused text leaves the caller's value as it was.
        out.swap(value);
        return true;
    } catch (const std::exception&) {
        // Nesting beyond the reader's limit is reported by an exception.
        return false;
    }
}

bool find_int(const Json::Value& object, const char* key, int32_t& out)
{
    const Json::Value* v = find(object, key);
    // The library counts a whole double as an integer: 3.0 passes, while 3.5 and 2147483648 are
    // refused and leave out untouched.
    if (v == nullptr || !v->isInt()) return false;
    out = v->asInt();
    return true;
}

std::string read_string(const Json::Value& object, const char* key)
{
    const Json::Value* v = find(object, key);
    return v != nullptr && v->isString() ? v->asString() : std::string();
}

std::string read_text(const Json::Value& object, const char* key)
{
    const Json::Value* v = find(object, key);
    if (v == nullptr) return std::string();
    if (v->isString()) return v->asString();
    return v->isNumeric() ? number_text(*v) : std::string();
}

int32_t read_int(const Json::Value& object, const char* key)
{
    const Json::Value* v = find(object, key);
    return v != nullptr && v->isInt() ? v->asInt() : 0;
}

uint32_t read_uint(const Json::Value& object, const char* key)
{
    const Json::Value* v = find(object, key);
    // A negative number is no unsigned value, so -1 reads as 0 and does not wrap.
    return v != nullptr && v->isUInt() ? v->asUInt() : 0u;
}

uint64_t read_uint64(const Json::Value& object, const char* key)
{
    const Json::Value* v = find(object, key);
    return v != nullptr && v->isUInt64() ? v->asUInt64() : 0u;
}

bool read_bool(const Json::Value& object, const char* key)
{
    const Json::Value* v = find(object, key);
    // Only a JSON true or false counts; the number 1 and the text "true" both read as false.
    return v != nullptr && v->isBool() ? v->asBool() : false;
}

float read_float(const Json::Value& object, const char* key)
{
    const Json::Value* v = find(object, key);
    return v != nullptr && v->isNumeric() ? float(v->asDouble()) : 0.0f;
}

std::string write_json(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    return Json::writeString(builder, value);
}

int copy_answer(const std::string& text, char* buffer, int size)
{
    // The terminator needs a byte too: "hello" has 5 characters and needs size 6. With size 5 the
    // answer is -6 and the buffer stays untouched.
    if (buffer == nullptr || text.empty() || size <= 0 || text.size() >= std::size_t(size)) return -6;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace vnwrap
