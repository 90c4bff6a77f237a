#ifndef VN_SDKWRAPPER_PARAMS_PARAMJSONTEXT_H
#define VN_SDKWRAPPER_PARAMS_PARAMJSONTEXT_H

// The texts the pages exchange with their callers: answers are written compact, members in
// ascending key order, one trailing line feed (the writer the callers' forms expect); saved
// texts are parsed leniently (comments allowed), and the text "null" is refused before
// parsing.
//
// A large page answers and takes back hundreds of kilobytes, so both sides skip the library's
// slow roads: answers are written straight from the value (byte for byte the library's compact
// writer, non-ASCII text escaped as \u sequences), and a saved text of plain JSON (no comments,
// integers only, nothing after the value) is read in one pass; any other text goes to the
// library's reader, which decides as it always did.

#include <json/json.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ParamJsonMembers.h"

namespace vnparam {

class ParamJsonText {
public:
    static std::string answer(const Json::Value& value);
    // Appends the compact text of `value` without the line feed.
    static void append(std::string& out, const Json::Value& value);
    // Appends `size` bytes of text as a quoted JSON string, as the compact writer quotes it.
    static void appendQuoted(std::string& out, const char* text, std::size_t size);
    // A text as a page receives it in an answer (bytes that are no UTF-8 come out as U+FFFD).
    static std::string handedOut(const std::string& text);
    // False for "null" and for text that does not parse.
    static bool parseSave(const std::string& text, Json::Value& out);
    // The same, and the value must be an array (list pages) or an object (single records).
    static bool parseSaveArray(const std::string& text, Json::Value& out);
    static bool parseSaveObject(const std::string& text, Json::Value& out);
    // The one-pass reading of plain JSON alone: false, with `out` unspecified, for any text it
    // does not take (then the library's reader decides). Where it succeeds, the library's reader
    // reads the same value.
    static bool parsePlain(const char* begin, const char* end, Json::Value& out);
    // A saved text of plain JSON that is an array of objects, its members read only when
    // asked for (ParamJsonMembers); false for any other text. Where it succeeds, parsePlain
    // takes the text too, and each member reads as in the value parsePlain reads.
    static bool parsePlainObjects(const char* begin, const char* end, std::vector<ParamJsonMembers>& out);
};

}  // namespace vnparam

#endif
