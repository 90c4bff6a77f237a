#include "xml2json.h"

#include <algorithm>
#include <cstdint>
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

// Bytes the processor compares at once.
constexpr std::size_t kBlock = 16;

// The text's length, and whether it holds more element starts than the nesting limit: below
// that no element can nest too deep, and the full markup walk is not needed.
bool mayNestTooDeep(const char* text, std::size_t& length)
{
    length = std::strlen(text);
    std::size_t opens = 0;
    std::size_t i = 0;
#ifdef __SSE2__
    // Sixteen byte counters, four blocks at a time. A round adds at most four to a counter,
    // so they are summed every 63 rounds, before any can overflow.
    const __m128i open = _mm_set1_epi8('<');
    const __m128i zero = _mm_setzero_si128();
    auto block = [&](std::size_t at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)), open);
    };
    auto sum = [&](__m128i counts) {
        const __m128i sums = _mm_sad_epu8(counts, zero);
        return std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
    };
    constexpr std::size_t kRound = 4 * kBlock;
    while (i + kRound <= length) {
        __m128i counts = zero;
        for (int round = 0; round < 63 && i + kRound <= length; ++round, i += kRound) {
            const __m128i pair1 = _mm_add_epi8(block(i), block(i + kBlock));
            const __m128i pair2 = _mm_add_epi8(block(i + 2 * kBlock), block(i + 3 * kBlock));
            counts = _mm_sub_epi8(counts, _mm_add_epi8(pair1, pair2));
        }
        opens += sum(counts);
    }
    // Fewer than four blocks are left.
    __m128i counts = zero;
    for (; i + kBlock <= length; i += kBlock) {
        counts = _mm_sub_epi8(counts, block(i));
    }
    opens += sum(counts);
#endif
    for (; i < length; ++i) {
        opens += text[i] == '<' ? 1 : 0;
    }
    return opens > std::size_t(kXml2JsonMaxDepth);
}

// Which bytes a JSON string cannot hold as they are: one look-up a byte where the text is
// not scanned in blocks.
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

// The buffer that the parsed names and values point into. A name or value in it may be read
// a whole block at a time even where fewer of its bytes are left: the bytes past its end are
// still the buffer's and are left out of every result.
class ParsedText {
public:
    ParsedText(const char* begin, std::size_t size)
        : m_begin(reinterpret_cast<std::uintptr_t>(begin)),
          m_lastBlock(size >= kBlock ? size - kBlock : 0),
          m_blocks(size >= kBlock)
    {
    }

    // Whether the block of sixteen bytes from p lies in the buffer.
    bool blockReadable(const char* p) const
    {
        return m_blocks && reinterpret_cast<std::uintptr_t>(p) - m_begin <= m_lastBlock;
    }

private:
    std::uintptr_t m_begin;
    std::size_t m_lastBlock;
    bool m_blocks;
};

#ifdef __SSE2__
__m128i loadBlock(const char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One bit for each byte of the block that JSON must escape: quote, backslash, control.
unsigned escapeMask(__m128i v)
{
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
        _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xE0))), _mm_setzero_si128()));
    return unsigned(_mm_movemask_epi8(hit));
}

// The bits of a block's first `left` bytes, all of them when the block is full.
unsigned within(unsigned mask, std::size_t left)
{
    return left < kBlock ? mask & ((1u << left) - 1) : mask;
}
#endif

// Compact JSON of a converted value, written into a buffer that grows as needed. Strings are
// escaped as JSON requires (quote, backslash, control characters) and every other byte is
// written as it is.
class JsonOut {
public:
    // The JSON of an XML text is rarely longer than the text: one allocation serves most.
    JsonOut(std::size_t expected, const ParsedText& text)
        : m_buffer(expected + 64, '\0'), m_out(&m_buffer[0]), m_end(m_out + m_buffer.size()), m_text(text)
    {
    }

    std::string take()
    {
        m_buffer.resize(std::size_t(m_out - m_buffer.data()));
        return std::move(m_buffer);
    }

    void put(char c)
    {
        room(1);
        *m_out++ = c;
    }

    void put(const char* text, std::size_t size)
    {
        room(size);
        std::memcpy(m_out, text, size);
        m_out += size;
    }

    void string(const char* text, std::size_t size)
    {
        room(stringRoom(size));
        quoted(text, size);
    }

    // A member's key and its colon, after a comma unless it is the object's first; the key
    // of an attribute starts with "@".
    void key(const char* text, std::size_t size, bool& first, bool attribute = false)
    {
        room(stringRoom(size) + 3);
        if (!first) {
            *m_out++ = ',';
        }
        first = false;
        quoted(text, size, attribute);
        *m_out++ = ':';
    }

private:
    // Every byte may take six, and a block is stored whole however little of it counts.
    static std::size_t stringRoom(std::size_t size) { return size * 6 + kBlock + 2; }

    void room(std::size_t bytes)
    {
        if (std::size_t(m_end - m_out) < bytes) {
            grow(bytes);
        }
    }

    void grow(std::size_t bytes)
    {
        const std::size_t size = std::size_t(m_out - m_buffer.data());
        m_buffer.resize(std::max(m_buffer.size() * 2, size + bytes));
        m_out = &m_buffer[0] + size;
        m_end = &m_buffer[0] + m_buffer.size();
    }

    // The string in quotes, into room already made. Plain bytes are copied as they are
    // scanned, sixteen at a time where the processor can: a whole block is stored and only
    // its plain part within the string counts.
    void quoted(const char* text, std::size_t size, bool attribute = false)
    {
        char* out = m_out;
        *out++ = '"';
        if (attribute) {
            *out++ = '@';
        }
        std::size_t i = 0;
#ifdef __SSE2__
        while (i < size && (i + kBlock <= size || m_text.blockReadable(text + i))) {
            const __m128i v = loadBlock(text + i);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            const std::size_t left = size - i;
            const unsigned mask = within(escapeMask(v), left);
            if (mask != 0) {
                const std::size_t plain = std::size_t(__builtin_ctz(mask));
                out += plain;
                i += plain;
                break;
            }
            const std::size_t step = std::min(left, kBlock);
            out += step;
            i += step;
        }
#endif
        if (i < size) {
            out = escaped(text, size, i, out);
        }
        *out++ = '"';
        m_out = out;
    }

    // The rest of a string from i, where an escape is due or the blocks could not reach.
    static char* escaped(const char* text, std::size_t size, std::size_t i, char* out)
    {
        static const char kHex[] = "0123456789ABCDEF";
        for (;;) {
#ifdef __SSE2__
            while (i + kBlock <= size) {
                const __m128i v = loadBlock(text + i);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
                const unsigned mask = escapeMask(v);
                if (mask != 0) {
                    const std::size_t plain = std::size_t(__builtin_ctz(mask));
                    out += plain;
                    i += plain;
                    break;
                }
                out += kBlock;
                i += kBlock;
            }
#endif
            while (i < size && !kEscaped.bytes[static_cast<unsigned char>(text[i])]) {
                *out++ = text[i++];
            }
            if (i == size) {
                return out;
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
    }

    std::string m_buffer;
    char* m_out;
    char* m_end;
    const ParsedText& m_text;
};

// Writes the JSON of a parsed document straight from its nodes. The members of an element
// with more than two children are gathered first (a key, its first node, and for a repeated
// key the chain of its further nodes), folded as repeated keys require, then written; the
// scratch lists are shared by every level of the walk and addressed by index, since deeper
// levels append to them. One or two children are written as they come.
class XmlJsonWriter {
public:
    XmlJsonWriter(JsonOut& out, const ParsedText& text) : m_out(out), m_text(text)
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

    static constexpr char kTextKey[] = "#text";

    static bool isText(const XmlNode& node)
    {
        return node.type() == rapidxml::node_data || node.type() == rapidxml::node_cdata;
    }

    // The first colon of a name, or null.
    const char* colonIn(const char* name, std::size_t size) const
    {
#ifdef __SSE2__
        for (std::size_t i = 0; i < size; i += kBlock) {
            if (i + kBlock > size && !m_text.blockReadable(name + i)) {
                return static_cast<const char*>(std::memchr(name + i, ':', size - i));
            }
            const unsigned mask =
                within(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(loadBlock(name + i), _mm_set1_epi8(':')))), size - i);
            if (mask != 0) {
                return name + i + __builtin_ctz(mask);
            }
        }
        return nullptr;
#else
        return static_cast<const char*>(std::memchr(name, ':', size));
#endif
    }

    // The key of a child: "#text" for text, else the element's name without its prefix,
    // which points into the parsed buffer.
    void keyOf(const XmlNode& node, const char*& key, std::size_t& size) const
    {
        if (isText(node)) {
            key = kTextKey;
            size = sizeof(kTextKey) - 1;
            return;
        }
        const char* name = node.name();
        size = node.name_size();
        const char* colon = colonIn(name, size);
        key = name;
        if (colon) {
            const std::size_t start = std::size_t(colon - name) + 1;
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
            m_out.key(a->name(), a->name_size(), first, true);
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
        const XmlNode* child = node.first_node();
        if (child && !child->next_sibling()) {
            // A lone child: no key can repeat.
            const char* key;
            std::size_t keySize;
            keyOf(*child, key, keySize);
            m_out.key(key, keySize, first);
            value(*child);
        } else if (child && !child->next_sibling()->next_sibling()) {
            // Two children: one array when their keys are the same, else two members.
            const XmlNode* second = child->next_sibling();
            const char* key;
            std::size_t keySize;
            const char* secondKey;
            std::size_t secondKeySize;
            keyOf(*child, key, keySize);
            keyOf(*second, secondKey, secondKeySize);
            if (keySize == secondKeySize && std::memcmp(key, secondKey, keySize) == 0) {
                m_out.key(key, keySize, first);
                m_out.put('[');
                value(*child);
                m_out.put(',');
                value(*second);
                m_out.put(']');
            } else {
                m_out.key(key, keySize, first);
                value(*child);
                m_out.key(secondKey, secondKeySize, first);
                value(*second);
            }
        } else if (child) {
            members(*child, first);
        }
        m_out.put('}');
    }

    // The members of children from the first on, gathered and folded before any is written.
    void members(const XmlNode& firstChild, bool& first)
    {
        const std::size_t base = m_members.size();
        for (const XmlNode* child = &firstChild; child; child = child->next_sibling()) {
            const char* key;
            std::size_t keySize;
            keyOf(*child, key, keySize);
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
            // Read field by field: the deeper levels may move the list.
            const int firstItem = m_members[i].first;
            m_out.key(m_members[i].key, m_members[i].keySize, first);
            if (m_members[i].count == 1) {
                value(*m_items[std::size_t(firstItem)].node);
                continue;
            }
            m_out.put('[');
            for (int it = firstItem; it >= 0; it = m_items[std::size_t(it)].next) {
                if (it != firstItem) {
                    m_out.put(',');
                }
                value(*m_items[std::size_t(it)].node);
            }
            m_out.put(']');
        }
        m_members.resize(base);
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
            bool first = true;
            m_out.key(kTextKey, sizeof(kTextKey) - 1, first);
            value(*child);
            attributes(node, first);
            m_out.put('}');
            return;
        }
        object(node, true);
    }

    JsonOut& m_out;
    const ParsedText& m_text;
    std::vector<Member> m_members;
    std::vector<Item> m_items;
};

constexpr char XmlJsonWriter::kTextKey[];

// The conversion reads every name and value by its size and never an element's own value,
// so the parser leaves out the terminators and the copy of an element's first text: the
// tree it builds is the same.
constexpr int kParseFlags = rapidxml::parse_no_string_terminators | rapidxml::parse_no_element_values;

} // namespace

std::string xml2json(char* text)
{
    std::size_t length = 0;
    if (mayNestTooDeep(text, length)) {
        checkNesting(text);
    }
    rapidxml::xml_document<char> doc;
    try {
        doc.parse<kParseFlags>(text);
    } catch (const rapidxml::parse_error& e) {
        // The parser's own error is not a runtime_error; callers catch one kind only.
        const char* what = e.what();
        throw std::runtime_error(std::strcmp(what, "expected element name") == 0 ? "expected element name or prefix"
                                                                                  : what);
    }
    // Every name and value points into the parsed text, which ends at its terminator.
    const ParsedText parsed(text, length + 1);
    JsonOut out(length, parsed);
    XmlJsonWriter(out, parsed).document(doc);
    return out.take();
}

std::string xml2json(const char* data, std::size_t size)
{
    std::vector<char> copy(data, data + size);
    copy.push_back('\0');
    return xml2json(copy.data());
}
