#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Decides whether this process is the first copy of the client for its user, and lets later
// starts tell the first copy that they happened. Owned by the application object for the
// process's whole life.
//
// The decision is an exclusive lock on a per-user lock file, held until the guard is
// destroyed (the system drops it when the process ends in any way), so two copies started
// at the same moment can never both win. Only the lock holder touches the local socket: it
// removes an entry left by an ended copy and listens; a copy that finds the lock taken
// connects to that socket to announce itself and then ends.
class SingleInstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstanceGuard(const QString& serverName, QObject* parent = nullptr);
    // Stops listening first and releases the lock after, so that a copy started meanwhile
    // never has its fresh socket entry removed by this one.
    ~SingleInstanceGuard() override;

    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True when this process is the first copy: it holds the lock and listens (a failed
    // listen is logged; the copy still runs). False when another copy holds the lock: this
    // one has connected to its socket, waiting at most probeTimeoutMs for it, and should end.
    // Call once.
    bool acquire(int probeTimeoutMs);

    bool isFirst() const { return m_bFirst; }
    bool isListening() const;
    QString serverName() const { return m_strServerName; }
    QString lockFilePath() const { return m_strLockPath; }

    // The channel name: the executable's file name (everything after the last "/") and the
    // user id, so that two users of one machine, and two executables, each get their own.
    static QString serverNameFor(const QString& appFilePath, unsigned int userId);
    // The lock file of a channel: in the system's temporary folder, where the local socket
    // of the same name lives too.
    static QString lockFilePathFor(const QString& serverName);

signals:
    // A later start connected; emitted once per connection, after it was taken and closed.
    void anotherStartKnocked();

private:
    void onNewConnection();
    bool knock(int probeTimeoutMs) const;
    void listen();

    QString m_strServerName;
    QString m_strLockPath;
    int m_lockFd = -1;
    bool m_bFirst = false;
    QLocalServer* m_pServer = nullptr;
};
