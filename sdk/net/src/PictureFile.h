#ifndef VNNET_PICTURE_FILE_H
#define VNNET_PICTURE_FILE_H

// Writes a picture a device sent (a capture or a thumbnail) to its file. The bytes go to a
// temporary name beside the file first and are renamed into place once all are written,
// so that a reader never finds a half-written picture under the final name and a failed
// write leaves no file behind.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vnnet {

class CPictureFile {
public:
    // The suffix of the temporary name.
    static constexpr const char* kTemporarySuffix = ".part";

    // Creates or replaces `path` with `size` bytes; false (and no file) on any failure.
    static bool Write(const std::string& path, const uint8_t* data, std::size_t size);
};

}  // namespace vnnet

#endif
