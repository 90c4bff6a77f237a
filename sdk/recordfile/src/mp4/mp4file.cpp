/*
 * Batches small writes in memory and hands them to a stdio stream in large blocks, keeping count
 * of what the stream really took. Writing and updating go through the buffer, while reading goes
 * straight to the stream. The logical write position is m_streamPos plus the buffered bytes, so
 * whatever moves the stream must keep m_streamPos in step. A refusal stays in m_failed until
 * rollback() or the next successful opening.
 */
#include "mp4file.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {
int OpenError(int err)
{
    if (err == ENOENT) {
        return -2;
    }
    if (err == EACCES) {
        return -3;
    }
    return -1;
}
} // namespace

mp4file::mp4file() { m_buffer.reserve(kBufferCapacity); }

mp4file::mp4file(const char* path, bool readMode) : mp4file() { open(path, readMode); }

mp4file::~mp4file() { close(); }

int mp4file::open(const char* path, bool readMode)
{
    // The old file is closed even when the new path turns out to be null or cannot be opened.
    close();
    if (path == nullptr) {
        return -1;
    }
    m_file = std::fopen(path, readMode ? "rb" : "wb");
    if (m_file == nullptr) {
        return OpenError(errno);
    }
    m_readMode = readMode;
    if (!readMode) {
        // Our own buffer does the batching; an unbuffered stream makes every refusal visible
        // at the write that caused it.
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    }
    m_streamPos = 0;
    m_committed = 0;
    m_failed = false;
    return 0;
}

int mp4file::openForUpdate(const char* path)
{
    close();
    if (path == nullptr) {
        return -1;
    }
    // This mode keeps the existing bytes and creates nothing, so a missing file gives -2. Writing
    // starts at 0, so a caller that appends must seek first.
    m_file = std::fopen(path, "r+b");
    if (m_file == nullptr) {
        return OpenError(errno);
    }
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_readMode = false;
    m_streamPos = 0;
    // Everything already in the file counts as taken.
    m_committed = ::fseeko(m_file, 0, SEEK_END) == 0 ? int64_t(::ftello(m_file)) : 0;
    ::fseeko(m_file, 0, SEEK_SET);
    m_failed = false;
    return 0;
}

int mp4file::attach(std::FILE* stream)
{
    close();
    if (stream == nullptr) {
        return -1;
    }
    m_file = stream;
    m_readMode = true;
    m_streamPos = 0;
    m_committed = 0;
    m_failed = false;
    return 0;
}

bool mp4file::flushBuffer()
{
    if (m_buffer.empty()) {
        return true;
    }
    // With m_streamPos 1000 and 500 bytes buffered, a stream that takes 200 leaves m_streamPos at
    // 1200 and 300 bytes buffered, so ftell() still answers 1500.
    const std::size_t n = std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
    m_streamPos += int64_t(n);
    // Rewriting earlier bytes after a seek back must not lower the high mark.
    if (m_streamPos > m_committed) {
        m_committed = m_streamPos;
    }
    if (n == m_buffer.size()) {
        m_buffer.clear();
        return true;
    }
    // What the stream refused stays buffered for a later write; the stream's position after
    // a partial write is what it took, keep ours in step.
    m_failed = true;
    std::clearerr(m_file);
    ::fseeko(m_file, off_t(m_streamPos), SEEK_SET);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(n));
    return false;
}

int64_t mp4file::write(const void* data, std::size_t length)
{
    if (m_file == nullptr) {
        return -2;
    }
    // With 524000 bytes buffered, 288 more still fit and 289 force a flush first. If that flush is
    // refused, none of the new data is taken.
    if (length > kBufferCapacity - m_buffer.size()) {
        if (!flushBuffer()) {
            return 0;
        }
    }
    // The buffer is empty by now, as a block this large cannot fit beside buffered bytes, so
    // writing directly keeps the byte order.
    if (length >= kBufferCapacity) {
        const std::size_t n = std::fwrite(data, 1, length, m_file);
        m_streamPos += int64_t(n);
        if (m_streamPos > m_committed) {
            m_committed = m_streamPos;
        }
        if (n != length) {
            m_failed = true;
            std::clearerr(m_file);
        }
        return int64_t(n);
    }
    const auto* p = static_cast<const uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), p, p + length);
    return int64_t(length);
}

int mp4file::rollback(int64_t offset)
{
    if (m_file == nullptr || m_readMode || offset < 0) {
        return -1;
    }
    m_failed = false;
    // With m_streamPos 1000 and 500 bytes buffered, offset 1200 only shortens the buffer to 200,
    // while offset 900 goes on to cut the file.
    if (offset >= m_streamPos && uint64_t(offset - m_streamPos) <= m_buffer.size()) {
        m_buffer.resize(std::size_t(offset - m_streamPos));
        return 0;
    }
    // Part of what goes is already in the file: cut it there.
    m_buffer.clear();
    const int fd = ::fileno(m_file);
    int rc = 0;
    if (fd >= 0 && m_committed > offset && ::ftruncate(fd, off_t(offset)) != 0) {
        rc = -1;
    }
    // ftruncate does not move the stream, so without this seek the next write would land past the
    // cut.
    if (::fseeko(m_file, off_t(offset), SEEK_SET) != 0) {
        rc = -1;
    }
    m_streamPos = offset;
    if (m_committed > offset) {
        m_committed = offset;
    }
    return rc;
}

int mp4file::read(void* buffer, std::size_t length)
{
    if (m_file == nullptr) {
        return -2;
    }
    if (length == 0) {
        return 1;
    }
    return std::fread(buffer, length, 1, m_file) == 1 ? 1 : 0;
}

int64_t mp4file::ftell() const
{
    if (m_file == nullptr) {
        return -2;
    }
    if (m_readMode) {
        return int64_t(::ftello(m_file));
    }
    return m_streamPos + int64_t(m_buffer.size());
}

int mp4file::fseek(int64_t offset, int whence)
{
    if (m_file == nullptr) {
        return -2;
    }
    // Bytes the stream refused cannot wait for a later write once the position moves: they
    // would land at the new one. They are lost, and failed() says so.
    if (!m_buffer.empty() && !flushBuffer()) {
        m_buffer.clear();
    }
    if (::fseeko(m_file, off_t(offset), whence) != 0) {
        return -1;
    }
    // Asked from the stream because `offset` may count from the end or the current position.
    m_streamPos = int64_t(::ftello(m_file));
    return 0;
}

int64_t mp4file::size()
{
    if (m_file == nullptr) {
        return -2;
    }
    fseek(0, SEEK_END);
    const int64_t end = ftell();
    fseek(0, SEEK_SET);
    return end;
}

int mp4file::flush()
{
    if (m_file == nullptr) {
        return -2;
    }
    const bool ok = flushBuffer();
    if (std::fflush(m_file) != 0) {
        m_failed = true;
        return -1;
    }
    return ok ? 0 : -1;
}

int mp4file::close()
{
    if (m_file == nullptr) {
        return 0;
    }
    if (!m_readMode) {
        flush();
    }
    std::fclose(m_file);
    m_file = nullptr;
    m_buffer.clear();
    return 0;
}
