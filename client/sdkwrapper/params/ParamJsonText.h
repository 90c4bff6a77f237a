#ifndef VN_SDKWRAPPER_PARAMS_PARAMJSONTEXT_H
#define VN_SDKWRAPPER_PARAMS_PARAMJSONTEXT_H

// The texts the pages exchange with their callers: answers are written compact, members in
// ascending key order, one trailing line feed (the writer the callers' forms expect); saved
// texts are parsed leniently (comments allowed), and the text "null" is refused before
// parsing.

#include <json/json.h>

#include <string>

namespace vnparam {

class ParamJsonText {
public:
    static std::string answer(const Json::Value& value);
    // False for "null" and for text that does not parse.
    static bool parseSave(const std::string& text, Json::Value& out);
    // The same, and the value must be an array (list pages) or an object (single records).
    static bool parseSaveArray(const std::string& text, Json::Value& out);
    static bool parseSaveObject(const std::string& text, Json::Value& out);
};

}  // namespace vnparam

#endif
