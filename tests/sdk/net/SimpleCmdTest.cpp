// The plain command: one message with the request's type, sub type and framed record on
// the logged-in command connection, sent without waiting.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "ConnectionTestSupport.h"
#include "DevSim.h"
#include "VNNet.h"

namespace {

using nettest::SimulatedDeviceTest;

class SimpleCmdTest : public SimulatedDeviceTest {
protected:
    // Waits until the device has seen `count` requests of the type.
    std::vector<devsim::SimMessage> WaitRequests(uint16_t type, std::size_t count)
    {
        for (int i = 0; i < 500; ++i) {
            auto seen = sim->Requests(type);
            if (seen.size() >= count) return seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return sim->Requests(type);
    }
};

TEST_F(SimpleCmdTest, SendsTypeSubTypeAndTheFramedRecordOnlyWhileLoggedIn)
{
    VNNetSimpleCmdParam bare{890, 611, nullptr};
    EXPECT_EQ(VNNetSimpleCmd(nullptr, &bare), 0);

    VNNetConnectionParam p = nettest::Request(recorder, "admin", "123456", sim->Port());
    handle = VNNetConnectionStartEx(&p);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(VNNetSimpleCmd(handle, nullptr), 0);
    ASSERT_TRUE(recorder.WaitFor(VNNetMsgLoginSuccess));

    EXPECT_EQ(VNNetSimpleCmd(handle, &bare), 1);
    // A framed record: its first u32 is its size, and exactly that many bytes follow it.
    struct {
        uint32_t size;
        uint8_t data[8];
        uint8_t beyond[4];
    } record{8, {1, 2, 3, 4, 5, 6, 7, 8}, {0xEE, 0xEE, 0xEE, 0xEE}};
    VNNetSimpleCmdParam framed{0x10000 + 891, 0x10000 + 612, &record};
    EXPECT_EQ(VNNetSimpleCmd(handle, &framed), 1);

    const auto first = WaitRequests(890, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].head.subType, 611);
    EXPECT_TRUE(first[0].body.empty());
    const auto second = WaitRequests(891, 1);
    ASSERT_EQ(second.size(), 1u) << "only the low 16 bits of type and sub type travel";
    EXPECT_EQ(second[0].head.subType, 612);
    ASSERT_EQ(second[0].body.size(), 12u);
    uint32_t size = 0;
    std::memcpy(&size, second[0].body.data(), 4);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::memcmp(second[0].body.data() + 4, &record, 8), 0) << "the record's first bytes, size word first";

    VNNetConnectionStop(&handle);
    EXPECT_EQ(VNNetSimpleCmd(nullptr, &bare), 0);
}

}  // namespace
