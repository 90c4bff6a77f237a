// Callbacks of a live instance that call back into the player: each may capture, query or
// re-register on its own instance, and the stop that follows returns. A hang is caught by the
// watchdog, which fails the program instead of letting it wait forever.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "LiveTestSupport.h"
#include "VNPlay.h"
#include "live/NetStreamPlay.h"
#include "TestParts.h"

using livetest::FakeDecoder;
using livetest::FinishesWithin;
using livetest::Frame;
using livetest::WaitUntil;

namespace {

// Feeds numbered frames to a live instance with a fake decoder, and lets its picture, message,
// sound and render callbacks call the exported functions on the same handle. The callbacks get a
// shared record as their user pointer and count there what worked; the counters are atomic because
// the test thread polls them meanwhile. That record needs the handle before play starts, since the
// callbacks call in through it. Each test ends with a stop under a time limit, and the handle is
// destroyed when the instance goes out of scope.
VN_TEST_ENVIRONMENT(new livetest::PlayLibraryEnvironment);

constexpr int kStopLimitMs = 5000;

// A live instance made through the interface, decoding with the fake decoder.
struct Instance {
    void* handle = VNPlayCreatePlayInstance(VNPLAY_KIND_NET_STREAM);
    FakeDecoder decoder;
    VNPlayHookTable hooks{};

    explicit Instance(VNPlayRenderHook render = nullptr, VNPlaySoundHook sound = nullptr, void* user = nullptr)
    {
        hooks.user = user;
        hooks.render = render;
        hooks.sound = sound;
        VNPlayRegisterManyCallbacks(handle, &hooks);
        // The handle is an untyped pointer, and this cast is right only for the kind created
        // above. The decoder is set directly on the wrapper, so the hook table registered before
        // it carries no decode function.
        static_cast<CNetStreamPlay*>(handle)->DecodeWrapper().SetUserDecodeFunction(&FakeDecoder::Decode, &decoder);
    }
    ~Instance() { VNPlayDestroyPlayInstance(handle); }

    // Frame 1 is sent as 'I' whatever type is asked for, so a stream begins with a key frame.
    // Times are the number times 40000, so frame 3 has 120000 and no frame fed from 1 upwards has
    // time zero.
    void Feed(uint32_t frameNo, char type = 'P', uint8_t fisheye = 0)
    {
        auto f = Frame(frameNo == 1 ? 'I' : type, frameNo, uint64_t(frameNo) * 40000);
        // The flag is written into the finished frame, whose header lies at the start of the
        // buffer.
        reinterpret_cast<__VN_FRAME_S__*>(f.data())->VideoHead.Fisheye = fisheye;
        VNPlayInputNetFrame(handle, f.data(), int(f.size()));
    }

    void StopWithinLimit()
    {
        // The closure takes a copy of the handle and so does not reach through this object.
        void* h = handle;
        FinishesWithin(kStopLimitMs, "VNPlayStopPlay", [h] { EXPECT_EQ(VNPlayStopPlay(h), 0); });
    }
};

// What a callback saw when it called back in.
struct Reentry {
    void* handle = nullptr;
    std::atomic<int> calls{0};
    std::atomic<int> capturesOk{0};
    std::atomic<int> fisheyeMessages{0};
    std::atomic<int> normalMessages{0};
    std::atomic<int> lackMessages{0};
    std::atomic<int> queueQueries{0};
    std::atomic<int> captureFailures{0};
    // One file per test program: the tests of this file may run side by side.
    const std::string path = ::testing::TempDir() + "reentry_still_" + std::to_string(getpid()) + ".png";

    // Removes the last still, which Capture leaves on disk.
    ~Reentry() { std::remove(path.c_str()); }

    // A plain function pointer is needed here, so the record comes in through user. Only a
    // non-null buffer of more than 8 bytes counts as a capture.
    static void CaptureToBuffer(unsigned char* data, unsigned int size, int, void* user)
    {
        if (data != nullptr && size > 8) {
            static_cast<Reentry*>(user)->capturesOk++;
        }
    }
    // A still to a file and one to memory; counted when both arrive.
    void Capture()
    {
        // The old still is removed first, so that a file that can be opened afterwards was written
        // by this capture and not by an earlier one.
        std::remove(path.c_str());
        const int before = capturesOk.load();
        std::FILE* written = nullptr;
        // The capture to memory is tried only once the file is there, so one success stands for
        // both.
        if (VNPlayCapturePicture(handle, path.c_str()) == 0 && (written = std::fopen(path.c_str(), "rb")) != nullptr) {
            std::fclose(written);
            VNPlayCapturePictureToBuf(handle, &CaptureToBuffer, this, 0);
        }
        // The count is compared straight after the call, so the buffer callback has to arrive
        // before VNPlayCapturePictureToBuf returns. With 2 captures before, a good one gives 3; a
        // count still at 2 is a failure.
        if (capturesOk.load() == before) {
            captureFailures++;
        }
    }
};

} // namespace

TEST(CallbackReentry, PictureCallbackMayCaptureItsOwnInstance)
{
    Instance inst;
    Reentry seen;
    seen.handle = inst.handle;
    PictureCallbackParam param{[](const VNPlayPictureInfo*, void* user) {
                                   auto* self = static_cast<Reentry*>(user);
                                   self->calls++;
                                   self->Capture();
                               },
                               &seen, nullptr, 0};
    ASSERT_EQ(VNPlayRegisterPictureCallback(inst.handle, &param), 0);
    ASSERT_EQ(VNPlayStartPlay(inst.handle), 0);
    for (uint32_t n = 1; n <= 5; ++n) {
        inst.Feed(n);
    }
    // Three of the five pictures are enough to go on, while the check below allows no failure
    // among the captures made so far.
    EXPECT_TRUE(WaitUntil([&] { return seen.capturesOk.load() >= 3; }))
        << seen.calls.load() << " pictures, " << seen.capturesOk.load() << " captures";
    EXPECT_EQ(seen.captureFailures.load(), 0) << "a picture on screen could not be captured";
    inst.StopWithinLimit();
}

TEST(CallbackReentry, FisheyeMessagesComeOnEachChangeAndMayCapture)
{
    Instance inst;
    Reentry seen;
    seen.handle = inst.handle;
    int viewToken = 0; // a view without a running GUI: a renderer that draws nowhere
    ASSERT_EQ(VNPlaySetPlayWnd(inst.handle, &viewToken), 0);
    ASSERT_EQ(VNPlaySetCallbackMessageEx(inst.handle,
                                         [](unsigned int message, void* user) {
                                             auto* self = static_cast<Reentry*>(user);
                                             if (message == VNPLAY_MSG_FISHEYE_FRAME) {
                                                 self->fisheyeMessages++;
                                                 self->Capture();
                                             } else if (message == VNPLAY_MSG_NORMAL_FRAME) {
                                                 self->normalMessages++;
                                             }
                                         },
                                         &seen),
              0);
    ASSERT_EQ(VNPlayStartPlay(inst.handle), 0);
    // Plain pictures first send nothing; the first fisheye picture sends 34, and the first
    // plain one after it 35.
    inst.Feed(1);
    inst.Feed(2);
    // Waits until a plain picture has been played, so that the fisheye picture after it is a real
    // change. The frame times are never zero here, so a time other than 0 can serve as the sign.
    ASSERT_TRUE(WaitUntil([&] { return VNPlayGetCurPlayedTime(inst.handle) != 0; }));
    inst.Feed(3, 'P', 1);
    // A second fisheye picture in a row must not send the message again, which is why exactly one
    // is expected.
    inst.Feed(4, 'P', 1);
    EXPECT_TRUE(WaitUntil([&] { return seen.fisheyeMessages.load() == 1 && seen.capturesOk.load() == 1; }))
        << seen.fisheyeMessages.load() << " messages 34, " << seen.capturesOk.load() << " captures";
    EXPECT_EQ(seen.normalMessages.load(), 0);
    EXPECT_EQ(seen.captureFailures.load(), 0);
    inst.Feed(5);
    EXPECT_TRUE(WaitUntil([&] { return seen.normalMessages.load() == 1; }));
    // Going back to plain pictures adds no fisheye message.
    EXPECT_EQ(seen.fisheyeMessages.load(), 1);
    inst.StopWithinLimit();
}

TEST(CallbackReentry, ShortageMessageMayUnregisterTheMessageCallback)
{
    Instance inst;
    Reentry seen;
    seen.handle = inst.handle;
    inst.decoder.result = -2; // every decode reports a shortage of decoders
    VNPlayClearFlag(1);
    PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
    ASSERT_EQ(VNPlayRegisterPictureCallback(inst.handle, &param), 0);
    const VNPlayMessageCallback unregistering = [](unsigned int message, void* user) {
        auto* self = static_cast<Reentry*>(user);
        if (message == VNPLAY_MSG_LACK_RESOURCE) {
            self->lackMessages++;
            // Unregisters from inside the message itself; a player that held a plain mutex around
            // the callback and took it again here would hang. Later shortages then find no
            // callback, so the count stays at 1 until the test registers again.
            VNPlaySetCallbackMessageEx(self->handle, nullptr, nullptr);
        }
    };
    ASSERT_EQ(VNPlaySetCallbackMessageEx(inst.handle, unregistering, &seen), 0);
    ASSERT_EQ(VNPlayStartPlay(inst.handle), 0);
    inst.Feed(1);
    EXPECT_TRUE(WaitUntil([&] { return seen.lackMessages.load() == 1; })) << "from the decode step";

    // While the shortage lasts the feeder reports it too, once the report is allowed again.
    ASSERT_EQ(VNPlaySetCallbackMessageEx(inst.handle, unregistering, &seen), 0);
    VNPlayClearFlag(0);
    FinishesWithin(kStopLimitMs, "VNPlayInputNetFrame", [&] { inst.Feed(2); });
    // Checked without waiting: the feeder's message has to come before VNPlayInputNetFrame
    // returns.
    EXPECT_EQ(seen.lackMessages.load(), 2) << "from the feeder";
    inst.StopWithinLimit();
}

TEST(CallbackReentry, SoundHookMayQueryTheQueue)
{
    // Declared before the instance, which takes its address, and so destroyed after it.
    Reentry seen;
    Instance inst(nullptr,
                  [](const __VN_FRAME_S__*, void* user) {
                      auto* self = static_cast<Reentry*>(user);
                      VNPlayFrameInfo info{};
                      // Both queries must succeed for the call to count; a negative queue length
                      // is a failure.
                      if (VNPlayGetNetPlayBufNum(self->handle) >= 0 && VNPlayGetNetFrameInfo(self->handle, &info) == 0) {
                          self->queueQueries++;
                      }
                      return 0;
                  },
                  &seen);
    // The handle exists only after the constructor that registers the hook, so it is filled in
    // here, before play starts.
    seen.handle = inst.handle;
    PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
    ASSERT_EQ(VNPlayRegisterPictureCallback(inst.handle, &param), 0);
    ASSERT_EQ(VNPlayStartPlay(inst.handle), 0);
    ASSERT_EQ(VNPlayOpenSound(inst.handle), 0);
    inst.Feed(1);
    for (uint32_t n = 0; n < 3; ++n) {
        // Sound frames are numbered on their own from 0, with times 0, 40000 and 80000, while the
        // pictures fed between them go on from 2.
        auto a = Frame('A', n, n * 40000, 320);
        VNPlayInputNetFrame(inst.handle, a.data(), int(a.size()));
        inst.Feed(n + 2);
    }
    // One successful query is expected for each of the three sound frames.
    EXPECT_TRUE(WaitUntil([&] { return seen.queueQueries.load() == 3; })) << seen.queueQueries.load();
    inst.StopWithinLimit();
}

TEST(CallbackReentry, RenderHookMayCallInWhileItHoldsThePicture)
{
    Reentry seen;
    Instance inst(
        [](void*, void* user) {
            auto* self = static_cast<Reentry*>(user);
            self->calls++;
            // The picture is the hook's during the call: the instance has none to capture.
            if (VNPlayCapturePicture(self->handle, "/nonexistent/dir/still.png") == -1) {
                // This counter holds the refused captures here, to be compared with the number of
                // hook calls.
                self->queueQueries++;
            }
            return 1; // left with the instance
        },
        nullptr, &seen);
    seen.handle = inst.handle;
    PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
    ASSERT_EQ(VNPlayRegisterPictureCallback(inst.handle, &param), 0);
    ASSERT_EQ(VNPlayStartPlay(inst.handle), 0);
    for (uint32_t n = 1; n <= 3; ++n) {
        inst.Feed(n);
    }
    EXPECT_TRUE(WaitUntil([&] { return seen.calls.load() >= 3; }));
    EXPECT_EQ(seen.queueQueries.load(), seen.calls.load());
    inst.StopWithinLimit();
}

TEST(CallbackReentry, HooksDecoderOptionsAndModesMayChangeWhilePlaying)
{
    // Settings that the decode and render steps read, changed from another thread while they
    // run; the sanitizer build with threads checked is where a fault here shows.
    Reentry seen;
    Instance inst;
    seen.handle = inst.handle;
    PictureCallbackParam param{[](const VNPlayPictureInfo*, void* user) { static_cast<Reentry*>(user)->calls++; },
                               &seen, nullptr, 0};
    ASSERT_EQ(VNPlayRegisterPictureCallback(inst.handle, &param), 0);
    ASSERT_EQ(VNPlaySetCushionRange(inst.handle, 1, 100), 0);
    ASSERT_EQ(VNPlayStartPlay(inst.handle), 0);
    std::atomic<bool> feeding{true};
    // Frames are fed every 5 ms although their times are 40 ms apart, so they come in about eight
    // times faster than their times run. Frames 1, 11, 21 and so on are key frames.
    std::thread feeder([&] {
        for (uint32_t n = 1; feeding; ++n) {
            inst.Feed(n, n % 10 == 1 ? 'I' : 'P');
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // The changes start only after a picture has come through, so they meet decode and render
    // steps already at work.
    ASSERT_TRUE(WaitUntil([&] { return seen.calls.load() > 0; }));
    VNPlayWindowOptions options{0, 1};
    for (int i = 0; i < 20; ++i) {
        VNPlayHookTable hooks{};
        // Even rounds set the decode hook and odd rounds clear it, and the play mode changes in
        // step between 50 and 1. Round 19 is the last, so the loop ends with no hook and mode 1.
        hooks.decode = (i % 2 == 0) ? &FakeDecoder::Decode : nullptr;
        hooks.user = &inst.decoder;
        VNPlayRegisterManyCallbacks(inst.handle, &hooks);
        VNPlaySetPlayWndEx(inst.handle, CRenderWrapper::kCallbackView, &options); // pictures stay with the callback
        VNPlaySetPlayMode(inst.handle, i % 2 == 0 ? 50 : 1, 0);
        // The result and the count of these captures are not checked; what matters is that they
        // run among the other changes.
        VNPlayCapturePictureToBuf(inst.handle, &Reentry::CaptureToBuffer, &seen, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The flag has to fall before the join, or the feeder would loop forever. The join comes
    // before the stop, so no frame is fed to a stopped or destroyed handle.
    feeding = false;
    feeder.join();
    inst.StopWithinLimit();
}
