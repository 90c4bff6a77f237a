/*
 * Zeroes the whole field, then copies at most size - 1 characters.
 */
#include "OnvifRecords.h"

#include <cstring>

void CopyField(char* field, std::size_t size, const char* text)
{
    std::memset(field, 0, size);
    if (text == nullptr || size == 0) {
        return;
    }
    std::strncpy(field, text, size - 1);
}
