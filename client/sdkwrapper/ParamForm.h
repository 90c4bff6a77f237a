#ifndef VN_SDKWRAPPER_PARAMFORM_H
#define VN_SDKWRAPPER_PARAMFORM_H

// What a form needs to show a page's answer as its record holds it: the answer's keys in the
// order of the record bytes they come from, and the keys the record kit declares as switches
// (a byte or bit that is on or off). Empty for a page that cannot say.

#include <string>
#include <vector>

struct ParamForm {
    std::vector<std::string> keys;
    std::vector<std::string> switches;

    bool empty() const { return keys.empty() && switches.empty(); }
};

#endif
