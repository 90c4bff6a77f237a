#include "xml2json.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <rapidxml/rapidxml.hpp>

namespace {

using XmlNode = rapidxml::xml_node<char>;
using Allocator = rapidjson::Document::AllocatorType;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Moves past the first occurrence of `end`, or to the terminator when there is none (the parser
// then reports the missing end itself).
const char* skipPast(const char* p, const char* end)
{
    const char* found = std::strstr(p, end);
    return found ? found + std::strlen(end) : p + std::strlen(p);
}

// Walks the markup the way the parser does (declarations, comments, CDATA, document types,
// quoted attribute values) and refuses the text when elements nest deeper than the parser's
// recursion may safely go. Where the markup is malformed the scan stops and the parser reports it.
void checkNesting(const char* p)
{
    int depth = 0;
    while ((p = std::strchr(p, '<')) != nullptr) {
        ++p;
        if (*p == '?') {
            p = skipPast(p, "?>");
        } else if (std::strncmp(p, "!--", 3) == 0) {
            p = skipPast(p + 3, "-->");
        } else if (std::strncmp(p, "![CDATA[", 8) == 0) {
            p = skipPast(p + 8, "]]>");
        } else if (std::strncmp(p, "!DOCTYPE", 8) == 0 && isSpace(p[8])) {
            int brackets = 0;
            for (p += 8; *p && (*p != '>' || brackets > 0); ++p) {
                brackets += *p == '[' ? 1 : *p == ']' ? -1 : 0;
            }
        } else if (*p == '!') {
            p = skipPast(p, ">");
        } else if (*p == '/') {
            if (depth == 0) {
                return;
            }
            --depth;
            p = skipPast(p, ">");
        } else {
            if (++depth > kXml2JsonMaxDepth) {
                throw std::runtime_error("nesting too deep");
            }
            char quote = 0;
            for (; *p; ++p) {
                if (quote) {
                    quote = *p == quote ? 0 : quote;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '>') {
                    if (p[-1] == '/') {
                        --depth;
                    }
                    break;
                }
            }
        }
    }
}

std::string localName(const XmlNode& node)
{
    const char* name = node.name();
    const std::size_t size = node.name_size();
    const void* colon = std::memchr(name, ':', size);
    if (!colon) {
        return std::string(name, size);
    }
    const std::size_t start = std::size_t(static_cast<const char*>(colon) - name) + 1;
    if (start == size) {
        throw std::runtime_error("expected element local name");
    }
    return std::string(name + start, size - start);
}

bool isText(const XmlNode& node)
{
    return node.type() == rapidxml::node_data || node.type() == rapidxml::node_cdata;
}

rapidjson::Value toString(const char* text, std::size_t size, Allocator& alloc)
{
    return rapidjson::Value(text, rapidjson::SizeType(size), alloc);
}

rapidjson::Value convertNode(const XmlNode& node, Allocator& alloc);

void addAttributes(const XmlNode& node, rapidjson::Value& object, Allocator& alloc)
{
    for (auto* a = node.first_attribute(); a; a = a->next_attribute()) {
        std::string key = "@";
        key.append(a->name(), a->name_size());
        object.AddMember(toString(key.data(), key.size(), alloc), toString(a->value(), a->value_size(), alloc), alloc);
    }
}

// A repeated key turns its member into an array; the member is removed (the last member takes
// its place) and appended again, so folded members end up last.
void addChildren(const XmlNode& parent, rapidjson::Value& object, Allocator& alloc)
{
    for (auto* child = parent.first_node(); child; child = child->next_sibling()) {
        const std::string key = isText(*child) ? std::string("#text") : localName(*child);
        rapidjson::Value value = convertNode(*child, alloc);
        auto first = object.FindMember(rapidjson::StringRef(key.data(), rapidjson::SizeType(key.size())));
        if (first == object.MemberEnd()) {
            object.AddMember(toString(key.data(), key.size(), alloc), value, alloc);
            continue;
        }
        rapidjson::Value array;
        if (first->value.IsArray()) {
            array = first->value;
        } else {
            array.SetArray();
            array.PushBack(first->value, alloc);
        }
        array.PushBack(value, alloc);
        object.RemoveMember(first);
        object.AddMember(toString(key.data(), key.size(), alloc), array, alloc);
    }
}

rapidjson::Value convertNode(const XmlNode& node, Allocator& alloc)
{
    if (isText(node)) {
        if (node.value_size() == 0) {
            std::fputs("err data!!\n", stderr);
            return rapidjson::Value(rapidjson::kObjectType);
        }
        return toString(node.value(), node.value_size(), alloc);
    }
    if (node.type() != rapidxml::node_element) {
        std::fputs("err data!!\n", stderr);
        return rapidjson::Value(rapidjson::kObjectType);
    }
    const XmlNode* child = node.first_node();
    const bool singleText = child && !child->next_sibling() && child->type() == rapidxml::node_data;
    if (!node.first_attribute()) {
        if (!child) {
            return rapidjson::Value();
        }
        if (singleText) {
            return convertNode(*child, alloc);
        }
    }
    rapidjson::Value object(rapidjson::kObjectType);
    if (singleText) {
        object.AddMember("#text", convertNode(*child, alloc), alloc);
        addAttributes(node, object, alloc);
        return object;
    }
    addAttributes(node, object, alloc);
    addChildren(node, object, alloc);
    return object;
}

} // namespace

std::string xml2json(char* text)
{
    checkNesting(text);
    rapidxml::xml_document<char> doc;
    try {
        doc.parse<0>(text);
    } catch (const rapidxml::parse_error& e) {
        // The parser's own error is not a runtime_error; callers catch one kind only.
        const char* what = e.what();
        throw std::runtime_error(std::strcmp(what, "expected element name") == 0 ? "expected element name or prefix"
                                                                                  : what);
    }
    rapidjson::Document json(rapidjson::kObjectType);
    addChildren(doc, json, json.GetAllocator());
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    json.Accept(writer);
    return std::string(out.GetString(), out.GetSize());
}

std::string xml2json(const char* data, std::size_t size)
{
    std::vector<char> copy(data, data + size);
    copy.push_back('\0');
    return xml2json(copy.data());
}
