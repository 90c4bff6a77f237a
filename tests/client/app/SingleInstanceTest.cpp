// The application object's single-instance behaviour across processes: a second start for
// the same user hands over to the first, which centres and raises its window; a stale
// channel of a killed copy is taken over; another user id gets its own channel.
#include "SingleApp.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kStartTimeoutMs = 10000;

class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(socketDir.isValid()); }

    void TearDown() override
    {
        for (auto& p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(kStartTimeoutMs);
            }
        }
    }

    // Starts the helper with its sockets in a folder of this test.
    QProcess* start(unsigned int uid)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), socketDir.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QStringLiteral(VN_SINGLE_HELPER), {QStringLiteral("--uid"), QString::number(uid)});
        processes.push_back(std::move(p));
        return processes.back().get();
    }

    // The next line the helper prints, or an empty text after the timeout.
    static QString nextLine(QProcess* p)
    {
        while (!p->canReadLine()) {
            if (!p->waitForReadyRead(kStartTimeoutMs)) {
                return QString();
            }
        }
        return QString::fromUtf8(p->readLine()).trimmed();
    }

    QTemporaryDir socketDir;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(SingleInstanceTest, SecondStartHandsOverToTheFirst)
{
    QProcess* first = start(4242);
    ASSERT_TRUE(nextLine(first).startsWith(QStringLiteral("listening")));

    QProcess* second = start(4242);
    EXPECT_EQ(nextLine(second), QStringLiteral("running"));
    ASSERT_TRUE(second->waitForFinished(kStartTimeoutMs));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);

    // The first copy centred its window and restored it from minimised. (The platform may
    // report earlier moves of its own; the last report counts.)
    QStringList raised;
    for (int i = 0; i < 5 && (raised.size() != 6 || raised[5] != QStringLiteral("normal")); ++i) {
        raised = nextLine(first).split(QLatin1Char(' '));
    }
    ASSERT_EQ(raised.size(), 6) << raised.join(' ').toStdString();
    EXPECT_EQ(raised[0], QStringLiteral("raised"));
    EXPECT_EQ(raised[1], raised[3]);
    EXPECT_EQ(raised[2], raised[4]);
    EXPECT_EQ(raised[5], QStringLiteral("normal"));
}

TEST_F(SingleInstanceTest, StaleChannelOfAKilledCopyIsTakenOver)
{
    QProcess* first = start(4243);
    ASSERT_TRUE(nextLine(first).startsWith(QStringLiteral("listening")));
    first->kill(); // no chance to remove its socket
    ASSERT_TRUE(first->waitForFinished(kStartTimeoutMs));

    QProcess* next = start(4243);
    EXPECT_TRUE(nextLine(next).startsWith(QStringLiteral("listening")));
    QProcess* third = start(4243);
    EXPECT_EQ(nextLine(third), QStringLiteral("running"));
}

TEST_F(SingleInstanceTest, AnotherUserGetsItsOwnChannel)
{
    QProcess* first = start(5000);
    ASSERT_TRUE(nextLine(first).startsWith(QStringLiteral("listening")));
    QProcess* other = start(5001);
    EXPECT_TRUE(nextLine(other).startsWith(QStringLiteral("listening")));
    QProcess* same = start(5001);
    EXPECT_EQ(nextLine(same), QStringLiteral("running"));
}

} // namespace
