#ifndef VN_AUDIO_BUFFER_H
#define VN_AUDIO_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <vector>

// A growable byte buffer with a read and a write index: decoded PCM waiting to be played, or
// captured PCM waiting to be cut into talk frames. It grows only when compacting the unread
// bytes to the front would not make room. Not thread-safe; its owner guards it.
class VNAudioBuffer {
public:
    static constexpr std::size_t kCheapPrepend = 0;
    static constexpr std::size_t kInitialSize = 2048;

    explicit VNAudioBuffer(std::size_t initialSize = kInitialSize);

    std::size_t readableBytes() const { return writerIndex_ - readerIndex_; }
    std::size_t writableBytes() const { return buffer_.size() - writerIndex_; }
    std::size_t prependableBytes() const { return readerIndex_; }
    std::size_t capacity() const { return buffer_.size(); }

    const uint8_t* peek() const { return buffer_.data() + readerIndex_; }
    uint8_t* beginWrite() { return buffer_.data() + writerIndex_; }

    // Nothing for null data or length 0.
    void append(const void* data, std::size_t length);
    void ensureWritableBytes(std::size_t length);
    // Both clamp to what the buffer holds, so a wrong count can never move an index out.
    void hasWritten(std::size_t length);
    void hasRead(std::size_t length);
    // Drops all content.
    void retrieveAll();

private:
    void makeSpace(std::size_t length);

    std::vector<uint8_t> buffer_;
    std::size_t readerIndex_ = kCheapPrepend;
    std::size_t writerIndex_ = kCheapPrepend;
};

#endif
