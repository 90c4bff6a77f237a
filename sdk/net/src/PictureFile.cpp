/*
 * Saves a byte buffer under a path through a part file and a rename, with one boolean result.
 */
#include "PictureFile.h"

#include <cstdio>

namespace vnnet {

bool CPictureFile::Write(const std::string& path, const uint8_t* data, std::size_t size)
{
    if (path.empty()) return false;
    const std::string temporary = path + kTemporarySuffix;
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // Buffered bytes may reach the disk only at the close, so its result counts as much as
    // fwrite's.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace vnnet
