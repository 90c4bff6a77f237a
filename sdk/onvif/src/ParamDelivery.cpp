/*
 * Checks the sizes and pointers a caller supplied, then moves one record between the mapper and
 * that caller. Queries go out through a callback or into a buffer, and writes come in through the
 * first element of a list.
 */
#include "ParamDelivery.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Element sizes beyond this are taken as a caller's mistake, not as a record.
constexpr std::size_t kMaxElementBytes = 64 * 1024;

} // namespace

bool DeliverElement(const VNNetQueryParamParam* param, const void* record, std::size_t size)
{
    if (param == nullptr) {
        return true;
    }
    const std::size_t wanted = param->elementSize;
    // This is tested before the callback, so a bad element size fails even when nobody is
    // listening.
    if ((wanted != 0 && wanted < size) || wanted > kMaxElementBytes) {
        return false;
    }
    if (param->elementCallback == nullptr) {
        return true;
    }
    // The padded copy lives only until the callback returns, so the callback must not keep the
    // pointer.
    std::vector<uint8_t> copy(wanted > size ? wanted : size, 0);
    std::memcpy(copy.data(), record, size);
    param->elementCallback(copy.data(), param->userData);
    return true;
}

bool CopyElement(const VNNetQueryParamParamEx* param, const void* record, std::size_t size)
{
    if (param == nullptr || param->elementBuffer == nullptr || param->elementCapacity == 0 ||
        param->elementSize < size) {
        return false;
    }
    std::memcpy(param->elementBuffer, record, size);
    return true;
}

const void* FirstElement(const VNNetSetParamParam* param, std::size_t needed)
{
    if (param == nullptr || param->list == nullptr || param->count == 0) {
        return nullptr;
    }
    // The size is taken from the record's first four bytes; memcpy makes no demand on the list's
    // alignment.
    uint32_t structSize = 0;
    std::memcpy(&structSize, param->list, sizeof structSize);
    return structSize >= needed ? param->list : nullptr;
}
