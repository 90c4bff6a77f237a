#pragma once

// Makes a broken modal flow of the face widget tests fail in seconds instead of hanging until
// the test program's time-out. While a watchdog lives, a modal dialog, message box or popup
// menu that stays on top longer than the limit is closed and the test fails naming it; a step
// still waiting for a dialog that never came fails when the watchdog ends.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <utility>
#include <vector>

namespace facetest {

class ModalWatchdog
{
public:
    // Longer than the face page's 5 s wait guard, which a test may let run out under a modal
    // wait.
    static constexpr int kLimitMs = 10000;
    static constexpr int kPollMs = 100;

    explicit ModalWatchdog(int limitMs = kLimitMs) : m_limitMs(limitMs), m_outer(innermost())
    {
        innermost() = this;
        m_since.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
        m_timer.start(kPollMs);
    }

    ~ModalWatchdog()
    {
        m_timer.stop();
        for (auto& waiting : m_waiting) {
            if (waiting.first.isNull() || !waiting.first->isActive()) continue;
            ADD_FAILURE() << "no " << waiting.second.toStdString() << " dialog came for the step that waited for it";
            delete waiting.first.data();
        }
        innermost() = m_outer;
    }

    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    // The innermost living watchdog, or null.
    static ModalWatchdog* current() { return innermost(); }

    // `waiting` polls for a dialog (`what`); if it still polls when the watchdog ends, the test
    // fails and the poll is ended, so that it cannot act on a later test's dialog.
    void adopt(QTimer* waiting, const QString& what) { m_waiting.emplace_back(waiting, what); }

private:
    static ModalWatchdog*& innermost()
    {
        static ModalWatchdog* watchdog = nullptr;
        return watchdog;
    }

    void check()
    {
        QWidget* top = QApplication::activePopupWidget();
        if (top == nullptr) top = QApplication::activeModalWidget();
        if (top != m_top) {
            m_top = top;
            m_since.restart();
            return;
        }
        if (top == nullptr || m_since.elapsed() < m_limitMs) return;
        m_since.restart();
        ADD_FAILURE() << "a modal " << top->metaObject()->className() << " \"" << top->windowTitle().toStdString()
                      << "\" was still open after " << m_limitMs << " ms: closed by the watchdog";
        if (auto* dialog = qobject_cast<QDialog*>(top)) {
            dialog->reject();
        } else {
            top->close();
        }
        // A dialog that refuses to close (its close button disabled) is hidden, which ends its
        // loop all the same.
        if (m_top != nullptr && m_top->isVisible()) m_top->hide();
    }

    int m_limitMs;
    ModalWatchdog* m_outer;
    QTimer m_timer;
    QPointer<QWidget> m_top;
    QElapsedTimer m_since;
    std::vector<std::pair<QPointer<QTimer>, QString>> m_waiting;
};

}  // namespace facetest
