#include "CertificateFile.h"

#include <cstdio>
#include <memory>

namespace vnparam {

CertificateFile::Load CertificateFile::load(const std::string& path, std::size_t limit, std::vector<uint8_t>& out)
{
    out.clear();
    // An empty path names no file; a path with an inner NUL is not the one the caller gave.
    if (path.empty() || path.find('\0') != std::string::npos) return Load::NotOpened;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (file == nullptr) return Load::NotOpened;
    uint8_t chunk[kChunkBytes];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        out.insert(out.end(), chunk, chunk + n);
        if (out.size() > limit) {
            out.clear();
            return Load::TooLarge;
        }
        if (n < sizeof chunk) break;
    }
    if (std::ferror(file.get()) != 0) {
        out.clear();
        return Load::NotOpened;
    }
    return Load::Done;
}

}  // namespace vnparam
