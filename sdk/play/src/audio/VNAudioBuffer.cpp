/*
 * Keeps the unread bytes between two indices of one vector; appending or making room can move
 * them, so a pointer from peek or beginWrite must be fetched again afterwards.
 */
#include "audio/VNAudioBuffer.h"

#include <algorithm>
#include <cstring>

VNAudioBuffer::VNAudioBuffer(std::size_t initialSize) : buffer_(kCheapPrepend + initialSize) {}

void VNAudioBuffer::append(const void* data, std::size_t length)
{
    if (data == nullptr || length == 0) {
        return;
    }
    ensureWritableBytes(length);
    std::memcpy(beginWrite(), data, length);
    hasWritten(length);
}

void VNAudioBuffer::ensureWritableBytes(std::size_t length)
{
    if (writableBytes() < length) {
        makeSpace(length);
    }
}

void VNAudioBuffer::makeSpace(std::size_t length)
{
    // With 2048 bytes, read index 1920 and write index 2000, a request for 960 finds 48 + 1920
    // bytes free, so the 80 unread bytes move to the front and nothing is allocated.
    if (writableBytes() + prependableBytes() < length + kCheapPrepend) {
        buffer_.resize(writerIndex_ + length);
        return;
    }
    const std::size_t readable = readableBytes();
    std::memmove(buffer_.data() + kCheapPrepend, buffer_.data() + readerIndex_, readable);
    readerIndex_ = kCheapPrepend;
    writerIndex_ = readerIndex_ + readable;
}

void VNAudioBuffer::hasWritten(std::size_t length)
{
    writerIndex_ += std::min(length, writableBytes());
}

void VNAudioBuffer::hasRead(std::size_t length)
{
    readerIndex_ += std::min(length, readableBytes());
}

void VNAudioBuffer::retrieveAll()
{
    readerIndex_ = kCheapPrepend;
    writerIndex_ = kCheapPrepend;
}
