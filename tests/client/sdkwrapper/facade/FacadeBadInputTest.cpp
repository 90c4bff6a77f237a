// Callbacks with user data that is not (or no longer) registered, reports of any size,
// and login answers that are not JSON objects.

#include <gtest/gtest.h>

#include <QJsonObject>

#include <climits>
#include <cstring>
#include <vector>

#include "EventPayload.h"
#include "FacadeTestSupport.h"
#include "LoginRspObject.h"
#include "VNEventTypes.h"
#include "devBase.h"
#include "vnDev.h"
#include "vnDevFaceJobs.h"

namespace {

using facadetest::Recorder;

constexpr int kCap = EventPayload::kMaxPayload;

// Every callback of the facade, called with `user` as its user data.
void CallEveryCallback(void* user)
{
    static char bytes[16] = "report";
    vnDev::connectcallback("{\"status\": \"success\"}", user);
    vnDev::alarmRptCallback(191, bytes, sizeof bytes, user);
    vnDev::alarmJsonRptCallback("MsgMotionAlarm", "{}", user);
    vnDev::sessionCallback("{\"status\": \"open stream success\"}", user);
    vnDevFaceJobs::FaceAlarmDataCallBack(bytes, int(sizeof bytes), "extra", user);
    vnDevFaceJobs::FaceAlarmStatusCallBack("{\"status\": 1}", user);
    vnDevFaceJobs::FaceOPDataCallBack(bytes, int(sizeof bytes), user);
    vnDevFaceJobs::FaceOPStatusCallBack("{\"status\": 1}", user);
    vnDev::upgradeCallBack("{\"progress\": 5}", nullptr, user);
    vnDev::remotTestCallback(3, "{}", user);
}

// Null, unknown and freed user data: nothing is posted, and nothing behind the pointer is
// read (the sanitizer build reports any read of the freed blocks).
TEST(FacadeBadInput, CallbacksWithUnregisteredUserDataPostNothing)
{
    Recorder recorder;
    CallEveryCallback(nullptr);

    // Records that look valid but were never registered.
    int marker = 0;
    SessionRecord unknownSession{&recorder, &recorder, nullptr, VNEvent::Preview, nullptr};
    UpgradeRecord unknownUpgrade{&recorder, &marker, nullptr};
    RemoteTestRecord unknownTest{1, QString("{}"), &recorder};
    CallEveryCallback(&unknownSession);
    CallEveryCallback(&unknownUpgrade);
    CallEveryCallback(&unknownTest);
    vnDev unregistered(VENDOR_ONVIF, nullptr);  // made without createDev
    unregistered.receiver = &recorder;
    CallEveryCallback(&unregistered);

    // A facade that was destroyed and a session record that was freed.
    devBase* gone = devBase::createDev(VENDOR_HIK);
    void* freedFacade = gone;
    devBase::destroyDev(&gone);
    CallEveryCallback(freedFacade);
    auto* freedRecord = new SessionRecord{&recorder, &recorder, nullptr, VNEvent::Preview, nullptr};
    void* freedSession = freedRecord;
    delete freedRecord;
    CallEveryCallback(freedSession);

    devBase::registP2PNetStatus(nullptr);
    devBase::P2PNetStatusCallback("{\"p2p\": 1}", &recorder);
    facadetest::Drain();
    EXPECT_TRUE(recorder.seen.empty()) << recorder.seen.size() << " events, first of type " << recorder.seen.front().type;
}

// A registered facade's alarm reports keep their bytes up to the cap, whatever size the
// SDK claims; a negative size keeps nothing.
TEST(FacadeBadInput, ReportsOfAnySizeAreCopiedToTheCap)
{
    Recorder recorder;
    int marker = 0;
    devBase* dev = devBase::createDev(VENDOR_HIK);
    EXPECT_NE(dev->startConnect(_Connect_Params_{&recorder, &marker, "{}"}), 0) << "the adapter refuses";
    std::vector<char> report(std::size_t(kCap) + 64);
    for (std::size_t i = 0; i < report.size(); ++i) report[i] = char('a' + i % 26);

    const struct {
        uint32_t size;
        int kept;
    } cases[] = {
        {0, 0},           {1, 1},       {552, 552},  {uint32_t(kCap), kCap}, {uint32_t(kCap) + 1, kCap},
        {0x7FFFFFFFu, kCap}, {0x80000000u, kCap}, {0xFFFFFFFFu, kCap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        recorder.seen.clear();
        vnDev::alarmRptCallback(207, report.data(), c.size, dev);
        facadetest::Drain();
        ASSERT_EQ(recorder.seen.size(), 1u);
        const auto& e = recorder.seen.front();
        EXPECT_EQ(e.type, int(VNEvent::DevAlarm));
        EXPECT_EQ(e.kind, 207);
        EXPECT_EQ(e.user, dev);
        EXPECT_EQ(e.len, c.kept);
        if (c.kept > 0) {
            EXPECT_TRUE(e.twoNuls);
            EXPECT_EQ(std::memcmp(e.data.data(), report.data(), std::size_t(c.kept)), 0);
        }
    }
    for (int size : {-1, INT_MIN}) {
        recorder.seen.clear();
        dev->alarmEvent(207, report.data(), size, dev);
        facadetest::Drain();
        ASSERT_EQ(recorder.seen.size(), 1u);
        EXPECT_EQ(recorder.seen.front().len, 0);
        EXPECT_FALSE(recorder.seen.front().hasData);
    }
    // The JSON alarms of other vendors: a text over the cap arrives cut, with two NULs.
    recorder.seen.clear();
    std::string text(std::size_t(kCap) + 100, 'x');
    vnDev::alarmJsonRptCallback("VNSDKAlarmStatus", text.c_str(), dev);
    vnDev::alarmJsonRptCallback(nullptr, nullptr, dev);
    facadetest::Drain();
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0].type, int(VNEvent::DevJsonAlarm));
    EXPECT_EQ(recorder.seen[0].name, QString("VNSDKAlarmStatus"));
    EXPECT_EQ(recorder.seen[0].len, kCap);
    EXPECT_TRUE(recorder.seen[0].twoNuls);
    EXPECT_EQ(recorder.seen[0].user, dev);
    EXPECT_TRUE(recorder.seen[1].name.isEmpty());
    EXPECT_FALSE(recorder.seen[1].hasData);
    devBase::destroyDev(&dev);
}

TEST(FacadeBadInput, LoginAnswersThatAreNotObjectsWithMembersLeaveTheCallersObject)
{
    const QJsonObject before{{"kept", 1}};
    const struct {
        const char* text;
        int size;
        bool ok;
    } cases[] = {
        {"", 8, false},
        {"not json", 9, false},
        {"[1, 2]", 7, false},
        {"\"text\"", 7, false},
        {"42", 3, false},
        {"{}", 3, false},
        {"{\"a\": 1", 8, false},
        {"{\"a\": 1}", 4, false},  // cut by the size
        {"{\"HighType\": 1}", 16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QJsonObject out = before;
        EXPECT_EQ(vnfacade::loginRspObject(c.text, c.size, out), c.ok);
        if (!c.ok) EXPECT_EQ(out, before);
    }
    QJsonObject out = before;
    EXPECT_FALSE(vnfacade::loginRspObject(nullptr, 10, out));
    // An answer without a NUL inside the buffer is read no further than the buffer.
    const char unterminated[] = {'{', '}', 'x', 'y'};
    EXPECT_FALSE(vnfacade::loginRspObject(unterminated, int(sizeof unterminated), out));
    EXPECT_EQ(out, before);

    // The facade of a back end that refuses.
    for (unsigned vendor : {unsigned(VENDOR_HIK), 4u}) {
        devBase* dev = devBase::createDev(vendor);
        QJsonObject answer = before;
        EXPECT_FALSE(dev->getDevRsp(answer)) << vendor;
        EXPECT_EQ(answer, before);
        devBase::destroyDev(&dev);
    }
}

}  // namespace

// The maker's devices report alarms in the fixed layout only: a JSON alarm that reaches the
// facade of such a device is dropped, while another vendor's is posted.
TEST(FacadeBadInput, JsonAlarmsArePostedForOtherVendorsOnly)
{
    for (unsigned vendor : {unsigned(VENDOR_VN), unsigned(VENDOR_HIK)}) {
        SCOPED_TRACE(vendor);
        Recorder recorder;
        devBase* dev = devBase::createDev(vendor);
        dev->startConnect(_Connect_Params_{&recorder, nullptr, "not json"});
        facadetest::Drain();
        recorder.seen.clear();
        vnDev::alarmJsonRptCallback("VNSDKAlarmStatus", "[]", dev);
        facadetest::Drain();
        EXPECT_EQ(recorder.seen.size(), vendor == VENDOR_VN ? 0u : 1u);
        devBase::destroyDev(&dev);
    }
}
