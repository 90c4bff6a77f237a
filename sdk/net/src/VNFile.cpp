/*
 * Owns one stdio stream: opening replaces it, closing or destruction releases it, and each outcome
 * is folded to 0 or -1.
 */
#include "VNFile.h"

namespace vnnet {

CVNFile::~CVNFile()
{
    Close();
}

int CVNFile::Create(const char* path, bool readOnly)
{
    // The old stream goes first, so even a null path leaves the object without an open file.
    Close();
    if (path == nullptr) {
        return -1;
    }
    m_file = std::fopen(path, readOnly ? "rb" : "wb");
    return m_file != nullptr ? 0 : -1;
}

int CVNFile::Seek(int64_t offset, int whence)
{
    if (m_file == nullptr) {
        return -1;
    }
    return fseeko(m_file, off_t(offset), whence) == 0 ? 0 : -1;
}

int CVNFile::GetSize(uint64_t& size)
{
    if (m_file == nullptr) {
        return -1;
    }
    const off_t here = ftello(m_file);
    if (here < 0 || fseeko(m_file, 0, SEEK_END) != 0) {
        return -1;
    }
    const off_t end = ftello(m_file);
    if (fseeko(m_file, here, SEEK_SET) != 0 || end < here) {
        return -1;
    }
    // In a 100-byte file at position 30 this gives 70.
    size = uint64_t(end - here);
    return 0;
}

int CVNFile::Read(void* buffer, uint32_t length)
{
    if (m_file == nullptr || (buffer == nullptr && length != 0)) {
        return -1;
    }
    const std::size_t got = std::fread(buffer, 1, length, m_file);
    return (got == length || std::feof(m_file)) ? 0 : -1;
}

int CVNFile::Close()
{
    if (m_file == nullptr) {
        return -1;
    }
    const int rc = std::fclose(m_file);
    // Cleared even when fclose fails, because the stream is gone either way and closing it twice
    // is undefined.
    m_file = nullptr;
    return rc == 0 ? 0 : -1;
}

}  // namespace vnnet
