#pragma once

#include <QApplication>
#include <QString>

class QWidget;
class SingleInstanceGuard;

// The application object, which also makes sure the client runs at most once per user.
// While it is constructed it asks the core's single-instance guard (a per-user lock, then a
// local socket named after the executable and the user id) whether another copy runs: if
// so, runningFlag() is true and main ends; otherwise this copy listens, and each later
// start makes it centre and raise its window.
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

    // The user id the next construction uses; defaults to the real user id.
    static void setUserId(unsigned int userId);

    static constexpr int kProbeTimeoutMs = 500;

private slots:
    void newLocalSocketConnection();

private:
    bool m_bRunning = false;
    QWidget* m_pMainWindow = nullptr;
    // The first copy's guard, which holds the lock and listens; null in a copy that found
    // another one running.
    SingleInstanceGuard* m_pGuard = nullptr;
    QString m_strServerName;
};
