// Ownership and lifetime of a live instance's pictures and of the instance itself: pictures a
// render hook keeps, and instances destroyed while they play. Faults here are use-after-free
// and double free, which the sanitizer build reports.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "LiveTestSupport.h"
#include "VNPlay.h"
#include "live/NetStreamPlay.h"

using livetest::FakeDecoder;
using livetest::Frame;
using livetest::WaitUntil;

namespace {

// A render hook that keeps every picture (answer 0) and frees it at once, as a client that
// draws and drops them would.
struct KeepingHook {
    std::atomic<int> kept{0};
    std::atomic<int> black{0};

    static int Render(void* picture, void* user)
    {
        auto* self = static_cast<KeepingHook*>(user);
        auto* p = static_cast<PictureBlock*>(picture);
        if (p->dec.uWidth == 32 && p->dec.uHeight == 32 && p->dec.pY[0] == 0) {
            self->black++;
        }
        self->kept++;
        PictureBlock::Free(p);
        return 0;
    }
};

VNPlayHookTable HooksFor(KeepingHook* hook)
{
    VNPlayHookTable hooks{};
    hooks.user = hook;
    hooks.render = &KeepingHook::Render;
    return hooks;
}

} // namespace

TEST(NetStreamLifetime, BlackPictureKeptByTheRenderHookIsNeverFreedTwice)
{
    KeepingHook hook;
    auto* play = new CNetStreamPlay;
    const VNPlayHookTable hooks = HooksFor(&hook);
    play->RegisterManyCallbacks(&hooks);
    ASSERT_EQ(play->SetPlayMode(CNetStreamPlay::kModeBlack, 0), 0);
    ASSERT_EQ(play->StartPlay(), 0);
    // Every show hands over a black picture of its own; the hook frees each one.
    EXPECT_TRUE(WaitUntil([&] { return hook.black.load() >= 3; })) << hook.black.load();
    ASSERT_EQ(play->StopPlay(), 0);
    delete play;
    EXPECT_EQ(hook.black.load(), hook.kept.load());
}

TEST(NetStreamLifetime, DecodedPicturesKeptByTheRenderHookAreTheHooks)
{
    KeepingHook hook;
    FakeDecoder decoder;
    auto* play = new CNetStreamPlay;
    const VNPlayHookTable hooks = HooksFor(&hook);
    play->RegisterManyCallbacks(&hooks);
    play->DecodeWrapper().SetUserDecodeFunction(&FakeDecoder::Decode, &decoder);
    PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
    play->RegisterPictureCallback(&param);
    ASSERT_EQ(play->StartPlay(), 0);
    for (uint32_t n = 1; n <= 10; ++n) {
        auto f = Frame(n == 1 ? 'I' : 'P', n, n * 40000);
        play->InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(f.data()), int(f.size()));
    }
    EXPECT_TRUE(WaitUntil([&] { return hook.kept.load() >= 10; })) << hook.kept.load();
    // Each picture went to the hook once: none is captured, shown again or freed by the instance.
    EXPECT_EQ(play->CapturePicture("/nonexistent/dir/x.png"), -1);
    ASSERT_EQ(play->StopPlay(), 0);
    delete play;
    EXPECT_EQ(hook.kept.load(), 10);
}

TEST(NetStreamLifetime, DestroyingAPlayingInstanceStopsItFirst)
{
    // Destroyed in the middle of play, through the class and through the interface: timers
    // and pool tasks that still hold the instance would touch freed memory afterwards.
    for (int round = 0; round < 5; ++round) {
        auto* hooked = new livetest::HookedPlay(100);
        ASSERT_EQ(hooked->play.StartPlay(), 0);
        hooked->FeedStream(30);
        EXPECT_TRUE(hooked->shown.WaitFor(2));
        delete hooked;

        void* handle = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
        ASSERT_NE(handle, nullptr);
        auto* play = static_cast<CNetStreamPlay*>(handle);
        FakeDecoder decoder;
        play->DecodeWrapper().SetUserDecodeFunction(&FakeDecoder::Decode, &decoder);
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        VNPlayRegisterPictureCallback(handle, &param);
        VNPlaySetCushionRange(handle, 1, 100);
        ASSERT_EQ(VNPlayStartPlay(handle), 0);
        for (uint32_t n = 1; n <= 30; ++n) {
            auto f = Frame(n == 1 ? 'I' : 'P', n, n * 40000);
            VNPlayInputNetFrame(handle, f.data(), int(f.size()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 * round));
        EXPECT_EQ(VNPlayDestroyPlayInstance(handle), 0);
    }
    // Long enough for any timer of a destroyed instance to fire.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(CNetStreamPlay::TotalPlayers(), 0);
}
