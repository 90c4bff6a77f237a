#ifndef VN_SDKWRAPPER_PARAMS_PARAMREFUSAL_H
#define VN_SDKWRAPPER_PARAMS_PARAMREFUSAL_H

// Which key a parameter save refused on this thread. A save reader (ParamJsonIn) notes each key
// it reads; its first failure since clear() keeps the key read last, the key whose value was
// refused (a number outside its field, a text for a number), so that the page can mark that
// field. A save runs on one thread from its first read to its answer, so the state is per
// thread and needs no lock.

#include <string>

namespace vnparam {

class ParamRefusal {
public:
    // A save reader read the value under `key` (null: a value of no key).
    static void keyRead(const char* key);
    // A refusal of the value read last: its key kept when it is the first since clear().
    static void name();
    // The key of the first refusal since clear(); empty when none was refused or the value
    // refused stood under no key.
    static std::string firstKey();
    static void clear();
};

}  // namespace vnparam

#endif
