// What a login success does with the device's reply: the type and both channel counts come
// from one reply, a reply that does not tell the count keeps every stored channel, and the
// reports of an ended login do not reach the login that replaced it.

#include "DeviceItemTestSupport.h"
#include "QAlaramEvent.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

using namespace devitemtest;

namespace {

constexpr quint64 kDeviceID = 7;

// An account-mode device with four stored channels in the tree.
struct FourChannels {
    FourChannels() : services(0), dev(MakeDevice(kDeviceID, 1)), log(dev.get())
    {
        services.addDevice(dev.get());
        dev->FactoryType = 1;
        dev->ChannelNum = 4;
        dev->AnalogNum = 0;
        for (quint64 no = 0; no < 4; ++no) {
            auto* ch = new vnChannelData;
            ch->m_nID = 700 + no;
            ch->m_nGroupID = 1;
            ch->m_nDeviceID = kDeviceID;
            ch->m_nChannelNo = no;
            ch->setTreeItemName(QStringLiteral("door %1").arg(no));
            EXPECT_TRUE(services.tree->addChannel(ch, false));
        }
    }
    ~FourChannels()
    {
        dev->logout();
        Drain();
    }

    QStringList names()
    {
        QStringList out;
        for (vnChannelData* ch : services.tree->getChannelbyDevID(kDeviceID)) out << ch->itemName();
        return out;
    }

    Services services;
    std::unique_ptr<DeviceIteminfo> dev;
    SignalLog log;
};

const QStringList kFourNames{"door 0", "door 1", "door 2", "door 3"};

}  // namespace

// Replies that do not tell a usable count: the device logs in, its channels, their names
// and its stored counts stay as they were.
TEST(DeviceItemLoginReply, AReplyWithoutAUsableCountKeepsEveryChannel)
{
    struct Case {
        const char* name;
        const char* reply;
    } cases[] = {
        {"no reply", "not json"},
        {"all-zero reply", R"({"HighType": 0, "LowType": 0, "ChannelNum": 0, "AnalogChNum": 0})"},
        {"zero type with a count", R"({"HighType": 0, "ChannelNum": 2, "AnalogChNum": 0})"},
        {"zero channels", R"({"HighType": 1447953152, "ChannelNum": 0, "AnalogChNum": 0})"},
        {"no channel count", R"({"HighType": 1447953152, "AnalogChNum": 0})"},
        {"65535 channels", R"({"HighType": 1447953152, "ChannelNum": 65535, "AnalogChNum": 0})"},
        {"negative channels", R"({"HighType": 1447953152, "ChannelNum": -1, "AnalogChNum": 0})"},
        {"fractional channels", R"({"HighType": 1447953152, "ChannelNum": 2.5, "AnalogChNum": 0})"},
        {"channels as text", R"({"HighType": 1447953152, "ChannelNum": "2", "AnalogChNum": 0})"},
        {"huge channels", R"({"HighType": 1447953152, "ChannelNum": 1e300, "AnalogChNum": 0})"},
        {"more analog than channels", R"({"HighType": 1447953152, "ChannelNum": 2, "AnalogChNum": 3})"},
        {"negative analog", R"({"HighType": 1447953152, "ChannelNum": 2, "AnalogChNum": -2})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FourChannels t;
        t.dev->m_dev = new ReplyFacade(c.reply);
        PostStatus(t.dev.get(), "success");
        Drain();
        EXPECT_EQ(t.dev->m_loginStatus, DeviceIteminfo::kStatusSuccess);
        EXPECT_TRUE(t.dev->m_isOnline);
        EXPECT_EQ(t.dev->ChannelNum, 4u);
        EXPECT_EQ(t.dev->AnalogNum, 0);
        EXPECT_TRUE(t.dev->m_newChannels.isEmpty());
        EXPECT_EQ(t.names(), kFourNames);
        EXPECT_TRUE(t.log.has("channels 0")) << t.log.joined();
    }
}

// The type and both counts are read from one reply, whatever the facade's other answers
// say; a real lower count drops the surplus channels.
TEST(DeviceItemLoginReply, TypeAndCountsComeFromTheReply)
{
    FourChannels t;
    t.dev->m_dev = new ReplyFacade(R"({"HighType": 1447953152, "ChannelNum": 2, "AnalogChNum": 0})");
    PostStatus(t.dev.get(), "success");
    Drain();
    EXPECT_EQ(t.dev->m_devType, 3);
    EXPECT_EQ(t.dev->ChannelNum, 2u);
    EXPECT_EQ(t.names(), QStringList({"door 0", "door 1"}));
    EXPECT_TRUE(t.log.has("channels 1")) << t.log.joined();
}

// A refusal of the previous login still queued when the next login's facade took over is
// dropped, and so are that login's alarm reports; the new login's reports count.
TEST(DeviceItemLoginReply, ReportsOfAnEndedLoginAreDropped)
{
    FourChannels t;
    t.dev->m_dev = new ReplyFacade(R"({"HighType": 1447953152, "ChannelNum": 4, "AnalogChNum": 0})");
    PostStatus(t.dev.get(), "user or password error");
    char report[36] = {};
    QCoreApplication::postEvent(t.dev.get(), FromFacade(new QAlaramEvent(VNEvent::DevAlarm, 191, report,
                                                                         int(sizeof report), t.dev->m_dev),
                                                        t.dev.get()));
    QCoreApplication::postEvent(t.dev.get(), FromFacade(new QDevDataEvent(VNEvent::DevJsonAlarm, "VNSDKChannelStatus",
                                                                          "[{\"online\": false}]", t.dev->m_dev),
                                                        t.dev.get()));
    // The login is ended and a new one started before the queued reports are delivered.
    devBase::destroyDev(&t.dev->m_dev);
    t.dev->m_dev = new ReplyFacade(R"({"HighType": 1447953152, "ChannelNum": 4, "AnalogChNum": 0})");
    PostStatus(t.dev.get(), "success");
    Drain();
    EXPECT_EQ(t.dev->m_loginStatus, DeviceIteminfo::kStatusSuccess) << t.log.joined();
    EXPECT_EQ(t.dev->m_connState, DeviceIteminfo::kConnLoggedIn);
    EXPECT_NE(t.dev->m_dev, nullptr) << "the old refusal logged the new login out";
    EXPECT_FALSE(t.log.has("connect 5 0")) << t.log.joined();
    EXPECT_EQ(t.log.count("report"), 0) << t.log.joined();

    QCoreApplication::postEvent(t.dev.get(), FromFacade(new QAlaramEvent(VNEvent::DevAlarm, 191, report,
                                                                         int(sizeof report), t.dev->m_dev),
                                                        t.dev.get()));
    auto* unmarked = new QAlaramEvent(VNEvent::DevAlarm, 191, report, int(sizeof report), t.dev->m_dev);
    QCoreApplication::postEvent(t.dev.get(), unmarked);
    Drain();
    EXPECT_EQ(t.log.count("report"), 1) << "the current login's report only: " << t.log.joined();
}
