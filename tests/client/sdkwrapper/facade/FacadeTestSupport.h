#ifndef VN_TESTS_SDKWRAPPER_FACADE_TEST_SUPPORT_H
#define VN_TESTS_SDKWRAPPER_FACADE_TEST_SUPPORT_H

// Helpers of the device facade tests: a receiver on the GUI thread that records every
// custom event it is given, waits that keep the event loop turning, and a watchdog for
// calls that must return.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QAlaramEvent.h"
#include "QDevDataBatchEvent.h"
#include "QDevDataEvent.h"
#include "devBase.h"
#include "Watchdog.h"

namespace facadetest {

// One delivered event, copied out of the event object.
struct Seen {
    int type = 0;
    std::string data;   // the byte or text payload
    bool hasData = false;
    QString name;       // the two-text constructor's first text
    void* user = nullptr;
    int len = 0;
    int kind = 0;       // alarm events: the report kind
    int value1 = 0;
    int value2 = -1;
    bool twoNuls = false;  // the payload is followed by two NULs
    void* session = nullptr;  // the session the event names (local file play statuses)
    int delivery = 0;         // which delivery brought it, counted from 1: a batch's texts share one

    // The "status" member of a JSON text payload.
    std::string status() const
    {
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray(data.data(), int(data.size())));
        return d.object().value("status").toString().toStdString();
    }
};

class Recorder : public QObject
{
public:
    std::vector<Seen> seen;  // a batch event's texts one after another, in its order
    int deliveries = 0;

    std::vector<Seen> ofType(int type) const
    {
        std::vector<Seen> out;
        for (const auto& s : seen)
            if (s.type == type) out.push_back(s);
        return out;
    }
    std::vector<std::string> statuses(int type) const
    {
        std::vector<std::string> out;
        for (const auto& s : ofType(type)) out.push_back(s.status());
        return out;
    }
    bool hasStatus(int type, const std::string& status) const
    {
        for (const auto& s : ofType(type))
            if (s.status() == status) return true;
        return false;
    }

protected:
    void customEvent(QEvent* event) override
    {
        ++deliveries;
        if (auto* batch = dynamic_cast<QDevDataBatchEvent*>(event)) {
            for (std::size_t i = 0; i < batch->size(); ++i) {
                Seen s;
                s.type = int(event->type());
                s.user = batch->user();
                s.len = batch->len(i);
                s.delivery = deliveries;
                s.hasData = batch->data(i) != nullptr;
                if (s.hasData) {
                    s.data.assign(batch->data(i), std::size_t(s.len));
                    s.twoNuls = batch->data(i)[s.len] == '\0' && batch->data(i)[s.len + 1] == '\0';
                }
                seen.push_back(std::move(s));
            }
            return;
        }
        Seen s;
        s.type = int(event->type());
        s.delivery = deliveries;
        if (auto* a = dynamic_cast<QAlaramEvent*>(event)) {
            s.kind = a->kind();
            s.user = a->user();
            s.len = a->len();
            s.hasData = a->data() != nullptr;
            if (s.hasData) {
                s.data.assign(a->data(), std::size_t(a->len()));
                s.twoNuls = a->data()[a->len()] == '\0' && a->data()[a->len() + 1] == '\0';
            }
        } else if (auto* d = dynamic_cast<QDevDataEvent*>(event)) {
            s.user = d->user();
            s.len = d->len();
            s.name = d->text();
            s.value1 = d->value1();
            s.value2 = d->value2();
            s.session = d->session();
            s.hasData = d->data() != nullptr;
            if (s.hasData) {
                s.data.assign(d->data(), std::size_t(d->len()));
                s.twoNuls = d->data()[d->len()] == '\0' && d->data()[d->len() + 1] == '\0';
            }
        }
        seen.push_back(std::move(s));
    }
};

// Delivers every event posted so far.
inline void Drain()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Turns the event loop until `condition` holds or `timeoutMs` passed.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        Drain();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Drain();
    return condition();
}

// Turns the event loop for `ms`.
inline void Spin(int ms)
{
    WaitUntil([] { return false; }, ms);
}

using vntest::Watchdog;

// The number of registered sessions, facades and jobs, for "nothing left behind" checks.
inline int SessionCount()
{
    std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
    return devBase::m_previews.size();
}
inline int FacadeCount()
{
    QMutexLocker lock(&devBase::s_devMutex);
    return devBase::s_devMaps.size();
}

}  // namespace facadetest

#endif
