#ifndef VN_SDKWRAPPER_PARAMS_PARAMJSONMEMBERS_H
#define VN_SDKWRAPPER_PARAMS_PARAMJSONMEMBERS_H

// The members of one object of a saved text, each value kept as its span of the text and read
// only when a page asks for it: a page's save reads a few keys of each element, and building
// every value of a large page's text costs far more than the exchange with the device. A
// member asked for reads as the library's reader reads it. Made by
// ParamJsonText::parsePlainObjects, which has checked every span; the text must outlive it.

#include <json/json.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vnparam {

class ParamJsonMembers {
public:
    // A member as the reader finds it: its key and the span of its value in the text.
    struct Member {
        const char* key = nullptr;  // into the text, unless the key had escapes
        std::size_t keyLength = 0;
        std::string decodedKey;  // the key of escapes, decoded
        bool escaped = false;
        const char* begin = nullptr;
        const char* end = nullptr;
        mutable bool read = false;
        mutable Json::Value value;
    };

    void reserve(std::size_t count) { members_.reserve(count); }
    void add(Member member) { members_.push_back(std::move(member)); }

    // The member's value, or null when the object has no such key (a key given twice: the
    // later one).
    const Json::Value* find(const char* key, std::size_t length) const;
    // The members in text order, keys given twice included.
    std::size_t size() const { return members_.size(); }
    std::string keyAt(std::size_t i) const;

private:
    std::vector<Member> members_;
};

}  // namespace vnparam

#endif
