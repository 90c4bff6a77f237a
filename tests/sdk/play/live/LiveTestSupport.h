#ifndef VN_LIVE_TEST_SUPPORT_H
#define VN_LIVE_TEST_SUPPORT_H

// Frames and stand-ins shared by the live-instance tests: headed frames built by hand, a
// decode hook that makes a small grey picture without a codec, and a render hook that
// records what was shown and when.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "SyncEvent.h"
#include "VNFrameHead.h"
#include "live/PictureBlock.h"

namespace livetest {

inline std::vector<uint8_t> Frame(char type, uint32_t frameNo, uint64_t pts, uint32_t payload = 16,
                                  uint64_t timeStamp = 0)
{
    std::vector<uint8_t> bytes(40 + payload, 0);
    __VN_FRAME_S__ h;
    std::memset(&h, 0, sizeof h);
    std::memcpy(h.Magic, "VNFm", 4);
    h.FrameType = uint8_t(type);
    h.EncodeType = type == 'A' ? 1 : 2;
    h.FrameNo = frameNo;
    h.FrameSize = payload;
    h.TimeStamp = timeStamp != 0 ? timeStamp : 1700000000000000ull + pts;
    h.Pts = pts;
    if (type == 'A') {
        h.AudioHead.SampleRate = 8000;
        h.AudioHead.Channels = 1;
        h.AudioHead.BitsPerSample = 16;
        h.AudioHead.PackLen = uint16_t(payload);
    } else {
        h.VideoHead.Width = 16;
        h.VideoHead.Height = 16;
        h.VideoHead.FrameRate = 25;
    }
    std::memcpy(bytes.data(), &h, sizeof h);
    if (payload >= 4 && type != 'A') {
        bytes[43] = 1; // start code 00 00 00 01
    }
    return bytes;
}

// Runs `work` on a thread of its own and waits up to `limitMs` for it. A call that does not
// come back has hung inside the player, which then cannot be cleaned up: the watchdog names
// it and ends the test program with a failure instead of letting the run hang.
inline void FinishesWithin(int limitMs, const char* what, std::function<void()> work)
{
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
    };
    auto state = std::make_shared<State>();
    std::thread([state, work = std::move(work)] {
        work();
        std::lock_guard<std::mutex> lock(state->m);
        state->done = true;
        state->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(state->m);
    if (!state->cv.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return state->done; })) {
        std::fprintf(stderr, "FAILED: %s did not return within %d ms (hung)\n", what, limitMs);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
}

// Polls `condition` every 5 ms for up to `limitMs`; true once it holds.
inline bool WaitUntil(const std::function<bool()>& condition, int limitMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A 16 x 16 grey picture for every frame, as a decoder would give it.
struct FakeDecoder {
    uint8_t y[16 * 16];
    uint8_t u[8 * 8];
    uint8_t v[8 * 8];
    int result = 0; // what every decode answers
    // The colour of every picture as Y, U and V (grey by default).
    uint8_t yuv[3] = {0x80, 0x80, 0x80};

    static int Decode(const __VN_FRAME_S__* frame, void* picture, void* user, int)
    {
        auto* self = static_cast<FakeDecoder*>(user);
        if (self->result != 0) {
            return self->result;
        }
        std::memset(self->y, self->yuv[0], sizeof self->y);
        std::memset(self->u, self->yuv[1], sizeof self->u);
        std::memset(self->v, self->yuv[2], sizeof self->v);
        auto* dec = static_cast<__VN_DEC_FRAME_S__*>(picture);
        *dec = __VN_DEC_FRAME_S__{self->y, self->u, self->v, nullptr, 16, 16, 16, 8, 0};
        return 0;
    }
};

// Records every picture shown: its frame number, its Pts and when it was shown.
struct ShownRecorder {
    struct Shot {
        uint32_t frameNo;
        uint64_t pts;
        std::chrono::steady_clock::time_point at;
    };
    std::mutex m;
    std::vector<Shot> shots;
    CSyncEvent changed{false, false};

    static int Render(void* picture, void* user)
    {
        auto* self = static_cast<ShownRecorder*>(user);
        auto* p = static_cast<PictureBlock*>(picture);
        {
            std::lock_guard<std::mutex> lock(self->m);
            if (self->shots.empty() || self->shots.back().frameNo != p->head.FrameNo) {
                self->shots.push_back({p->head.FrameNo, p->head.Pts, std::chrono::steady_clock::now()});
            }
        }
        self->changed.Set();
        return 1; // the picture stays with the instance
    }

    std::size_t Count()
    {
        std::lock_guard<std::mutex> lock(m);
        return shots.size();
    }

    bool WaitFor(std::size_t count, int limitMs = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (Count() < count) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            changed.Wait(50);
        }
        return true;
    }

    std::vector<Shot> Snapshot()
    {
        std::lock_guard<std::mutex> lock(m);
        return shots;
    }
};

} // namespace livetest

#include <gtest/gtest.h>

#include "VNPlay.h"
#include "PlayLibraryEnvironment.h"

namespace livetest {

// Starts the player library once for a test program.
using PlayLibraryEnvironment = vntest::PlayLibraryEnvironment;

} // namespace livetest

#include "live/NetStreamPlay.h"

namespace livetest {

// A live instance that decodes with the fake decoder and shows to a recorder: a picture
// callback gives it an output, the render hook takes every picture before it.
struct HookedPlay {
    FakeDecoder decoder;
    ShownRecorder shown;
    CNetStreamPlay play; // last, so that it is destroyed (and stopped) before the stand-ins

    explicit HookedPlay(int cushionMs = 200)
    {
        VNPlayHookTable hooks{};
        hooks.user = &shown;
        hooks.render = &ShownRecorder::Render;
        play.RegisterManyCallbacks(&hooks);
        play.DecodeWrapper().SetUserDecodeFunction(&FakeDecoder::Decode, &decoder);
        PictureCallbackParam param{[](const VNPlayPictureInfo*, void*) {}, nullptr, nullptr, 0};
        play.RegisterPictureCallback(&param);
        if (cushionMs > 0) {
            play.SetCushionRange(1, cushionMs);
        }
    }

    // Frames 1..count, a key frame first, 40 ms apart.
    void FeedStream(uint32_t count)
    {
        for (uint32_t n = 0; n < count; ++n) {
            auto f = Frame(n == 0 ? 'I' : 'P', n + 1, uint64_t(n) * 40000);
            play.InputNetFrame(reinterpret_cast<const __VN_FRAME_S__*>(f.data()), int(f.size()));
        }
    }
};

} // namespace livetest

#endif
