// The dispatch over the real back ends: a session handle the maker's wrapper never handed
// out is refused unread by its play-time members.

#include <gtest/gtest.h>

#include <cstring>

#include "vendor_dispatch.h"

namespace {

TEST(DispatchOverRealBackEnds, ForeignSessionsAreRefusedWithoutBeingRead)
{
    // Any object the maker's wrapper never handed out.
    struct Foreign {
        char bytes[256];
    } foreign;
    std::memset(foreign.bytes, 0xA5, sizeof foreign.bytes);
    char buffer[64];
    std::memset(buffer, 'q', sizeof buffer);
    EXPECT_EQ(qt_get_current_time(VENDOR_VN, &foreign, buffer, sizeof buffer), -5);
    EXPECT_EQ(buffer[0], 'q');
    EXPECT_EQ(qt_get_current_time_millisecond(VENDOR_VN, &foreign), 0u);
}

TEST(DispatchOverRealBackEnds, DevicesOfAdapterVendorsHaveNoHandle)
{
    for (unsigned vendor : {1u, 2u, 4u, 7u}) {
        SCOPED_TRACE(vendor);
        void* device = qt_create_device(vendor);
        EXPECT_EQ(device, nullptr);
        EXPECT_NE(qt_device_login(vendor, device, "{}", nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(qt_get_channel_number(vendor, device), -1);
    }
}

}  // namespace
