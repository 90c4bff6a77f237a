// The device web page host: the hand-off and login reply, the composition of client
// messages, the routing of the parameter worker's answers, the preview's keep-alive and the
// end of every device job with the page, first over a recording facade, then the whole road
// of a page's parameter requests to the simulated device and back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "QPicDataEvent.h"
#include "VNDevParamWrap.h"
#include "VNEventTypes.h"
#include "vnDev.h"
#include "param_registry.h"
#include "vnDevWrap.h"
#include "vnWebConext.h"
#include "vnWebPage.h"
#include "vnWebPageReports.h"
#include "vnWebServer.h"
#include "vnWebView.h"

using namespace devitemtest;

namespace {

const char kLoginReply[] = R"({"ChannelNum":4,"GetAlarmChns":true,"DevName":"sim"})";

// A facade that answers the login reply and records the jobs started and stopped on it.
class RecordingFacade : public vnDev
{
public:
    RecordingFacade() : vnDev(1, nullptr) {}

    // With replies set to false the facade behaves like a device that has no login reply to give,
    // which lets a test reach the page's failure path.
    bool getDevRspchar(char* buffer, int size) override
    {
        if (!replies) return false;
        std::strncpy(buffer, kLoginReply, size_t(size) - 1);
        return true;
    }
    bool getchNums(int& channels, int& analog) override
    {
        channels = 4;
        analog = 4;
        return true;
    }
    int getDevType() override { return 6; }
    void* startPreview(const _Stream_Params_& params) override
    {
        previews.push_back(params.json);
        // The handle is 0x100 plus the number of previews so far, so it is not null and the first
        // preview is 257. It is not an address and must not be dereferenced.
        return reinterpret_cast<void*>(quintptr(0x100 + previews.size()));
    }
    // The four stop methods share one list, so a test can check the order across different kinds
    // of jobs as well as their number.
    void stopPreview(void* handle) override { stopped.push_back("preview " + name(handle)); }
    void remoteTestStop(void* job) override { stopped.push_back("test " + name(job)); }
    void upgradeStop(void* job) override { stopped.push_back("upgrade " + name(job)); }
    int stopAsyncJson(void* request) override
    {
        stopped.push_back("json " + name(request));
        return 0;
    }

    // Gives the handle as a decimal number, which is why the tests expect "preview 257" and not
    // 0x101.
    static std::string name(void* handle) { return std::to_string(quintptr(handle)); }

    bool replies = true;
    std::vector<std::string> previews;
    std::vector<std::string> stopped;
};

// Runs the Qt event loop while it waits, which timers, page loads and queued signals need in order
// to happen at all. A condition that already holds returns at once; a timeout gives false, so
// callers must check it unless they only want time to pass.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QJsonObject objectOf(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// What one page hands to its pages, read off the bridge.
struct Outbox {
    // The spies record from here on only, so an Outbox has to be made before the action whose
    // messages it should hold.
    explicit Outbox(vnWebPage& page)
        : messages(page.view()->bridge(), &vnWebConext::sendToWebData)
        , notices(page.view()->bridge(), &vnWebConext::sendJsonToWeb)
    {
    }
    // The index is not checked, so tests assert the count before they read a message or a notice.
    QString message(int i) const { return messages.at(i).first().toString(); }
    QJsonObject notice(int i) const { return objectOf(notices.at(i).first().toString()); }
    // The messages of a main type, in order.
    std::vector<QJsonObject> ofMain(int mainType) const
    {
        std::vector<QJsonObject> found;
        for (const QList<QVariant>& m : messages) {
            const QJsonObject o = objectOf(m.first().toString());
            // A message without a "MainType" reads as 0 and would be listed under main type 0.
            if (o.value(QStringLiteral("MainType")).toInt() == mainType) found.push_back(o);
        }
        return found;
    }
    QSignalSpy messages;
    QSignalSpy notices;
};

// A device "logged in" over the recording facade.
struct FakeDevice {
    // The facade is put in directly, without any real login. The user and password are there so
    // that the hand-off test can look for them in what the page receives.
    FakeDevice()
    {
        device.User = QStringLiteral("admin");
        device.Password = QStringLiteral("secret");
        device.m_loginStatus = DeviceIteminfo::kStatusSuccess;
        device.m_dev = &facade;
    }
    ~FakeDevice()
    {
        // The facade and the wrapper are members of this struct, so the device must not hold them
        // when its own destructor runs. It is declared last and therefore goes first.
        device.m_dev = nullptr;
        device.m_paramWrap = nullptr;
    }
    // Gives the device a parameter wrapper whose login reply holds just the UI type. Without this
    // call the device stands for one that has no wrapper.
    void withUiType(int uiType)
    {
        QJsonObject reply{{QStringLiteral("UiType"), uiType}};
        wrap.init(0, reply, 0);
        device.m_paramWrap = &wrap;
    }
    RecordingFacade facade;
    VNDevParamWrap wrap;
    DeviceIteminfo device{false, nullptr};
};

const QString kBridgePage = QStringLiteral("qrc:/www/res/test/bridge.html");

// The spy is made before the load starts so that the finished signal cannot be missed. The ASSERT
// leaves only this helper, and the calling test goes on after a timeout.
void loadTestPage(vnWebPage& page)
{
    QSignalSpy finished(page.view(), &QWebView::loadFinished);
    QString url = kBridgePage;
    page.view()->startLoadPage(url);
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
}

// Evaluates the code in the loaded page and returns its result at once. What the code asks of the
// client may arrive later, so tests follow it with a wait.
QVariant script(vnWebPage& page, const QString& code)
{
    return page.view()->page()->mainFrame()->evaluateJavaScript(code);
}

}  // namespace

TEST(WebPage, StartsOnceWithADeviceAndLoadsTheLoginPageOfItsUiType)
{
    struct Case {
        int uiType;  // -1: the device has no parameter wrapper
        const char* url;
    };
    // A missing wrapper and the types 0 and 3 lead to the page for 40, while 4 and 45 are passed
    // on as they are.
    const Case cases[] = {
        {-1, "qrc:/www/res/login.html?UiType=40"}, {0, "qrc:/www/res/login.html?UiType=40"},
        {3, "qrc:/www/res/login.html?UiType=40"},  {4, "qrc:/www/res/login.html?UiType=4"},
        {45, "qrc:/www/res/login.html?UiType=45"},
    };
    for (const Case& c : cases) {
        FakeDevice fake;
        if (c.uiType >= 0) fake.withUiType(c.uiType);
        vnWebPage page;
        QSignalSpy urls(page.view(), &QWebView::urlChanged);
        // Without a device a start has no effect and is not remembered: setDev alone does not
        // start the page, the next startPage does.
        page.startPage(0, QStringLiteral("dravo"), QStringLiteral("ENU"));
        EXPECT_FALSE(page.isStarted()) << "no device yet";
        page.setDev(&fake.device);
        page.startPage(0, QStringLiteral("dravo"), QStringLiteral("ENU"));
        // The second start differs in edition and language, so the "ENU" below proves that it was
        // ignored and did not overwrite the first.
        page.startPage(0, QStringLiteral("torva"), QStringLiteral("DEU"));
        EXPECT_TRUE(page.isStarted());
        EXPECT_EQ(page.language(), QStringLiteral("ENU"));
        EXPECT_EQ(page.clientType(), 2);
        EXPECT_TRUE(page.view()->loadingBegun());
        // The requested address is set when the load begins, so the test need not wait for the
        // login page to be loaded.
        EXPECT_EQ(page.view()->page()->mainFrame()->requestedUrl().toString(), QString::fromLatin1(c.url)) << c.uiType;
    }
}

TEST(WebPage, HandOffHasSortedKeysNoPasswordAndTheHostSize)
{
    // The page is tried with and without a host widget, because the hand-off gives the reported
    // size only when there is one and 0 x 0 otherwise.
    for (const bool hosted : {false, true}) {
        FakeDevice fake;
        fake.withUiType(45);
        QWidget host;
        vnWebPage page(hosted ? &host : nullptr);
        Outbox out(page);
        page.setDev(&fake.device);
        // The size comes before the start, so the page has to keep it until it builds the
        // hand-off.
        page.SendChangeSize(1278, 712);
        page.startPage(0, QStringLiteral("no such edition"), QStringLiteral("ENU"));
        loadTestPage(page);
        ASSERT_TRUE(waitFor([&] { return !out.notices.isEmpty(); })) << hosted;
        const QJsonObject notice = out.notice(0);
        EXPECT_EQ(notice.value(QStringLiteral("msgID")).toInt(), 0);
        // "data" is itself JSON text inside the JSON notice, so it needs a second parse.
        const QString data = notice.value(QStringLiteral("data")).toString();
        const QJsonObject handOff = objectOf(data);
        EXPECT_EQ(handOff.value(QStringLiteral("password")).toString(), QString());
        // An empty password and a missing one look the same to the check above, so the whole text
        // is searched for the real one.
        EXPECT_FALSE(data.contains(QStringLiteral("secret")));
        EXPECT_EQ(handOff.value(QStringLiteral("user")).toString(), QStringLiteral("admin"));
        EXPECT_EQ(handOff.value(QStringLiteral("ip")).toString(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(handOff.value(QStringLiteral("defaultLg")).toString(), QStringLiteral("ENU"));
        EXPECT_EQ(handOff.value(QStringLiteral("version")).toInt(), 23);
        EXPECT_EQ(handOff.value(QStringLiteral("logo")).toInt(), 23);
        EXPECT_EQ(handOff.value(QStringLiteral("logintype")).toInt(), 0);
        EXPECT_EQ(handOff.value(QStringLiteral("UiType")).toInt(), 45);
        EXPECT_EQ(handOff.value(QStringLiteral("width")).toInt(), hosted ? 1278 : 0);
        EXPECT_EQ(handOff.value(QStringLiteral("height")).toInt(), hosted ? 712 : 0);
        EXPECT_TRUE(handOff.contains(QStringLiteral("port")));
        // The picture server's secret, which only our page gets.
        ASSERT_NE(page.server(), nullptr);
        EXPECT_EQ(handOff.value(QStringLiteral("key")).toString().toLatin1(), page.server()->secret());
        EXPECT_EQ(page.server()->secret().size(), 32);
        // The keys as written, in ascending byte order.
        QStringList written;
        for (const QString& line : data.split(QLatin1Char('\n'))) {
            const int quote = line.indexOf(QLatin1Char('"'));
            if (quote >= 0) written << line.mid(quote + 1, line.indexOf(QLatin1Char('"'), quote + 1) - quote - 1);
        }
        QStringList sorted = written;
        // QString compares by character code, so capitals come before small letters: UiType stands
        // before defaultLg.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(written, sorted);
        EXPECT_EQ(written.size(), 12);
        // The page that received it.
        EXPECT_EQ(script(page, QStringLiteral("window.notices.length")).toInt(), 1);
    }
}

TEST(WebPage, HandOffWithoutParameterWrapperHasNoUiType)
{
    FakeDevice fake;
    vnWebPage page;
    Outbox out(page);
    page.setDev(&fake.device);
    page.startPage(0, QStringLiteral("dravo"), QStringLiteral("ENU"));
    loadTestPage(page);
    ASSERT_TRUE(waitFor([&] { return !out.notices.isEmpty(); }));
    // The key is left out altogether, not sent as 0, so a page can tell that the type is unknown.
    EXPECT_FALSE(objectOf(out.notice(0).value(QStringLiteral("data")).toString()).contains(QStringLiteral("UiType")));
}

// One and the same data object is sent under different main types, so the differences in the
// expected text come from the composition alone.
TEST(WebPage, ComposesClientMessagesByMainType)
{
    struct Case {
        unsigned mainType;
        unsigned subType;
        unsigned page;
        const char* expected;  // "" for nothing sent
    };
    // Main type 0 with sub type 101 wraps the data as "LoginRsp", while another sub type of 0
    // drops it. Type 5 puts it under "ParamData" beside the page number, and 4, 8, 53 and 59 send
    // nothing.
    const Case cases[] = {
        {0, 101, 0, R"({"Data":{"EncodePWD":"EncodePassword","LoginRsp":{"k":1}},"MainType":0,"SubType":101})"},
        {0, 2, 0, R"({"MainType":0,"SubType":2})"},
        {3, 610, 0, R"({"Data":{"k":1},"MainType":3,"SubType":610})"},
        {4, 0, 0, ""},
        {5, 0, 715, R"({"Data":{"Page":715,"ParamData":{"k":1}},"MainType":5,"SubType":0})"},
        {6, 38, 0, R"({"Data":{"k":1},"MainType":6,"SubType":38})"},
        {7, 122, 0, R"({"Data":{"k":1},"MainType":7,"SubType":122})"},
        {8, 0, 0, ""},
        {53, 0, 0, ""},
        {54, 55, 0, R"({"Data":{"k":1},"MainType":54,"SubType":55})"},
        {57, 0, 0, R"({"Data":{"k":1},"MainType":57,"SubType":0})"},
        {58, 0, 0, R"({"Data":{"k":1},"MainType":58,"SubType":0})"},
        {59, 0, 0, ""},
    };
    vnWebPage page;
    Outbox out(page);
    for (const Case& c : cases) {
        const int before = out.messages.size();
        Json::Value data(Json::objectValue);
        data["k"] = 1;
        page.sendMsgToWeb(c.subType, c.mainType, data, c.page);
        if (*c.expected == '\0') {
            EXPECT_EQ(out.messages.size(), before) << c.mainType;
        } else {
            ASSERT_EQ(out.messages.size(), before + 1) << c.mainType;
            // The text is compared whole, so key order and the closing newline are part of what
            // the pages can rely on.
            EXPECT_EQ(out.message(before), QString::fromLatin1(c.expected) + QLatin1Char('\n'));
        }
    }
    // The size goes out as main type 57 with a "Code" of 0 added to width and height.
    page.SendChangeSize(800, 600);
    EXPECT_EQ(out.message(out.messages.size() - 1),
              QStringLiteral("{\"Data\":{\"Code\":0,\"height\":600,\"width\":800},\"MainType\":57,\"SubType\":0}\n"));
    // The first argument is the sub type and the second the page. The error is an ordinary type 5
    // answer whose "ParamData" is the text "err".
    page.sendErrno(0, 161121);
    EXPECT_EQ(out.message(out.messages.size() - 1),
              QStringLiteral("{\"Data\":{\"Page\":161121,\"ParamData\":\"err\"},\"MainType\":5,\"SubType\":0}\n"));
}

// The events are those that the parameter worker sends: value1 is the page or command, value2 the
// result of the call, and text the answer or, for a failed save, the refused key.
TEST(WebPage, RoutesTheWorkersAnswersToThePages)
{
    struct Case {
        QEvent::Type type;
        int value1;
        int value2;
        const char* text;
        const char* expected;  // "" for nothing sent
    };
    // Text that is no JSON is passed on as a string if the call succeeded. After a failure a JSON
    // object goes along as "Reason", while the array "[1]" is dropped. A save answers with
    // "result" 1 or 0 and not with data.
    const Case cases[] = {
        {VNEvent::ParamQuery, 715, 0, R"({"a":[1,2]})", R"({"Data":{"Page":715,"ParamData":{"a":[1,2]}},"MainType":5,"SubType":0})"},
        {VNEvent::ParamQuery, 715, 0, "not json", R"({"Data":{"Page":715,"ParamData":"not json"},"MainType":5,"SubType":0})"},
        // A failed call's result goes beside the answer as "Code": the pages name -18 and -11.
        {VNEvent::ParamQuery, 715, -18, "[1]", R"({"Data":{"Code":-18,"Page":715,"ParamData":"err"},"MainType":5,"SubType":0})"},
        // A page that says why it failed leaves its reason where the answer goes: it goes along.
        {VNEvent::ParamQuery, 161121, -1, R"({"Export":"empty"})",
         R"({"Data":{"Code":-1,"Page":161121,"ParamData":"err","Reason":{"Export":"empty"}},"MainType":5,"SubType":0})"},
        {VNEvent::ParamQuery, 4242, -11, "", R"({"Data":{"Code":-11,"Page":4242,"ParamData":"err"},"MainType":5,"SubType":0})"},
        {VNEvent::ParamSet, 715, 0, nullptr, R"({"Data":{"Page":715,"ParamData":{"result":1}},"MainType":5,"SubType":1})"},
        {VNEvent::ParamSet, 715, -1, nullptr, R"({"Data":{"Code":-1,"Page":715,"ParamData":{"result":0}},"MainType":5,"SubType":1})"},
        {VNEvent::ParamSet, 715, -18, nullptr, R"({"Data":{"Code":-18,"Page":715,"ParamData":{"result":0}},"MainType":5,"SubType":1})"},
        // A refused value's key goes with the failure, for the page to mark that field.
        {VNEvent::ParamSet, 715, -1, "Status", R"({"Data":{"Code":-1,"Page":715,"ParamData":{"refusedKey":"Status","result":0}},"MainType":5,"SubType":1})"},
        {VNEvent::SimpleCommand, 824, 0, nullptr, R"({"Data":{"Code":0},"MainType":7,"SubType":122})"},
        {VNEvent::SimpleCommand, 824, 5, nullptr, R"({"Data":{"Code":3},"MainType":7,"SubType":122})"},
        {VNEvent::SimpleCommand, 611, 0, nullptr, ""},
        {QEvent::Type(1030), 715, 0, R"({"a":1})", ""},
    };
    vnWebPage page;
    Outbox out(page);
    for (const Case& c : cases) {
        const int before = out.messages.size();
        QDevDataEvent answer(c.type, c.value1, c.value2, c.text, nullptr);
        // sendEvent delivers at once and leaves the event with the caller, so it may live on the
        // stack and the spies can be read straight after. postEvent would need one on the heap.
        QCoreApplication::sendEvent(&page, &answer);
        if (*c.expected == '\0') {
            // Nothing is sent for a simple command other than 824 or for event type 1030, even
            // though the latter carries a valid page and answer.
            EXPECT_EQ(out.messages.size(), before) << c.type << " " << c.value1;
        } else {
            ASSERT_EQ(out.messages.size(), before + 1) << c.type << " " << c.value1;
            EXPECT_EQ(out.message(before), QString::fromLatin1(c.expected) + QLatin1Char('\n'));
        }
    }
}

TEST(WebPage, ThePagesAskForTheRegisteredParameterPagesWithoutADevice)
{
    // Only a look-up: the page answers with no device at all.
    vnWebPage page;
    Outbox out(page);
    loadTestPage(page);
    // Message 58 asks for the list, and the answer comes back under the main type of the same
    // number.
    script(page, QStringLiteral("control({msgID: 58})"));
    ASSERT_TRUE(waitFor([&] { return !out.ofMain(58).empty(); }));
    const QJsonObject answer = out.ofMain(58).front();
    EXPECT_EQ(answer.value(QStringLiteral("SubType")).toInt(), 0);
    const QJsonArray keys = answer.value(QStringLiteral("Data")).toObject().value(QStringLiteral("Keys")).toArray();
    std::vector<int32_t> listed;
    for (const QJsonValue& key : keys) {
        ASSERT_TRUE(key.isDouble());
        listed.push_back(int32_t(key.toInt()));
    }
    // Compared as whole vectors, so the pages must get the registry's list complete, without
    // duplicates added and in its own order.
    EXPECT_EQ(listed, vnwrap::registered_param_messages());
    for (const int32_t key : {429, 715, 160608}) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), key), listed.end()) << key;
    }
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
    // The list is no parameter answer, so no message of main type 5 may have gone out with it.
    EXPECT_EQ(out.ofMain(5).size(), 0u);
}

TEST(WebPage, LoginReplyNeedsALoggedInDeviceAndMakesThePageReady)
{
    FakeDevice fake;
    vnWebPage page;
    Outbox out(page);
    page.setDev(&fake.device);
    // The facade is in place but the status is not that of a login, and that alone must stop the
    // reply and hide the facade from liveFacade.
    fake.device.m_loginStatus = DeviceIteminfo::kStatusClose;
    page.LoginRspToWeb(true);
    EXPECT_EQ(out.messages.size(), 0);
    EXPECT_FALSE(page.isReady());
    EXPECT_EQ(page.liveFacade(), nullptr);

    fake.device.m_loginStatus = DeviceIteminfo::kStatusSuccess;
    // Now the device is logged in, but the facade has no reply. The page must send nothing and
    // must not become ready.
    fake.facade.replies = false;
    page.LoginRspToWeb(true);
    EXPECT_EQ(out.messages.size(), 0);
    EXPECT_FALSE(page.isReady());

    fake.facade.replies = true;
    // With false the reply is sent and the page stays as it is; with true it is sent and the page
    // becomes ready. Only the argument differs between the two calls.
    page.LoginRspToWeb(false);
    ASSERT_EQ(out.messages.size(), 1);
    EXPECT_FALSE(page.isReady());
    page.LoginRspToWeb(true);
    ASSERT_EQ(out.messages.size(), 2);
    EXPECT_TRUE(page.isReady());
    const QJsonObject reply = objectOf(out.message(1));
    EXPECT_EQ(reply.value(QStringLiteral("SubType")).toInt(), 101);
    EXPECT_EQ(reply.value(QStringLiteral("Data")).toObject().value(QStringLiteral("LoginRsp")).toObject(), objectOf(kLoginReply));
    EXPECT_EQ(page.channelCount(), 4);
    // The type 6 is not in the reply text, so it must have been asked of the facade.
    EXPECT_EQ(page.deviceType(), 6);
    EXPECT_TRUE(page.alarmChannels());
}

TEST(WebPage, PreviewStartsOncePerChannelWithinTheDevicesChannels)
{
    struct Case {
        int channel;
        int type;
        bool mobileKnown;  // the device has a parameter wrapper (no channel offers a mobile stream)
        const char* stream;  // "" for no preview
    };
    // Types 0, 1 and 2 name the main, sub and mobile stream, and 7 falls back to the sub stream.
    // With a wrapper even type 0 on channel 0 becomes the sub stream. The channels -1 and 4 lie
    // outside 0 to 3 and start nothing.
    const Case cases[] = {
        {0, 0, false, "main stream"}, {3, 1, false, "sub stream"}, {1, 2, false, "mobile stream"},
        {2, 7, false, "sub stream"},  {0, 0, true, "sub stream"},  {4, 0, false, ""},
        {-1, 0, false, ""},
    };
    for (const Case& c : cases) {
        FakeDevice fake;
        if (c.mobileKnown) fake.withUiType(45);
        vnWebPage page;
        page.setDev(&fake.device);
        // Needed first: before this call the page has no channel count to check the requested
        // channel against. The false leaves it not ready, which a preview does not require.
        page.LoginRspToWeb(false);  // reads the channel count
        page.startStream(c.channel, c.type);
        // The repeated call must not open a second preview on the device; the count of 1 below
        // covers both calls.
        page.startStream(c.channel, c.type);
        if (*c.stream == '\0') {
            EXPECT_TRUE(fake.facade.previews.empty()) << c.channel;
            continue;
        }
        ASSERT_EQ(fake.facade.previews.size(), 1u) << c.channel;
        const QJsonObject request = objectOf(QString::fromStdString(fake.facade.previews.front()));
        EXPECT_EQ(request.value(QStringLiteral("channel")).toInt(), c.channel);
        EXPECT_EQ(request.value(QStringLiteral("stream type")).toString(), QString::fromLatin1(c.stream));
        EXPECT_TRUE(request.value(QStringLiteral("auto connect")).toBool());
        EXPECT_EQ(page.previewChannel(), c.channel);
    }
}

TEST(WebPage, PicturesAndTheSilentPreviewsKeepAliveNoticeThePages)
{
    FakeDevice fake;
    vnWebPage page;
    Outbox out(page);
    page.setDev(&fake.device);
    page.LoginRspToWeb(false);
    page.startStream(1, 1);
    ASSERT_NE(page.previewHandle(), nullptr);

    // The bytes are no image on purpose: the notice tells the pages of a new picture by its time
    // stamp and does not depend on the contents.
    char bytes[] = "not a picture";
    QPicDataEvent picture(VNEvent::Picture, bytes, int(sizeof bytes), 1234567, &page);
    QCoreApplication::sendEvent(&page, &picture);
    ASSERT_EQ(out.notices.size(), 1);
    EXPECT_EQ(out.notice(0).value(QStringLiteral("msgID")).toInt(), 2);
    // The stamp travels as text and not as a number, inside the notice's own "data" text.
    EXPECT_EQ(objectOf(out.notice(0).value(QStringLiteral("data")).toString()).value(QStringLiteral("timestamp")).toString(),
              QStringLiteral("1234567"));

    // Silent from now on: a notice every half second with the wall clock as its stamp.
    const qint64 early = QDateTime::currentMSecsSinceEpoch();
    // One notice came from the picture, so three mean two keep-alives. At half a second each they
    // take about a second, which the lower bound of 800 ms further down checks.
    ASSERT_TRUE(waitFor([&] { return out.notices.size() >= 3; }, 5000));
    const QString stamp =
        objectOf(out.notice(2).value(QStringLiteral("data")).toString()).value(QStringLiteral("timestamp")).toString();
    const QDateTime local = QDateTime::currentDateTime();
    // The local clock time is read as if it were UTC, in microseconds. At 14:00 in a zone two
    // hours ahead, the expected stamp is that of 14:00 UTC and not of 12:00.
    const qint64 wallAsUtc = QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch() * 1000;
    // The tolerance is 5 000 000 microseconds, five seconds, to allow for a slow run between the
    // notice and this reading.
    EXPECT_NEAR(double(stamp.toLongLong()), double(wallAsUtc), 5e6);
    EXPECT_GE(QDateTime::currentMSecsSinceEpoch() - early, 800);

    page.stopStream();
    EXPECT_EQ(page.previewHandle(), nullptr);
    EXPECT_EQ(fake.facade.stopped, std::vector<std::string>({"preview 257"}));
    const int stopped = out.notices.size();
    // The condition cannot become true, so this simply runs the event loop for 1.2 seconds, more
    // than two keep-alive periods, in which no further notice may come.
    waitFor([] { return false; }, 1200);
    EXPECT_EQ(out.notices.size(), stopped);
}

TEST(WebPage, GoingEndsEveryDeviceJobWhateverTheLoginType)
{
    for (const int loginType : {0, 1}) {
        // The login type is a static shared by the whole process. The test puts it back to 0 at
        // its end, and as it uses no ASSERT, that line is reached even after a failed expectation.
        Model_ServiceLocator::vn_nLoginType = loginType;
        FakeDevice fake;
        auto page = std::make_unique<vnWebPage>();
        page->setDev(&fake.device);
        page->LoginRspToWeb(false);
        page->startStream(0, 0);
        // The handles are plain numbers by which the facade's list can tell the jobs apart.
        // Nothing dereferences them here.
        page->setRemoteTestHandle(reinterpret_cast<void*>(quintptr(11)));
        page->setUpgradeHandle(reinterpret_cast<void*>(quintptr(12)));
        page->setAsyncJsonHandle(reinterpret_cast<void*>(quintptr(13)));
        // The page is destroyed while the device still lives, since stopping the jobs needs the
        // facade.
        page.reset();
        // The order is part of the check: remote test, upgrade, preview and last the JSON request.
        EXPECT_EQ(fake.facade.stopped, std::vector<std::string>({"test 11", "upgrade 12", "preview 257", "json 13"}))
            << loginType;
    }
    Model_ServiceLocator::vn_nLoginType = 0;
}

TEST(WebPage, CloseAllStreamEndsThePreviewTestAndUpgradeOnce)
{
    FakeDevice fake;
    vnWebPage page;
    Outbox out(page);
    page.setDev(&fake.device);
    page.LoginRspToWeb(false);
    page.startStream(2, 0);
    page.setRemoteTestHandle(reinterpret_cast<void*>(quintptr(21)));
    page.setUpgradeHandle(reinterpret_cast<void*>(quintptr(22)));
    page.setAsyncJsonHandle(reinterpret_cast<void*>(quintptr(23)));
    page.CloseAllStream();
    // The second call must find nothing left to stop, so a handle has to be cleared once its job
    // is ended.
    page.CloseAllStream();
    // The JSON request 23 is not in the list: CloseAllStream leaves it running, and
    // closeJsonHandle ends it further down.
    EXPECT_EQ(fake.facade.stopped, std::vector<std::string>({"test 21", "upgrade 22", "preview 257"}));
    // The closed preview's keep-alive is silent too.
    waitFor([] { return false; }, 700);
    EXPECT_EQ(out.notices.size(), 0);
    page.closeJsonHandle();
    page.closeJsonHandle();
    EXPECT_EQ(fake.facade.stopped.back(), "json 23");
    // Three stops from the first CloseAllStream and one from the first closeJsonHandle; the
    // repeated calls added none.
    EXPECT_EQ(fake.facade.stopped.size(), 4u);
}

// The whole road of a page's parameter requests: bridge, parameter worker, the simulated
// device and back as client message 5.
class WebPageSimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vnDevWrap::getDevWrap();
        devsim::DevSimConfig config;
        config.users = {{"admin", "123456"}};
        config.channels = 4;
        config.login.kind = devsim::SimDeviceKind::Nvr;
        sim = std::make_unique<devsim::CDevSim>(config);
        // The simulated device is started with port 0, and the port it really got is asked back
        // for MakeDevice.
        ASSERT_TRUE(sim->Start(0));
        dev = MakeDevice(41, sim->Port());
        // The log listens before the login starts, so the "connect 1 0" that is waited for below
        // cannot be missed.
        log = std::make_unique<SignalLog>(dev.get());
        services.addDevice(dev.get());
        dev->login(false);
        ASSERT_TRUE(WaitUntil([&] { return log->has("connect 1 0"); }, 20000)) << log->joined();
        page = std::make_unique<vnWebPage>();
        // The Outbox is made before the page starts, so it also holds the hand-off notice whose
        // arrival ends the set-up.
        out = std::make_unique<Outbox>(*page);
        page->setDev(dev.get());
        page->startPage(0, QStringLiteral("dravo"), QStringLiteral("ENU"));
        loadTestPage(*page);
        ASSERT_TRUE(waitFor([&] { return !out->notices.isEmpty(); }));
    }
    void TearDown() override
    {
        // The order matters: the spies go before the page whose bridge they watch, and the page
        // goes before its device logs out. GoogleTest calls this even if SetUp failed, so dev may
        // still be null.
        out.reset();
        page.reset();
        if (dev) dev->logout();
        Drain();
    }
    // The page's script sends a request; waits for the next message of main type 5.
    QJsonObject ask(const QString& request)
    {
        // Counted before the request, so that an older answer is not taken for the new one. Only
        // one request should be open at a time, because whichever answer comes next is returned.
        const size_t before = out->ofMain(5).size();
        script(*page, QStringLiteral("vnWebConext.recvMsgFromWeb(%1)").arg(request));
        // A timeout gives an empty object, and the caller notices it by values that read as 0 or
        // empty.
        if (!waitFor([&] { return out->ofMain(5).size() > before; }, 15000)) return QJsonObject();
        return out->ofMain(5).back();
    }

    // Members are destroyed from the last to the first, so the services and the simulated device
    // outlive the device item, its log and the page.
    Services services{0};
    std::unique_ptr<devsim::CDevSim> sim;
    std::unique_ptr<DeviceIteminfo> dev;
    std::unique_ptr<SignalLog> log;
    // The sub types of the client messages 0 the pages got, in order.
    std::vector<int> linkMessages() const
    {
        std::vector<int> subTypes;
        // 101 is a login reply; other values are connection states as mapped by linkStateSubType.
        for (const QJsonObject& m : out->ofMain(0)) subTypes.push_back(m.value(QStringLiteral("SubType")).toInt());
        return subTypes;
    }

    std::unique_ptr<vnWebPage> page;
    std::unique_ptr<Outbox> out;
};

TEST_F(WebPageSimTest, ThePagesLogInAndReadAndSaveParameters)
{
    // The page's script asks for the login reply with message 1, and the page becomes ready by
    // answering it.
    script(*page, QStringLiteral("control({msgID: 1})"));
    ASSERT_TRUE(waitFor([&] { return !out->ofMain(0).empty(); }));
    EXPECT_TRUE(page->isReady());
    const QJsonObject reply = out->ofMain(0).front();
    EXPECT_EQ(reply.value(QStringLiteral("SubType")).toInt(), 101);
    EXPECT_FALSE(reply.value(QStringLiteral("Data")).toObject().value(QStringLiteral("LoginRsp")).toObject().isEmpty());
    EXPECT_EQ(page->channelCount(), 4);

    // The channel's live switches: length 64, selector bit 3, the floodlight mode 7.
    std::vector<uint8_t> record(64, 0);
    record[0] = 64;
    record[4] = 8;
    record[13] = 7;
    // The 3 is the same as the "type" in the requests below, which is how the query finds this
    // record.
    sim->Params().SetLiveRecord(3, record);
    const QJsonObject read = ask(QStringLiteral(R"('{"message":715,"optType":0,"type":3,"data":""}')"));
    EXPECT_EQ(read.value(QStringLiteral("SubType")).toInt(), 0);
    const QJsonObject data = read.value(QStringLiteral("Data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("Page")).toInt(), 715);
    ASSERT_TRUE(data.value(QStringLiteral("ParamData")).isObject()) << QJsonDocument(read).toJson().constData();
    EXPECT_EQ(data.value(QStringLiteral("ParamData")).toObject().value(QStringLiteral("FloodLightMode")).toInt(), 7);

    // The value saved is the text under "data".
    const QJsonObject saved = ask(QStringLiteral(R"('{"message":715,"optType":1,"type":3,"data":"{\\"FloodLightMode\\":1}"}')"));
    // The answer's sub type repeats the request's optType: 0 for a query, 1 for a save.
    EXPECT_EQ(saved.value(QStringLiteral("SubType")).toInt(), 1);
    EXPECT_EQ(saved.value(QStringLiteral("Data")).toObject().value(QStringLiteral("ParamData")).toObject(),
              QJsonObject({{QStringLiteral("result"), 1}}));
    EXPECT_EQ(sim->Params().LiveWrites().size(), 1u);
    const QJsonObject refused = ask(QStringLiteral(R"('{"message":715,"optType":1,"type":3,"data":"not json"}')"));
    EXPECT_EQ(refused.value(QStringLiteral("Data")).toObject().value(QStringLiteral("ParamData")).toObject(),
              QJsonObject({{QStringLiteral("result"), 0}}));
    // Text that is no JSON fails before anything is written, so the device still counts the one
    // write of the valid save.
    EXPECT_EQ(sim->Params().LiveWrites().size(), 1u);

    // A page the device does not know answers "err".
    const QJsonObject unknown = ask(QStringLiteral(R"('{"message":4242,"optType":0,"type":3,"data":""}')"));
    EXPECT_EQ(unknown.value(QStringLiteral("Data")).toObject().value(QStringLiteral("ParamData")).toString(), QStringLiteral("err"));
    EXPECT_EQ(unknown.value(QStringLiteral("Data")).toObject().value(QStringLiteral("Page")).toInt(), 4242);
    // The failure code reaches the page beside the text "err", as in the routing test for the same
    // page number.
    EXPECT_EQ(unknown.value(QStringLiteral("Data")).toObject().value(QStringLiteral("Code")).toInt(), -11);
}

TEST_F(WebPageSimTest, RequestsThatAreNoQueryOrSetOrNoJsonGetNoAnswer)
{
    const size_t before = out->ofMain(5).size();
    // No JSON at all, an optType of 2, fields of the wrong kind, an array in place of an object,
    // and an optType of -1.
    for (const char* request :
         {"'not json'", R"('{"message":715,"optType":2,"type":1,"data":""}')", R"('{"message":"715","optType":"x"}')",
          R"('[715]')", R"('{"message":715,"optType":-1}')"}) {
        script(*page, QStringLiteral("vnWebConext.recvMsgFromWeb(%1)").arg(QString::fromLatin1(request)));
    }
    // A valid query after them is the only one answered.
    const QJsonObject read = ask(QStringLiteral(R"('{"message":715,"optType":0,"type":3,"data":""}')"));
    EXPECT_EQ(read.value(QStringLiteral("Data")).toObject().value(QStringLiteral("Page")).toInt(), 715);
    // Leaves time for a late answer to one of the bad requests, which the count after it would
    // show.
    Spin(300);
    EXPECT_EQ(out->ofMain(5).size(), before + 1);
}

// A request for a device that is not logged in is answered at once with the offline answer
// (a query and a save alike, each under its own sub type), and nothing reaches the device.
TEST_F(WebPageSimTest, AnOfflineDeviceIsAnsweredAtOnceAndLogsNothingIn)
{
    dev->logout();
    Drain();
    // Taken after the logout, so that only writes caused by the requests below could change the
    // number.
    const size_t writes = sim->Params().Writes().size();
    script(*page, QStringLiteral(R"(request({message: 715, optType: 0, type: 3, data: ""}))"));
    script(*page, QStringLiteral(R"(request({message: 570, optType: 1, type: 2000, data: "[{\"Fps\":5}]"}))"));
    // An optType of 2 is neither query nor save. It is ignored offline as well and gets no
    // "offline" answer.
    script(*page, QStringLiteral(R"(request({message: 570, optType: 2, type: 1, data: ""}))"));
    // Asking for the login reply must not start a login: no message of main type 0 may follow and
    // the page stays not ready.
    script(*page, QStringLiteral("control({msgID: 1})"));
    ASSERT_TRUE(waitFor([&] { return out->ofMain(5).size() == 2; }));
    const std::vector<QJsonObject> answers = out->ofMain(5);
    const int pages[] = {715, 570};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The query was sent first and the save second, so the index is also the expected sub
        // type.
        EXPECT_EQ(answers[i].value(QStringLiteral("SubType")).toInt(), i);
        const QJsonObject data = answers[i].value(QStringLiteral("Data")).toObject();
        EXPECT_EQ(data.value(QStringLiteral("ParamData")).toString(), QStringLiteral("offline"));
        EXPECT_EQ(data.value(QStringLiteral("Page")).toInt(), pages[i]);
    }
    Spin(300);
    EXPECT_EQ(out->ofMain(5).size(), 2u) << "the request that is no query or save gets no answer";
    EXPECT_TRUE(out->ofMain(0).empty());
    EXPECT_EQ(sim->Params().Writes().size(), writes);
    EXPECT_FALSE(page->isReady());
    EXPECT_EQ(page->liveFacade(), nullptr);
}

TEST_F(WebPageSimTest, AnAnswerUnderWayWhenThePageGoesReachesNobody)
{
    // Several requests are queued, so that some are still waiting or running when the page is
    // destroyed.
    for (int i = 0; i < 5; ++i) {
        script(*page, QStringLiteral(R"(request({message: 715, optType: 0, type: 3, data: ""}))"));
    }
    // Kept only as an address to look up after the page is gone; it is not dereferenced.
    const QObject* gone = page.get();
    out.reset();
    page.reset();
    // Checked right after the destruction: the page must have taken itself out of the table by
    // then, because the worker's answers are still to come.
    EXPECT_FALSE(vnDevWrap::getDevWrap()->isIntab(const_cast<QObject*>(gone)));
    // The worker still runs the requests; their answers are dropped, not delivered to a
    // destroyed page (the sanitizer would see that).
    Spin(1500);
}

TEST_F(WebPageSimTest, AfterTheLinkDropsAndComesBackRequestsReachTheDeviceAgain)
{
    script(*page, QStringLiteral("control({msgID: 1})"));
    ASSERT_TRUE(waitFor([&] { return page->isReady(); }));
    std::vector<int> states;
    QObject::connect(dev.get(), &DeviceIteminfo::webConnectstatus, [&](int state) { states.push_back(state); });
    // The log already holds the first login, so the test waits for the count to grow and not just
    // for the entry to be there.
    const size_t logins = log->count("connect 1");
    sim->DropLinks();
    ASSERT_TRUE(WaitUntil([&] { return log->count("connect 1") > logins; }, 30000)) << log->joined();
    // The page took the new facade: its request goes over the new login.
    const QJsonObject unknown = ask(QStringLiteral(R"('{"message":4242,"optType":0,"type":3,"data":""}')"));
    EXPECT_EQ(unknown.value(QStringLiteral("Data")).toObject().value(QStringLiteral("Page")).toInt(), 4242);
    // The page must follow the device to its present facade and not keep the pointer it had before
    // the link dropped.
    EXPECT_EQ(page->liveFacade(), dev->m_dev);
    std::string seen;
    for (int state : states) seen += std::to_string(state) + " ";
    // The device told the page of the drop and of the new login (the report family turns
    // them into client messages).
    EXPECT_NE(seen.find("1 "), std::string::npos) << seen;
    // The link came back at once: the state in between is "connecting", which the pages are
    // not told of; they get a second login reply.
    ASSERT_TRUE(waitFor([&] { return linkMessages() == std::vector<int>({101, 101}); })) << seen;
}

TEST_F(WebPageSimTest, ALinkThatStaysDownReachesThePagesAndTheNewLoginAfterIt)
{
    script(*page, QStringLiteral("control({msgID: 1})"));
    ASSERT_TRUE(waitFor([&] { return page->isReady(); }));
    std::vector<int> states;
    QObject::connect(dev.get(), &DeviceIteminfo::webConnectstatus, [&](int state) { states.push_back(state); });
    const size_t logins = log->count("connect 1");
    // Refusing comes before dropping. The other way round the device could be back at once, and no
    // state of a lost link would reach the pages.
    ASSERT_TRUE(sim->SetRefuseLinks(true));
    sim->DropLinks();
    // Gives the first reported state that has a client sub type, or -1 while there is none. State
    // 1 is left out, as the page answers it with a login reply.
    const auto mapped = [&] {
        for (const int state : states) {
            if (state != 1 && vnWebPageReports::linkStateSubType(state) >= 0) return state;
        }
        return -1;
    };
    ASSERT_TRUE(WaitUntil([&] { return mapped() >= 0; }, 30000)) << log->joined();
    const int down = vnWebPageReports::linkStateSubType(mapped());
    ASSERT_TRUE(waitFor([&] { return linkMessages().size() >= 2; }));
    // Message 0 is the first login reply, so the state of the lost link has to be the next thing
    // the pages hear.
    EXPECT_EQ(linkMessages()[1], down);
    ASSERT_TRUE(sim->SetRefuseLinks(false));
    ASSERT_TRUE(WaitUntil([&] { return log->count("connect 1") > logins; }, 30000)) << log->joined();
    // The last message is already that of the lost link, so the 101 awaited here can only be the
    // reply to the new login.
    ASSERT_TRUE(waitFor([&] { return !linkMessages().empty() && linkMessages().back() == 101; }));
    const std::vector<int> seen = linkMessages();
    EXPECT_EQ(seen.front(), 101);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 101), 2);
    // The down state may be told more than once while the link is refused, but no other sub type
    // may appear between the two login replies.
    for (const int subType : seen) EXPECT_TRUE(subType == 101 || subType == down) << subType;
}
