/*
 * Hands out one thread-local string that a later set() overwrites and clear() empties.
 */
#include "ParamQueryFailure.h"

#include <utility>

namespace vnparam {

namespace {

std::string& held()
{
    static thread_local std::string reason;
    return reason;
}

}  // namespace

void ParamQueryFailure::set(std::string reason)
{
    held() = std::move(reason);
}

// The reference follows later changes on its thread; copy it to keep the text.
const std::string& ParamQueryFailure::reason()
{
    return held();
}

void ParamQueryFailure::clear()
{
    held().clear();
}

}  // namespace vnparam
