#ifndef VN_ONVIF_PARAM_RECORD_COPY_H
#define VN_ONVIF_PARAM_RECORD_COPY_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies a filled record into a caller's buffer: at most the caller's size and at most
// the record's own size. A missing buffer receives nothing.
inline void CopyRecordToCaller(void* buffer, uint32_t bufferSize, const void* record, std::size_t recordSize)
{
    if (buffer != nullptr) {
        std::memcpy(buffer, record, std::min<std::size_t>(bufferSize, recordSize));
    }
}

#endif
