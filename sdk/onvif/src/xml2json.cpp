#include "xml2json.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <rapidxml/rapidxml.hpp>

namespace {

using XmlNode = rapidxml::xml_node<char>;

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

// Moves p to the end of the tag it is in, stepping over quoted attribute values, and counts a
// self-closing tag as closed. False at an unclosed value or tag: the parser reports it.
bool skipTag(const char*& p, int& depth)
{
    for (;;) {
        p += std::strcspn(p, "\"'>");
        if (*p == '\0') {
            return false;
        }
        if (*p == '>') {
            if (p[-1] == '/') {
                --depth;
            }
            return true;
        }
        const char* close = std::strchr(p + 1, *p);
        if (close == nullptr) {
            return false;
        }
        p = close + 1;
    }
}

// Walks the markup the way the parser does (declarations, comments, CDATA, document types,
// quoted attribute values) and refuses the text when elements nest deeper than the parser's
// recursion may safely go. Where the markup is malformed the scan stops and the parser reports it.
void checkNesting(const char* p)
{
    int depth = 0;
    while ((p = std::strchr(p, '<')) != nullptr) {
        ++p;
        if (*p != '?' && *p != '!' && *p != '/') {
            // An element: the common case, so tested first.
            if (++depth > kXml2JsonMaxDepth) {
                throw std::runtime_error("nesting too deep");
            }
            if (!skipTag(p, depth)) {
                return;
            }
        } else if (*p == '?') {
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
        } else {
            if (depth == 0) {
                return;
            }
            --depth;
            p = skipPast(p, ">");
        }
    }
}

// The text's length, and whether it holds more element starts than the nesting limit: below
// that no element can nest too deep, and the full markup walk is not needed.
bool mayNestTooDeep(const char* text, std::size_t& length)
{
    length = std::strlen(text);
    std::size_t opens = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen byte counters, summed before any of them can overflow.
    const __m128i open = _mm_set1_epi8('<');
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= length) {
        __m128i counts = zero;
        for (int block = 0; block < 255 && i + 16 <= length; ++block, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(v, open));
        }
        const __m128i sums = _mm_sad_epu8(counts, zero);
        opens += std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
    }
#endif
    for (; i < length; ++i) {
        opens += text[i] == '<' ? 1 : 0;
    }
    return opens > std::size_t(kXml2JsonMaxDepth);
}

// Which bytes a JSON string cannot hold as they are: one look-up a byte for the short
// keys and values that make up most of an event message.
struct EscapeTable {
    bool bytes[256];
    constexpr EscapeTable() : bytes()
    {
        for (int c = 0; c < 0x20; ++c) {
            bytes[c] = true;
        }
        bytes[int('"')] = true;
        bytes[int('\\')] = true;
    }
};
constexpr EscapeTable kEscaped{};

// Compact JSON of a converted value, written into a buffer that grows as needed. Strings are
// escaped as JSON requires (quote, backslash, control characters) and every other byte is
// written as it is.
class JsonOut {
public:
    // The JSON of an XML text is rarely longer than the text: one allocation serves most.
    explicit JsonOut(std::size_t expected) : m_buffer(expected + 64, '\0') {}

    std::string take()
    {
        m_buffer.resize(m_size);
        return std::move(m_buffer);
    }

    void put(char c)
    {
        room(1);
        m_buffer[m_size++] = c;
    }

    void put(const char* text, std::size_t size)
    {
        room(size);
        std::memcpy(&m_buffer[m_size], text, size);
        m_size += size;
    }

    void string(const char* text, std::size_t size)
    {
        static const char kHex[] = "0123456789ABCDEF";
        room(size * 6 + 2);
        char* out = &m_buffer[m_size];
        *out++ = '"';
        std::size_t i = 0;
        for (;;) {
            // Bytes that need no escape are copied as they are scanned, sixteen at a time
            // where the processor can (a whole block is stored, only its plain part counts:
            // the room asked for above covers the rest).
#ifdef __SSE2__
            const __m128i quote = _mm_set1_epi8('"');
            const __m128i backslash = _mm_set1_epi8('\\');
            const __m128i control = _mm_set1_epi8(char(0xE0));
            const __m128i zero = _mm_setzero_si128();
            while (i + 16 <= size) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
                const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                                 _mm_cmpeq_epi8(_mm_and_si128(v, control), zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
                const int mask = _mm_movemask_epi8(hit);
                if (mask != 0) {
                    const std::size_t plain = std::size_t(__builtin_ctz(unsigned(mask)));
                    out += plain;
                    i += plain;
                    break;
                }
                out += 16;
                i += 16;
            }
#endif
            while (i < size && !kEscaped.bytes[static_cast<unsigned char>(text[i])]) {
                *out++ = text[i++];
            }
            if (i == size) {
                break;
            }
            const unsigned char c = static_cast<unsigned char>(text[i++]);
            *out++ = '\\';
            switch (c) {
            case '"': *out++ = '"'; break;
            case '\\': *out++ = '\\'; break;
            case '\b': *out++ = 'b'; break;
            case '\f': *out++ = 'f'; break;
            case '\n': *out++ = 'n'; break;
            case '\r': *out++ = 'r'; break;
            case '\t': *out++ = 't'; break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = kHex[c >> 4];
                *out++ = kHex[c & 0xF];
            }
        }
        *out++ = '"';
        m_size = std::size_t(out - m_buffer.data());
    }

private:
    void room(std::size_t bytes)
    {
        if (m_size + bytes > m_buffer.size()) {
            m_buffer.resize(std::max(m_buffer.size() * 2, m_size + bytes));
        }
    }

    std::string m_buffer;
    std::size_t m_size = 0;
};

// Writes the JSON of a parsed document straight from its nodes. Each element's members are
// gathered first (a key, its first node, and for a repeated key the chain of its further
// nodes), folded as repeated keys require, then written; the scratch lists are shared by
// every level of the walk and addressed by index, since deeper levels append to them.
class XmlJsonWriter {
public:
    explicit XmlJsonWriter(JsonOut& out) : m_out(out)
    {
        m_members.reserve(32);
        m_items.reserve(64);
    }

    void document(const XmlNode& doc) { object(doc, false); }

private:
    struct Member {
        const char* key;
        std::size_t keySize;
        int first; // index into m_items
        int last;
        int count;
    };
    struct Item {
        const XmlNode* node;
        int next;
    };

    static bool isText(const XmlNode& node)
    {
        return node.type() == rapidxml::node_data || node.type() == rapidxml::node_cdata;
    }

    // The element's name without its prefix; it points into the parsed buffer.
    static void localName(const XmlNode& node, const char*& key, std::size_t& size)
    {
        const char* name = node.name();
        size = node.name_size();
        const void* colon = std::memchr(name, ':', size);
        key = name;
        if (colon) {
            const std::size_t start = std::size_t(static_cast<const char*>(colon) - name) + 1;
            if (start == size) {
                throw std::runtime_error("expected element local name");
            }
            key = name + start;
            size -= start;
        }
    }

    void attributes(const XmlNode& node, bool& first)
    {
        for (auto* a = node.first_attribute(); a; a = a->next_attribute()) {
            // The byte before an attribute's name is a separator (or by now a terminator)
            // that no text of the result covers: it becomes the key's "@".
            char* key = a->name() - 1;
            *key = '@';
            if (!first) {
                m_out.put(',');
            }
            first = false;
            m_out.string(key, a->name_size() + 1);
            m_out.put(':');
            m_out.string(a->value(), a->value_size());
        }
    }

    // An object of the node's attributes (when asked) and the members of its children.
    void object(const XmlNode& node, bool withAttributes)
    {
        m_out.put('{');
        bool first = true;
        if (withAttributes) {
            attributes(node, first);
        }
        const std::size_t base = m_members.size();
        for (auto* child = node.first_node(); child; child = child->next_sibling()) {
            const char* key = "#text";
            std::size_t keySize = 5;
            if (!isText(*child)) {
                localName(*child, key, keySize);
            }
            const int item = int(m_items.size());
            m_items.push_back({child, -1});
            std::size_t found = m_members.size();
            for (std::size_t i = base; i < m_members.size(); ++i) {
                if (m_members[i].keySize == keySize && std::memcmp(m_members[i].key, key, keySize) == 0) {
                    found = i;
                    break;
                }
            }
            if (found == m_members.size()) {
                m_members.push_back({key, keySize, item, item, 1});
                continue;
            }
            // A repeated key: its member becomes an array and moves to the end, the last
            // member taking its place.
            Member folded = m_members[found];
            m_items[std::size_t(folded.last)].next = item;
            folded.last = item;
            ++folded.count;
            m_members[found] = m_members.back();
            m_members.back() = folded;
        }
        const std::size_t end = m_members.size();
        for (std::size_t i = base; i < end; ++i) {
            const Member member = m_members[i];
            if (!first) {
                m_out.put(',');
            }
            first = false;
            m_out.string(member.key, member.keySize);
            m_out.put(':');
            if (member.count == 1) {
                value(*m_items[std::size_t(member.first)].node);
                continue;
            }
            m_out.put('[');
            for (int it = member.first; it >= 0; it = m_items[std::size_t(it)].next) {
                if (it != member.first) {
                    m_out.put(',');
                }
                value(*m_items[std::size_t(it)].node);
            }
            m_out.put(']');
        }
        m_members.resize(base);
        m_out.put('}');
    }

    void value(const XmlNode& node)
    {
        if (isText(node)) {
            if (node.value_size() == 0) {
                std::fputs("err data!!\n", stderr);
                m_out.put("{}", 2);
                return;
            }
            m_out.string(node.value(), node.value_size());
            return;
        }
        if (node.type() != rapidxml::node_element) {
            std::fputs("err data!!\n", stderr);
            m_out.put("{}", 2);
            return;
        }
        const XmlNode* child = node.first_node();
        const bool singleText = child && !child->next_sibling() && child->type() == rapidxml::node_data;
        if (!node.first_attribute()) {
            if (!child) {
                m_out.put("null", 4);
                return;
            }
            if (singleText) {
                value(*child);
                return;
            }
        }
        if (singleText) {
            m_out.put('{');
            m_out.string("#text", 5);
            m_out.put(':');
            value(*child);
            bool first = false;
            attributes(node, first);
            m_out.put('}');
            return;
        }
        object(node, true);
    }

    JsonOut& m_out;
    std::vector<Member> m_members;
    std::vector<Item> m_items;
};

} // namespace

std::string xml2json(char* text)
{
    std::size_t length = 0;
    if (mayNestTooDeep(text, length)) {
        checkNesting(text);
    }
    rapidxml::xml_document<char> doc;
    try {
        doc.parse<0>(text);
    } catch (const rapidxml::parse_error& e) {
        // The parser's own error is not a runtime_error; callers catch one kind only.
        const char* what = e.what();
        throw std::runtime_error(std::strcmp(what, "expected element name") == 0 ? "expected element name or prefix"
                                                                                  : what);
    }
    JsonOut out(length);
    XmlJsonWriter(out).document(doc);
    return out.take();
}

std::string xml2json(const char* data, std::size_t size)
{
    std::vector<char> copy(data, data + size);
    copy.push_back('\0');
    return xml2json(copy.data());
}
