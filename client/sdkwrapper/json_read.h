#ifndef VN_SDKWRAPPER_JSON_READ_H
#define VN_SDKWRAPPER_JSON_READ_H

// Checked reading of request texts: a text that does not parse, or is not an object, is
// refused; a key of the wrong type, or a number out of the asked range, reads as missing.
// Nothing here throws.

#include <json/json.h>

#include <cstdint>
#include <string>

namespace vnwrap {

// True when `text` is a JSON object; it is then in `out`.
bool parse_object(const char* text, Json::Value& out);

// True when the key holds a 32-bit integer, which is then in `out`.
bool find_int(const Json::Value& object, const char* key, int32_t& out);
std::string read_string(const Json::Value& object, const char* key);
// A text, or a number as its decimal text (3 and 3.0 read "3"), for keys that callers write
// either way (a channel list); any other kind reads as missing.
std::string read_text(const Json::Value& object, const char* key);
int32_t read_int(const Json::Value& object, const char* key);
uint32_t read_uint(const Json::Value& object, const char* key);
uint64_t read_uint64(const Json::Value& object, const char* key);
bool read_bool(const Json::Value& object, const char* key);
float read_float(const Json::Value& object, const char* key);

// The JSON library's default stream writer (indented text).
std::string write_json(const Json::Value& value);

// Copies `text` with its NUL into buffer; -6 when it is empty or does not fit.
int copy_answer(const std::string& text, char* buffer, int size);

}  // namespace vnwrap

#endif
