/*
 * Keeps the opening's number and its open bit in one word, so a single comparison tells a pass
 * whether its opening is over. The passes of a thread form a stack linked through their outer
 * pointers, so they must end on the thread that took them, the last one first.
 */
#include "CallbackGate.h"

namespace {

// The innermost pass this thread holds, of any gate.
thread_local const CallbackGate::Pass* t_innermost = nullptr;

}  // namespace

CallbackGate::Pass::Pass(CallbackGate* gate, uint64_t state) : gate_(gate), state_(state), outer_(t_innermost)
{
    t_innermost = this;
}

CallbackGate::Pass::~Pass()
{
    if (gate_ == nullptr) return;
    t_innermost = outer_;
    gate_->leave();
}

bool CallbackGate::Pass::valid() const
{
    return gate_ != nullptr && gate_->state_.load() == state_;
}

void CallbackGate::open()
{
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t state = state_.load();
    // From 0 this gives 3, a close leaves 2 and the next opening gives 5. Opening an open gate
    // also goes from 3 to 5, which ends the earlier passes' validity.
    state_.store((state | 1u) + 2u);
}

void CallbackGate::close()
{
    int own = 0;
    for (const Pass* p = t_innermost; p != nullptr; p = p->outer_) {
        if (p->gate_ == this) ++own;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // The bit is cleared before the wait, so enter() adds no pass meanwhile unless the gate is
    // reopened.
    state_.store(state_.load() & ~uint64_t(1));
    left_.wait(lock, [&] { return passes_ <= own; });
}

CallbackGate::Pass CallbackGate::enter()
{
    uint64_t state = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state = state_.load();
        if ((state & 1u) == 0) return Pass();
        ++passes_;
    }
    return Pass(this, state);
}

void CallbackGate::leave()
{
    std::lock_guard<std::mutex> lock(mutex_);
    --passes_;
    // A closer may be waiting for this pass, or for all but its own.
    left_.notify_all();
}
