// The closing splash: it waits for the workers and at least three seconds, then asks the main
// window to close once.
#include "DiskThreadWrap.h"
#include "ShutdownHooks.h"
#include "VnCloseFlash.h"
#include "XmlLanguage.h"

#include <QLabel>
#include <QMovie>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace {

// Workers and clock under the test's hand.
struct World
{
    qint64 nowMs = 0;
    QVector<bool> running = QVector<bool>(5, false);
    QVector<int> asked = QVector<int>(5, 0);

    // One probe per flag, each with its own copy of the index. The probes keep a pointer to this
    // World, so it must outlive the splash; the tests declare it first for that reason. Each call
    // is counted before the flag is read.
    QList<VnCloseFlash::WorkerProbe> probes()
    {
        QList<VnCloseFlash::WorkerProbe> list;
        for (int i = 0; i < running.size(); ++i) {
            list.append([this, i] {
                ++asked[i];
                return bool(running[i]);
            });
        }
        return list;
    }
    VnCloseFlash::Clock clock()
    {
        return [this] { return nowMs; };
    }
};

TEST(ClosingSplash, ClosesWithTheFirstPollAfterThreeSecondsOnceEveryWorkerHasStopped)
{
    // The minimum is exclusive: with the splash made at 0, the poll at 3000 does not close and the
    // one at 3001 does. A worker delays this further: the one stopping at 5100 still runs at the
    // 3200 and 5000 polls, so 5200 closes.
    const struct
    {
        const char* name;
        int worker;            // -1: none runs
        qint64 stopsAtMs;      // when that worker stops
        QList<qint64> polls;   // poll times
        qint64 closesAtMs;     // first poll that closes; -1: none does
    } cases[] = {
        {"all stopped", -1, 0, {200, 2800, 3000, 3200, 3400, 3600}, 3200},
        {"just over the minimum", -1, 0, {3000, 3001}, 3001},
        {"record worker runs past five seconds", 3, 5100, {3200, 5000, 5200, 5400}, 5200},
        {"a worker stops early", 0, 1000, {800, 1200, 3000, 3200}, 3200},
        {"a worker never stops", 4, 1 << 30, {3200, 60000, 600000}, -1},
    };
    for (const auto& c : cases) {
        World world;
        if (c.worker >= 0) {
            world.running[c.worker] = true;
        }
        VnCloseFlash splash(world.probes(), world.clock());
        // Shown first, so that the visibility check at the end can tell a closed splash from one
        // that was never open.
        splash.show();
        QSignalSpy closed(&splash, &VnCloseFlash::closeMain);
        qint64 closedAt = -1;
        for (qint64 t : c.polls) {
            world.nowMs = t;
            // The flag changes before the poll, so a poll at or after the stopping time already
            // sees the worker stopped.
            if (c.worker >= 0 && t >= c.stopsAtMs) {
                world.running[c.worker] = false;
            }
            splash.checkThreadexit();
            // Keeps only the first closing poll. The loop goes on afterwards, so a second request
            // from a later poll would show in the count.
            if (closedAt < 0 && closed.count() == 1) {
                closedAt = t;
            }
        }
        EXPECT_EQ(closedAt, c.closesAtMs) << c.name;
        EXPECT_LE(closed.count(), 1) << c.name << ": the shut-down must follow only once";
        EXPECT_EQ(splash.isVisible(), c.closesAtMs < 0) << c.name;
    }
}

TEST(ClosingSplash, EveryWorkerIsAskedOnEveryPoll)
{
    World world;
    // Worker 0 runs throughout, so a check that stopped asking at the first running worker would
    // leave the other counts at 0. The polls at 200, 400 and 600 are also below the minimum time,
    // which must not skip the asking either.
    world.running[0] = true;
    VnCloseFlash splash(world.probes(), world.clock());
    for (int poll = 1; poll <= 3; ++poll) {
        world.nowMs = poll * 200;
        splash.checkThreadexit();
    }
    EXPECT_EQ(world.asked, QVector<int>(5, 3));
}

TEST(ClosingSplash, ItsOwnTimerPollsEveryTwoHundredMilliseconds)
{
    World world;
    world.nowMs = 1000;
    VnCloseFlash splash(world.probes(), world.clock());
    EXPECT_EQ(splash.pollIntervalMs(), 200);
    QSignalSpy closed(&splash, &VnCloseFlash::closeMain);
    // The fake clock now stands 3001 ms after construction, just over the minimum, so the next
    // tick may close. The timer itself runs in real time, which is why the test waits in an event
    // loop.
    world.nowMs = 1000 + 3001;
    ASSERT_TRUE(closed.wait(2000));
    EXPECT_GE(world.asked.first(), 1);
    // The timer stops with the close; no second request follows.
    EXPECT_FALSE(closed.wait(600));
    EXPECT_EQ(closed.count(), 1);
}

TEST(ClosingSplash, ShowsTheClosingTextAndTheRunningAnimationOverTheSplashPicture)
{
    InitXmlLanguage(QStringLiteral(VN_TEST_BINARY_DIR "/bin/Language/ENU.xml"));
    World world;
    VnCloseFlash splash(world.probes(), world.clock());

    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::SplashScreen));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(splash.objectName(), QStringLiteral("myframe"));
    // The style sheet is checked in two pieces, which leaves the part of the picture's path
    // between them open.
    EXPECT_THAT(splash.styleSheet().toStdString(), testing::HasSubstr("QFrame#myframe{border-image: url(:/png/"));
    EXPECT_THAT(splash.styleSheet().toStdString(), testing::HasSubstr("splash/splash.png);}"));
    auto* text = splash.findChild<QLabel*>(QStringLiteral("m_LabText"));
    auto* gif = splash.findChild<QLabel*>(QStringLiteral("m_LabGif"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(text->text(), LoadStringFromID(1048));
    // The comparison above accepts whatever the loader returns, so the text itself is checked as
    // well.
    EXPECT_FALSE(text->text().startsWith(QLatin1Char('#')));
    ASSERT_NE(gif->movie(), nullptr);
    EXPECT_TRUE(gif->movie()->isValid());
    EXPECT_EQ(gif->movie()->state(), QMovie::Running);
    UnInitXmlLanguage();
}

// The face-alarm disk thread is one of the workers the splash waits for; the shut-down's
// default hook stops it.
TEST(ClosingSplash, WaitsForTheFaceDiskThreadThatTheShutDownStops)
{
    // The probe is picked by position: the face disk worker must stay last in the default list.
    const VnCloseFlash::WorkerProbe faceDisk = VnCloseFlash::defaultWorkers().last();
    EXPECT_FALSE(faceDisk());
    // Passing false only looks the object up. Null here shows that asking the probe did not create
    // the disk thread; the call without an argument below does.
    EXPECT_EQ(DiskThreadWrap::getDkWrap(false), nullptr);
    DiskThreadWrap* disk = DiskThreadWrap::getDkWrap();
    ASSERT_NE(disk, nullptr);
    EXPECT_TRUE(faceDisk());
    ShutdownHooks::defaults().stopFaceDisk();
    // The object is read after the stop, so the hook must end the thread without deleting the
    // wrapper.
    EXPECT_FALSE(disk->isThreadWork());
    EXPECT_FALSE(faceDisk());
}

} // namespace
