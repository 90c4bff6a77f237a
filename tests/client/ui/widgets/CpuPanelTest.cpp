// The CPU and clock panel as the title bar shows it: injected samples move the bar, the
// injected clock fills the labels, and the tooltip tells who is logged in.
#include "Model_ServiceLocator.h"
#include "VnCpuToolTip.h"
#include "Widget_Cpu.h"
#include "XmlLanguage.h"
#include "myProgressBar1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <deque>
#include <memory>

namespace {

using Ticks = Widget_Cpu::CpuTicks;

// Hands out queued samples; an empty queue is a failed read.
struct FakeSampler
{
    // The queue and the counter are shared pointers, so the copies held by the panel's sampler
    // still see samples that a test pushes after the panel was built.
    std::shared_ptr<std::deque<Ticks>> queue = std::make_shared<std::deque<Ticks>>();
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    void push(quint64 busy, quint64 system, quint64 idle)
    {
        Ticks t;
        t.busy = busy;
        t.system = system;
        t.idle = idle;
        queue->push_back(t);
    }
    // The returned function captures the two shared pointers by value instead of this object, so
    // it stays valid even if it outlives the FakeSampler.
    Widget_Cpu::Sampler sampler() const
    {
        auto q = queue;
        auto c = calls;
        return [q, c](Ticks *out) {
            // Failed reads are counted too, because the counter goes up before the queue is
            // checked.
            ++*c;
            if (q->empty())
                return false;
            *out = q->front();
            q->pop_front();
            return true;
        };
    }
};

// A missing bar gives -1.0, which no test here expects, so a renamed or absent child fails the
// comparison instead of crashing.
double barValue(const Widget_Cpu &w)
{
    auto *bar = w.findChild<myProgressBar1 *>(QStringLiteral("myProgressBar1"));
    return bar ? bar->value() : -1.0;
}

// Between the two samples busy grows by 25, system by 10 and idle by 65, 100 ticks in all. Busy
// and system both count as load, so the bar shows (25 + 10) / 100 = 35 percent.
TEST(CpuPanel, LoadIsMeasuredFromTheConstructionSample)
{
    FakeSampler s;
    s.push(100, 100, 100);
    s.push(125, 110, 165);
    Widget_Cpu w(nullptr, s.sampler());
    EXPECT_EQ(*s.calls, 1) << "the first sample is taken at construction";
    EXPECT_EQ(barValue(w), 0.0);
    w.cpuUpDate();
    EXPECT_EQ(barValue(w), 35.0);
    EXPECT_EQ(w.usage(), 35u);
}

TEST(CpuPanel, FailedOrEmptySamplesKeepTheBar)
{
    FakeSampler s;
    s.push(0, 0, 0);
    // One busy tick out of three elapsed is 33.3 percent, and the bar holds the whole number 33.
    s.push(1, 0, 2);
    Widget_Cpu w(nullptr, s.sampler());
    w.cpuUpDate();
    ASSERT_EQ(barValue(w), 33.0);

    w.cpuUpDate(); // queue empty: the read fails
    EXPECT_EQ(barValue(w), 33.0);

    // This equals the last accepted sample, so the elapsed total is zero and there is nothing to
    // divide by; the bar has to keep its old value.
    s.push(1, 0, 2); // no elapsed ticks
    w.cpuUpDate();
    EXPECT_EQ(barValue(w), 33.0);

    // The tick counters are unsigned, so a plain subtraction from the previous 1 and 2 would wrap
    // to a huge number. The bar must stay at 33 instead.
    s.push(0, 0, 0); // counters went backwards
    w.cpuUpDate();
    EXPECT_EQ(barValue(w), 33.0);

    // From 0, 0, 0 to 0, 0, 10 all ten ticks are idle, which gives 0. Had the base stayed at 1, 0,
    // 2, busy would have gone backwards again and the bar would still read 33.
    s.push(0, 0, 10); // measured from the sample before, which was accepted as a base
    w.cpuUpDate();
    EXPECT_EQ(barValue(w), 0.0);
}

TEST(CpuPanel, FailedFirstSampleOnlyPrimesTheNextOne)
{
    FakeSampler s; // nothing at construction
    Widget_Cpu w(nullptr, s.sampler());
    // Measured from zero, this sample would read as 90 percent load. It may only become the base
    // for the next one.
    s.push(900, 0, 100);
    w.cpuUpDate();
    EXPECT_EQ(barValue(w), 0.0) << "no load without a sample to measure against";
    s.push(900, 0, 200);
    w.cpuUpDate();
    EXPECT_EQ(barValue(w), 0.0);
    // Since the previous sample only busy has grown, by 100 of 100 ticks, so the load is full; the
    // step before added idle ticks alone.
    s.push(1000, 0, 200);
    w.cpuUpDate();
    EXPECT_EQ(barValue(w), 100.0);
}

TEST(CpuPanel, ClockShowsTheInjectedTime)
{
    // The clock function captures this variable by reference, so assigning to it moves the panel's
    // time. It is declared before the panel and therefore outlives it.
    QDateTime now(QDate(2015, 6, 5), QTime(9, 31, 25));
    FakeSampler s;
    Widget_Cpu w(nullptr, s.sampler(), [&now] { return now; });
    auto *time = w.findChild<QLabel *>(QStringLiteral("m_pLbTime"));
    auto *date = w.findChild<QLabel *>(QStringLiteral("m_pLbDate"));
    ASSERT_TRUE(time && date);
    // The labels are already filled by the constructor, before any update call. The leading zeros
    // in the hour, month and day are part of the expected format.
    EXPECT_EQ(time->text(), QStringLiteral("09:31:25"));
    EXPECT_EQ(date->text(), QStringLiteral("2015-06-05"));
    now = QDateTime(QDate(2036, 12, 31), QTime(23, 59, 59));
    // The update is called directly, so the test does not wait for a timer to fire.
    w.xytimerUpDate();
    EXPECT_EQ(time->text(), QStringLiteral("23:59:59"));
    EXPECT_EQ(date->text(), QStringLiteral("2036-12-31"));

    auto *caption = w.findChild<QLabel *>(QStringLiteral("Cpu_label"));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), LoadStringFromID(670));
}

TEST(CpuPanel, DeviceTypeNames)
{
    // Besides the named types, the table tries the gap at 5, values past 6 and a negative one;
    // they all give the same fallback text.
    const std::pair<int, const char *> cases[] = {
        {0, "DVR"}, {1, "MVR"}, {2, "INTEL"}, {3, "NVR"},  {4, "IPC"},
        {5, "Unknow"}, {6, "HDVR"}, {7, "Unknow"}, {9, "Unknow"}, {-1, "Unknow"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Widget_Cpu::getStringDevType(c.first), QString::fromLatin1(c.second)) << c.first;
}

// The login type and the login info provider are static and outlive a single test, so this fixture
// puts the first back and clears the second after each test.
class CpuToolTip : public ::testing::Test
{
protected:
    void SetUp() override { savedLoginType = Model_ServiceLocator::vn_nLoginType; }
    void TearDown() override
    {
        Model_ServiceLocator::vn_nLoginType = savedLoginType;
        // The providers set in these tests capture a local variable by reference. Left installed,
        // they would refer to a destroyed object when a later test opens the tooltip.
        Widget_Cpu::setLoginInfoProvider({});
    }

    // The marker text keeps a missing tooltip or label apart from a label that exists but is
    // empty.
    static QString labelText(const Widget_Cpu &w, const char *name)
    {
        auto *tip = w.findChild<VnCpuToolTip *>();
        auto *label = tip ? tip->findChild<QLabel *>(QLatin1String(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<missing>");
    }

    // The event is delivered synchronously by sendEvent, so the tooltip can be checked on the next
    // line and the real mouse pointer plays no part.
    static void enter(Widget_Cpu &w)
    {
        QEvent e(QEvent::Enter);
        QApplication::sendEvent(&w, &e);
    }
    static void leave(Widget_Cpu &w)
    {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&w, &e);
    }

    int savedLoginType = 0;
    FakeSampler sampler;
};

// Login type 1 selects the device facts. Login mode 1 then shows the device ID and mode 0 the
// address, while type 6 appears as its name HDVR.
TEST_F(CpuToolTip, DeviceLoginShowsAddressOrIdByLoginMode)
{
    Model_ServiceLocator::vn_nLoginType = 1;
    Widget_Cpu::LoginInfo info;
    info.deviceAddress = QStringLiteral("127.0.0.1");
    info.deviceId = QStringLiteral("DEV-0042");
    info.deviceType = 6;
    info.deviceLoginTime = QStringLiteral("2026-12-12 09:00:00");
    // Capturing by reference lets the test change info later and have the next entry pick it up
    // without a new provider.
    Widget_Cpu::setLoginInfoProvider([&info] { return info; });

    Widget_Cpu w(nullptr, sampler.sampler());
    info.deviceLoginMode = 1;
    enter(w);
    EXPECT_EQ(labelText(w, "labelA"), LoadStringFromID(65) + ":");
    EXPECT_EQ(labelText(w, "labelC"), QStringLiteral("DEV-0042"));
    EXPECT_EQ(labelText(w, "labelD"), QStringLiteral("HDVR"));
    EXPECT_EQ(labelText(w, "time"), QStringLiteral("2026-12-12 09:00:00"));
    leave(w);

    info.deviceLoginMode = 0; // texts are fresh on every entry
    enter(w);
    EXPECT_EQ(labelText(w, "labelC"), QStringLiteral("127.0.0.1"));
}

TEST_F(CpuToolTip, LocalLoginShowsUserAndType)
{
    Model_ServiceLocator::vn_nLoginType = 0;
    Widget_Cpu::LoginInfo info;
    info.userName = QStringLiteral("admin");
    info.userLoginTime = QStringLiteral("2026-12-12 08:00:00");
    Widget_Cpu::setLoginInfoProvider([&info] { return info; });
    Widget_Cpu w(nullptr, sampler.sampler());

    // Each pair is a user type and the string ID expected for it. Types 0 and 1 have their own
    // texts; 2 and the out-of-range -3 share 673.
    const std::pair<int, int> types[] = {{0, 672}, {1, 718}, {2, 673}, {-3, 673}};
    for (const auto &t : types) {
        info.userType = t.first;
        enter(w);
        EXPECT_EQ(labelText(w, "labelA"), LoadStringFromID(303) + ":");
        EXPECT_EQ(labelText(w, "labelC"), QStringLiteral("admin"));
        EXPECT_EQ(labelText(w, "labelD"), LoadStringFromID(t.second)) << t.first;
        EXPECT_EQ(labelText(w, "time"), QStringLiteral("2026-12-12 08:00:00"));
        leave(w);
    }
}

TEST_F(CpuToolTip, ShownWhileInsideAndPlacedUnderThePanel)
{
    Widget_Cpu w(nullptr, sampler.sampler()); // no provider: empty facts, no crash
    w.move(300, 200);
    w.show();
    EXPECT_FALSE(w.isToolTipShow());
    enter(w);
    EXPECT_TRUE(w.isToolTipShow());
    auto *tip = w.findChild<VnCpuToolTip *>();
    ASSERT_TRUE(tip);
    // The origin is read back from the widget instead of assuming 300, 200, since a window manager
    // may shift the window or add a frame.
    const QPoint origin = w.mapToGlobal(QPoint(0, 0));
    // The tip starts 5 pixels left of the panel and overlaps its bottom edge by 5. Being 5 pixels
    // wider as well, it ends level with the panel's right edge.
    EXPECT_EQ(tip->geometry().topLeft(), QPoint(origin.x() - 5, origin.y() + w.height() - 5));
    EXPECT_EQ(tip->width(), w.width() + 5);
    EXPECT_TRUE(tip->findChild<QLabel *>(QStringLiteral("labelB"))->isHidden());
    leave(w);
    EXPECT_FALSE(w.isToolTipShow());
}

} // namespace
