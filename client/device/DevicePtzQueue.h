#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <thread>

// One device's PTZ commands, sent one after another on a worker thread of the device's own,
// in the order they were posted, so that the GUI thread never waits for the device: a press
// and its release reach the device in that order however long the device takes to answer
// (a silent device holds each command until the SDK's command time-out). A device of its
// own keeps one silent device from delaying the commands of another.
//
// Each answer comes back to the thread that owns the queue (the GUI thread), to the done
// function posted with the command. The worker starts with the first command. Destruction
// drops the commands not yet sent and their answers, and waits for the one being sent (the
// SDK ends it within its command time-out).
class DevicePtzQueue : public QObject
{
    Q_OBJECT

public:
    // Sends one command text on the worker thread and returns the device's result; it must
    // not refer to anything that may be destroyed before it runs.
    using Send = std::function<int(const char* json)>;
    using Done = std::function<void(int result)>;

    explicit DevicePtzQueue(QObject* parent = nullptr);
    ~DevicePtzQueue() override;

    DevicePtzQueue(const DevicePtzQueue&) = delete;
    DevicePtzQueue& operator=(const DevicePtzQueue&) = delete;

    // Queues the command and returns at once; done (may be empty) runs later on this
    // object's thread with the result.
    void post(Send send, const QByteArray& json, Done done);
    // Commands posted whose answer has not been handed on yet.
    int pending() const { return m_waiting.size(); }

signals:
    // After the done function of every answer.
    void answered(int result);

private:
    struct Shared;
    static void work(std::shared_ptr<Shared> shared);
    void deliver(quint64 id, int result);

    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    QHash<quint64, Done> m_waiting;
    quint64 m_nextId = 1;
};
