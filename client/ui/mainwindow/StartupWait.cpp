/*
 * Blocks the caller in a local event loop while events keep being handled. wait() arms a one-shot
 * timer for the next moment the answer could change; that timer or an outside call enters
 * recheck(), which quits the loop or arms the timer again. The clock is injectable, so time limits
 * are judged by m_clock and the timer merely wakes the loop.
 */
#include "StartupWait.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <limits>
#include <memory>

StartupWait::StartupWait(QObject* parent) : StartupWait(Timing(), Clock(), parent) {}

StartupWait::StartupWait(Timing timing, Clock clock, QObject* parent)
    : QObject(parent), m_timing(timing), m_clock(std::move(clock))
{
    if (!m_clock) {
        // Shared, because the lambda outlives this constructor and std::function needs a copyable
        // callable.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, &StartupWait::recheck);
}

bool StartupWait::wait(const std::function<bool()>& isReady)
{
    // A nested call answers at once; starting a second loop would overwrite the state of the outer
    // wait.
    if (m_pLoop != nullptr || !isReady) return isReady ? isReady() : false;
    m_isReady = isReady;
    m_startMs = m_clock();
    QEventLoop loop;
    m_pLoop = &loop;
    // Checked before exec(), since a quit() sent before the loop runs has no effect.
    if (!isOver()) {
        armDeadline();
        loop.exec(QEventLoop::AllEvents);
    }
    m_pLoop = nullptr;
    m_deadline.stop();
    // Read afresh: a wait ended by the cap may still be not ready and then returns false.
    const bool ready = m_isReady();
    m_isReady = nullptr;
    return ready;
}

void StartupWait::recheck()
{
    if (m_pLoop == nullptr) return;
    if (isOver()) {
        m_deadline.stop();
        m_pLoop->quit();
        return;
    }
    armDeadline();
}

qint64 StartupWait::elapsed() const
{
    return m_clock() - m_startMs;
}

bool StartupWait::isOver() const
{
    const qint64 passed = elapsed();
    return passed >= m_timing.capMs || (passed > m_timing.minimumMs && m_isReady());
}

void StartupWait::armDeadline()
{
    // The next moment the answer can change without a ready change: just past the minimum,
    // then the cap.
    const qint64 passed = elapsed();
    // With the default times, 1500 ms passed gives 4001 and a sleep of 2501 ms. At 4001 ms without
    // readiness the next stop is 600000, so it sleeps 595999 ms.
    const qint64 next = passed <= m_timing.minimumMs ? m_timing.minimumMs + 1 : m_timing.capMs;
    const qint64 waitMs = std::max<qint64>(0, next - passed);
    m_deadline.start(int(std::min<qint64>(waitMs, std::numeric_limits<int>::max())));
}
