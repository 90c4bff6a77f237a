#ifndef VN_MP4FILE_H
#define VN_MP4FILE_H

// One MP4 file opened for reading or for writing, with a 512 KiB write buffer so that the
// many small writes of a recording (length prefixes, sample payloads) reach the stream in
// large blocks. ftell() counts the buffered bytes, so sample offsets are exact without a flush.
//
// Unlike a bare stdio stream, a refused write is remembered: failed() turns true and
// committed() tells how many bytes the stream really took, so that the writer can record
// only the bytes that are in the file. Bytes the stream refused stay buffered and go out with
// a later write; rollback() cuts a torn sample off again, in the buffer or in the file.

#include <cstdint>
#include <cstdio>
#include <vector>

class mp4file {
public:
    static constexpr std::size_t kBufferCapacity = 524288;

    mp4file();
    mp4file(const char* path, bool readMode);
    ~mp4file();
    mp4file(const mp4file&) = delete;
    mp4file& operator=(const mp4file&) = delete;

    // 0, -1 (null path or other failure), -2 (no such file or folder), -3 (permission denied).
    int open(const char* path, bool readMode);
    // Opens an existing file for appending its index (the repair); same results as open().
    int openForUpdate(const char* path);
    // Takes a stream opened by the caller (read mode only); the wrapper closes it.
    int attach(std::FILE* stream);

    // Bytes accepted: buffered or handed to the stream. Less than `length` when the stream
    // refused bytes. -2 when closed.
    int64_t write(const void* data, std::size_t length);
    // 1 when all `length` bytes were read, 0 otherwise; -2 when closed.
    int read(void* buffer, std::size_t length);
    int64_t ftell() const;
    int fseek(int64_t offset, int whence);
    // Size of the file; leaves the position at 0.
    int64_t size();
    int flush();
    // Forgets every byte from `offset` on (buffered or already in the file, which is cut
    // there) and goes on writing at `offset`; clears failed(). 0, or -1 when the file could
    // not be cut.
    int rollback(int64_t offset);
    // Drops the buffered bytes that the stream did not take.
    void discardBuffer() { m_buffer.clear(); }
    int close();

    bool isOpen() const { return m_file != nullptr; }
    bool failed() const { return m_failed; }
    // End of the bytes the stream has taken, counted from where writing began.
    int64_t committed() const { return m_committed; }

private:
    bool flushBuffer();

    bool m_readMode = true;
    std::FILE* m_file = nullptr;
    std::vector<uint8_t> m_buffer;
    int64_t m_streamPos = 0; // position of the stream (without the buffer)
    int64_t m_committed = 0; // highest end of bytes the stream accepted
    bool m_failed = false;
};

#endif
