#pragma once

#include <QApplication>
#include <QString>

class QLocalServer;
class QWidget;

// The application object, which also makes sure the client runs at most once per user.
// While it is constructed it probes a local socket named after the executable and the
// user id: when another copy answers, runningFlag() is true and main ends; otherwise this
// copy listens, and each later start that connects makes it centre and raise its window.
class CSingleApp : public QApplication
{
    Q_OBJECT
public:
    CSingleApp(int& argc, char** argv);
    ~CSingleApp() override;

    bool runningFlag() const { return m_bRunning; }
    // The main window to bring forward; not owned. Null until main has built it.
    void setMainWindow(QWidget* window) { m_pMainWindow = window; }
    QWidget* mainWindow() const { return m_pMainWindow; }
    QString serverName() const { return m_strServerName; }

    // The channel name: the executable's file name and the user id, so that two users of
    // one machine each get their own channel.
    static QString serverNameFor(const QString& appFilePath, unsigned int userId);
    // The user id the next construction uses; defaults to the real user id.
    static void setUserId(unsigned int userId);

    static constexpr int kProbeTimeoutMs = 500;

private slots:
    void newLocalSocketConnection();

private:
    bool m_bRunning = false;
    QWidget* m_pMainWindow = nullptr;
    QLocalServer* m_pLocalServer = nullptr;
    QString m_strServerName;
};
