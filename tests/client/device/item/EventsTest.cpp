// Event handling of the per-device object without a device: face-session routing, answers
// of parameter requests, remote-test results, the P2P identifier check, rights, disk alarms
// and the mobile-device answers.

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

#include "DeviceItemTestSupport.h"
#include "QAlaramEvent.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "VNEquipmentModel.h"
#include "devBase.h"

using namespace devitemtest;

namespace {

// A registered device with a facade but no real login. Member order matters: the services come
// first because the device is registered with them, and the log last because it connects to the
// device; destruction runs the other way.
struct Online {
    explicit Online(int loginType) : services(loginType), dev(MakeDevice(9, 1)), log(dev.get())
    {
        services.addDevice(dev.get());
        dev->FactoryType = 1;
        // The facade is set directly, so the device can take events without going through a
        // connection.
        dev->m_dev = devBase::createDev(1);
    }
    // Runs before any member is destroyed, so the facade is dropped while the models and the log
    // still exist.
    ~Online() { dev->logout(); }

    // Sends a code with a terminated text; value1 holds the message number, such as 502 or 573, or
    // the test code 626. The event is delivered before the call returns, so a test can check
    // results on the next line.
    void post(QEvent::Type type, const std::string& text, int value1 = 0, int value2 = 0)
    {
        QCoreApplication::postEvent(dev.get(), new QDevDataEvent(type, value1, value2, text.c_str(), dev.get()));
        Drain();
    }
    // Sends bytes with their length, the form used for face-session messages.
    void postBytes(QEvent::Type type, const std::string& text)
    {
        QCoreApplication::postEvent(dev.get(), new QDevDataEvent(type, text.data(), int(text.size()), dev.get()));
        Drain();
    }

    Services services;
    std::unique_ptr<DeviceIteminfo> dev;
    SignalLog log;
};

}  // namespace

// Routing of the face session's messages. A key counts when it is present: so a picture
// playback reply reaches the picture object even though it carries no "status".
TEST(DeviceItemEvents, FaceSessionMessagesReachTheirReceivers)
{
    Online t(0);
    auto* own = new RecordingFaceObj;
    // As a child of the device, the object is deleted with it. It stands for the device's own face
    // requests, beside the shared object in the services.
    own->setParent(t.dev.get());
    t.dev->m_faceOperate = own;
    // As after login: the FTP notice is kept, not shown in a modal dialog.
    t.dev->m_upgrade.m_silentCheck = true;
    struct Case {
        const char* text;
        const char* signal;  // expected signal line, or ""
        // How many texts should arrive at the device's own face object, the shared face object and
        // the picture object.
        int own, shared, pictures;
    } cases[] = {
        {"not json", "", 0, 0, 0},
        {R"({"msgType":"getFtpUpgradeInfo","data":{"NewFtpUpgradeFile":1}})", "ftp", 0, 0, 0},
        {R"({"msgType":"AI_getGroupConfig","data":{"MsgId":"VMS_group_1"}})", "", 1, 0, 0},
        {R"({"msgType":"AI_alarm","data":{"MsgId":"VMS_Alarm_2"}})", "", 0, 1, 0},
        {R"({"status":"success"})", "link", 0, 0, 0},
        {R"({"msgType":"AI_pic","data":{"MsgId":"PicPlayBack_3"}})", "", 0, 0, 1},
        {R"({"msgType":"AI_web","data":{"MsgId":"web_4"}})", "web-face", 0, 0, 0},
        {R"({"data":{"MsgId":"VMS_5"}})", "", 0, 0, 0},
        {R"({"msgType":null,"status":null})", "", 0, 0, 0},
    };
    // The MsgId decides the receiver: "VMS_group_1" goes to the device's own object, "VMS_Alarm_2"
    // to the shared one, "PicPlayBack_3" to the pictures and "web_4" to a signal. Without a
    // msgType, "VMS_5" goes nowhere, and null values raise no signal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.log.lines.clear();
        own->texts.clear();
        t.services.faces->texts.clear();
        t.services.pictures->texts.clear();
        t.postBytes(VNEvent::FaceRequest, c.text);
        if (*c.signal) {
            EXPECT_TRUE(t.log.has(c.signal)) << t.log.joined();
        }
        // Checks the total of the three signals, so a message that raises the right one and
        // another besides still fails.
        EXPECT_EQ(t.log.count("ftp") + t.log.count("link") + t.log.count("web-face"), *c.signal ? 1 : 0)
            << t.log.joined();
        EXPECT_EQ(own->texts.size(), c.own);
        EXPECT_EQ(t.services.faces->texts.size(), c.shared);
        EXPECT_EQ(t.services.pictures->texts.size(), c.pictures);
    }
    // The last case carried a null status after the success message and has not replaced the
    // stored one.
    EXPECT_EQ(t.dev->m_faceLinkStatus.value("status").toString(), QStringLiteral("success"));
    EXPECT_EQ(t.dev->m_upgradeState, 1) << "the FTP notice of a new file was kept";

    // A failed answer is announced and still routed on.
    t.log.lines.clear();
    t.postBytes(VNEvent::FaceRequest, R"({"status":"fail","msgType":"AI_x","data":{"MsgId":"VMS_6"}})");
    EXPECT_TRUE(t.log.has("attendance-fail"));
    // The list was emptied before the last case, which added nothing, so this one text is the
    // failed answer.
    EXPECT_EQ(own->texts.size(), 1);
}

TEST(DeviceItemEvents, EventsWithoutAFacadeAreIgnored)
{
    Online t(0);
    // Drops the facade, so the logout in the fixture's destructor later runs a second time with
    // nothing to close.
    t.dev->logout();
    t.postBytes(VNEvent::FaceRequest, R"({"status":"success"})");
    t.post(VNEvent::RemoteTest, R"({"status":1})", 626);
    t.post(VNEvent::ParamQuery, R"({"DeviceType":"X"})", 502);
    EXPECT_EQ(t.log.count("link") + t.log.count("ftp") + t.log.count("channels"), 0) << t.log.joined();
    // The answer named the type "X"; an empty type shows that the answer was dropped, not only
    // that no signal came.
    EXPECT_TRUE(t.dev->EquipmentType.isEmpty());
}

TEST(DeviceItemEvents, RemoteTestResultsGiveTheFtpNoticeOnlyForItsCode)
{
    Online t(1);
    QJsonObject notice;
    QObject::connect(t.dev.get(), &DeviceIteminfo::FtpUpgradeData, [&](QJsonObject o) { notice = o; });
    // The same payload is sent with two codes, so only the code can make the difference.
    t.post(VNEvent::RemoteTest, R"({"status":2})", 625);
    EXPECT_EQ(t.log.count("ftp"), 0);
    t.post(VNEvent::RemoteTest, R"({"status":2})", 626);
    ASSERT_EQ(t.log.count("ftp"), 1);
    // The status is wrapped in the same form as the face session's own notice: status 2 becomes
    // NewFtpUpgradeFile 2 under "data", so receivers handle one format.
    EXPECT_EQ(notice.value("msgType").toString(), QStringLiteral("getFtpUpgradeInfo"));
    EXPECT_EQ(notice.value("data").toObject().value("NewFtpUpgradeFile").toInt(), 2);
}

TEST(DeviceItemEvents, ChannelInformationWithoutChannelsToPushIsOnlyStored)
{
    Online t(0);
    // An array answer to message 573 replaces the stored channel document whole. An object answer
    // to message 502, the device information, would raise the "channels" signal instead.
    t.post(VNEvent::ParamQuery, R"([{"ChnName":"a"},{"ChnName":"b"}])", 573);
    EXPECT_EQ(t.dev->m_chInfoDoc.array().size(), 2);
    EXPECT_EQ(t.log.count("channels"), 0) << "not taken as a device information answer";
}

// The device information answer sets the type and, in account mode, takes a new P2P
// identifier unless another configured device has it.
TEST(DeviceItemEvents, DeviceInformationAnswerAndP2PIdentifierConflicts)
{
    {
        Online t(0);
        t.post(VNEvent::ParamQuery, R"({"DeviceType":"NVR-4","P2pUID":"ABC"})", 502);
        EXPECT_EQ(t.dev->EquipmentType, QStringLiteral("NVR-4"));
        EXPECT_EQ(t.dev->P2PID, QStringLiteral("ABC"));
        EXPECT_TRUE(t.dev->m_hasP2PId);
        // The flag follows the identifier, not the type. It is 1 here because "ABC" is new, and 0
        // below although the type changes again, because the identifier stays the same.
        EXPECT_TRUE(t.log.has("channels 1")) << t.log.joined();
        t.log.lines.clear();
        // An empty type still overwrites the old one, and finding its own identifier in the answer
        // is no conflict for the device.
        t.post(VNEvent::ParamQuery, R"({"DeviceType":"","P2pUID":"ABC"})", 502);
        EXPECT_TRUE(t.dev->EquipmentType.isEmpty());
        EXPECT_TRUE(t.log.has("channels 0"));
        t.post(VNEvent::ParamQuery, R"({})", 502);
        t.post(VNEvent::ParamQuery, R"(not json)", 502);
        // The one line left is from the answer with the empty type.
        EXPECT_EQ(t.log.count("channels"), 1) << "empty and unreadable answers change nothing";
    }
    // Type 0 logs in by address and type 2 by P2P identifier. The conflict raises the same alarm
    // in both, but the connection is treated differently.
    for (int loginType : {0, 2}) {
        SCOPED_TRACE(loginType == 0 ? "login by address" : "login by P2P identifier");
        Online t(0);
        auto other = MakeDevice(10, 1);
        other->P2PID = QStringLiteral("TAKEN");
        // The conflict is looked for among the configured devices, so the second device must be
        // registered.
        t.services.addDevice(other.get());
        t.dev->LoginType = loginType;
        t.dev->P2PID = QStringLiteral("OLD");
        t.post(VNEvent::ParamQuery, R"({"DeviceType":"D","P2pUID":"TAKEN"})", 502);
        EXPECT_EQ(t.dev->P2PID, QStringLiteral("OLD"));
        EXPECT_TRUE(t.log.has("channels 0"));
        // A login by address keeps its facade, since the connection does not depend on the
        // identifier. A login by P2P identifier loses it.
        EXPECT_EQ(t.dev->m_dev == nullptr, loginType != 0);
        ASSERT_EQ(t.services.window.alarms.size(), 1u);
        EXPECT_EQ(t.services.window.shown, 1);
        const EagerAlarm& a = t.services.window.alarms.front();
        // The alarm is raised for the device that got the answer, and its text names the device
        // that already has the identifier.
        EXPECT_EQ(a.devName, QStringLiteral("dev9"));
        EXPECT_EQ(a.alarmName, Text(567));
        EXPECT_EQ(a.alarmInfo, QStringLiteral("P2P id used by dev10"));
    }
    {
        Online t(1);
        auto other = MakeDevice(10, 1);
        other->P2PID = QStringLiteral("TAKEN");
        // Put in the map directly, because addDevice would make it the device-login device in this
        // mode.
        t.services.devices->m_devMap.insert(10, other.get());
        t.post(VNEvent::ParamQuery, R"({"P2pUID":"TAKEN"})", 502);
        EXPECT_EQ(t.dev->P2PID, QStringLiteral("TAKEN")) << "device-login mode does not check";
    }
}

TEST(DeviceItemEvents, RemoteRightsFromTheLoginResponse)
{
    DeviceIteminfo dev(false, nullptr);
    // Without a login response every right reads as zero or false.
    DevRemoteRights none = dev.getDevRemoteRights();
    EXPECT_EQ(none.PreviewChannel, 0u);
    EXPECT_FALSE(none.UserPreview);
    QJsonArray ten;
    // Ten words with the values 1 to 10, two more than are taken: index 7 holds 8, and the values
    // 9 and 10 are dropped.
    for (int i = 0; i < 10; ++i) ten.append(i + 1);
    // The mask 4294967295 does not fit a signed 32-bit number, so it must be read as unsigned.
    // Masks and flags mix numbers and booleans on purpose: true as a mask gives 1, and 1 as a flag
    // gives true.
    dev.m_loginRsp = QJsonDocument::fromJson(R"({"PreviewChannel":4294967295,"PlayBackChannel":5,
        "BackupChannel":true,"PtzControlChannel":2,"UserPreview":1,"UserPlayBack":true,"UserBackup":0,
        "UserPtzControl":false,"PreviewChannel_EX":[1,2,3],"PtzControlChannel_EX":[7,7]})")
                         .object();
    dev.m_loginRsp.insert("PlayBackChannel_EX", ten);
    // Both spellings are present with different values, so the 9 shows which key was read and the
    // 7s must not appear.
    dev.m_loginRsp.insert("PtzControlChannel_Ex", QJsonArray{9});
    const DevRemoteRights r = dev.getDevRemoteRights();
    EXPECT_EQ(r.PreviewChannel, 0xFFFFFFFFu);
    EXPECT_EQ(r.PlayBackChannel, 5u);
    EXPECT_EQ(r.BackupChannel, 1u);
    EXPECT_EQ(r.PtzControlChannel, 2u);
    EXPECT_TRUE(r.UserPreview);
    EXPECT_TRUE(r.UserPlayBack);
    EXPECT_FALSE(r.UserBackup);
    EXPECT_FALSE(r.UserPtzControl);
    EXPECT_EQ(r.PreviewChannel_EX[2], 3u);
    // A list shorter than 8 words leaves the rest at zero, and so does a missing list, as with the
    // backup channels.
    EXPECT_EQ(r.PreviewChannel_EX[3], 0u);
    EXPECT_EQ(r.PlayBackChannel_EX[7], 8u) << "at most 8 words are taken";
    EXPECT_EQ(r.BackupChannel_EX[0], 0u);
    EXPECT_EQ(r.PtzControlChannel_EX[0], 9u) << "read with the lower-case x";
    EXPECT_EQ(r.PtzControlChannel_EX[1], 0u);
}

TEST(DeviceItemEvents, DiskReportsReachTheAlarmDialogOnlyInAccountMode)
{
    struct Case {
        int loginType;
        bool dialog;
        // Each status picks its own text, except that 7 gives the same text as 1. An empty text
        // means that no alarm is expected, either because the dialog does not exist or because the
        // mode is device login.
        int status;
        const char* text;
    } cases[] = {
        {0, true, 0, "T412"}, {0, true, 1, "T78"}, {0, true, 2, "T103"}, {0, true, 4, "T98"},
        {0, true, 5, "T26"},  {0, true, 7, "T78"}, {0, false, 0, ""},    {1, true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loginType) + " " + std::to_string(c.dialog) + " " + std::to_string(c.status));
        Online t(c.loginType);
        t.services.window.dialogExists = c.dialog;
        QJsonObject report;
        report.insert("HddStatus", c.status);
        report.insert("HddSN", "SN1");
        report.insert("AlarmTime", "03-05-2019 07:08:09");
        // Called by name through the meta-object. The device lives in this thread, so the call
        // runs at once and needs no turn of the event loop.
        QMetaObject::invokeMethod(t.dev.get(), "addHddAlarm", Q_ARG(QJsonObject, report));
        if (!*c.text) {
            EXPECT_TRUE(t.services.window.alarms.empty());
            continue;
        }
        ASSERT_EQ(t.services.window.alarms.size(), 1u);
        const EagerAlarm& a = t.services.window.alarms.front();
        EXPECT_EQ(a.timeText, QStringLiteral("03-05-2019 07:08:09"));
        EXPECT_EQ(a.alarmName, Text(71));
        // The serial number comes before the status text, so status 0 gives "HddSN: SN1 T412".
        EXPECT_EQ(a.alarmInfo, QStringLiteral("HddSN: SN1 ") + QLatin1String(c.text));
    }
}

TEST(DeviceItemEvents, MobileDeviceAnswers)
{
    Online t(0);
    struct Case {
        // Chooses the callback: the query answer or the set answer. A set answer given to the
        // query callback is ignored.
        bool query;
        const char* text;
        const char* line;
    } cases[] = {
        {true, R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"1"}})", "usb-query 1"},
        {true, R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"0"}})", "usb-query 0"},
        {true, R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":1}})", "usb-query 0"},
        {true, R"({"msgType":"getMobileDevInfo","data":{}})", ""},
        {true, R"({"msgType":"setMobileDevInfo","data":{"result":"success"}})", ""},
        {true, "{broken", ""},
        {false, R"({"msgType":"setMobileDevInfo","data":{"result":"success"}})", "usb-set 1"},
        {false, R"({"msgType":"setMobileDevInfo","data":{"result":"fail"}})", "usb-set 0"},
        {false, R"({"msgType":"setMobileDevInfo","data":{}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        t.log.lines.clear();
        const int len = int(strlen(c.text));
        if (c.query) {
            DeviceIteminfo::UsbQueryCallBack(c.text, len, t.dev.get());
            // The same answer without a device must add nothing, so the line count below stays at
            // one and not two.
            DeviceIteminfo::UsbQueryCallBack(c.text, len, nullptr);
        } else {
            DeviceIteminfo::UsbSetCallBack(true, c.text, len, t.dev.get());
            DeviceIteminfo::UsbSetCallBack(true, c.text, len, nullptr);
        }
        EXPECT_EQ(t.log.lines.size(), *c.line ? 1u : 0u) << t.log.joined();
        if (*c.line) {
            EXPECT_TRUE(t.log.has(c.line)) << t.log.joined();
        }
    }
    // Only `len` bytes are read: a text cut inside its object does not parse.
    t.log.lines.clear();
    const char* text = R"({"msgType":"getMobileDevInfo","data":{"MobileDevEnable":"1"}})";
    // The first 20 bytes are {"msgType":"getMobil and end inside a string. A negative length and a
    // null text must raise nothing either.
    DeviceIteminfo::UsbQueryCallBack(text, 20, t.dev.get());
    DeviceIteminfo::UsbQueryCallBack(text, -1, t.dev.get());
    DeviceIteminfo::UsbQueryCallBack(nullptr, 10, t.dev.get());
    EXPECT_TRUE(t.log.lines.empty());
}

TEST(DeviceItemEvents, FaceRequestsAndNameQueriesNeedAFacade)
{
    Online t(0);
    t.dev->logout();
    EXPECT_FALSE(t.dev->sendFaceParam("{}", 2));
    // Cleared first, so that a query that went ahead would show by setting it.
    t.dev->m_pullChNames = false;
    t.dev->queryChName(true);
    EXPECT_FALSE(t.dev->m_pullChNames) << "nothing asked without a facade";
    t.dev->m_chInfoDoc = QJsonDocument(QJsonArray{QJsonObject{{"ChnName", "x"}}});
    t.dev->setChname({});
    // The document is left as it was when the names cannot be sent.
    EXPECT_EQ(t.dev->m_chInfoDoc.array().size(), 1);
}

TEST(DeviceItemEvents, DestroyingALoggedInDeviceDestroysItsFacade)
{
    auto dev = MakeDevice(11, 1);
    dev->m_dev = devBase::createDev(1);
    // Kept as a key for the map; it is not followed after the device is gone.
    devBase* facade = dev->m_dev;
    {
        // The inner block frees the mutex before the device is destroyed, because destruction
        // takes the facade out of the map this mutex guards.
        QMutexLocker lock(&devBase::s_devMutex);
        ASSERT_TRUE(devBase::s_devMaps.contains(facade));
    }
    dev.reset();
    QMutexLocker lock(&devBase::s_devMutex);
    EXPECT_FALSE(devBase::s_devMaps.contains(facade)) << "no facade outlives its device object";
}

// Random bytes of random lengths as every kind of report and answer: nothing is read past
// a payload (the sanitizer build checks), nothing crashes, and a report that is no status
// leaves the login status as it was.
TEST(DeviceItemEvents, RandomPayloadsOfEveryKindAreSurvived)
{
    Online t(1);
    t.dev->m_loginStatus = 4;
    // A fixed seed gives the same payloads on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short cycle, so the lowest 8 are
        // dropped.
        return seed >> 8;
    };
    const QEvent::Type kinds[] = {VNEvent::DevConnect, VNEvent::ParamQuery, VNEvent::ParamSet,
                                  VNEvent::FaceRequest, VNEvent::RemoteTest, VNEvent::DevJsonAlarm};
    // Each of the six kinds gets 100 payloads of 0 to 299 bytes. The parity of the round picks the
    // constructor, so kinds at even positions of the list carry bytes with a length and those at
    // odd positions a code with a text.
    for (int i = 0; i < 600; ++i) {
        std::string bytes(next() % 300, '\0');
        for (char& c : bytes) c = char(next() & 0xFF);
        // Every third round falls on the first and fourth kinds, the connection report and the
        // face request, so these start with a brace.
        if (i % 3 == 0 && !bytes.empty()) bytes[0] = '{';  // some look like JSON at first
        const QEvent::Type type = kinds[i % 6];
        if (i % 2 == 0) {
            QCoreApplication::postEvent(
                t.dev.get(), FromFacade(new QDevDataEvent(type, bytes.data(), int(bytes.size()), t.dev.get()), t.dev.get()));
        } else {
            QCoreApplication::postEvent(t.dev.get(), FromFacade(new QDevDataEvent(type, int(next() % 1000), 0,
                                                                                  bytes.c_str(), t.dev.get()),
                                                                t.dev.get()));
        }
        const int alarmKind = int(next() % 1000);
        // Each round also sends its bytes as an alarm of a random kind from 0 to 999, stamped with
        // the current facade like the event before it.
        QCoreApplication::postEvent(t.dev.get(), FromFacade(new QAlaramEvent(VNEvent::DevAlarm, alarmKind, bytes.data(),
                                                                             int(bytes.size()), t.dev->m_dev),
                                                            t.dev.get()));
        Drain();
        // Stops at once if the facade is gone, since the later rounds are meant to reach a device
        // that has one.
        ASSERT_NE(t.dev->m_dev, nullptr) << "device-login mode keeps its facade";
    }
    EXPECT_TRUE(t.dev->m_loginStatus >= 0 && t.dev->m_loginStatus <= 14);
    // Well-formed JSON of the wrong shape: arrays, bare values, and status or msgType of an
    // unexpected type. Nothing is checked but that the handlers come through, for the face session
    // and for both parameter messages.
    for (const char* text : {"[1,2]", "\"text\"", "5", "null", "{\"status\":[1]}", "{\"msgType\":{}}"}) {
        t.postBytes(VNEvent::FaceRequest, text);
        t.post(VNEvent::ParamQuery, text, 502);
        t.post(VNEvent::ParamQuery, text, 573);
    }
}
