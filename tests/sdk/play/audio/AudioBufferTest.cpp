/*
 * Checks the read and write index arithmetic of a byte buffer through its public counters.
 * Appending and hasWritten move the write index, hasRead moves the read index, and what lies
 * between them is the unread data. Making room may shift that data or reallocate, so the tests
 * call peek() again after each ensureWritableBytes.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "audio/VNAudioBuffer.h"

TEST(AudioBuffer, StartsEmptyWithItsInitialSize)
{
    VNAudioBuffer buffer;
    EXPECT_EQ(buffer.readableBytes(), 0u);
    EXPECT_EQ(buffer.writableBytes(), 2048u);
    EXPECT_EQ(buffer.prependableBytes(), 0u);
}

TEST(AudioBuffer, CompactsBeforeGrowingAndKeepsTheUnreadBytes)
{
    VNAudioBuffer buffer(16);
    std::vector<uint8_t> bytes(12);
    std::iota(bytes.begin(), bytes.end(), 1);
    buffer.append(bytes.data(), bytes.size());
    buffer.hasRead(8);
    // 4 writable + 8 prependable make room for 10 without growing: the 4 unread bytes move
    // to the front.
    buffer.ensureWritableBytes(10);
    EXPECT_EQ(buffer.capacity(), 16u);
    EXPECT_EQ(buffer.prependableBytes(), 0u);
    ASSERT_EQ(buffer.readableBytes(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.peek(), buffer.peek() + 4), (std::vector<uint8_t>{9, 10, 11, 12}));

    // Not enough room even after compaction: grows to write index + length.
    buffer.ensureWritableBytes(20);
    EXPECT_EQ(buffer.capacity(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.peek(), buffer.peek() + 4), (std::vector<uint8_t>{9, 10, 11, 12}));
}

TEST(AudioBuffer, IgnoresEmptyAppendsAndNeverMovesAnIndexOutOfRange)
{
    VNAudioBuffer buffer(8);
    buffer.append(nullptr, 5);
    const uint8_t one = 1;
    buffer.append(&one, 0);
    EXPECT_EQ(buffer.readableBytes(), 0u);

    buffer.append(&one, 1);
    buffer.hasRead(100);
    EXPECT_EQ(buffer.readableBytes(), 0u);
    buffer.hasWritten(100);
    // The clamped read left both indices at 1, so the clamped write stops at capacity 8 and 8 - 1
    // = 7 bytes are readable. A hasRead that rewound an emptied buffer to 0 would give 8 here.
    EXPECT_EQ(buffer.readableBytes(), 7u);
    buffer.retrieveAll();
    EXPECT_EQ(buffer.readableBytes(), 0u);
    EXPECT_EQ(buffer.prependableBytes(), 0u);
}
