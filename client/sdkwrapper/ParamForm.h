#ifndef VN_SDKWRAPPER_PARAMFORM_H
#define VN_SDKWRAPPER_PARAMFORM_H

// What a form needs to show a page's answer as its record holds it: the answer's keys in the
// order of the record bytes they come from, and the keys the record kit declares as switches
// (a byte or bit that is on or off). Empty for a page that cannot say.
//
// What the page's writer does with each key, where the kit could ask it (writesKnown): the
// keys it writes back (every other key is the device's alone and is shown as text), the text
// fields with their width in bytes, the secrets (password, key and token fields, whose bytes
// never reach a form and are written back as read unless a new text is given), and the port
// numbers (1 ... 65535).

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct ParamForm {
    std::vector<std::string> keys;
    std::vector<std::string> switches;
    bool writesKnown = false;
    std::vector<std::string> writes{};
    std::vector<std::pair<std::string, std::size_t>> texts{};
    std::vector<std::string> secrets{};
    std::vector<std::string> ports{};

    bool empty() const { return keys.empty() && switches.empty() && !writesKnown; }
};

#endif
