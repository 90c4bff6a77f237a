/*
 * Checks the helpers the parameter mappers build on: conversion between UTC and local time,
 * reversal of the bits in a byte, and PackBits coding. Most tests walk a table of inputs and
 * expected results, and the conversions and the coder are run in both directions from the same
 * row. Pack and Unpack wrap the coder's raw-buffer calls and check its return values on the way.
 * Buffers are prefilled with 0xEE so that a byte the coder did not write can be told from a zero
 * it did.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PackBits.h"
#include "ParamHelpers.h"

namespace {

using boost::posix_time::ptime;
using Bytes = std::vector<unsigned char>;

// A plain date and time without a zone; whether it means UTC or local time depends on the helper
// it is passed to.
ptime At(int year, int month, int day, int hour, int minute)
{
    return ptime(boost::gregorian::date(year, month, day),
                 boost::posix_time::hours(hour) + boost::posix_time::minutes(minute));
}

// Eastern time, five hours behind UTC, summer time from the second Sunday of March at 02:00 to
// the first Sunday of November at 02:00.
boost::local_time::time_zone_ptr Eastern()
{
    return boost::local_time::time_zone_ptr(
        new boost::local_time::posix_time_zone("EST-05EDT,M3.2.0/02:00,M11.1.0/02:00"));
}

TEST(ZoneConversionTest, UtcToLocalFollowsDaylightSaving)
{
    struct Case {
        ptime utc;
        ptime local;
    };
    // January is five hours behind and July four, so 12:00 UTC becomes 07:00 and 08:00. The last
    // row crosses midnight back into the previous year.
    const Case cases[] = {
        {At(2024, 1, 15, 12, 0), At(2024, 1, 15, 7, 0)},
        {At(2024, 7, 1, 12, 0), At(2024, 7, 1, 8, 0)},
        {At(2024, 1, 1, 3, 0), At(2023, 12, 31, 22, 0)},
    };
    for (const Case& c : cases) {
        // One row serves both directions because none of these local times falls in a skipped or
        // repeated hour.
        EXPECT_EQ(get_utc_to_local(c.utc, Eastern()), c.local) << c.utc;
        EXPECT_EQ(get_local_to_utc(c.local, Eastern()), c.utc) << c.local;
    }
}

TEST(ZoneConversionTest, GapsAndOverlapsGiveNotADateTime)
{
    // 02:30 does not exist on the spring change; 01:30 happens twice on the autumn one.
    EXPECT_TRUE(get_local_to_utc(At(2024, 3, 10, 2, 30), Eastern()).is_not_a_date_time());
    // In 2024 the changes fall on March 10 and November 3. An ambiguous time is reported as
    // invalid instead of picking one of its two UTC instants.
    EXPECT_TRUE(get_local_to_utc(At(2024, 11, 3, 1, 30), Eastern()).is_not_a_date_time());
}

TEST(ZoneConversionTest, SpecialValuesComeBackUnchanged)
{
    const ptime specials[] = {ptime(boost::posix_time::not_a_date_time), ptime(boost::posix_time::pos_infin),
                              ptime(boost::posix_time::neg_infin)};
    for (const ptime& value : specials) {
        // Each predicate is compared for all three values, so an infinity that turned into
        // not_a_date_time fails as well.
        EXPECT_EQ(get_utc_to_local(value, Eastern()).is_not_a_date_time(), value.is_not_a_date_time());
        EXPECT_EQ(get_local_to_utc(value, Eastern()).is_pos_infinity(), value.is_pos_infinity());
        EXPECT_EQ(get_utc_to_local(value, Eastern()).is_neg_infinity(), value.is_neg_infinity());
    }
}

TEST(ByteChangeTest, ReversesBitOrder)
{
    const uint8_t cases[][2] = {{0x00, 0x00}, {0x01, 0x80}, {0x80, 0x01}, {0x0F, 0xF0},
                                {0x12, 0x48}, {0xA5, 0xA5}, {0xFF, 0xFF}, {0x03, 0xC0}};
    for (const auto& c : cases) {
        // Reversal is its own inverse, so each pair is checked both ways: 0x12 is 00010010,
        // reversed 01001000, which is 0x48.
        EXPECT_EQ(Byte_Change(c[0]), c[1]) << int(c[0]);
        EXPECT_EQ(Byte_Change(c[1]), c[0]) << int(c[1]);
    }
}

// Header byte for a signed count, in two's complement: -2 becomes 0xFE and -127 becomes 0x81.
unsigned char H(int header)
{
    return static_cast<unsigned char>(static_cast<signed char>(header));
}

Bytes Pack(const Bytes& source)
{
    Bytes out(tiff6_PackBitsBound(source.size()), 0xEE);
    const std::size_t n = tiff6_PackBits(source.data(), source.size(), out.data());
    // The closing zero lies after the n counted bytes, so the bound must leave room for it even
    // when the source is empty and n is 0.
    EXPECT_EQ(out[n], 0) << "closing zero byte";
    out.resize(n);
    return out;
}

Bytes Unpack(const Bytes& packed, std::size_t capacity = 4096)
{
    Bytes out(capacity, 0xEE);
    const std::size_t n = tiff6_unPackBits(packed.data(), packed.size(), out.data(), out.size());
    // A null target with capacity 0 only counts. The result is the full unpacked length, which may
    // exceed the capacity, hence the min below.
    EXPECT_EQ(tiff6_unPackBits(packed.data(), packed.size(), nullptr, 0), n) << "counting agrees";
    out.resize(std::min(n, capacity));
    return out;
}

Bytes Repeat(std::size_t count, unsigned char value)
{
    return Bytes(count, value);
}

// Neighbouring bytes differ, even where the value wraps from 255 to 0, so the sequence contains no
// run.
Bytes Counting(std::size_t count)
{
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(static_cast<unsigned char>(i));
    }
    return out;
}

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PackBitsTest, CodesRunsAndLiterals)
{
    struct Case {
        const char* name;
        Bytes source;
        Bytes packed;
    };
    // A header of 0 to 127 is followed by that many plus one literal bytes; a negative one repeats
    // the next byte one more time than its magnitude. So -2 stands for three copies, and neither
    // kind packs more than 128 bytes: 129 equal bytes become a run of 128 and a literal of one.
    const Case cases[] = {
        {"empty", {}, {}},
        {"one byte", {7}, {0, 7}},
        {"run then literal", {1, 1, 1, 2, 3}, {H(-2), 1, 1, 2, 3}},
        {"literal gives its last byte to a run", {4, 5, 5}, {0, 4, H(-1), 5}},
        {"run of 128", Repeat(128, 9), {H(-127), 9}},
        {"run of 129", Repeat(129, 9), {H(-127), 9, 0, 9}},
        {"literal of 128", Counting(128), Join({127}, Counting(128))},
        {"literal of 129", Counting(129), Join(Join({127}, Counting(128)), {0, 128})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pack(c.source), c.packed) << c.name;
        EXPECT_EQ(Unpack(c.packed), c.source) << c.name;
    }
}

TEST(PackBitsTest, RoundTripsMixedMasks)
{
    // The run of 200 and the counting stretch of 300 each exceed 128 bytes, so both have to be
    // split.
    Bytes mask = Join(Join(Repeat(200, 0xFF), Counting(300)), Join({1, 2, 2, 3, 3, 3}, Repeat(50, 0)));
    EXPECT_EQ(Unpack(Pack(mask)), mask);
}

TEST(PackBitsTest, UnpackHandlesTruncatedAndOversizedInput)
{
    struct Case {
        const char* name;
        Bytes packed;
        std::size_t capacity;
        std::size_t produced;
        Bytes written;
    };
    // Truncated input keeps what was complete before the cut. In the clipped row the run gives 128
    // bytes and the literal three, so 131 are reported although only four fit.
    const Case cases[] = {
        {"header -128 repeats 129 times", {H(-128), 6}, 4096, 129, Repeat(129, 6)},
        {"literal cut short", {1, 2, 2, 5}, 4096, 2, {2, 2}},
        {"run without its byte", {2, 2, 2, 2, H(-3)}, 4096, 3, {2, 2, 2}},
        {"header alone", {0}, 4096, 0, {}},
        {"output clipped to capacity", {H(-127), 1, 2, 3, 4, 5}, 4, 131, {1, 1, 1, 1}},
        {"capacity zero", {0, 9}, 0, 1, {}},
    };
    for (const Case& c : cases) {
        // The eight extra bytes keep an overrun inside the vector, where the check on the first of
        // them can see it.
        Bytes out(c.capacity + 8, 0xEE);
        EXPECT_EQ(tiff6_unPackBits(c.packed.data(), c.packed.size(), out.data(), c.capacity), c.produced) << c.name;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(c.written.size())), c.written) << c.name;
        EXPECT_EQ(out[c.capacity], 0xEE) << c.name << ": wrote past capacity";
    }
}

} // namespace
