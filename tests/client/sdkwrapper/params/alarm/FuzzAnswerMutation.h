#ifndef VN_TESTS_SDKWRAPPER_PARAMS_ALARM_FUZZ_ANSWER_MUTATION_H
#define VN_TESTS_SDKWRAPPER_PARAMS_ALARM_FUZZ_ANSWER_MUTATION_H

// Save texts for the fuzz of the alarm pages that keep the shape of a page's answer: random
// bytes seldom parse as JSON at all, so the members of a real answer object are replaced,
// as the input's bytes decide, by values of every type and size a caller might send (texts,
// negative and huge numbers, reals, long arrays, nested objects, null), also inside its
// arrays and geometry objects.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace alarmfuzz {

class ByteSource {
public:
    ByteSource(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline Json::Value oddValue(ByteSource& in, int depth = 0)
{
    const uint8_t pick = in.next();
    switch (pick % 12) {
    case 0: return Json::Value();
    case 1: return Json::Value("7");
    case 2: return Json::Value(-1);
    case 3: return Json::Value(-(int64_t(1) << 40));
    case 4: return Json::Value(uint64_t(1) << 63);
    case 5: return Json::Value(1e300 * (pick & 0x10 ? -1 : 1));
    case 6: return Json::Value(double(in.next()) / 7.0);
    case 7: return Json::Value(bool(pick & 0x10));
    case 8: return Json::Value(Json::UInt(4294967295u));
    case 9:
    case 10: {
        Json::Value array(Json::arrayValue);
        const std::size_t n = in.next() % 48;
        for (std::size_t k = 0; k < n; ++k) array.append(depth < 2 ? oddValue(in, depth + 1) : Json::Value(int(k)));
        return array;
    }
    default: {
        Json::Value object(Json::objectValue);
        for (const char* key : {"x1", "y1", "x2", "y2", "x", "y", "w", "h"}) {
            if (in.next() & 1) object[key] = depth < 2 ? oddValue(in, depth + 1) : Json::Value(3);
        }
        return object;
    }
    }
}

// The answer object with some members (or elements of its arrays) replaced.
inline Json::Value mutated(Json::Value object, ByteSource& in)
{
    const std::vector<std::string> keys = object.getMemberNames();
    if (keys.empty()) return object;
    while (!in.empty()) {
        const std::string& key = keys[in.next() % keys.size()];
        Json::Value& member = object[key];
        const uint8_t how = in.next();
        if (how % 3 == 0 && member.isArray() && member.size() > 0) {
            member[Json::ArrayIndex(in.next() % member.size())] = oddValue(in);
        } else if (how % 3 == 1) {
            object.removeMember(key);
        } else {
            member = oddValue(in);
        }
    }
    return object;
}

}  // namespace alarmfuzz

#endif
