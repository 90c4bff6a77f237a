#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PlayInstance.h"
#include "PlayLibrary.h"
#include "VNPlay.h"
#include "live/NetStreamPlay.h"

namespace {

// An instance of a kind that supports a few operations, put among the live handles the
// way VNPlayCreatePlayInstance does, to see the exported functions forward to it.
class FakeInstance : public CPlayInstance {
public:
    FakeInstance() : CPlayInstance(2) {}
    MOCK_METHOD(int, StartPlay, (), (override));
    MOCK_METHOD(int, InputNetFrame, (const __VN_FRAME_S__*, int), (override));
    MOCK_METHOD(int, GetPlayFileTimeRange, (unsigned long long&, unsigned long long&), (override));
    MOCK_METHOD(int, SetMute, (bool), (override));
    MOCK_METHOD(int, GetMute, (), (override));
};

std::vector<uint8_t> MakeFrame(uint32_t payload)
{
    std::vector<uint8_t> bytes(40 + payload, 0);
    std::memcpy(bytes.data(), "VNFm", 4);
    bytes[4] = 'I';
    std::memcpy(bytes.data() + 12, &payload, 4);
    return bytes;
}

class PlayInterface : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(VNPlayInitPlayLib(VNPLAY_APP_DESKTOP, 0, nullptr), 0); }
    void TearDown() override { ASSERT_EQ(VNPlayDeinitPlayLib(), 0); }

    // Registers a fake as a live handle; the test destroys it through the interface.
    FakeInstance* AddFake()
    {
        auto* fake = new FakeInstance;
        CPlayLibrary::Instance().Instances().Add(fake);
        return fake;
    }
};

} // namespace

TEST_F(PlayInterface, InitReleaseInitAgain)
{
    EXPECT_EQ(g_AppType, VNPLAY_APP_DESKTOP);
    EXPECT_EQ(VNPlayDeinitPlayLib(), 0);
    EXPECT_EQ(VNPlayInitPlayLib(7, 3, "/nowhere"), 0);
    EXPECT_EQ(g_AppType, 7);
    EXPECT_EQ(CPlayLibrary::Instance().DrawType(), 3);
}

TEST_F(PlayInterface, KindsWithoutAClassGiveNull)
{
    for (unsigned kind : {5u, 8u, 100u, 0xFFFFFFFFu}) {
        EXPECT_EQ(VNPlayCreatePlayInstance(kind), nullptr) << kind;
    }
}

TEST_F(PlayInterface, NullAndUnknownHandlesGetTheFailureValue)
{
    int notAnInstance = 0;
    for (void* handle : {static_cast<void*>(nullptr), static_cast<void*>(&notAnInstance)}) {
        auto frame = MakeFrame(4);
        unsigned long long start = 7, end = 7;
        int w = 0, h = 0;
        EXPECT_EQ(VNPlayStartPlay(handle), -1);
        EXPECT_EQ(VNPlayStopPlay(handle), -1);
        EXPECT_EQ(VNPlayInputNetFrame(handle, frame.data(), int(frame.size())), -1);
        EXPECT_EQ(VNPlaySetPlayWnd(handle, nullptr), -1);
        EXPECT_EQ(VNPlayGetPlayPicSize(handle, &w, &h), -1);
        EXPECT_EQ(VNPlayGetPlayFileTimeRange(handle, &start, &end), -1);
        EXPECT_EQ(VNPlayStoplocalrecord(handle, &start, &end), -1);
        EXPECT_EQ(VNPlayAdjustViewArea(handle, 0, 0, 1, 1), -1);
        // Queries whose failure value is 0.
        EXPECT_EQ(VNPlayGetCurPlayedTime(handle), 0u);
        EXPECT_EQ(VNPlayGetMute_s(handle), 0);
        EXPECT_EQ(VNPlayWindowInZoomStatus(handle), 0);
        EXPECT_EQ(VNPlayGetKeyFrameCount(handle), 0);
        // Destroying nothing is harmless.
        EXPECT_EQ(VNPlayDestroyPlayInstance(handle), 0);
    }
    EXPECT_EQ(notAnInstance, 0); // nothing was written through the bogus handle
}

TEST_F(PlayInterface, BaseInstanceSupportsNothing)
{
    auto* inst = new CPlayInstance(2);
    CPlayLibrary::Instance().Instances().Add(inst);
    void* h = inst;
    unsigned long long start = 0, end = 0;
    EXPECT_EQ(VNPlayStartPlay(h), -1);
    EXPECT_EQ(VNPlayOpenPlayFile(h, "/tmp/x.avi"), -1);
    EXPECT_EQ(VNPlayStartDualTalk(h, nullptr), -1);
    EXPECT_EQ(VNPlayStoplocalrecord(h, &start, &end), -1);
    EXPECT_EQ(VNPlayGetCurPlayedTime(h), 0u);
    EXPECT_EQ(VNPlayWindowInZoomStatus(h), 0);
    EXPECT_EQ(VNPlayGetKeyFrameCount(h), 0);
    // Overlay registrations answer 0 whatever the instance does with them.
    EXPECT_EQ(VNPlayAdjustViewArea(h, 0, 0, 10, 10), 0);
    EXPECT_EQ(VNPlayRegisterDrawFun(h, nullptr, nullptr), 0);
    EXPECT_EQ(VNPlayDestroyPlayInstance(h), 0);
    // Once destroyed the handle is unknown.
    EXPECT_EQ(VNPlayStartPlay(h), -1);
}

TEST_F(PlayInterface, FunctionsForwardToTheInstance)
{
    FakeInstance* fake = AddFake();
    void* h = fake;
    EXPECT_CALL(*fake, StartPlay()).WillOnce(::testing::Return(0));
    EXPECT_EQ(VNPlayStartPlay(h), 0);

    EXPECT_CALL(*fake, SetMute(true)).WillOnce(::testing::Return(0));
    EXPECT_EQ(VNPlaySetMute_s(h, 5), 0);
    EXPECT_CALL(*fake, GetMute()).WillOnce(::testing::Return(0x1FF)); // widened from 8 bits
    EXPECT_EQ(VNPlayGetMute_s(h), -1);

    // The time-range outputs are zeroed before the instance writes them.
    EXPECT_CALL(*fake, GetPlayFileTimeRange(::testing::_, ::testing::_))
        .WillOnce([](unsigned long long& s, unsigned long long& e) {
            EXPECT_EQ(s, 0u);
            EXPECT_EQ(e, 0u);
            s = 10;
            return 0;
        });
    unsigned long long start = 99, end = 99;
    EXPECT_EQ(VNPlayGetPlayFileTimeRange(h, &start, &end), 0);
    EXPECT_EQ(start, 10u);
    EXPECT_EQ(end, 0u);
    EXPECT_EQ(VNPlayDestroyPlayInstance(h), 0);
}

TEST_F(PlayInterface, FramesArePassedOnOnlyWithinTheirBuffer)
{
    FakeInstance* fake = AddFake();
    void* h = fake;
    auto frame = MakeFrame(16);
    EXPECT_CALL(*fake, InputNetFrame(::testing::_, int(frame.size()))).WillOnce(::testing::Return(0));
    EXPECT_EQ(VNPlayInputNetFrame(h, frame.data(), int(frame.size())), 0);

    // A control frame has length 0 and only a header.
    auto control = MakeFrame(0);
    EXPECT_CALL(*fake, InputNetFrame(::testing::_, 0)).WillOnce(::testing::Return(0));
    EXPECT_EQ(VNPlayInputNetFrame(h, control.data(), 0), 0);

    // No frame is the end of the stream, whatever the size says.
    EXPECT_CALL(*fake, InputNetFrame(nullptr, 0)).WillOnce(::testing::Return(0));
    EXPECT_EQ(VNPlayInputNetFrame(h, nullptr, 56), 0);

    // Refused before the instance sees them: negative, shorter than the header, a payload
    // past the given size, a wrong magic.
    EXPECT_EQ(VNPlayInputNetFrame(h, frame.data(), -1), -1);
    EXPECT_EQ(VNPlayInputNetFrame(h, frame.data(), 20), -1);
    EXPECT_EQ(VNPlayInputNetFrame(h, frame.data(), int(frame.size()) - 1), -1);
    frame[0] = 'X';
    EXPECT_EQ(VNPlayInputNetFrame(h, frame.data(), int(frame.size())), -1);
    EXPECT_EQ(VNPlayDestroyPlayInstance(h), 0);
}

TEST_F(PlayInterface, LibraryFunctions)
{
    EXPECT_EQ(VNPlayGetSDKVesion(nullptr), -1);
    char version[24];
    EXPECT_EQ(VNPlayGetSDKVesion(version), 0);
    EXPECT_STREQ(version, "1.UV_VERSION_MINOR.2.48");

    EXPECT_EQ(VNPlaySetMaxHardwareDecodeNumber(-3), 0);
    EXPECT_EQ(VNPlaySetMaxHardwareDecodeNumber(16), 16);
}

TEST_F(PlayInterface, ClearFlagOneForgetsTheShortage)
{
    CNetStreamPlay::NoteLackResource();
    ASSERT_GT(CNetStreamPlay::LackResource(), 0);
    EXPECT_EQ(VNPlayClearFlag(0), 0);
    EXPECT_GT(CNetStreamPlay::LackResource(), 0) << "flag 0 only lets the next shortage be reported";
    EXPECT_EQ(VNPlayClearFlag(1), 0);
    EXPECT_EQ(CNetStreamPlay::LackResource(), 0);
}

TEST_F(PlayInterface, LogSettingsAreBounded)
{
    VNPlayInitLog(nullptr); // ignored
    VNPlayLogParam param;
    std::memset(param.path, 'x', sizeof param.path); // unterminated path field
    param.path[0] = '\0';                             // empty: no file is opened
    std::string longDirectory(1000, 'd');
    param.directory = longDirectory.c_str();
    VNPlayInitLog(&param);
    EXPECT_FALSE(CPlayLibrary::Instance().HasLogFile());
    EXPECT_EQ(CPlayLibrary::Instance().LogDirectory().size(), CPlayLibrary::kLogDirectoryMax);
}
