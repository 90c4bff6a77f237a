#ifndef VN_SDKWRAPPER_CALLBACKGATE_H
#define VN_SDKWRAPPER_CALLBACKGATE_H

// Lets a session call its caller's callbacks without holding a lock while they run, and
// still promise that none runs once the session's stop has returned. A delivery passes the
// gate for the length of its calls; close() shuts the gate and waits for the passes of
// other threads, but not for those of its own thread, so a callback may stop its own
// session (or start it again) without waiting for itself. A pass stays valid only while
// the gate is open in the opening it was given in: a delivery that goes on after its
// callback closed and reopened the gate learns that it must end.
//
// Threads: any. `mutex_` guards the state below it and is never held while a callback runs.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CallbackGate {
public:
    class Pass {
    public:
        // Passes are held where they were given (their thread keeps a chain of them).
        ~Pass();
        Pass(Pass&&) = delete;
        Pass& operator=(Pass&&) = delete;
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        // Whether the pass was given (the gate was open).
        explicit operator bool() const { return gate_ != nullptr; }
        // Whether the gate is still open in the opening this pass was given in.
        bool valid() const;

    private:
        friend class CallbackGate;
        Pass() = default;
        Pass(CallbackGate* gate, uint64_t state);

        CallbackGate* gate_ = nullptr;
        uint64_t state_ = 0;
        // The pass this thread held before this one (of any gate): the thread's passes
        // form a chain that close() walks to count its own.
        const Pass* outer_ = nullptr;
    };

    CallbackGate() = default;
    ~CallbackGate() = default;
    CallbackGate(const CallbackGate&) = delete;
    CallbackGate& operator=(const CallbackGate&) = delete;

    // A new opening: passes given before it are no longer valid.
    void open();
    // Shuts the gate and returns once no other thread holds a pass of it.
    void close();
    // A pass while the gate is open, else an empty one.
    Pass enter();

private:
    void leave();

    std::mutex mutex_;
    std::condition_variable left_;
    // Twice the number of the opening, plus one while open: read without the lock by the
    // passes' validity test, written under it.
    std::atomic<uint64_t> state_{0};
    int passes_ = 0;
};

#endif
