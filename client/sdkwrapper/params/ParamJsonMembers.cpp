#include "ParamJsonMembers.h"

#include <cstring>

#include "ParamJsonText.h"

namespace vnparam {

const Json::Value* ParamJsonMembers::find(const char* key, std::size_t length) const
{
    for (std::size_t i = members_.size(); i-- > 0;) {
        const Member& m = members_[i];
        const char* own = m.escaped ? m.decodedKey.data() : m.key;
        const std::size_t ownLength = m.escaped ? m.decodedKey.size() : m.keyLength;
        if (ownLength != length || std::memcmp(own, key, length) != 0) continue;
        if (!m.read) {
            // The span was read once already when the text was taken: it reads again.
            if (!ParamJsonText::parsePlain(m.begin, m.end, m.value)) m.value = Json::Value();
            m.read = true;
        }
        return &m.value;
    }
    return nullptr;
}

std::string ParamJsonMembers::keyAt(std::size_t i) const
{
    if (i >= members_.size()) return std::string();
    const Member& m = members_[i];
    return m.escaped ? m.decodedKey : std::string(m.key, m.keyLength);
}

}  // namespace vnparam
