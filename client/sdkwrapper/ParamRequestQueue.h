#pragma once

// Where the device facade hands parameter queries and sets: the parameter worker of the
// device runtime, a higher layer that the facade may not include. The worker installs itself
// here when it is created; until then, and after it is gone, the facade's setParam and
// queryParam log a warning and do nothing.
//
// The operations return at once; the answer comes later as event 1027 (query) or 1028 (set)
// to the requester. `message` is the message number, `request` the request JSON.

#include <QObject>
#include <QString>

#include <atomic>

class ParamRequestQueue
{
public:
    virtual ~ParamRequestQueue() = default;

    virtual void postQueryMsgToDev(int vendor, void* device, int message, const QString& request,
                                   QObject* requester) = 0;
    virtual void postSetMsgToDev(int vendor, void* device, int message, const QString& request, const QString& data,
                                 QObject* requester) = 0;

    // Null removes the queue. The queue must stay alive while installed.
    static void install(ParamRequestQueue* queue);
    static ParamRequestQueue* installed();

private:
    static std::atomic<ParamRequestQueue*> s_queue;
};
