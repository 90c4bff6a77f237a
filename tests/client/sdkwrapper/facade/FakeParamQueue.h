#ifndef VN_TESTS_SDKWRAPPER_FACADE_FAKE_PARAM_QUEUE_H
#define VN_TESTS_SDKWRAPPER_FACADE_FAKE_PARAM_QUEUE_H

// A parameter request queue that records what the facades hand it, and a scope that
// installs a queue and puts the previous one back.

#include <QObject>
#include <QString>

#include <string>
#include <vector>

#include "ParamRequestQueue.h"

namespace facadetest {

struct QueuedRequest {
    std::string kind;  // "query" or "set"
    int vendor;
    void* device;
    int message;
    QString request;
    QString data;
    QObject* requester;
};

class FakeParamQueue : public ParamRequestQueue
{
public:
    std::vector<QueuedRequest> calls;

    void postQueryMsgToDev(int vendor, void* device, int message, const QString& request, QObject* requester) override
    {
        calls.push_back({"query", vendor, device, message, request, QString(), requester});
    }
    void postSetMsgToDev(int vendor, void* device, int message, const QString& request, const QString& data,
                         QObject* requester) override
    {
        calls.push_back({"set", vendor, device, message, request, data, requester});
    }
};

class InstalledQueue
{
public:
    explicit InstalledQueue(ParamRequestQueue* queue) : m_previous(ParamRequestQueue::installed())
    {
        ParamRequestQueue::install(queue);
    }
    ~InstalledQueue() { ParamRequestQueue::install(m_previous); }
    InstalledQueue(const InstalledQueue&) = delete;
    InstalledQueue& operator=(const InstalledQueue&) = delete;

private:
    ParamRequestQueue* m_previous;
};

}  // namespace facadetest

#endif
