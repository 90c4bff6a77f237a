// Frames a live instance can never play, a type no frame has or a frame bigger than the whole
// queue may hold, are refused at input with -1; nothing of them is queued or counted as a
// shortage, and the stream around them plays on.
#include <gtest/gtest.h>

#include "LiveTestSupport.h"
#include "TestParts.h"

namespace {

VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

constexpr uint64_t kCapBytes = 1024 * 1024;

int Feed(CNetStreamPlay& play, const std::vector<uint8_t>& frame)
{
    return play.InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(frame.data()), int(frame.size()));
}

} // namespace

TEST(NetStreamBadInput, FramesThatCanNeverPlayAreRefusedAndTheStreamGoesOn)
{
    const struct {
        const char* name;
        std::vector<uint8_t> frame;
    } cases[] = {
        {"unknown type", livetest::Frame('X', 2, 40000)},
        {"over the queue's byte cap", livetest::Frame('P', 2, 40000, uint32_t(kCapBytes))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        livetest::HookedPlay p(0);
        p.play.SetQueueCapBytes(kCapBytes);
        ASSERT_EQ(p.play.StartPlay(), 0);
        ASSERT_EQ(Feed(p.play, livetest::Frame('I', 1, 0)), 0);
        ASSERT_TRUE(p.shown.WaitFor(1));
        EXPECT_EQ(Feed(p.play, c.frame), -1);
        for (uint32_t n = 2; n <= 4; ++n) {
            EXPECT_EQ(Feed(p.play, livetest::Frame('P', n, (n - 1) * 40000)), 0);
        }
        ASSERT_TRUE(p.shown.WaitFor(4, 3000));
        std::vector<uint32_t> numbers;
        for (const auto& s : p.shown.Snapshot()) {
            numbers.push_back(s.frameNo);
        }
        EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 2, 3, 4}));
        EXPECT_EQ(CNetStreamPlay::LackResource(), 0);
        p.play.StopPlay();
    }
}
