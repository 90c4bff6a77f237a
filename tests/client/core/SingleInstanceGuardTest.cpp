// The per-user single-instance guard: which copy is first, how later starts reach it, what
// an ended copy leaves behind, and copies started at the same moment.
#include "SingleInstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kProbeTimeoutMs = 500;
constexpr int kWaitMs = 10000;

TEST(SingleInstanceNameTest, ChannelNameCarriesProgramAndUser)
{
    EXPECT_EQ(SingleInstanceGuard::serverNameFor(QStringLiteral("/opt/vms/bin/vnclient"), 1000),
              QStringLiteral("vnclient-1000"));
    EXPECT_EQ(SingleInstanceGuard::serverNameFor(QStringLiteral("vnclient"), 7), QStringLiteral("vnclient-7"));
    EXPECT_NE(SingleInstanceGuard::serverNameFor(QStringLiteral("/a/vnclient"), 1000),
              SingleInstanceGuard::serverNameFor(QStringLiteral("/a/vnclient"), 1001));
    EXPECT_NE(SingleInstanceGuard::serverNameFor(QStringLiteral("/a/vnclient"), 1000),
              SingleInstanceGuard::serverNameFor(QStringLiteral("/a/vnclient2"), 1000));
}

// Points the system's temporary folder, where the guard keeps its lock and socket, at a
// folder of the test.
class GuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        m_hadTmp = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        ASSERT_EQ(QDir(QDir::tempPath()).canonicalPath(), QDir(tmp.path()).canonicalPath());
    }

    void TearDown() override
    {
        if (m_hadTmp) {
            qputenv("TMPDIR", m_oldTmp);
        } else {
            qunsetenv("TMPDIR");
        }
    }

    QString socketPath(const QString& name) const { return tmp.path() + QLatin1Char('/') + name; }

    QTemporaryDir tmp;

private:
    QByteArray m_oldTmp;
    bool m_hadTmp = false;
};

// A socket entry that nothing listens on, as a copy that was killed leaves it.
bool makeStaleSocket(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (file.size() >= static_cast<int>(sizeof(addr.sun_path))) {
        return false;
    }
    std::memcpy(addr.sun_path, file.constData(), static_cast<size_t>(file.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return bound;
}

TEST_F(GuardTest, FirstCopyHoldsTheChannelAndHearsLaterStarts)
{
    const QString name = QStringLiteral("vnclient-4242");
    auto first = std::make_unique<SingleInstanceGuard>(name);
    ASSERT_TRUE(first->acquire(kProbeTimeoutMs));
    EXPECT_TRUE(first->isFirst());
    EXPECT_TRUE(first->isListening());
    EXPECT_EQ(first->lockFilePath(), socketPath(name) + QStringLiteral(".lock"));
    EXPECT_TRUE(QFile::exists(first->lockFilePath()));
    EXPECT_TRUE(QFile::exists(socketPath(name)));
    QSignalSpy knocked(first.get(), &SingleInstanceGuard::anotherStartKnocked);

    for (int start = 1; start <= 2; ++start) {
        SingleInstanceGuard later(name);
        EXPECT_FALSE(later.acquire(kProbeTimeoutMs)) << start;
        EXPECT_FALSE(later.isFirst());
        EXPECT_FALSE(later.isListening());
        EXPECT_TRUE(knocked.count() >= start || knocked.wait(kWaitMs)) << start;
        EXPECT_EQ(knocked.count(), start);
    }
    // The first copy's channel is untouched by the later starts.
    EXPECT_TRUE(first->isListening());

    // Another channel name is another program or user: not affected.
    SingleInstanceGuard otherUser(QStringLiteral("vnclient-4243"));
    EXPECT_TRUE(otherUser.acquire(kProbeTimeoutMs));

    // An ended copy removes its socket entry and frees the channel for the next start.
    first.reset();
    EXPECT_FALSE(QFile::exists(socketPath(name)));
    SingleInstanceGuard next(name);
    EXPECT_TRUE(next.acquire(kProbeTimeoutMs));
    EXPECT_TRUE(next.isListening());
}

TEST_F(GuardTest, CopyThatHoldsTheLockButDoesNotListenYetCountsAsRunning)
{
    // Another copy at the moment between taking its lock and listening: a start now must
    // neither run nor take the channel, or both copies would run.
    const QString name = QStringLiteral("vnclient-4800");
    const int held = ::open(QFile::encodeName(SingleInstanceGuard::lockFilePathFor(name)).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    {
        SingleInstanceGuard later(name);
        EXPECT_FALSE(later.acquire(50));
        EXPECT_FALSE(later.isListening());
        EXPECT_FALSE(QFile::exists(socketPath(name)));
    }
    ::close(held); // that copy ended
    SingleInstanceGuard next(name);
    EXPECT_TRUE(next.acquire(kProbeTimeoutMs));
}

TEST_F(GuardTest, EntriesLeftByAKilledCopyAreTakenOver)
{
    const QString name = QStringLiteral("vnclient-5000");
    // A killed copy leaves its socket entry and its (unlocked) lock file.
    ASSERT_TRUE(makeStaleSocket(socketPath(name)));
    QFile lock(SingleInstanceGuard::lockFilePathFor(name));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();

    SingleInstanceGuard first(name);
    ASSERT_TRUE(first.acquire(kProbeTimeoutMs));
    EXPECT_TRUE(first.isListening());
    QSignalSpy knocked(&first, &SingleInstanceGuard::anotherStartKnocked);
    SingleInstanceGuard later(name);
    EXPECT_FALSE(later.acquire(kProbeTimeoutMs));
    EXPECT_TRUE(knocked.count() == 1 || knocked.wait(kWaitMs));
}

TEST_F(GuardTest, CopyThatCannotListenStillKeepsOthersOut)
{
    // A folder in the way of the socket entry: the first copy cannot listen, but its lock
    // still tells a later start that it runs.
    const QString name = QStringLiteral("vnclient-5100");
    ASSERT_TRUE(QDir().mkpath(socketPath(name) + QStringLiteral("/inside")));
    SingleInstanceGuard first(name);
    ASSERT_TRUE(first.acquire(kProbeTimeoutMs));
    EXPECT_FALSE(first.isListening());
    SingleInstanceGuard later(name);
    EXPECT_FALSE(later.acquire(0));
}

TEST_F(GuardTest, LinkPlacedAtTheLockFileIsNotFollowed)
{
    // Someone with access to the shared temporary folder puts a link where the lock file
    // goes: the guard neither follows it nor fails to start the copy.
    const QString name = QStringLiteral("vnclient-5200");
    const QString target = tmp.path() + QStringLiteral("/someone-elses-file");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    ASSERT_TRUE(QFile::link(target, SingleInstanceGuard::lockFilePathFor(name)));
    SingleInstanceGuard first(name);
    EXPECT_TRUE(first.acquire(kProbeTimeoutMs));
    EXPECT_TRUE(first.isListening());
    // Without its lock the copy is still found through its channel.
    SingleInstanceGuard later(name);
    EXPECT_FALSE(later.acquire(kProbeTimeoutMs));
    // The file behind the link was neither locked nor changed.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
    EXPECT_EQ(::flock(f.handle(), LOCK_EX | LOCK_NB), 0);
}

TEST_F(GuardTest, LockFileOfAnotherOwnerCannotKeepTheClientOut)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a file of another owner needs the superuser";
    }
    // Another user made the lock file and holds its lock: the client still starts.
    const QString name = QStringLiteral("vnclient-5300");
    const QByteArray path = QFile::encodeName(SingleInstanceGuard::lockFilePathFor(name));
    const int held = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::fchown(held, 54321, 54321), 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    SingleInstanceGuard first(name);
    EXPECT_TRUE(first.acquire(50));
    EXPECT_TRUE(first.isListening());
    ::close(held);
}

// Copies of the helper program, each one start of the guard.
class GuardProcessTest : public GuardTest
{
protected:
    void SetUp() override
    {
        GuardTest::SetUp();
        fifo = tmp.path() + QStringLiteral("/go");
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    }

    void TearDown() override
    {
        for (auto& p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(kWaitMs);
            }
        }
        GuardTest::TearDown();
    }

    QProcess* start(const QString& name)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(VN_GUARD_HELPER), {name, fifo});
        processes.push_back(std::move(p));
        return processes.back().get();
    }

    // The next line the helper prints, or an empty text after the timeout.
    static QString nextLine(QProcess* p)
    {
        while (!p->canReadLine()) {
            if (!p->waitForReadyRead(kWaitMs)) {
                return QString();
            }
        }
        return QString::fromUtf8(p->readLine()).trimmed();
    }

    // Releases every waiting copy with one write, so that they start the guard together.
    ::testing::AssertionResult release(int copies)
    {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            return ::testing::AssertionFailure() << "cannot open the fifo";
        }
        const QByteArray bytes(copies, 'g');
        const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
        ::close(fd);
        return written ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "short write";
    }

    // Starts copies together and checks that exactly one is first, that the others end
    // with status 0, and that the first heard every one of them.
    ::testing::AssertionResult oneRoundOfSimultaneousStarts(const QString& name, int copies)
    {
        std::vector<QProcess*> round;
        for (int i = 0; i < copies; ++i) {
            round.push_back(start(name));
        }
        for (QProcess* p : round) {
            const QString line = nextLine(p);
            if (line != QStringLiteral("ready")) {
                return ::testing::AssertionFailure() << "helper not ready: '" << line.toStdString() << "'";
            }
        }
        const ::testing::AssertionResult released = release(copies);
        if (!released) {
            return released;
        }
        QProcess* first = nullptr;
        int firsts = 0;
        for (QProcess* p : round) {
            const QString answer = nextLine(p);
            if (answer == QStringLiteral("first")) {
                first = p;
                ++firsts;
            } else if (answer != QStringLiteral("running")) {
                return ::testing::AssertionFailure() << "unexpected answer '" << answer.toStdString() << "'";
            }
        }
        if (firsts != 1) {
            return ::testing::AssertionFailure() << firsts << " of " << copies << " copies run as the first";
        }
        for (QProcess* p : round) {
            if (p == first) {
                continue;
            }
            if (!p->waitForFinished(kWaitMs) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
                return ::testing::AssertionFailure() << "a later copy did not end with status 0";
            }
        }
        for (int knock = 1; knock < copies; ++knock) {
            const QString line = nextLine(first);
            if (line != QStringLiteral("knocked")) {
                return ::testing::AssertionFailure()
                       << "the first copy heard " << (knock - 1) << " of " << (copies - 1) << " later starts";
            }
        }
        first->write("quit\n");
        if (!first->waitForFinished(kWaitMs) || first->exitCode() != 0) {
            return ::testing::AssertionFailure() << "the first copy did not end";
        }
        return ::testing::AssertionSuccess();
    }

    QString fifo;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(GuardProcessTest, CopiesStartedTogetherLeaveExactlyOneRunning)
{
    const struct {
        int copies;
        int rounds;
    } cases[] = {{2, 40}, {4, 12}};
    for (const auto& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            ASSERT_TRUE(oneRoundOfSimultaneousStarts(QStringLiteral("vnclient-6000"), c.copies))
                << c.copies << " copies, round " << round;
        }
    }
}

TEST_F(GuardProcessTest, KilledFirstCopyIsReplacedByTheNextStart)
{
    const QString name = QStringLiteral("vnclient-6100");
    QProcess* killed = start(name);
    ASSERT_EQ(nextLine(killed), QStringLiteral("ready"));
    ASSERT_TRUE(release(1));
    ASSERT_EQ(nextLine(killed), QStringLiteral("first"));
    killed->kill(); // no chance to remove its socket entry
    ASSERT_TRUE(killed->waitForFinished(kWaitMs));
    EXPECT_TRUE(QFile::exists(socketPath(name)));

    ASSERT_TRUE(oneRoundOfSimultaneousStarts(name, 2));
}

} // namespace
