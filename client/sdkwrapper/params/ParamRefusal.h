#ifndef VN_SDKWRAPPER_PARAMS_PARAMREFUSAL_H
#define VN_SDKWRAPPER_PARAMS_PARAMREFUSAL_H

// What a parameter save refused on this thread. A record store refuses a value outside its
// field (ParamRecord.h) and a save reader a conversion it cannot make (ParamJsonIn.h); each
// refusal is counted, and the first since clear() keeps the key that a save reader read last,
// the key whose value was refused, so that the page can mark that field. A save runs on one
// thread from its first read to its answer, so the state is per thread and needs no lock.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vnparam {

class ParamRefusal {
public:
    // How many refusals this thread has seen; only ever grows.
    static uint64_t count();
    // A refusal of the value read last: counted, and its key kept when it is the first.
    static void note();
    // A refusal that a save reader answers itself (ParamJsonIn::ok()): its key kept when it is
    // the first, not counted.
    static void name();
    // A save reader read the value under `key` (null: a value of no key).
    static void keyRead(const char* key);
    // The same for a key whose length the reader has measured already.
    static void keyRead(const char* key, std::size_t length);
    // The key of the first refusal since clear(); empty when none was refused or the value
    // refused stood under no key.
    static std::string firstKey();
    // The key a save reader read last on this thread; empty when none.
    static std::string lastKey();
    static void clear();
};

}  // namespace vnparam

#endif
