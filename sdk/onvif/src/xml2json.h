#pragma once

#include <cstddef>
#include <string>

// Turns an XML text into compact JSON so that event messages can be read with a JSON document
// reader: element names without their prefix become keys, attributes become "@name" members,
// text becomes a string or a "#text" member and repeated names become arrays. Every value is a
// string, an object, an array or null.
//
// The text is parsed in place: decoded entities are written into the caller's zero-terminated
// buffer. Malformed XML, or elements nested deeper than kXml2JsonMaxDepth, raise
// std::runtime_error and no JSON is returned.
std::string xml2json(char* text);

// The same for a buffer that need not be zero-terminated; the caller's bytes are left untouched.
std::string xml2json(const char* data, std::size_t size);

// The parser recurses once per nesting level, so deeper documents are refused before parsing.
constexpr int kXml2JsonMaxDepth = 256;
