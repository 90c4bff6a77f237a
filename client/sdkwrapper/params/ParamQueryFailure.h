#ifndef VN_SDKWRAPPER_PARAMS_PARAMQUERYFAILURE_H
#define VN_SDKWRAPPER_PARAMS_PARAMQUERYFAILURE_H

// Why this thread's last page query failed, when the page can say more than "err": a JSON
// object text the query entry hands back in the answer buffer beside its -1, so that the
// screen can tell the operator (the parameter file export: the device sent nothing, or the
// file could not be written). A query runs on one thread from its request to its answer, so
// the state is per thread and needs no lock.

#include <string>

namespace vnparam {

class ParamQueryFailure {
public:
    // The reason of the failing query, as a JSON object text.
    static void set(std::string reason);
    // The reason since the last clear(); empty when none was given.
    static const std::string& reason();
    static void clear();
};

}  // namespace vnparam

#endif
