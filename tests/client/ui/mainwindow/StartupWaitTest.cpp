// The start-up wait: longer than the minimum and only with the services ready, never longer
// than the cap; its answer is the ready state at the end.
#include "StartupWait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A clock the test moves; each move happens inside the wait's event loop.
struct ManualClock {
    qint64 now = 0;
    StartupWait::Clock fn()
    {
        return [this] { return now; };
    }
};

TEST(StartupWait, WithTheRealTimesReadinessCountsOnlyAfterMoreThanFourSeconds)
{
    ManualClock clock;
    clock.now = 50000;  // the wait measures from its own start
    StartupWait wait(StartupWait::Timing(), clock.fn());
    bool ready = false;
    QStringList seen;
    // Each step moves the clock, tells the wait, and notes whether the wait was still on.
    const qint64 steps[] = {1000, 4000, 4001};
    int step = 0;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (step == 3) {
            seen << QStringLiteral("left running");
            driver.stop();
            clock.now = 50000 + StartupWait::kCapMs;
            wait.recheck();
            return;
        }
        clock.now = 50000 + steps[step];
        if (step == 0) ready = true;
        seen << QString::number(steps[step]);
        wait.recheck();
        ++step;
        if (!wait.isWaiting()) driver.stop();
    });
    driver.start();
    const bool result = wait.wait([&ready] { return ready; });
    EXPECT_TRUE(result);
    // Ready at 1 s, still waiting at exactly 4 s, over just after.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("1000"), QStringLiteral("4000"), QStringLiteral("4001")}));
    EXPECT_EQ(step, 3);
}

TEST(StartupWait, NeverReadyEndsAtTheCapWithFalse)
{
    ManualClock clock;
    StartupWait wait(StartupWait::Timing(), clock.fn());
    QStringList seen;
    const qint64 steps[] = {4001, 599999, 600000};
    int step = 0;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (step == 3) {
            ADD_FAILURE() << "the wait went on past the cap";
            driver.stop();
            clock.now = 2 * StartupWait::kCapMs;
            wait.recheck();
            return;
        }
        clock.now = steps[step];
        seen << QString::number(steps[step]);
        wait.recheck();
        ++step;
    });
    driver.start();
    EXPECT_FALSE(wait.wait([] { return false; }));
    EXPECT_EQ(seen.last(), QStringLiteral("600000"));
}

// The deadlines themselves, on the real clock with shortened times.
TEST(StartupWait, DeadlinesWakeTheWaitWithoutAnyEvent)
{
    struct Case {
        const char* name;
        qint64 readyAtMs;  // -1: never
        bool expected;
        qint64 lowMs;
        qint64 highMs;
    };
    // Upper bounds are loose: a loaded machine wakes late, never early.
    const StartupWait::Timing timing{300, 2000};
    const Case cases[] = {
        {"ready early returns just after the minimum", 60, true, 300, 1200},
        {"ready after the minimum returns at once", 500, true, 450, 1200},
        {"never ready returns at the cap", -1, false, 1990, 3500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupWait wait(timing);
        bool ready = false;
        if (c.readyAtMs >= 0) {
            QTimer::singleShot(int(c.readyAtMs), Qt::PreciseTimer, [&] {
                ready = true;
                wait.recheck();
            });
        }
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(wait.wait([&ready] { return ready; }), c.expected);
        EXPECT_GE(elapsed.elapsed(), c.lowMs);
        EXPECT_LT(elapsed.elapsed(), c.highMs);
    }
}

TEST(StartupWait, EventsAreServedDuringTheWait)
{
    StartupWait wait(StartupWait::Timing{100, 2000});
    bool ready = false;
    int served = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++served == 5) {
            ready = true;
            wait.recheck();
        }
    });
    ticker.start(30);
    EXPECT_TRUE(wait.wait([&ready] { return ready; }));
    EXPECT_GE(served, 5);
}

}  // namespace
