#include "ParamListRecord.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

bool ListRecordFits(const VNNetQueryParamParam* param, std::size_t size)
{
    return param == nullptr || param->elementSize == 0 || param->elementSize >= size;
}

void DeliverListRecord(const VNNetQueryParamParam* param, const void* record, std::size_t size)
{
    if (param == nullptr || param->elementCallback == nullptr) {
        return;
    }
    std::vector<uint8_t> element(std::max<std::size_t>(size, param->elementSize), 0);
    std::memcpy(element.data(), record, size);
    param->elementCallback(element.data(), param->userData);
}

const void* FirstListRecord(const VNNetSetParamParam* param, std::size_t size)
{
    if (param == nullptr || param->list == nullptr || param->count == 0) {
        return nullptr;
    }
    uint32_t structSize = 0;
    std::memcpy(&structSize, param->list, sizeof structSize);
    if (structSize != 0 && structSize < size) {
        return nullptr;
    }
    return param->list;
}
