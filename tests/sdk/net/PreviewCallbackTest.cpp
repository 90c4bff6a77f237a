// Preview callbacks that call back into the SDK: a data or status callback that asks for
// its own bit rate, or stops a preview of another stream on the same connection, returns,
// and its stream goes on. A watchdog ends the process if the session thread hangs.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>

#include "PreviewTestSupport.h"
#include "VNNet.h"

using namespace nettest;

namespace {

enum class Action { OwnBitRate, StopOtherStream };

struct CallbackCase {
    const char* name;
    bool fromStatus;  // act from the status callback, else from the data callback
    Action action;
};

void PrintTo(const CallbackCase& c, std::ostream* os)
{
    *os << c.name;
}

// A subscription whose callbacks act once, as soon as its handle is known.
class CallingBack {
public:
    CallingBack(void* connection, Action action, bool fromStatus)
        : m_connection(connection), m_action(action), m_fromStatus(fromStatus)
    {
    }

    VNNetPreviewParam Request(uint32_t channel)
    {
        VNNetPreviewParam p{};
        p.channel = channel;
        p.autoReconnect = 1;
        p.dataCallback = &CallingBack::OnData;
        p.statusCallback = &CallingBack::OnStatus;
        p.userData = this;
        return p;
    }

    std::atomic<void*> own{nullptr};
    std::atomic<void*> other{nullptr};
    Subscriber* otherSubscriber = nullptr;
    std::atomic<bool> acted{false};
    std::atomic<uint64_t> rate{0};
    std::atomic<int> frames{0};
    std::atomic<int> framesAfterAct{0};

private:
    static void OnData(void*, uint32_t, void* user)
    {
        auto* self = static_cast<CallingBack*>(user);
        ++self->frames;
        if (self->acted) ++self->framesAfterAct;
        if (!self->m_fromStatus) self->Act();
    }
    // Acts on the first-frame status, when the stream has counted bytes.
    static void OnStatus(void* status, void* user)
    {
        auto* self = static_cast<CallingBack*>(user);
        if (self->m_fromStatus && uintptr_t(status) == VNNetMsgPreviewNetworkFrameArrive) self->Act();
    }
    void Act()
    {
        void* handle = own.load();
        if (handle == nullptr || acted) return;
        switch (m_action) {
        case Action::OwnBitRate:
            rate = VNNetGetPreviewBitRate(m_connection, handle);
            break;
        case Action::StopOtherStream: {
            void* victim = other.exchange(nullptr);
            VNNetStopPreview(m_connection, &victim);
            if (otherSubscriber != nullptr) otherSubscriber->MarkStopped();
            break;
        }
        }
        acted = true;
    }

    void* m_connection;
    Action m_action;
    bool m_fromStatus;
};

class PreviewCallbackTest : public PreviewFixture, public ::testing::WithParamInterface<CallbackCase> {
protected:
    Watchdog m_watchdog{"a preview callback calling back into the SDK", 60};
};

TEST_P(PreviewCallbackTest, CallbackThatCallsBackInReturnsAndItsStreamGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(StartDevice());
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The calling-back preview comes first in the connection's list of sessions, so that
    // finding the other one passes its own session.
    CallingBack caller(m_connection, GetParam().action, GetParam().fromStatus);
    const VNNetPreviewParam request = caller.Request(0);
    void* handle = VNNetStartPreview(m_connection, &request);
    ASSERT_NE(handle, nullptr);
    Subscriber otherStream;
    otherStream.keepBytes = false;
    void* otherHandle = StartPreview(otherStream, 1);
    ASSERT_NE(otherHandle, nullptr);
    ASSERT_TRUE(otherStream.WaitFrames(1));
    caller.otherSubscriber = &otherStream;
    caller.other = otherHandle;
    caller.own = handle;
    if (GetParam().fromStatus) {
        // New statuses after the handles are known: the streams close and reopen.
        ASSERT_TRUE(Eventually([&] { return caller.frames > 0; }));
        m_sim->DropStreams();
    }
    if (!Eventually([&] { return caller.acted.load(); })) {
        ADD_FAILURE() << "the callback never returned";
        Watchdog::GiveUp("a preview callback calling back into the SDK");
    }
    if (!Eventually([&] { return caller.framesAfterAct >= 5; })) {
        ADD_FAILURE() << "the stream stopped after the callback";
        Watchdog::GiveUp("the session thread after a callback called back in");
    }

    if (GetParam().action == Action::OwnBitRate) {
        EXPECT_GT(caller.rate.load(), 0u);
    } else {
        EXPECT_EQ(caller.other.load(), nullptr);
        EXPECT_FALSE(otherStream.LateCallback()) << "the stopped preview was called after its stop returned";
    }
    VNNetStopPreview(m_connection, &handle);
    void* left = caller.other.exchange(nullptr);
    VNNetStopPreview(m_connection, &left);
}

INSTANTIATE_TEST_SUITE_P(
    CallingBack, PreviewCallbackTest,
    ::testing::Values(CallbackCase{"DataAsksOwnBitRate", false, Action::OwnBitRate},
                      CallbackCase{"DataStopsOtherStream", false, Action::StopOtherStream},
                      CallbackCase{"StatusAsksOwnBitRate", true, Action::OwnBitRate},
                      CallbackCase{"StatusStopsOtherStream", true, Action::StopOtherStream}),
    [](const ::testing::TestParamInfo<CallbackCase>& info) { return std::string(info.param.name); });

}  // namespace
