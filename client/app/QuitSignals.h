#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns the system's requests to end the process (SIGTERM from a log-out, a shutdown or
// `kill`, SIGINT, SIGHUP) into one call on the GUI thread: the handler only writes the
// signal's number into a pipe, and the pipe's notifier makes the call from the event loop.
// A second request while the first is being served ends the process at once, with the
// signal's own default action. One instance per process, made on the GUI thread after the
// application object; the handlers stay installed for the process's life.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // quit is called once, for the first request, on the GUI thread.
    explicit QuitSignals(std::function<void(int signal)> quit, QObject* parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers are installed (false when the pipe could not be made).
    bool installed() const { return m_notifier != nullptr; }
    // The request being served (its signal number), 0 before any.
    static int requested();

private:
    void readRequest();

    std::function<void(int)> m_quit;
    QSocketNotifier* m_notifier = nullptr;
};
