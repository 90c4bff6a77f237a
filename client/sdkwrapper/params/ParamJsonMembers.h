#ifndef VN_SDKWRAPPER_PARAMS_PARAMJSONMEMBERS_H
#define VN_SDKWRAPPER_PARAMS_PARAMJSONMEMBERS_H

// The members of one object of a saved text, each value kept as its span of the text and read
// only when a page asks for it: a page's save reads a few keys of each element, and building
// every value of a large page's text costs far more than the exchange with the device. A
// member asked for reads as the library's reader reads it. Made by
// ParamJsonText::parsePlainObjects, which has checked every span; the text must outlive it.
//
// The objects of one text share one run of members (Storage): a save of hundreds of elements
// allocates a few times for all of them, not once per element.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vnparam {

class ParamJsonMembers {
public:
    // A member as the reader finds it: its key and the span of its value in the text.
    struct Member {
        const char* key;  // into the text, or into the storage's decoded keys
        std::size_t keyLength;
        const char* begin;
        const char* end;
        mutable std::size_t value;  // 1 + the index of its value once read, else 0
    };
    // Where a key was found in the object read before, by the key's address: a page reads
    // object after object of the same keys with the same literals.
    struct Hint {
        const char* key = nullptr;
        std::size_t position = 0;
    };
    static constexpr std::size_t kHints = 64;
    // The members of every object of one text, object after object, the keys that had escapes,
    // decoded, the values read so far (deques: members and readers point into them while
    // they grow) and the hints of the lookups.
    struct Storage {
        std::vector<Member> members;
        std::deque<std::string> decodedKeys;
        mutable std::deque<Json::Value> values;
        mutable Hint hints[kHints];
    };

    ParamJsonMembers() = default;
    // Members [first, first + count) of `storage`; `ascending` when each key sorts after the
    // one before it (as the answers write them), so that no key is given twice.
    ParamJsonMembers(std::shared_ptr<const Storage> storage, std::size_t first, std::size_t count,
                     bool ascending = false)
        : storage_(std::move(storage)), first_(first), count_(count), ascending_(ascending)
    {
    }

    // Whether key a sorts before key b in the order the library keeps an object's members (by
    // their bytes, a shorter key first where one begins the other).
    static bool keyBefore(const char* a, std::size_t aLength, const char* b, std::size_t bLength)
    {
        const std::size_t n = aLength < bLength ? aLength : bLength;
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
        return aLength < bLength;
    }

    // The member's value, or null when the object has no such key (a key given twice: the
    // later one).
    const Json::Value* find(const char* key, std::size_t length) const;
    // The span of the member's value in the text, as find() chooses the member; false when
    // the object has no such key.
    bool span(const char* key, std::size_t length, const char*& begin, const char*& end) const;
    // An integer member read straight from its text, without building its value: true with
    // the number's sign and magnitude; false when the object has no such key or its value is
    // no integer (then find() reads it).
    bool integer(const char* key, std::size_t length, bool& negative, uint64_t& magnitude) const;
    // The members in text order, keys given twice included.
    std::size_t size() const { return count_; }
    std::string keyAt(std::size_t i) const;

private:
    const Member* lookup(const char* key, std::size_t length) const;

    std::shared_ptr<const Storage> storage_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    bool ascending_ = false;
    // The member found last: a page asks whether a key is there and then reads it.
    mutable const Member* last_ = nullptr;
};

}  // namespace vnparam

#endif
