#ifndef VNNET_VN_FILE_H
#define VNNET_VN_FILE_H

// A thin wrapper of a C file stream; the upgrade session reads its file with it.
// Operations return 0 on success, non-zero on failure (also without an open file).

#include <cstdint>
#include <cstdio>

namespace vnnet {

class CVNFile {
public:
    CVNFile() = default;
    ~CVNFile();
    CVNFile(const CVNFile&) = delete;
    CVNFile& operator=(const CVNFile&) = delete;

    int Create(const char* path, bool readOnly);
    int Seek(int64_t offset, int whence);
    // Bytes from the current position to the end; the position is unchanged.
    int GetSize(uint64_t& size);
    // Succeeds when the whole length was read or the end of the file was reached.
    int Read(void* buffer, uint32_t length);
    int Close();

private:
    FILE* m_file = nullptr;
};

}  // namespace vnnet

#endif
