#include "SingleInstanceGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtDebug>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Between taking the lock and listening the first copy cannot be reached yet; a later start
// tries again at this pace until its probe time is over.
constexpr int kKnockRetryMs = 10;

} // namespace

QString SingleInstanceGuard::serverNameFor(const QString& appFilePath, unsigned int userId)
{
    const QString name = appFilePath.mid(appFilePath.lastIndexOf(QLatin1Char('/')) + 1);
    return name + QLatin1Char('-') + QString::number(userId);
}

QString SingleInstanceGuard::lockFilePathFor(const QString& serverName)
{
    return QDir::tempPath() + QLatin1Char('/') + serverName + QStringLiteral(".lock");
}

SingleInstanceGuard::SingleInstanceGuard(const QString& serverName, QObject* parent)
    : QObject(parent), m_strServerName(serverName), m_strLockPath(lockFilePathFor(serverName))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_pServer != nullptr) {
        m_pServer->close(); // removes the socket entry while the lock still says it is ours
        delete m_pServer;
        m_pServer = nullptr;
    }
    // The lock file itself stays: removing it would let a copy that opened it just before
    // lock a file that no longer has a name while a third copy locks a new one.
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

bool SingleInstanceGuard::isListening() const
{
    return m_pServer != nullptr && m_pServer->isListening();
}

bool SingleInstanceGuard::acquire(int probeTimeoutMs)
{
    const QByteArray path = QFile::encodeName(m_strLockPath);
    // Close-on-exec: programs this copy starts must not inherit its lock. The temporary
    // folder is shared with other users: a link placed under the name is not followed, and
    // a file that another user owns is not trusted (its owner could hold the lock for good).
    m_lockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    int lockError = 0;
    struct stat info {};
    if (m_lockFd < 0) {
        lockError = errno;
    } else if (::fstat(m_lockFd, &info) != 0 || info.st_uid != ::geteuid() || !S_ISREG(info.st_mode)) {
        lockError = EPERM;
        ::close(m_lockFd);
        m_lockFd = -1;
    } else {
        int rc = 0;
        do {
            rc = ::flock(m_lockFd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            lockError = errno;
            ::close(m_lockFd);
            m_lockFd = -1;
        }
    }

    if (lockError == EWOULDBLOCK) {
        // Another copy holds the lock for its whole life: it runs, whether or not it has
        // begun to listen yet.
        knock(probeTimeoutMs);
        m_bFirst = false;
        return false;
    }
    if (lockError != 0) {
        // Without a lock only the socket can tell; a stale entry is then left alone, since
        // nothing proves that its owner has ended.
        qWarning() << "single instance: cannot lock" << m_strLockPath << std::strerror(lockError);
        if (knock(0)) {
            m_bFirst = false;
            return false;
        }
        m_bFirst = true;
        listen();
        return true;
    }

    m_bFirst = true;
    // Only the lock holder listens, so any entry under the name was left by a copy that
    // ended without removing it.
    QLocalServer::removeServer(m_strServerName);
    listen();
    return true;
}

bool SingleInstanceGuard::knock(int probeTimeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QLocalSocket probe;
        probe.connectToServer(m_strServerName, QIODevice::ReadWrite);
        const int left = probeTimeoutMs - static_cast<int>(timer.elapsed());
        if (probe.waitForConnected(left > 0 ? left : 0)) {
            return true; // nothing is sent; closing the probe is the whole message
        }
        if (timer.elapsed() + kKnockRetryMs > probeTimeoutMs) {
            return false;
        }
        QThread::msleep(kKnockRetryMs);
    }
}

void SingleInstanceGuard::listen()
{
    m_pServer = new QLocalServer(this);
    // Only this user may connect to the channel.
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this, &SingleInstanceGuard::onNewConnection);
    if (!m_pServer->listen(m_strServerName)) {
        // The copy runs on without a channel; later starts still find its lock.
        qWarning() << "single instance: cannot listen on" << m_strServerName << m_pServer->errorString();
        delete m_pServer;
        m_pServer = nullptr;
    }
}

void SingleInstanceGuard::onNewConnection()
{
    if (m_pServer == nullptr) {
        return;
    }
    int knocks = 0;
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        delete socket;
        ++knocks;
    }
    for (int i = 0; i < knocks; ++i) {
        emit anotherStartKnocked();
    }
}
