#ifndef VN_TEST_FISH_HANDLE_H
#define VN_TEST_FISH_HANDLE_H

// A dewarping handle for tests, released at the end of the test, with a render area set as a
// drawn frame would set it.

#include "FishCorrect.h"
#include "VNFishEye.h"

#include <gtest/gtest.h>

namespace fishtest {

class Handle {
public:
    Handle() : m_handle(fishEyeCreate()) {}
    ~Handle() { fishEyeRealese(&m_handle); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    void* get() const { return m_handle; }
    CFishCorrect& fish() const { return *static_cast<CFishCorrect*>(m_handle); }

    // Chooses `comb` and gives the handle a render area of width x height.
    void Choose(vnFISHEYE_COMB_TYPE_E comb, int width = 1000, int height = 800)
    {
        ASSERT_EQ(fishEyeSetMode(m_handle, comb), 1);
        fish().SetRenderRect(width, height, 0, 0);
    }

    vnFISHEYE_ATTR_S Record() const
    {
        vnFISHEYE_ATTR_S a{};
        EXPECT_EQ(fishEyeGetParam(m_handle, &a), 1);
        return a;
    }

private:
    void* m_handle;
};

inline _FISH_CONTROL_REQ_S_ Mouse(uint32_t action, float x, float y)
{
    _FISH_CONTROL_REQ_S_ req{};
    req.kind = FISH_REQUEST_MOUSE;
    req.action = action;
    req.x = x;
    req.y = y;
    return req;
}

} // namespace fishtest

#endif
