/*
 * Validates and transfers single list records between mappers and their callers. For the callback
 * form the size check and the delivery are separate steps: ListRecordFits has to pass before
 * DeliverListRecord, which does not report failure. The buffer and write forms do their own
 * checks.
 */
#include "ParamListRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Element sizes beyond this are taken as a caller's mistake, not as a record.
constexpr std::size_t kMaxElementBytes = 64 * 1024;

} // namespace

bool ListRecordFits(const VNNetQueryParamParam* param, std::size_t size)
{
    return param == nullptr || param->elementSize == 0 ||
           (param->elementSize >= size && param->elementSize <= kMaxElementBytes);
}

void DeliverListRecord(const VNNetQueryParamParam* param, const void* record, std::size_t size)
{
    if (param == nullptr || param->elementCallback == nullptr) {
        return;
    }
    // The larger of the two sizes is allocated, so the copy below always fits; the element is
    // freed once the callback returns.
    std::vector<uint8_t> element(std::max<std::size_t>(size, param->elementSize), 0);
    std::memcpy(element.data(), record, size);
    param->elementCallback(element.data(), param->userData);
}

bool CopyListRecord(const VNNetQueryParamParamEx* param, const void* record, std::size_t size)
{
    if (param == nullptr || param->elementBuffer == nullptr || param->elementCapacity == 0 ||
        param->elementSize < size) {
        return false;
    }
    std::memcpy(param->elementBuffer, record, size);
    return true;
}

const void* FirstListRecord(const VNNetSetParamParam* param, std::size_t size)
{
    if (param == nullptr || param->list == nullptr || param->count == 0) {
        return nullptr;
    }
    uint32_t structSize = 0;
    std::memcpy(&structSize, param->list, sizeof structSize);
    // A StructSize of 0 means the caller stated none, and the record is then accepted without a
    // length check.
    if (structSize != 0 && structSize < size) {
        return nullptr;
    }
    return param->list;
}
