#ifndef VN_SDKWRAPPER_PARAMS_PARAMJSONOBJECTTEXT_H
#define VN_SDKWRAPPER_PARAMS_PARAMJSONOBJECTTEXT_H

// The compact text of one answer object written straight from a record, without building a
// JSON value: members are given in any order and written as the library orders an object's
// members (by the bytes of their keys, a shorter key first where one begins the other; a key
// given twice keeps its later value). Values are given as their finished texts. One writer may
// be reused for object after object; objects with the same keys in the same order (literals:
// compared as pointers) are written in the order found for the first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vnparam {

class ParamJsonObjectText {
public:
    // Keys are literals of the page: they are kept as pointers until the object is written.
    void putUInt(const char* key, uint64_t value);
    void putInt(const char* key, int64_t value);
    // A finished value text (an array, an object, a quoted string).
    void putText(const char* key, const std::string& text);
    // An array of {"item": n}, one per value.
    void putItems(const char* key, const uint32_t* values, std::size_t count);

    // A value the caller writes itself: the text appended to the buffer open() hands out, from
    // `start` on, becomes the value of `key` at close().
    std::string& open(std::size_t& start)
    {
        start = values_.size();
        return values_;
    }
    void close(const char* key, std::size_t start) { add(key, start); }

    // Appends the object and forgets its members.
    void appendTo(std::string& out);

    static void appendUInt(std::string& out, uint64_t value)
    {
        // Most values of a record are below a thousand: their digits go in without a call.
        if (value < 10) {
            out.push_back(char('0' + value));
        } else if (value < 100) {
            out.push_back(char('0' + value / 10));
            out.push_back(char('0' + value % 10));
        } else if (value < 1000) {
            out.push_back(char('0' + value / 100));
            out.push_back(char('0' + value / 10 % 10));
            out.push_back(char('0' + value % 10));
        } else {
            appendLongUInt(out, value);
        }
    }
    static void appendInt(std::string& out, int64_t value)
    {
        if (value < 0) {
            out.push_back('-');
            appendUInt(out, uint64_t(0) - uint64_t(value));
        } else {
            appendUInt(out, uint64_t(value));
        }
    }

    // Writes the digits of `value` at `to`, which has room for twenty bytes (some past the
    // digits may be overwritten), and answers their end.
    static char* writeUInt(char* to, uint64_t value);

private:
    static void appendLongUInt(std::string& out, uint64_t value);

    struct Member {
        const char* key;
        std::size_t keyLength;
        std::size_t at;  // the value's text in values_
        std::size_t length;
        std::size_t order;
    };
    struct Key {
        const char* key;
        std::size_t keyLength;
    };
    void add(const char* key, std::size_t valueStart);
    // Whether the members are given under the keys of the object written last, in the same
    // order: object after object of a page, whose order of members is then known.
    bool sameKeys() const;

    std::vector<Member> members_;
    std::string values_;
    // The keys of the object written last and its members in written order.
    struct Written {
        std::size_t order;  // the member's position as given
        std::size_t head;   // its separator, quoted key and colon in heads_
        std::size_t headLength;
    };
    std::vector<Key> lastKeys_;
    std::vector<Written> written_;
    std::string heads_;
};

}  // namespace vnparam

#endif
