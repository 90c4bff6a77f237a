// The per-device object asks for and writes its channel names through its facade: the
// request queue receives the device's vendor and handle, message 573, the request text
// (query 1000, set 2000) and the names as data, with the object as the requester.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "DeviceItemTestSupport.h"
#include "FakeParamQueue.h"
#include "devBase.h"

using namespace devitemtest;

namespace {

int Field(const QString& request, const char* key)
{
    return QJsonDocument::fromJson(request.toUtf8()).object().value(QLatin1String(key)).toInt(-1);
}

TEST(DeviceItemParamRequests, ChannelNameQueryAndSetReachTheQueueThroughTheFacade)
{
    facadetest::FakeParamQueue queue;
    facadetest::InstalledQueue installed(&queue);
    Services services(0);
    auto dev = MakeDevice(31, 1);
    services.addDevice(dev.get());
    dev->FactoryType = 0;
    dev->m_dev = devBase::createDev(0);
    void* const handle = dev->m_dev->device;

    dev->queryChName(true);
    dev->m_chInfoDoc = QJsonDocument(QJsonArray{QJsonObject{{"ChnName", "front"}}});
    dev->setChname({});

    ASSERT_EQ(queue.calls.size(), 2u);
    const facadetest::QueuedRequest& q = queue.calls[0];
    EXPECT_EQ(q.kind, "query");
    EXPECT_EQ(q.vendor, 0);
    EXPECT_EQ(q.device, handle);
    EXPECT_EQ(q.message, 573);
    EXPECT_EQ(Field(q.request, "message"), 573) << q.request.toStdString();
    EXPECT_EQ(Field(q.request, "type"), 1000) << q.request.toStdString();
    EXPECT_EQ(q.requester, dev.get());
    const facadetest::QueuedRequest& s = queue.calls[1];
    EXPECT_EQ(s.kind, "set");
    EXPECT_EQ(s.device, handle);
    EXPECT_EQ(s.message, 573);
    EXPECT_EQ(Field(s.request, "type"), 2000) << s.request.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(s.data.toUtf8()).array(), (QJsonArray{QJsonObject{{"ChnName", "front"}}}))
        << s.data.toStdString();
    EXPECT_EQ(s.requester, dev.get());
    dev->logout();
}

}  // namespace
