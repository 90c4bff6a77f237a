#pragma once

#include <QFrame>
#include <QList>

#include <functional>
#include <memory>

class QLabel;
class QSvgWidget;
class QTimer;

// The window shown while a run with a local account shuts down. It watches the worker threads
// finish their last jobs: every kPollIntervalMs it asks each worker whether its thread still
// runs, and once none runs and more than kMinimumShowMs have passed since it was created it
// emits closeMain() once and closes itself. It only watches; others stop the workers.
class VnCloseFlash : public QFrame
{
    Q_OBJECT
public:
    // Answers whether one worker's thread still runs. A worker that does not exist is stopped.
    using WorkerProbe = std::function<bool()>;
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    static constexpr int kPollIntervalMs = 200;
    static constexpr qint64 kMinimumShowMs = 3000;

    // Watches the client's workers with a steady clock.
    explicit VnCloseFlash(QWidget* parent = nullptr);
    VnCloseFlash(QList<WorkerProbe> workers, Clock clock, QWidget* parent = nullptr);
    ~VnCloseFlash() override;

    // The workers this layer can ask itself: the process's database worker (created at
    // start-up; asking creates it when it does not exist yet). The shut-down adds the probes of
    // the record, disk and alarm workers it owns.
    static QList<WorkerProbe> defaultWorkers();

    int pollIntervalMs() const;

signals:
    void closeMain();

public slots:
    // One poll.
    void checkThreadexit();

private:
    struct Form
    {
        QLabel* m_LabText = nullptr;
        QLabel* m_LabGif = nullptr;
    };
    void setupForm();

    std::unique_ptr<Form> m_pForm;
    std::unique_ptr<QTimer> m_pTimer;
    qint64 m_startMs = 0;
    bool m_bClosed = false;
    QSvgWidget* m_pLogo = nullptr;
    QList<WorkerProbe> m_workers;
    Clock m_clock;
};
