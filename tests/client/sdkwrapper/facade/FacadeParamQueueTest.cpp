// The facade's setParam and queryParam: handed, with the facade's vendor and device handle,
// to the installed parameter request queue; without one, a warning and nothing else.

#include <gtest/gtest.h>

#include <QtGlobal>

#include <string>
#include <vector>

#include "FacadeTestSupport.h"
#include "FakeParamQueue.h"
#include "ParamRequestQueue.h"
#include "devBase.h"

namespace {

using facadetest::FakeParamQueue;
using facadetest::InstalledQueue;
using facadetest::QueuedRequest;

// Collects the warnings logged while it exists.
class Warnings
{
public:
    // Qt's message handler is a plain function without user data, so it finds its collector
    // through s_current. That pointer is set before the handler is installed, and the destructor
    // undoes the two in reverse. Only one collector may exist at a time.
    Warnings() { s_current = this; m_previous = qInstallMessageHandler(&Warnings::handle); }
    ~Warnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    std::vector<std::string> lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Messages of other types are dropped while the collector is installed; they are not
        // passed on to the previous handler.
        if (s_current != nullptr && type == QtWarningMsg) s_current->lines.push_back(text.toStdString());
    }
    static Warnings* s_current;
    QtMessageHandler m_previous = nullptr;
};
Warnings* Warnings::s_current = nullptr;

// Destroys the facade on every way out of a test, including the early return of a failed ASSERT.
struct FacadeOf {
    explicit FacadeOf(unsigned vendor) : dev(devBase::createDev(vendor)) {}
    ~FacadeOf() { devBase::destroyDev(&dev); }
    devBase* dev;
};

TEST(FacadeParamQueue, QueriesAndSetsReachTheQueueWithTheFacadesVendorAndDevice)
{
    // The maker's line, an adapter without a device handle, ONVIF.
    for (unsigned vendor : {0u, 1u, 3u}) {
        SCOPED_TRACE("vendor " + std::to_string(vendor));
        // Destruction runs in reverse order: the facade goes while the queue is still installed,
        // and the queue object outlives its installation.
        FakeParamQueue queue;
        InstalledQueue installed(&queue);
        FacadeOf f(vendor);
        facadetest::Recorder a;
        facadetest::Recorder b;
        f.dev->queryParam(QStringLiteral("{\"message\": 573, \"type\": 1000}"), 573, &a);
        f.dev->setParam(QStringLiteral("{\"message\": 502, \"type\": 2000}"), QStringLiteral("[{\"n\": 1}]"), 502, &b);
        // An empty request, a negative message number and no requester: the facade must hand over
        // even these without judging them.
        f.dev->queryParam(QString(), -7, nullptr);

        ASSERT_EQ(queue.calls.size(), 3u);
        const QueuedRequest& q = queue.calls[0];
        EXPECT_EQ(q.kind, "query");
        EXPECT_EQ(q.vendor, int(vendor));
        // The handle is compared with the facade's own, so the check also holds for an adapter
        // that has none.
        EXPECT_EQ(q.device, f.dev->device);
        EXPECT_EQ(q.message, 573);
        EXPECT_EQ(q.request, QStringLiteral("{\"message\": 573, \"type\": 1000}"));
        EXPECT_EQ(q.requester, &a);
        const QueuedRequest& s = queue.calls[1];
        EXPECT_EQ(s.kind, "set");
        EXPECT_EQ(s.vendor, int(vendor));
        EXPECT_EQ(s.device, f.dev->device);
        EXPECT_EQ(s.message, 502);
        EXPECT_EQ(s.request, QStringLiteral("{\"message\": 502, \"type\": 2000}")) << "the request, not the data";
        EXPECT_EQ(s.data, QStringLiteral("[{\"n\": 1}]"));
        EXPECT_EQ(s.requester, &b);
        EXPECT_EQ(queue.calls[2].message, -7) << "passed on as given; the worker answers bad requests";
        EXPECT_EQ(queue.calls[2].requester, nullptr);
        // Pending events are delivered first; otherwise an answer posted by the facade could still
        // be waiting and the check would pass wrongly.
        facadetest::Drain();
        EXPECT_TRUE(a.seen.empty() && b.seen.empty()) << "answers come from the queue, never from the facade";
    }
}

TEST(FacadeParamQueue, WithoutAQueueNothingIsQueuedAndEachCallWarns)
{
    // This queue is installed and removed again at once, so a facade that held on to an earlier
    // queue would show up in its calls.
    FakeParamQueue removed;
    {
        InstalledQueue once(&removed);
    }
    InstalledQueue none(nullptr);
    ASSERT_EQ(ParamRequestQueue::installed(), nullptr);
    FacadeOf f(0);
    facadetest::Recorder r;
    // The collector starts only after the facade is made, so warnings from its creation do not
    // count towards the two expected.
    Warnings warnings;
    f.dev->queryParam(QStringLiteral("{\"message\": 573, \"type\": 1000}"), 573, &r);
    // The message argument, 574, differs on purpose from the 573 inside the request text: the
    // warning must name the argument.
    f.dev->setParam(QStringLiteral("{\"message\": 573, \"type\": 2000}"), QStringLiteral("[]"), 574, &r);
    facadetest::Spin(100);
    EXPECT_TRUE(r.seen.empty());
    EXPECT_TRUE(removed.calls.empty()) << "a queue that was removed is not called";
    ASSERT_EQ(warnings.lines.size(), 2u);
    EXPECT_NE(warnings.lines[0].find("query 573"), std::string::npos) << warnings.lines[0];
    EXPECT_NE(warnings.lines[1].find("set 574"), std::string::npos) << warnings.lines[1];
}

}  // namespace
