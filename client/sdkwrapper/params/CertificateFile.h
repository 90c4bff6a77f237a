#ifndef VN_SDKWRAPPER_PARAMS_CERTIFICATEFILE_H
#define VN_SDKWRAPPER_PARAMS_CERTIFICATEFILE_H

// Certificate and key files on the client's disk, read whole for a page that sends them
// inside a record. A file is read only up to one chunk past the room the caller has, so a
// large file (or one that grows while it is read) costs no more than that and is reported
// as too large; what was read is never written anywhere by this class. The bytes are key
// material: they never reach a log line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vnparam {

class CertificateFile {
public:
    enum class Load { Done, NotOpened, TooLarge };
    static constexpr std::size_t kChunkBytes = 1024;

    // The file's bytes in `out` when it holds at most `limit` of them. NotOpened for a path
    // that does not open for reading or a read that fails (a folder); TooLarge otherwise.
    // `out` is empty unless Done.
    static Load load(const std::string& path, std::size_t limit, std::vector<uint8_t>& out);
};

}  // namespace vnparam

#endif
