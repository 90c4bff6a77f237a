// The channel status report (611) as the connection stores it: one record per channel of
// the login reply, each cut to 312 bytes, and nothing read beyond the report.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WrapperTestSupport.h"
#include "connection.h"

namespace {

std::vector<uint8_t> Report(int32_t stride, std::size_t bytes, uint8_t fill)
{
    std::vector<uint8_t> r(bytes, fill);
    if (bytes >= 4) std::memcpy(r.data(), &stride, 4);
    return r;
}

bool AllZero(const RemoteChnStatusRpt& r)
{
    const auto* b = reinterpret_cast<const uint8_t*>(&r);
    for (std::size_t i = 0; i < sizeof r; ++i) {
        if (b[i] != 0) return false;
    }
    return true;
}

TEST(ChannelStatusStorage, RecordSizesAndReportBounds)
{
    const struct {
        const char* name;
        int32_t stride;
        std::size_t bytes;
        std::size_t channels;
        std::vector<std::size_t> copied;  // bytes taken from each channel's record
    } cases[] = {
        {"exact records", 312, 312 * 2, 2, {312, 312}},
        {"larger records keep 312", 400, 400 * 3, 3, {312, 312, 312}},
        {"records under 188 bytes", 100, 100 * 3, 3, {100, 100, 100}},
        {"report shorter than the channels", 312, 312 + 20, 3, {312, 20, 0}},
        {"record size 0", 0, 1000, 2, {0, 0}},
        {"negative record size", -312, 1000, 2, {0, 0}},
        {"record size past the report", 5000, 1000, 2, {1000, 0}},
        {"report too short for its size word", 312, 3, 2, {0, 0}},
        {"no channels", 312, 312, 0, {}},
        {"huge record size", 0x7FFFFFFF, 64, 4, {64, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto report = Report(c.stride, c.bytes, 0xAB);
        const auto records = connection::parse_channel_status(report.data(), uint32_t(report.size()), c.channels);
        ASSERT_EQ(records.size(), c.channels) << c.name;
        for (std::size_t ch = 0; ch < c.channels; ++ch) {
            const auto* b = reinterpret_cast<const uint8_t*>(&records[ch]);
            // Bytes 0-3 of the first record hold the size word; the rest is 0xAB.
            for (std::size_t i = 4; i < sizeof(RemoteChnStatusRpt); ++i) {
                const uint8_t want = i < c.copied[ch] ? 0xAB : 0;
                if (b[i] != want) {
                    ADD_FAILURE() << c.name << ": channel " << ch << " byte " << i;
                    break;
                }
            }
        }
    }
    EXPECT_TRUE(AllZero(connection::parse_channel_status(nullptr, 1000, 1)[0]));
}

}  // namespace
