#pragma once

#include <QByteArray>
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
// Each answer is first offered to the command's worker function, on the worker: when that
// takes it, the answer ends there, without waking the thread that owns the queue. Otherwise
// it comes back to the owning thread (the GUI thread), to the done function posted with the
// command. The worker starts with the first command. Destruction drops the commands not yet
// sent and their answers, and waits for the one being sent (the SDK ends it within its
// command time-out).
class DevicePtzQueue : public QObject
{
    Q_OBJECT

public:
    // Sends one command text on the worker thread and returns the device's result; it must
    // not refer to anything that may be destroyed before it runs.
    using Send = std::function<int(const char* json)>;
    using Done = std::function<void(int result)>;
    // Runs on the worker with the result; true when it handled the answer, so done is not run.
    // Like Send, it must not refer to anything that may be destroyed before it runs.
    using OnWorker = std::function<bool(int result)>;

    explicit DevicePtzQueue(QObject* parent = nullptr);
    ~DevicePtzQueue() override;

    DevicePtzQueue(const DevicePtzQueue&) = delete;
    DevicePtzQueue& operator=(const DevicePtzQueue&) = delete;

    // Queues the command and returns at once; onWorker (may be empty) is offered the result
    // first, and done (may be empty) runs later on this object's thread when onWorker did not
    // take it.
    void post(Send send, const QByteArray& json, Done done, OnWorker onWorker = {});
    // Commands posted whose answer has not been handled yet (any thread may ask).
    int pending() const;

signals:
    // After the done function of every answer handed to this object's thread.
    void answered(int result);

private:
    struct Shared;
    static void work(std::shared_ptr<Shared> shared);
    void deliver(const Done& done, int result);

    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};
