#ifndef VN_SDKWRAPPER_PARAMS_NETEMAILFIELDS_H
#define VN_SDKWRAPPER_PARAMS_NETEMAILFIELDS_H

// The e-mail account's keys, which the older and the newer e-mail record carry in the same
// order with texts of different widths: six texts (server, sender, sender password, three
// receivers) one after another, then the port, three switch bytes, a reserved byte, and the
// user name as a seventh text. A layout names where the first text begins and how wide the
// texts are; everything else follows from those two.

#include <json/json.h>

#include <cstddef>
#include <cstdint>

#include "ParamJsonIn.h"

namespace vnparam {

class NetEmailFields {
public:
    struct Layout {
        std::size_t firstText;
        std::size_t textWidth;
        constexpr std::size_t port() const { return firstText + 6 * textWidth; }
        constexpr std::size_t userName() const { return port() + 8; }
        constexpr std::size_t end() const { return userName() + textWidth; }
    };

    // The account's keys added to `out`; fields outside the `size` bytes read 0 or empty.
    static void toJson(const uint8_t* record, std::size_t size, const Layout& layout, Json::Value& out);
    // The account's keys written into the record (a missing key writes 0 or an empty text).
    static void fromJson(ParamJsonIn& in, uint8_t* record, std::size_t size, const Layout& layout);
};

}  // namespace vnparam

#endif
