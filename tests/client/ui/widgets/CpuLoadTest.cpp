// Processor load from /proc/stat: parsing the first "cpu" line and the load between two
// samples.
#include "Widget_Cpu.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using Ticks = Widget_Cpu::CpuTicks;

Ticks ticks(quint64 busy, quint64 system, quint64 idle)
{
    Ticks t;
    t.busy = busy;
    t.system = system;
    t.idle = idle;
    return t;
}

// The load is the share of busy and system ticks in all ticks elapsed between two samples, rounded
// to the nearest percent: 25 + 10 out of 100 gives 35, and 2 out of 3 gives 67.
TEST(CpuLoad, UsageFromDeltas)
{
    struct Case
    {
        Ticks previous;
        Ticks current;
        bool ok;
        quint64 usage;
    };
    // Large totals with small steps: (2 + 1) out of (2 + 1 + 1) ticks must still give exactly 75.
    const quint64 big = quint64(1) << 40;
    const Case cases[] = {
        {ticks(0, 0, 0), ticks(25, 10, 65), true, 35},
        {ticks(1000, 500, 9000), ticks(1001, 500, 9002), true, 33}, // 33.33 + 0.5
        {ticks(0, 0, 0), ticks(0, 0, 7), true, 0},
        {ticks(0, 0, 0), ticks(3, 1, 0), true, 100},
        {ticks(0, 0, 0), ticks(2, 0, 1), true, 67},                 // 66.66 + 0.5
        {ticks(5, 5, 5), ticks(5, 5, 5), false, 0},                 // no elapsed ticks
        {ticks(10, 10, 10), ticks(9, 20, 20), false, 0},            // counter went backwards
        {ticks(0, 0, 0), ticks(quint64(-1), 0, 1), false, 0},       // garbled size
        {ticks(0, 0, 0), ticks(quint64(1) << 60, 0, 1), false, 0},
        {ticks(big, big, big), ticks(big + 2, big + 1, big + 1), true, 75},
    };
    for (const Case &c : cases) {
        // A value no percentage can have, so a write by a refused sample shows up.
        quint64 usage = 12345;
        EXPECT_EQ(Widget_Cpu::computeUsage(c.previous, c.current, &usage), c.ok)
            << c.current.busy << "/" << c.current.system << "/" << c.current.idle;
        if (c.ok)
            EXPECT_EQ(usage, c.usage) << c.current.busy;
        else
            EXPECT_EQ(usage, 12345u) << "refused sample must not write a value";
    }
}

TEST(CpuLoad, ProcStatFixtureParses)
{
    QFile file(QStringLiteral(VN_WIDGETS_TEST_DATA "/proc_stat.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Ticks t;
    ASSERT_TRUE(Widget_Cpu::parseProcStat(file.readAll(), &t));
    // Busy is user plus nice, system is system plus irq plus softirq, and idle is idle plus
    // iowait.
    EXPECT_EQ(t.busy, 4705u + 356u);
    EXPECT_EQ(t.system, 584u + 0u + 23u);
    EXPECT_EQ(t.idle, 3699u + 23u);

    // Reading by path must give the same ticks as parsing the file's bytes.
    Ticks fromFile;
    ASSERT_TRUE(Widget_Cpu::readProcStat(QStringLiteral(VN_WIDGETS_TEST_DATA "/proc_stat.txt"),
                                         &fromFile));
    EXPECT_EQ(fromFile.busy, t.busy);
    EXPECT_EQ(fromFile.system, t.system);
}

TEST(CpuLoad, ProcStatLineShapes)
{
    struct Case
    {
        const char *text;
        bool ok;
        quint64 busy, system, idle;
    };
    // The long numbers probe the 64-bit limit. 18446744073709551616 is one too large for a
    // counter, while 18446744073709551615 fits but overflows once 1 is added for busy or 4 for
    // idle. Signs, fractions and fewer than four counters are refused too.
    const Case cases[] = {
        // counters above 32 bits stay whole
        {"cpu 5000000000 1 2 3 4 5 6\n", true, 5000000001u, 2 + 5 + 6, 3 + 4},
        // a kernel that lists only four counters
        {"cpu 1 2 3 4\n", true, 3, 3, 4},
        // the aggregate line is found after other lines; per-processor lines do not count
        {"cpu0 9 9 9 9\nintr 1\ncpu 1 1 1 1 1 1 1\n", true, 2, 3, 2},
        {"\tcpu\t1  1 1 1\n", true, 2, 1, 1},
        // garbled
        {"", false, 0, 0, 0},
        {"cpu0 1 2 3 4\n", false, 0, 0, 0},
        {"cpu 1 2 3\n", false, 0, 0, 0},
        {"cpu\n", false, 0, 0, 0},
        {"cpu 1 2 x 4\n", false, 0, 0, 0},
        {"cpu 1 -2 3 4\n", false, 0, 0, 0},
        {"cpu 1 +2 3 4\n", false, 0, 0, 0},
        {"cpu 1 2 3 4.5\n", false, 0, 0, 0},
        {"cpu 18446744073709551616 0 0 0\n", false, 0, 0, 0},
        {"cpu 18446744073709551615 1 0 0\n", false, 0, 0, 0},
        {"cpu 1 2 3 4 18446744073709551615 0 0\n", false, 0, 0, 0},
        {"\x00\xff\xfe cpu", false, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // Starts from known ticks, so the check below can tell whether a refused text changed
        // them.
        Ticks t = ticks(7, 7, 7);
        EXPECT_EQ(Widget_Cpu::parseProcStat(QByteArray(c.text), &t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(t.busy, c.busy) << c.text;
            EXPECT_EQ(t.system, c.system) << c.text;
            EXPECT_EQ(t.idle, c.idle) << c.text;
        } else {
            EXPECT_EQ(t.busy, 7u) << "refused text must leave the ticks: " << c.text;
        }
    }
}

TEST(CpuLoad, MissingFileIsAFailedSample)
{
    Ticks t;
    EXPECT_FALSE(Widget_Cpu::readProcStat(QStringLiteral("/nonexistent/proc/stat"), &t));
}

TEST(CpuLoad, ArbitraryBytesNeverCrashTheParser)
{
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        // The valid start leads the parser on to the counters, where the random characters then
        // arrive.
        QByteArray text("cpu ");
        const int length = int(seed % 200);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            const char alphabet[] = "0123456789 \n\t-+cpuxX\xff";
            // Uses the upper bits, since the low bits of such a generator repeat quickly; the - 1
            // leaves out the closing zero of the alphabet.
            text.append(alphabet[(seed >> 16) % (sizeof(alphabet) - 1)]);
        }
        Ticks t;
        // The result is ignored: a text may happen to be valid, and the test only asks that the
        // call returns.
        Widget_Cpu::parseProcStat(text, &t);
    }
}

} // namespace
