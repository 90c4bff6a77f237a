/*
 * Runs a live CSysMMTimerMngr against the real clock and checks when and in what order its
 * callbacks arrive. The tests give AddTimer a due time in milliseconds, a callback and a pointer.
 * The callback reaches its test's data through that pointer or through static counters, and the
 * test thread waits on an event or sleeps before it reads the results. Stopping one pointer must
 * fire that pointer's timers at once and leave the others pending. The singleton wrapper must hand
 * out an object again after a destroy.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "SysMMTimerMngr.h"

using namespace std::chrono_literals;

namespace {

// Set expected before adding timers: the event is set only when the count hits it exactly, so the
// default 0 never sets it.
struct Recorder {
    std::mutex m;
    std::vector<int> order;
    CSyncEvent allFired{true, false};
    std::size_t expected = 0;
};

struct Tag {
    Recorder* recorder;
    int id;
};

int Record(void* p)
{
    auto* tag = static_cast<Tag*>(p);
    std::lock_guard<std::mutex> lock(tag->recorder->m);
    tag->recorder->order.push_back(tag->id);
    if (tag->recorder->order.size() == tag->recorder->expected) {
        tag->recorder->allFired.Set();
    }
    return 0;
}

} // namespace

TEST(TimerManager, FiresInDeadlineOrderAndEqualTimesInAddOrder)
{
    CSysMMTimerMngr timers;
    ASSERT_TRUE(timers.IsRunning());
    Recorder rec;
    rec.expected = 3;
    // The sums below come to base + 100 for a and b and base + 99 for c, so c is added last but is
    // due 1 ms earlier and must come first.
    const unsigned long long base = CSysMMTimerMngr::NowMilliseconds() + 100;
    Tag a{&rec, 1000}, b{&rec, 1001}, c{&rec, 999};
    timers.AddTimer(base + 1000 - 900, &Record, &a);
    timers.AddTimer(base + 1000 - 900, &Record, &b);
    timers.AddTimer(base + 999 - 900, &Record, &c);
    ASSERT_TRUE(rec.allFired.Wait(5000));
    EXPECT_EQ(rec.order, (std::vector<int>{999, 1000, 1001}));
}

TEST(TimerManager, NoTimerFiresBeforeItsDueTime)
{
    // Due times spread over 0.7 s, each fired no earlier than the fire-ahead window allows.
    struct Shot {
        unsigned long long due = 0;
        std::atomic<unsigned long long> firedAt{0};
        CSyncEvent* last = nullptr;
    };
    auto fire = [](void* p) -> int {
        auto* shot = static_cast<Shot*>(p);
        shot->firedAt = CSysMMTimerMngr::NowMilliseconds();
        if (shot->last != nullptr) {
            shot->last->Set();
        }
        return 0;
    };
    CSysMMTimerMngr timers;
    CSyncEvent lastFired(true, false);
    const std::vector<unsigned long long> offsetsMs{40, 150, 300, 450, 520, 700};
    // Sized once and never grown, because the timers hold the addresses of these elements.
    std::vector<Shot> shots(offsetsMs.size());
    const unsigned long long now = CSysMMTimerMngr::NowMilliseconds();
    for (std::size_t i = 0; i < shots.size(); ++i) {
        shots[i].due = now + offsetsMs[i];
        shots[i].last = i + 1 == shots.size() ? &lastFired : nullptr;
        timers.AddTimer(shots[i].due, fire, &shots[i]);
    }
    ASSERT_TRUE(lastFired.Wait(5000));
    for (const Shot& shot : shots) {
        // The window is added to the fire time rather than taken from the due time. A shot that
        // never fired still holds 0 and fails here.
        EXPECT_GE(shot.firedAt.load() + CSysMMTimerMngr::kFireAheadMs, shot.due)
            << "fired " << (shot.due - shot.firedAt.load()) << " ms early, due at +" << (shot.due - now) << " ms";
    }
}

TEST(TimerManager, DueOrPastTimersFireAtOnce)
{
    CSysMMTimerMngr timers;
    Recorder rec;
    rec.expected = 2;
    Tag past{&rec, 1}, soon{&rec, 2};
    timers.AddTimer(CSysMMTimerMngr::NowMilliseconds() - 1000, &Record, &past);
    timers.AddTimer(CSysMMTimerMngr::NowMilliseconds() + 1, &Record, &soon);
    EXPECT_TRUE(rec.allFired.Wait(1000));
}

TEST(TimerManager, StopFiresOnlyThatPlayersTimersAndNoneFireAfterwards)
{
    CSysMMTimerMngr timers;
    int stoppedPlayer = 0;
    int otherPlayer = 0;
    struct Counter {
        std::atomic<int> calls{0};
        std::atomic<bool> stopReturned{false};
        std::atomic<int> afterStop{0};
    };
    // Static, so that the lambdas need no capture and convert to plain function pointers.
    static Counter stopped, other;
    auto onStopped = [](void*) -> int {
        stopped.calls++;
        if (stopped.stopReturned) stopped.afterStop++;
        return 0;
    };
    auto onOther = [](void*) -> int {
        other.calls++;
        return 0;
    };
    const unsigned long long later = CSysMMTimerMngr::NowMilliseconds() + 150;
    for (int i = 0; i < 5; ++i) {
        timers.AddTimer(later + i, onStopped, &stoppedPlayer);
    }
    timers.AddTimer(later, onOther, &otherPlayer);

    timers.NotifyStopPlay(&stoppedPlayer);
    // Raised only after the stop has returned, so calls made during the stop do not count as late
    // ones.
    stopped.stopReturned = true;
    EXPECT_EQ(stopped.calls.load(), 5); // fired at once, on this thread
    EXPECT_EQ(other.calls.load(), 0);

    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(other.calls.load(), 1);
    EXPECT_EQ(stopped.afterStop.load(), 0);
    EXPECT_EQ(stopped.calls.load(), 5);
}

TEST(TimerManager, SingletonIsDestroyedAndMadeAnew)
{
    CSysMMTimerMngr* first = Singleton<CSysMMTimerMngr>::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Singleton<CSysMMTimerMngr>::instance(), first);
    Singleton<CSysMMTimerMngr>::destroy();
    EXPECT_EQ(Singleton<CSysMMTimerMngr>::peek(), nullptr);
    CSysMMTimerMngr* second = Singleton<CSysMMTimerMngr>::instance();
    // Only non-null is checked, since the new object may get the old address.
    ASSERT_NE(second, nullptr);
    Singleton<CSysMMTimerMngr>::destroy();
}
