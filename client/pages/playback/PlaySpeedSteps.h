#pragma once

// The nine play speed codes shared by the playback pages: 1 to 4 are 1/16 to 1/2, 5 normal,
// 6 to 9 are 2x to 16x. For each: the play-mode operation a session takes and the overlay text
// the windows show in synchronised play; the pictures are PlaySpeedPictures'.
class PlaySpeedSteps
{
public:
    struct Step {
        const char* operation;
        const char* text;
    };
    static constexpr int kNormal = 5;
    static constexpr int kFirstFaster = 6;
    static constexpr int kLastFaster = 9;
    static constexpr int kFirstSlower = 4;
    static constexpr int kLastSlower = 1;

    // The step of a code; null outside 1 to 9.
    static const Step* of(int code)
    {
        static constexpr Step kSteps[] = {
            {"16 times slower", ">>1/16"}, {"8 times slower", ">>1/8"}, {"4 times slower", ">>1/4"},
            {"2 times slower", ">>1/2"},   {"normal", ""},              {"2 times faster", ">>2x"},
            {"4 times faster", ">>4x"},    {"8 times faster", ">>8x"},  {"16 times faster", ">>16x"},
        };
        return code >= 1 && code <= 9 ? &kSteps[code - 1] : nullptr;
    }
    // The step after code in the faster (2x, 4x, 8x, 16x, 2x, ...) or slower (1/2, 1/4,
    // 1/8, 1/16, 1/2, ...) cycle.
    static int next(int code, bool faster)
    {
        if (faster) {
            return code + 1 > kLastFaster ? kFirstFaster : code + 1;
        }
        return code - 1 < kLastSlower ? kFirstSlower : code - 1;
    }
    // Whether code lies in the faster or the slower cycle.
    static bool inCycle(int code, bool faster)
    {
        return faster ? code >= kFirstFaster && code <= kLastFaster : code >= kLastSlower && code <= kFirstSlower;
    }
};
