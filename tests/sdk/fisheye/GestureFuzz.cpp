// Fuzz entry of the gesture and record interface on a handle without graphics: arbitrary
// control requests, records with arbitrary bytes, capture paths and views, and the per-frame
// PTZ moves, on arbitrary combinations and render sizes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FishCorrect.h"
#include "FishEyeCtrl.h"
#include "FuzzReader.h"
#include "VNFishEye.h"

namespace {

// Feeds fuzzer bytes to one fisheye handle, created on the first call and kept for the whole
// process, as a random sequence of interface calls. Each input first sets a mode and a render
// rectangle, then a byte modulo 6 picks each operation until the input is used up. Other handle
// state carries over between inputs, so a finding may depend on the inputs before it.
struct State {
    void* handle = fishEyeCreate();
    State()
    {
        static_cast<CFishCorrect*>(handle)->Controller().SetInertiaIntervals(std::chrono::microseconds(50),
                                                                             std::chrono::microseconds(200));
    }
    ~State() { fishEyeRealese(&handle); }
};

float AnyFloat(vntest::FuzzReader& in)
{
    // Takes all 32 bits as they come, so NaN, infinities and denormals occur too; memcpy does this
    // without breaking the aliasing rules.
    const int32_t bits = in.int32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static State state;
    void* h = state.handle;
    CFishCorrect& fish = *static_cast<CFishCorrect*>(h);
    vntest::FuzzReader in{data, size};
    // Subtracting 2 lets negative modes through as well.
    fishEyeSetMode(h, int(in.byte()) - 2);
    // The remainder keeps its sign, so positions run from -3999 to 3999, and sizes can be zero or
    // negative.
    fish.SetRenderRect(in.int32() % 4000, in.int32() % 4000, int32_t(in.byte()) - 8, int32_t(in.byte()) - 8);
    while (in.size > 0) {
        switch (in.byte() % 6) {
        case 0: {
            _FISH_CONTROL_REQ_S_ req{};
            req.kind = in.byte() % 4;
            req.action = in.byte() % 13;
            req.view = uint32_t(in.int32());
            req.x = AnyFloat(in);
            req.y = AnyFloat(in);
            // Caps the length at the array's size, so the loop below stays inside req.data.
            const size_t n = std::min<size_t>(in.byte(), sizeof req.data);
            for (size_t i = 0; i < n; ++i) {
                req.data[i] = in.byte();
            }
            fishEyeUIControl(h, req);
            break;
        }
        case 1: {
            vnFISHEYE_ATTR_S a{};
            // Starts from the handle's current record, so at most 15 bytes differ from a state it
            // really holds.
            fishEyeGetParam(h, &a);
            uint8_t* bytes = reinterpret_cast<uint8_t*>(&a);
            const int edits = in.byte() % 16;
            for (int i = 0; i < edits; ++i) {
                // Two bytes form an offset up to 4095: 0x12 and 0x34 give 0x120 | 0x34 = 0x134, or
                // 308, before the modulo keeps it inside the record.
                const size_t at = (size_t(in.byte()) << 4 | in.byte()) % sizeof a;
                bytes[at] = in.byte();
            }
            fishEyeSetParam(h, &a);
            break;
        }
        case 2: {
            std::vector<char> path(in.byte());
            for (char& c : path) {
                c = char(in.byte());
            }
            if (!path.empty()) {
                // Ends the path as a C string; an earlier zero byte may cut it shorter. back()
                // needs the emptiness check above.
                path.back() = '\0';
                SnapShotEvent(h, int(int8_t(in.byte())), path.data(), in.int32());
            }
            break;
        }
        case 3:
            fish.ControlMove();
            break;
        case 4: {
            vnFISHEYE_INITANGLE_S a{};
            a.enabled = in.byte() & 1;
            a.x = AnyFloat(in);
            a.y = AnyFloat(in);
            a.w = AnyFloat(in);
            a.h = AnyFloat(in);
            a.angle = AnyFloat(in);
            a.type = in.byte() % 6;
            fishSetInitAngle(h, &a);
            break;
        }
        default: {
            uint8_t view = 0;
            ChnSelectEvent(h, view);
            PreivewControlEvent(h, 0, false);
            break;
        }
        }
    }
    // Leave the initial angle off, so the next input starts from the plain gestures.
    vnFISHEYE_INITANGLE_S off{};
    fishSetInitAngle(h, &off);
    return 0;
}
