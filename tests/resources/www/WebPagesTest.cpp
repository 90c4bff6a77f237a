// The device web pages in a real web view, with a stand-in bridge object: the login hand-off,
// the live picture address at each picture notice, and the settings page's list of registered
// pages, generated forms, requests, saves and result texts. Each page is also grabbed to a
// picture for a look.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWebFrame>
#include <QWebView>

#include "FakeBridge.h"
#include "QtPrinters.h"

namespace {

// The address already carries a UiType query like the one the login page passes on, so tests can
// open the settings page directly without going through the login first.
const char kSettings[] = "qrc:/www/res/settings.html?UiType=45";

// Text that does not parse, or whose top level is an array, gives an empty object, and fields read
// from it come back as 0 or an empty string. Where 0 is a meaningful value the caller needs its
// own default, as LastControl() has with -1.
QJsonObject ParseObject(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// QJsonObject holds its keys sorted, so the result does not show the order in which the page wrote
// them. Expected texts compared with it must list their keys sorted too, capitals before small
// letters: {"Data":...,"SubType":309,"msgID":41}.
QString Compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// A JavaScript string literal of a text.
QString JsLiteral(const QString& text)
{
    // QJsonDocument takes an array or object at its top, so the text is wrapped in an array to
    // have it escaped and the brackets are then cut off: a"b becomes ["a\"b"], and mid(1) and
    // chopped(1) leave "a\"b" with its quotes.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Plays the client for a page in a real web view. Tests push messages in by emitting the bridge's
// signals through Notice(), Message() and Answer(), and read what the page sent back from the
// bridge's two records, controls and requests. Each test gets a new fixture, so neither record
// carries over from one test to the next.
class WebPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.resize(1000, 700);
        QWebFrame* frame = m_view.page()->mainFrame();
        // A page load clears the script window object and everything added to it, so the bridge is
        // added again each time the signal comes. Adding it once would lose it at the next
        // navigation, such as the login page going on to the settings page.
        QObject::connect(frame, &QWebFrame::javaScriptWindowObjectCleared, frame,
                         [this, frame] { frame->addToJavaScriptWindowObject("vnWebConext", &m_bridge); });
    }

    // True only if the load ends within 10 seconds and the signal's own flag reports success; a
    // time-out and a failed load look the same to the caller.
    bool Load(const QString& url)
    {
        // The spy has to exist before load() is called, or a quick finish could go unrecorded and
        // the wait would run out.
        QSignalSpy finished(&m_view, &QWebView::loadFinished);
        m_view.load(QUrl(url));
        return finished.wait(10000) && finished.first().first().toBool();
    }

    // Runs in the main frame's global scope, so functions defined by one call can be used in later
    // ones until another page is loaded. The value is that of the script's last expression.
    QVariant Js(const QString& code) { return m_view.page()->mainFrame()->evaluateJavaScript(code); }
    QString JsText(const QString& code) { return Js(code).toString(); }

    // Adds the helpers harnessTexts, harnessDescribe and harnessEdit to a page that does not bring
    // them itself. A load discards them, so this must run after the load; the tests on form.html
    // use the helpers without calling it.
    void Harness()
    {
        QFile file(":/www/res/test/harness.js");
        // A failed ASSERT here leaves only this helper, not the calling test, which goes on with
        // its next line. The same holds for the ASSERTs in OpenSettings().
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Js(QString::fromUtf8(file.readAll()));
    }

    // A client notice as the host writes it: "data" holds the JSON text of the object.
    void Notice(int id, const QJsonObject& data)
    {
        // The object is encoded twice: the inner JSON becomes a string value of the outer one, so
        // the page has to parse the notice and then parse its "data" again.
        QJsonObject notice{{"msgID", id}, {"data", QString::fromUtf8(QJsonDocument(data).toJson())}};
        // Tests look at LastControl() directly after a notice without waiting, so they rely on the
        // page's handler having run by the time the emit returns.
        emit m_bridge.sendJsonToWeb(QString::fromUtf8(QJsonDocument(notice).toJson()));
    }

    // Adds the line end that closes a message, so callers pass the JSON text without one.
    void Message(const QString& text) { emit m_bridge.sendToWebData(text + "\n"); }

    // An answer to a parameter request (client message 5).
    void Answer(int sub, int page, const QString& paramData, const QString& extra = QString())
    {
        // paramData goes in as raw JSON, so a text answer brings its own quotes, as in R"("err")".
        // The extra part follows it directly and must start with a comma: ,"Code":-18 becomes a
        // neighbour of ParamData inside Data. Neither may contain a marker such as %1, which the
        // last arg() would fill. The tests use sub 0 to answer reads and 1 to answer saves.
        Message(QStringLiteral(R"({"Data":{"Page":%1,"ParamData":%2%3},"MainType":5,"SubType":%4})")
                    .arg(page)
                    .arg(paramData, extra)
                    .arg(sub));
    }

    // Looks at the newest control without removing it. It gives -1 when there is none or it has no
    // msgID, because 0 is a real id, the page's report that it is loaded.
    int LastControl()
    {
        return m_bridge.controls.isEmpty() ? -1 : ParseObject(m_bridge.controls.last())["msgID"].toInt(-1);
    }

    // Removes the oldest request from the record, so a following check that the record is empty
    // shows that the page sent nothing more. With no request waiting it returns an empty object,
    // whose type and message read as 0.
    QJsonObject TakeRequest()
    {
        if (m_bridge.requests.isEmpty()) return {};
        return ParseObject(m_bridge.requests.takeFirst());
    }

    // The settings page, handed off, with these keys registered.
    void OpenSettings(const QString& keys)
    {
        // The order is the page's own start-up sequence: it reports itself loaded, gets the
        // hand-off, then asks for the keys, and only then are they sent. The harness comes last
        // because the load would have discarded it. The keys are passed as the text of a JSON
        // array.
        ASSERT_TRUE(Load(kSettings));
        ASSERT_EQ(LastControl(), 0) << "the page reports that it is loaded";
        Notice(0, {{"defaultLg", "ENU"}, {"port", 5000}, {"ip", "127.0.0.1"}});
        ASSERT_EQ(LastControl(), 58) << "then asks for the registered keys";
        Message(QStringLiteral(R"({"Data":{"Keys":%1},"MainType":58,"SubType":0})").arg(keys));
        Harness();
    }

    // The id is put into the script unescaped, so it must be a plain id of an element that exists.
    // A scripted click also reaches a button that is not displayed, which the request button tests
    // rely on.
    void Click(const QString& id) { Js(QStringLiteral("document.getElementById('%1').click()").arg(id)); }
    QString Status() { return JsText("document.getElementById('status').textContent"); }
    // Measures the laid-out width, which is 0 when the element or one of its ancestors is not
    // displayed. This catches a button hidden through its surrounding box as well as one hidden
    // itself.
    bool Shown(const QString& id)
    {
        return Js(QStringLiteral("document.getElementById('%1').offsetWidth > 0").arg(id)).toBool();
    }
    // Reads the disabled property alone and says nothing about visibility: a hidden button can
    // still count as enabled or disabled.
    bool Enabled(const QString& id)
    {
        return !Js(QStringLiteral("document.getElementById('%1').disabled").arg(id)).toBool();
    }

    void Shot(const QString& name)
    {
        QDir().mkpath(VN_TEST_SHOTS);
        // Lets the event loop run so that changes just made by script are laid out and painted
        // before the picture is taken.
        QTest::qWait(50);
        // VN_TEST_SHOTS must be a string literal, as it is joined with the one beside it. A
        // picture that cannot be written fails the test but does not stop it.
        EXPECT_TRUE(m_view.grab().save(QStringLiteral(VN_TEST_SHOTS "/%1.png").arg(name)));
    }

    // Declared before the view and therefore destroyed after it, so the page's bridge object
    // outlives the page that uses it.
    FakeBridge m_bridge;
    QWebView m_view;
};

// Walks the whole login three times: loaded (control 0), handed off, login sent (control 1), login
// answered, settings page opened. The query varies to show that a UiType that is absent or not a
// number goes on as 40, while 45 is passed through.
TEST_F(WebPages, LoginHandsOffLogsInAndGoesOnWithItsUiType)
{
    struct Case {
        const char* query;
        const char* uiType;
        bool shot;
    };
    for (const Case& c : {Case{"?UiType=45", "45", true}, Case{"", "40", false}, Case{"?UiType=x", "40", false}}) {
        SCOPED_TRACE(c.query);
        // Emptied so that the count of one below covers this round's load alone and not the
        // controls of the round before.
        m_bridge.controls.clear();
        ASSERT_TRUE(Load(QStringLiteral("qrc:/www/res/login.html%1").arg(c.query)));
        if (c.shot) Shot("login");
        ASSERT_EQ(m_bridge.controls.size(), 1);
        EXPECT_EQ(LastControl(), 0);
        Notice(0, {{"defaultLg", "ENU"}, {"port", 5000}});
        EXPECT_EQ(LastControl(), 1) << "logs in once handed off";
        // Made only now, after the login page's own load, and still before the message that starts
        // the navigation; its first signal is thus the settings page's.
        QSignalSpy finished(&m_view, &QWebView::loadFinished);
        Message(R"({"Data":{"EncodePWD":"EncodePassword","LoginRsp":{}},"MainType":0,"SubType":101})");
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_EQ(m_view.url().path(), "/www/res/settings.html");
        EXPECT_EQ(m_view.url().query(), QStringLiteral("UiType=%1").arg(c.uiType));
    }
}

// Runs a small picture server inside the test and compares the request lines it receives with what
// the page should ask for. The page must ask nothing before Show, once more at a picture notice,
// and nothing after Stop.
TEST_F(WebPages, TheLivePictureIsAskedOfThePictureServerAtEachNotice)
{
    QTcpServer server;
    // No port is given, so the system picks a free one; the page learns it from the hand-off
    // below.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QStringList lines;
    QList<QTcpSocket*> sockets;
    // Answers each request with one 300 x 250 JPEG, as the picture server does.
    QImage picture(300, 250, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    QPainter(&picture).fillRect(100, 80, 100, 90, QColor(250, 200, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Encoded once here, and the same bytes then answer each request.
    ASSERT_TRUE(picture.save(&buffer, "JPG"));
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        sockets << socket;
        // The socket is captured by value because it is a local of the outer handler, which has
        // returned by the time data arrives. The other captures refer to locals of the test, which
        // are still there whenever the test waits.
        QObject::connect(socket, &QTcpSocket::readyRead, [&, socket] {
            const QByteArray text = socket->readAll();
            lines << QString::fromLatin1(text.left(text.indexOf("\r\n")));
            // The connection is kept open, so Content-Length is what tells the view where the
            // picture ends. The line end written after the picture lies outside that count.
            socket->write("HTTP/1.1 200 OK\r\nConnection: Keep-Alive\r\n"
                          "Content-Type: image/jpeg\r\nContent-Length: " +
                          QByteArray::number(jpeg.size()) + "\r\n\r\n");
            socket->write(jpeg);
            socket->write("\r\n");
        });
    });

    ASSERT_TRUE(Load("qrc:/www/res/live.html?UiType=45"));
    EXPECT_EQ(LastControl(), 0);
    Notice(0, {{"defaultLg", "ENU"}, {"port", int(server.serverPort())}, {"ip", "127.0.0.1"},
               {"key", "00112233445566778899aabbccddeeff"}});
    // A picture notice that arrives before Show, to prove that it does not start the video by
    // itself.
    Notice(2, {{"timestamp", "1"}});
    // A missing src attribute gives null in the script; the || '' turns that into an empty text.
    EXPECT_TRUE(JsText("document.getElementById('picture').getAttribute('src') || ''").isEmpty())
        << "nothing asked before Show";
    // The channel field counts from 1 and the request from 0, so 3 typed here must appear as ch=2
    // in the request line. Stream 0 appears unchanged as type=0.
    Js("document.getElementById('channel').value = '3'; document.getElementById('stream').value = '0';");
    Click("show");
    // Every request carries the secret the host handed over with the port.
    const QRegularExpression line(
        R"(^GET /action\?ch=2,type=0,w=300,h=250,t=(\d+),key=00112233445566778899aabbccddeeff,end HTTP/1\.1$)");
    // The wait runs the event loop, which serves both the page and the test's own server; a
    // blocking wait would leave the request unanswered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !lines.isEmpty(); }, 10000));
    const QRegularExpressionMatch first = line.match(lines.first());
    ASSERT_TRUE(first.hasMatch()) << lines.first().toStdString();
    // A natural width of 300 is known only once the picture has arrived and been decoded, so this
    // checks the answer and not just the request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Js("document.getElementById('picture').naturalWidth").toInt() == 300; },
                                10000));
    // Moves the clock on, so that the t value of the next request can differ from the first.
    QTest::qWait(5);
    Notice(2, {{"timestamp", "2"}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines.size() >= 2; }, 10000)) << "asked again at the notice";
    const QRegularExpressionMatch second = line.match(lines.last());
    ASSERT_TRUE(second.hasMatch()) << lines.last().toStdString();
    EXPECT_NE(second.captured(1), first.captured(1)) << "a new time stamp, so the view does not reuse the picture";
    // Gives the second picture time to arrive before the view is grabbed.
    QTest::qWait(100);
    Shot("live");

    const int asked = lines.size();
    Click("stop");
    EXPECT_EQ(LastControl(), 2) << "stopping closes the video";
    Notice(2, {{"timestamp", "3"}});
    // That something does not happen can only be shown by giving it time: a request started by the
    // notice would reach the server within this wait.
    QTest::qWait(200);
    EXPECT_EQ(lines.size(), asked) << "no request after Stop";
}

// Builds a form from JSON text, checks how each kind of value is shown, and then checks that the
// form writes the text back. Both the unchanged text and the text after each edit must match
// character by character, so key order and the spelling of numbers count.
TEST_F(WebPages, AFormKeepsTheJsonTypesAndGroupsObjectsAndChannels)
{
    ASSERT_TRUE(Load("qrc:/www/res/test/form.html"));
    // Big is the largest unsigned 64-bit number, far beyond the integers a JavaScript number holds
    // exactly. It comes back unchanged only if the form keeps the digits as text. The literal
    // pieces join without line breaks.
    const QString answer =
        R"([{"chn":0,"Bitrate":2048,"Enabled":true,"Name":"front","Ratio":1.5,"Sub":{"Mode":3,"Deep":{"X":-1}},)"
        R"("List":[1,2,3],"Big":18446744073709551615,"Nothing":null,"Empty":[]},)"
        R"({"chn":1,"Bitrate":1024,"Enabled":false,"Name":"back","Ratio":0.5,"Sub":{"Mode":4,"Deep":{"X":2}},)"
        R"("List":[4,5,6],"Big":1,"Nothing":null,"Empty":[]}])";
    ASSERT_TRUE(Js(QStringLiteral("harnessBuild(%1)").arg(JsLiteral(answer))).toBool());
    struct Case {
        const char* path;
        const char* shown;
    };
    // Each expected text is the field's kind, a colon and its value. An empty array has no field
    // to describe, so its path is reported as missing, though it still gets a group below.
    const Case cases[] = {
        {"/0/Bitrate", "number:2048"},  {"/0/Enabled", "bool:true"}, {"/1/Enabled", "bool:false"},
        {"/0/Name", "text:front"},      {"/0/Ratio", "number:1.5"},  {"/0/Sub/Mode", "number:3"},
        {"/1/Sub/Deep/X", "number:2"},  {"/0/List/1", "number:2"},   {"/0/Big", "number:18446744073709551615"},
        {"/0/Nothing", "null:null"},    {"/0/chn", "number:0"},      {"/0/Empty", "missing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsText(QStringLiteral("harnessDescribe('%1')").arg(c.path)), c.shown) << c.path;
    }
    EXPECT_EQ(JsText("harnessTexts('.tab')"), "Channel 1|Channel 2") << "an array of channels is a tab each";
    // The second selector narrows the search to one tab page; over both channels each legend would
    // appear twice.
    EXPECT_EQ(JsText("harnessTexts('legend', '.tabpage')"), "Sub|Deep|List|Empty")
        << "objects and arrays inside are groups";
    // Three inputs are the three elements of List. Empty adds none.
    EXPECT_EQ(Js("document.querySelectorAll('.tabpage')[0].querySelectorAll('.row input').length").toInt(), 3)
        << "an array of plain values is a row of fields";
    // Equality of the texts shows that 1.5, null, the empty array and the 20 digits of Big all
    // survived the way through the form.
    EXPECT_EQ(JsText("harnessForm.text()"), QString(answer).remove('\n')) << "unchanged, it writes back what came";

    // Edits keep each field's JSON type; a number that does not parse as its kind is refused.
    struct Edit {
        const char* path;
        const char* typed;
        const char* before;
        const char* after;
        bool valid;
    };
    // Numbers are kept as typed: 2e3 is written as 2e3 and not as 2000, while the blanks round 7
    // are dropped. A 12 typed into a text field stays a string in quotes.
    const Edit edits[] = {
        {"/1/Bitrate", "4096", R"("Bitrate":1024)", R"("Bitrate":4096)", true},
        {"/1/Name", "12", R"("Name":"back")", R"("Name":"12")", true},
        {"/1/Enabled", "true", R"("Enabled":false)", R"("Enabled":true)", true},
        {"/1/Ratio", "2e3", R"("Ratio":0.5)", R"("Ratio":2e3)", true},
        {"/1/List/0", " 7 ", R"("List":[4,)", R"("List":[7,)", true},
        {"/0/Big", "18446744073709551614", R"("Big":18446744073709551615)", R"("Big":18446744073709551614)", true},
    };
    // Collects the edits from row to row, so each comparison also shows that the earlier edits
    // were left alone.
    QString expected = answer;
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.path);
        Js(QStringLiteral("harnessEdit('%1', '%2')").arg(e.path, e.typed));
        // Both channels have the same keys, so for a path under /1 the search starts at the second
        // object. Without that offset a key would be looked for from the first channel on.
        const int at = expected.indexOf(e.before, e.path[1] == '1' ? expected.indexOf(R"({"chn":1)") : 0);
        ASSERT_GE(at, 0);
        expected.replace(at, int(strlen(e.before)), e.after);
        EXPECT_EQ(JsText("harnessForm.text()"), expected);
        EXPECT_EQ(Js("harnessForm.valid()").toBool(), e.valid);
    }
    // Whether a field is an integer follows from the value it was read with: 1e3 is refused for
    // Bitrate, which came as 2048, although the same notation was accepted for Ratio, which came
    // as 0.5.
    for (const char* bad : {"12.5", "abc", "", "1e3", "0x10"}) {
        SCOPED_TRACE(bad);
        Js(QStringLiteral("harnessEdit('/0/Bitrate', '%1')").arg(bad));
        EXPECT_FALSE(Js("harnessForm.valid()").toBool()) << "an integer stays an integer";
        EXPECT_EQ(JsText("harnessForm.text()"), expected) << "the last good value stays";
    }
    // A good value lifts the refusal, so the picture shows a form without a marked field.
    Js("harnessEdit('/0/Bitrate', '2048')");
    EXPECT_TRUE(Js("harnessForm.valid()").toBool());
    Shot("form");
}

// A form's labels in words: the language file's text where it has one, else the key's words
// without its type prefix, abbreviations written out, misspellings mended; the key itself is
// the device's. Tabs name their channel, a week's days theirs, other elements their number.
TEST_F(WebPages, AFormReadsInWordsAndItsTabsNameTheirChannelOrDay)
{
    ASSERT_TRUE(Load("qrc:/www/res/test/form.html"));
    struct Label {
        const char* key;
        const char* shown;
    };
    // s8UseDDNS shows two rules at once: the prefix s8 goes and DDNS keeps its capitals. Near the
    // end are the fallbacks: unknown words are merely split apart, APN stays as it is, and an
    // empty key gives an empty label.
    const Label labels[] = {
        {"ResolutionHight", "Resolution height"}, {"OnivfRight", "ONVIF right"},
        {"c112UseLoginFlag", "Use login flag"},   {"s8UseDDNS", "Use DDNS"},
        {"PicQulity", "Picture quality"},         {"deviece name", "Device name"},
        {"Password2", "Password 2"},              {"ch", "Channel"},
        {"Num", "Number"},                        {"intervaltime", "Interval time"},
        {"SSLSwitch", "SSL switch"},              {"RecvEmail_0", "Receive email 0"},
        {"bChangedPsw", "Changed password"},      {"IPv6Addr", "IPv6 address"},
        {"CustomBitrate", "Custom bit rate (kbit/s)"}, {"Fps", "Frame rate (fps)"},
        {"UserName", "User Name"},                {"Brightness", "Brightness"},
        {"QuuxFrobnicateLevel", "Quux frobnicate level"}, {"APN", "APN"}, {"", ""},
    };
    for (const Label& l : labels) {
        EXPECT_EQ(JsText(QStringLiteral("VNLabels.label(%1)").arg(JsLiteral(QString::fromUtf8(l.key)))), l.shown) << l.key;
    }

    // Seven elements are taken as the days of a week, whether they are objects, as in Normal, or
    // plain numbers, as in MotionLo. Rules has two elements and so gets numbered entries instead.
    const QString week = R"({"Normal":[{"NormalLo":1,"NormalHi":0},{"NormalLo":2,"NormalHi":0},{"NormalLo":3,"NormalHi":0},)"
                         R"({"NormalLo":4,"NormalHi":0},{"NormalLo":5,"NormalHi":0},{"NormalLo":6,"NormalHi":0},)"
                         R"({"NormalLo":7,"NormalHi":0}],"MotionLo":[1,2,3,4,5,6,7],"Rules":[{"x":1},{"x":2}]})";
    ASSERT_TRUE(Js(QStringLiteral("harnessBuild(%1)").arg(JsLiteral(week))).toBool());
    EXPECT_EQ(JsText("harnessTexts('.tab')"), "Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Entry 1|Entry 2");
    // The plain numbers of MotionLo are one row of fields, so the days stand as names on the
    // fields here and not on tabs.
    EXPECT_EQ(JsText("harnessTexts('.values .name')"), "Sunday|Monday|Tuesday|Wednesday|Thursday|Friday|Saturday");
    EXPECT_EQ(JsText("harnessTexts('legend')"), QString::fromUtf8("Normal|Motion 00:00\u201316:00|Rules"));
    EXPECT_EQ(JsText("harnessForm.text()"), week) << "the keys stay the device's";

    // A page read one channel at a time: its list is its channels, numbered or not.
    const QString channels = R"([{"Brightness":1},{"Brightness":2}])";
    // The same two objects are built twice. With the page's operations given as 'rdosw' the tabs
    // read as channels; without them nothing says what the elements are, and they become entries.
    ASSERT_TRUE(Js(QStringLiteral("harnessBuild(%1, {ops: 'rdosw'})").arg(JsLiteral(channels))).toBool());
    EXPECT_EQ(JsText("harnessTexts('.tab')"), "Channel 1|Channel 2");
    ASSERT_TRUE(Js(QStringLiteral("harnessBuild(%1)").arg(JsLiteral(channels))).toBool());
    EXPECT_EQ(JsText("harnessTexts('.tab')"), "Entry 1|Entry 2");
    const QString numbered = R"([{"ch":2,"Fps":25},{"ch":3,"Fps":20}])";
    ASSERT_TRUE(Js(QStringLiteral("harnessBuild(%1)").arg(JsLiteral(numbered))).toBool());
    // The ch values count from 0 and the tabs from 1, so ch 2 is Channel 3. The number comes from
    // the value and not from the position in the array, which would give Channel 1.
    EXPECT_EQ(JsText("harnessTexts('.tab')"), "Channel 3|Channel 4");
    EXPECT_EQ(JsText("harnessTexts('.field:not(.named) > .name')"), "Frame rate (fps)|Frame rate (fps)")
        << "the tab says the channel";
    // The ch field is in the page but takes up no width. It must stay there, because the text
    // written back below still has to contain it.
    EXPECT_EQ(Js("document.querySelector('[data-path=\"/0/ch\"]').offsetWidth").toInt(), 0) << "kept, not shown";
    EXPECT_EQ(JsText("harnessForm.text()"), numbered);
}

TEST_F(WebPages, TheLosslessReaderRefusesWhatIsNoJson)
{
    ASSERT_TRUE(Load("qrc:/www/res/test/form.html"));
    // Defined once in the page and used by the calls that follow. A text that parses is returned
    // as written back, and an exception becomes the word refused.
    Js("function tryParse(t) { try { return VNJson.write(VNJson.parse(t)); } catch (e) { return 'refused'; } }");
    // Covers empty and cut-off texts, trailing commas, numbers JSON does not allow such as 01 and
    // 1., a raw tab inside a string, a string ending in a lone backslash, and a second value after
    // the first.
    for (const QString text : {"", "err", "{", "[1,]", "{\"a\":1,}", "01", "1.", "\"open", "{\"a\" 1}", "[1] 2", "nul",
                               "\"tab\there\"", "\"x\\", "-", "1e"}) {
        EXPECT_EQ(JsText(QStringLiteral("tryParse(%1)").arg(JsLiteral(text))), "refused") << text.toStdString();
    }
    // Joining 300 empty elements puts 299 brackets between them, so this is a well-formed text of
    // 299 nested arrays, refused for its depth alone.
    EXPECT_EQ(JsText("tryParse(new Array(300).join('[') + new Array(300).join(']'))"), "refused")
        << "nesting deeper than the reader allows is refused, not a crash";
    const QString spaced = QString::fromUtf8(R"( {"b" : [ true , null ,"x\"\u00e9"], "a":-0.5e-3} )");
    EXPECT_EQ(JsText(QStringLiteral("tryParse(%1)").arg(JsLiteral(spaced))),
              QString::fromUtf8(R"({"b":[true,null,"x\"é"],"a":-0.5e-3})"));
}

TEST_F(WebPages, SettingsListOnlyTheRegisteredKeysByGroup)
{
    // The keys are given out of order on purpose, with a number the page has no name for at the
    // end; the list must sort them into groups and put the unknown one under Other by its number
    // alone.
    OpenSettings("[715, 429, 160608, 160825, 570, 999999]");
    EXPECT_EQ(JsText("harnessTexts('#list li')"),
              "Channel|Live parameters715|Encoding|Main stream encoding570|Record|IP channel record schedule160825|"
              "System|JSON parameters429|Device log160608|Other|999999");
    EXPECT_EQ(JsText("harnessTexts('#list li .pagekey')"), "715|570|160825|429|160608")
        << "each name from the language file, its command number small beside it";
    Shot("settings_list");

    // The operations each page provides, and only those.
    struct Case {
        int key;
        bool read, defaults, request, readChannel, save, saveChannel;
    };
    // 999999 stands for a page without an entry of its own and gets read, defaults and save. 715
    // is saved for one channel and not as a whole, and 160608 has no save at all.
    const Case cases[] = {
        {570, true, true, false, false, true, false},
        {715, true, false, true, true, false, true},
        {429, true, false, true, false, true, false},
        {160608, true, false, true, false, false, false},
        {160825, true, false, false, false, false, false},  // a read-and-save would clear the schedule
        {999999, true, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Js(QStringLiteral("VNSettings.choose(%1)").arg(c.key));
        EXPECT_EQ(Shown("read"), c.read);
        EXPECT_EQ(Shown("defaults"), c.defaults);
        // The request text waits behind "Advanced".
        EXPECT_EQ(Shown("advancedBox"), c.request);
        // The box is displayed but its contents stay closed, so the button inside has no width
        // even on pages that offer a request.
        EXPECT_FALSE(Shown("requestButton"));
        EXPECT_EQ(Shown("readChannel"), c.readChannel);
        EXPECT_EQ(Shown("save"), c.save);
        EXPECT_EQ(Shown("saveChannel"), c.saveChannel);
        // Also checked on pages that do not show the button, because Enabled() looks at the
        // property and not at the display.
        EXPECT_FALSE(Enabled("save")) << "nothing to save before a read";
    }
    EXPECT_TRUE(m_bridge.requests.isEmpty()) << "choosing a page asks nothing";

    // Loads the page again with an empty list, which must give a sentence in place of an empty
    // list.
    OpenSettings("[]");
    EXPECT_EQ(JsText("document.getElementById('list').textContent"), "The device has no parameter pages.");
}

// Goes through the request kinds one after another: the requests differ in type, which is 1000 for
// a read, 2000 for a save, 1200 for defaults, the channel's index for one channel and 900 for a
// request text. Because one request is out at a time, each save is answered before the next button
// is pressed.
TEST_F(WebPages, AReadFillsTheEditorAndASaveSendsTheWholeEditedValue)
{
    OpenSettings("[570, 715]");
    Js("VNSettings.choose(570)");
    Click("read");
    QJsonObject request = TakeRequest();
    EXPECT_EQ(Compact(request), R"({"data":"","message":570,"optType":0,"type":1000})");
    EXPECT_FALSE(Enabled("read")) << "one request at a time";
    const QString answer = R"([{"Bitrate":2048,"Name":"front","chn":0},{"Bitrate":1024,"Name":"back","chn":1}])";
    // The same data under the wrong page number, while the read of 570 is still out. Only the page
    // number can tell the page to ignore it.
    Answer(0, 715, answer);
    EXPECT_FALSE(Enabled("save")) << "an answer for another page is not this page's";
    Answer(0, 570, answer);
    EXPECT_TRUE(Enabled("save"));
    EXPECT_EQ(JsText("harnessDescribe('/1/Bitrate')"), "number:1024");
    Js("harnessEdit('/1/Bitrate', '3072')");
    Shot("settings_form");
    Click("save");
    request = TakeRequest();
    EXPECT_EQ(request["optType"].toInt(), 1);
    EXPECT_EQ(request["type"].toInt(), 2000);
    EXPECT_EQ(request["message"].toInt(), 570);
    // 1024 occurs once in the answer, so the replacement gives exactly the one edited field; Name
    // and the other channel must come back as they were.
    EXPECT_EQ(request["data"].toString(), QString(answer).replace("1024", "3072"))
        << "the whole value, one field changed";
    EXPECT_TRUE(m_bridge.requests.isEmpty());

    // Defaults load the editor and save nothing.
    Answer(1, 570, R"({"result":1})");
    // Works because the save was answered just before; while a request is out the buttons are off.
    Click("defaults");
    EXPECT_EQ(TakeRequest()["type"].toInt(), 1200);
    Answer(0, 570, R"([{"Bitrate":512,"chn":0}])");
    EXPECT_EQ(JsText("harnessDescribe('/0/Bitrate')"), "number:512");
    // Loading defaults fills the form only. Storing them would take a separate press of Save.
    EXPECT_TRUE(m_bridge.requests.isEmpty());

    // A bad number keeps the save from going out.
    Js("harnessEdit('/0/Bitrate', 'many')");
    Click("save");
    EXPECT_TRUE(m_bridge.requests.isEmpty());
    EXPECT_EQ(Status(), "Some parameters could not be saved. Correct the marked fields before saving.");

    // One channel: read with the channel as type, saved back to that channel.
    Js("VNSettings.choose(715)");
    // Channel 4 on the page is index 3 in the request, the same as the chn value in the answer.
    Js("document.getElementById('channel').value = '4'");
    Click("readChannel");
    EXPECT_EQ(TakeRequest()["type"].toInt(), 3);
    Answer(0, 715, R"({"FloodLightMode":1,"OnvifVersion":"2.4","chn":3})");
    Js("harnessEdit('/FloodLightMode', '2')");
    // The field is changed after the read. If the save took its channel from the field it would go
    // out with type 8 and overwrite another channel with these values.
    Js("document.getElementById('channel').value = '9'");
    Click("saveChannel");
    request = TakeRequest();
    EXPECT_EQ(request["type"].toInt(), 3) << "saved to the channel that was read";
    EXPECT_EQ(request["data"].toString(), R"({"FloodLightMode":2,"OnvifVersion":"2.4","chn":3})");

    // Request text for type 900.
    Answer(1, 715, R"({"result":1})");
    Js("VNSettings.choose(715)");
    // The text box and its button are behind Advanced, but setting the value and clicking by
    // script work without opening it.
    Js("document.getElementById('requestText').value = '{\"msgType\":\"getLive\"}'");
    Click("requestButton");
    request = TakeRequest();
    EXPECT_EQ(request["type"].toInt(), 900);
    EXPECT_EQ(request["data"].toString(), R"({"msgType":"getLive"})");
}

// A form read earlier must not outlive a later refusal, or its values could be saved as if they
// were current. The second half covers a page that has nothing to read and so starts with a form
// of its own.
TEST_F(WebPages, ARefusedReadLeavesNoFormAndASaveOnlyPageEditsItsOwnFields)
{
    OpenSettings("[570, 521]");
    Js("VNSettings.choose(570)");
    Click("read");
    TakeRequest();
    Answer(0, 570, R"([{"Fps":25,"ch":0}])");
    ASSERT_TRUE(Enabled("save"));
    Click("read");
    TakeRequest();
    Answer(0, 570, R"("no_right")", R"(,"Code":-18)");
    // The Code -18 beside the data decides the text shown.
    EXPECT_EQ(Status(), "no right");
    EXPECT_EQ(Js("document.getElementById('form').childNodes.length").toInt(), 0) << "the form read before is gone";
    EXPECT_FALSE(Enabled("save"));

    // Nothing to read: the page's own fields, all off, and its save alone.
    Js("VNSettings.choose(521)");
    EXPECT_FALSE(Shown("read"));
    EXPECT_FALSE(Shown("defaults"));
    EXPECT_FALSE(Shown("requestButton"));
    // Here a save is possible without a read and without an edit, unlike on pages that read from
    // the device, because the form comes from the page itself.
    EXPECT_TRUE(Enabled("save"));
    EXPECT_EQ(JsText("harnessDescribe('/NetworkSet_flag')"), "number:0");
    EXPECT_TRUE(m_bridge.requests.isEmpty());
    Js("harnessEdit('/NetworkSet_flag', '1')");
    Click("save");
    const QJsonObject request = TakeRequest();
    EXPECT_EQ(request["message"].toInt(), 521);
    EXPECT_EQ(request["type"].toInt(), 2000);
    // All nine flags are sent, not just the one switched on.
    EXPECT_EQ(request["data"].toString(),
              R"({"DisplaySet_flag":0,"RecordSet_flag":0,"NetworkSet_flag":1,"AlarmSet_flag":0,"DeviceSet_flag":0,)"
              R"("SystemSet_flag":0,"AdvanceSet_flag":0,"IntelligentSet_flag":0,"Pairing_flag":0})");
}

TEST_F(WebPages, ResultsAndRefusalsShowTheirTextsAndTextAnswersStayText)
{
    OpenSettings("[570, 429]");
    struct Case {
        const char* name;
        bool save;
        QString paramData;
        QString extra;
        QString status;
    };
    // When an answer has a Code, the code chooses the text: -18 and -11 read the same for a failed
    // save as for a failed read. Without a Code it is the result 0 or the text err that gives the
    // general message.
    const Case cases[] = {
        {"saved", true, R"({"result":1})", "", "The parameters have been saved."},
        {"not saved", true, R"({"result":0})", "", "Some parameters could not be saved."},
        {"save without right", true, R"({"result":0})", R"(,"Code":-18)", "no right"},
        {"save of no page", true, R"({"result":0})", R"(,"Code":-11)", "not available"},
        {"read failed", false, R"("err")", "", "Some parameters could not be read from the device."},
        {"read without right", false, R"("err")", R"(,"Code":-18)", "no right"},
        {"read of no page", false, R"("err")", R"(,"Code":-11)", "not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Js("VNSettings.choose(570)");
        Click("read");
        TakeRequest();
        // A save case needs a finished read first and a real change after it, since a save that
        // changes nothing is not sent. In the read cases the answer below goes to the read already
        // made.
        if (c.save) {
            Answer(0, 570, R"([{"Bitrate":1}])");
            Js("harnessEdit('/0/Bitrate', '2')");
            Click("save");
            TakeRequest();
        }
        Answer(c.save ? 1 : 0, 570, c.paramData, c.extra);
        EXPECT_EQ(Status(), c.status);
        EXPECT_TRUE(Enabled("read")) << "the page takes the next request";
        // The name is a character pointer, so it is made a string for the comparison to look at
        // the letters and not at the address.
        if (std::string(c.name) == "not saved") Shot("settings_refused");
    }

    // An answer that is no JSON is shown as text, never as a form.
    Js("VNSettings.choose(429)");
    Js("document.getElementById('requestText').value = '{}'");
    Click("requestButton");
    TakeRequest();
    Answer(0, 429, R"("plain <b>words</b> from the device")");
    // The tags come back as letters in the text, and the next check finds no b element, so the
    // device's words were not taken as markup.
    EXPECT_EQ(JsText("document.querySelector('#form pre').textContent"), "plain <b>words</b> from the device");
    EXPECT_EQ(Js("document.querySelectorAll('#form input, #form b').length").toInt(), 0);
    EXPECT_FALSE(Enabled("save"));
    Shot("settings_text");

    // Messages the page cannot read change nothing.
    for (const char* bad : {"not json", "{\"MainType\":5}", "{\"MainType\":5,\"SubType\":0,\"Data\":7}", "[]", ""}) {
        // Covers a text that is no JSON, a message without SubType and Data, Data of the wrong
        // kind, a top-level array and an empty message.
        Message(bad);
    }
    EXPECT_EQ(JsText("document.querySelector('#form pre').textContent"), "plain <b>words</b> from the device");
}

// The device's own operations beside a page's buttons: each test sends the settings the read
// form shows in the keys the test takes and says what the device answered, the device's words
// as plain text; the disk format goes out only at the second press; the upgrade takes the
// file the client's dialog chose and shows its progress; the device log's entries go to a
// spreadsheet in the folder the client's dialog chose.
TEST_F(WebPages, TheDevicesOperationsSitOnTheirPagesAndSayWhatCameOfThem)
{
    OpenSettings("[503, 512, 514, 525, 160608]");
    // Unlike the fixture's LastControl() this gives the whole control, since these operations
    // carry their parameters in SubType and Data.
    auto lastControl = [&] { return m_bridge.controls.isEmpty() ? QJsonObject() : ParseObject(m_bridge.controls.last()); };
    auto testMessage = [&](int kind, const QString& data) {
        Message(QStringLiteral(R"({"Data":%1,"MainType":7,"SubType":%2})").arg(data).arg(kind));
    };
    // The fields sent differ from the fields of the form. The mail test drops EmailSwitch and
    // renames RecvEmail_0 to RecvEmail; the DDNS test renames UseDDNS to s8UseDDNS and
    // c112UseLoginFlag to s8C112UseLoginFlag. The sent texts have sorted keys because they are
    // compared through Compact().
    const struct {
        int page;
        const char* button;
        QString form;
        int kind;
        QString sent;
        QString answer;
        QString status;
    } tests[] = {
        {514, "emailTest", R"({"EmailSwitch":1,"Port":465,"RecvEmail_0":"to@example","RecvEmail_1":"","SMTP":"smtp.example","SSLSwitch":1,"SendEmail":"from@example","SendEmailPW":"pw"})",
         301, R"({"Port":465,"RecvEmail":"to@example","RecvEmail_1":"","SMTP":"smtp.example","SSLSwitch":1,"SendEmail":"from@example","SendEmailPW":"pw"})",
         R"({"RetMsg":"","RetVal":0})", "The test passed."},
        {512, "ddnsTest", R"({"HostName":"cam.example","ServerAddr":3,"UseDDNS":1,"UserName":"u","UserPW":"p","c112UseLoginFlag":0})",
         302, R"({"HostName":"cam.example","ServerAddr":3,"UserName":"u","UserPW":"p","s8C112UseLoginFlag":0,"s8UseDDNS":1})",
         R"({"RetMsg":"<b>unknown host</b>","RetVal":2})", "The test failed: <b>unknown host</b>"},
    };
    for (const auto& t : tests) {
        SCOPED_TRACE(t.button);
        Js(QStringLiteral("VNSettings.choose(%1)").arg(t.page));
        EXPECT_TRUE(Shown(t.button));
        EXPECT_FALSE(Enabled(t.button)) << "nothing read, nothing to test";
        Click("read");
        TakeRequest();
        Answer(0, t.page, t.form);
        ASSERT_TRUE(Enabled(t.button));
        Click(t.button);
        const QJsonObject control = lastControl();
        EXPECT_EQ(control["msgID"].toInt(), 41);
        EXPECT_EQ(control["SubType"].toInt(), t.kind);
        EXPECT_EQ(Compact(control["Data"].toObject()["RemoteTestData"].toObject()), t.sent);
        EXPECT_EQ(Status(), "Testing, please wait...");
        EXPECT_FALSE(Enabled(t.button)) << "one test at a time";
        // For the mail test, kind 301, this is 302, the DDNS test's own number; the page must
        // match the kind and not take the next answer that comes.
        testMessage(t.kind + 1, t.answer);
        EXPECT_EQ(Status(), "Testing, please wait...") << "another kind's answer is not this test's";
        testMessage(t.kind, t.answer);
        EXPECT_EQ(Status(), t.status);
        EXPECT_TRUE(Enabled(t.button));
        Shot(QStringLiteral("settings_%1").arg(t.button));
    }

    Js("VNSettings.choose(503)");
    // Counted before the first press, so that the unchanged number proves the press sent nothing.
    const int controls = m_bridge.controls.size();
    Js("document.getElementById('disk').value = '3'");
    Click("formatDisk");
    EXPECT_EQ(m_bridge.controls.size(), controls) << "the first press only warns";
    EXPECT_EQ(Status(), "Formatting erases every recording on disk 3. Press Format Disk again to format it.");
    Shot("settings_disk_format");
    Click("formatDisk");
    // Disk 3 is the third bit of the bitmap, 1 << 2 = 4. The device's progress counts from 0, so
    // HddNO 2 below is shown as disk 3 again.
    EXPECT_EQ(Compact(lastControl()), R"({"Data":{"RemoteTestData":{"ChBitmap":0,"HddBitmap":4}},"SubType":309,"msgID":41})");
    testMessage(309, R"({"HddNO":2,"Process":40,"State":0})");
    EXPECT_EQ(Status(), "Formatting disk 3: 40 %");
    // 100 per cent is what ends the job here; the State is 0 in both messages.
    testMessage(309, R"({"HddNO":2,"Process":100,"State":0})");
    EXPECT_EQ(Status(), "Disk Formatted");

    Js("VNSettings.choose(525)");
    for (const char* id : {"exportParams", "importParams", "upgrade"}) EXPECT_TRUE(Shown(id)) << id;
    // An upgrade takes two steps: control 37 asks the client for a file, and only the answer with
    // a path makes the page send 38 with that path.
    Click("upgrade");
    EXPECT_EQ(Compact(lastControl()), R"({"SubType":37,"msgID":36})");
    Message(R"({"Data":{"Code":0,"Data":"/home/op/fw.sw"},"MainType":6,"SubType":37})");
    EXPECT_EQ(Compact(lastControl()),
              R"({"Data":{"Channelmask":0,"FilePath":"/home/op/fw.sw","Filetype":0},"SubType":38,"msgID":36})");
    // A Code other than 0 that must not end the job: the percentage that follows is still shown as
    // progress.
    Message(R"({"Data":{"Code":3,"status":"do in callback"},"MainType":6,"SubType":38})");
    Message(R"({"Data":{"Code":0,"percent":40,"status":"percent"},"MainType":6,"SubType":38})");
    EXPECT_EQ(Status(), "Upgrading, please wait... 40 %");
    EXPECT_TRUE(Shown("stopUpgrade"));
    Shot("settings_maintenance_upgrade");
    Message(R"({"Data":{"Code":0,"status":"upgrade ok"},"MainType":6,"SubType":38})");
    EXPECT_EQ(Status(), "Upgrade completed.");
    EXPECT_FALSE(Shown("stopUpgrade")) << "nothing left to stop";
    // A running upgrade can be stopped; the client's word on it ends the job.
    for (const auto& stop : {std::pair<int, const char*>{0, "The upgrade was stopped."},
                             std::pair<int, const char*>{3, "The upgrade could not be stopped."}}) {
        Click("upgrade");
        EXPECT_FALSE(Shown("stopUpgrade")) << "no file chosen yet";
        Message(R"({"Data":{"Code":0,"Data":"/home/op/fw.sw"},"MainType":6,"SubType":37})");
        ASSERT_TRUE(Shown("stopUpgrade"));
        EXPECT_EQ(JsText("document.getElementById('stopUpgrade').textContent"), "Stop upgrade");
        // Stopping is a request of its own, 39, and the job counts as running until the client
        // answers it. Code 0 means stopped; 3 means it could not be stopped, and the button goes
        // away in both cases.
        Click("stopUpgrade");
        EXPECT_EQ(Compact(lastControl()), R"({"SubType":39,"msgID":36})");
        EXPECT_FALSE(Enabled("stopUpgrade")) << "one stop at a time";
        Message(QStringLiteral(R"({"Data":{"Code":%1},"MainType":6,"SubType":39})").arg(stop.first));
        EXPECT_EQ(Status(), stop.second);
        EXPECT_FALSE(Shown("stopUpgrade"));
        EXPECT_TRUE(Enabled("upgrade"));
        // Sent after the job has ended to show that a late success does not replace the text the
        // operator already has.
        Message(R"({"Data":{"Code":0,"status":"upgrade ok"},"MainType":6,"SubType":38})");
        EXPECT_EQ(Status(), stop.second) << "a stopped upgrade's late words are not read";
    }
    // A cancelled file choice starts nothing.
    Click("upgrade");
    // Counted after the click, so the click's own request for a file is included and only a
    // control sent on the answer would change the number.
    const int beforeCancel = m_bridge.controls.size();
    // The same answer as for a chosen file but without a path, which is how a cancelled choice
    // looks to the page.
    Message(R"({"Data":{"Code":0},"MainType":6,"SubType":37})");
    EXPECT_EQ(m_bridge.controls.size(), beforeCancel);
    EXPECT_TRUE(Enabled("upgrade"));

    Js("VNSettings.choose(160608)");
    Js("document.getElementById('requestText').value = '{}'");
    Click("requestButton");
    TakeRequest();
    Answer(0, 160608, R"({"logArr":[{"LogInfo":{"User":"admin"},"Operation":3,"time":"2024-05-01 10:00:00"}]})");
    // Exporting asks for a folder first and sends the rows once the path has come. It uses the log
    // entries read just before.
    Click("exportLog");
    EXPECT_EQ(Compact(lastControl()), R"({"SubType":55,"msgID":54})");
    Message(R"({"Data":{"Code":0,"Path":"/home/op/logs"},"MainType":54,"SubType":55})");
    // The entry is flattened to three columns of text: the LogInfo object becomes "User: admin"
    // and Operation 3 becomes "3". FileCol counts those columns and FileRow the entries.
    EXPECT_EQ(Compact(lastControl()),
              R"({"Data":{"ExcelType":1,"FileCol":3,"FileData":[{"info":"User: admin","oper":"3","time":"2024-05-01 10:00:00"}],)"
              R"("FileName":"devicelog","FileRow":1,"Path":"/home/op/logs"},"SubType":1,"msgID":109})");
    Message(R"({"Data":{"Code":0},"MainType":56,"SubType":1})");
    EXPECT_EQ(Status(), "The log has been saved as a spreadsheet.");
}

// Follows one camera from the search to a slot. Slots count from 1 on the page and from 0 in the
// messages, so slot 2 is ch 1 and boundchannel 1, and slot 3 is deleteindex 2.
TEST_F(WebPages, IpChannelsListSlotsSearchCamerasAndBindOneToASlot)
{
    OpenSettings("[530]");
    Js("VNSettings.choose(530)");
    EXPECT_TRUE(Shown("ipcBox"));
    EXPECT_TRUE(Shown("read")) << "the table as a form too";
    EXPECT_FALSE(Shown("save")) << "the table is not saved whole";
    EXPECT_FALSE(Shown("defaults"));
    EXPECT_FALSE(Enabled("ipcAdd")) << "nothing found to bind yet";

    // The search reads the table first, so that the page leaves out the cameras it binds.
    Click("ipcSearch");
    EXPECT_EQ(Compact(TakeRequest()), R"({"data":"","message":530,"optType":0,"type":1000})");
    EXPECT_FALSE(Enabled("ipcSearch")) << "one request at a time";
    // Three kinds of slot: one with its address as text, one that is not enabled, and one whose
    // address text is empty but whose parts IP0 to IP3 give 10.0.0.9.
    const QString table =
        R"([{"ch":0,"Enable":1,"IPChnStatus":2,"sIPAddr":"10.0.0.5","Port":6000,"DevType2":"IPC-A","IP0":10},)"
        R"({"ch":1,"Enable":0,"IPChnStatus":0,"sIPAddr":"","Port":0,"DevType2":"","IP0":0},)"
        R"({"ch":2,"Enable":1,"IPChnStatus":0,"sIPAddr":"","IP0":10,"IP1":0,"IP2":0,"IP3":9,"Port":80,"DevType2":""}])";
    Answer(0, 530, table);
    EXPECT_EQ(JsText("harnessTexts('#ipcSlots td')"),
              "Channel|Status|IP Address|Port|Device type|1|Online|10.0.0.5|6000|IPC-A|2|-||||3|Disconnected|10.0.0.9|80|");
    // The value is the slot as shown, so 2 is the element with ch 1, the first whose Enable is 0.
    EXPECT_EQ(JsText("document.getElementById('ipcSlot').value"), "2") << "the first free slot";
    // Sent by the page itself once the table has arrived; no further click is made.
    EXPECT_EQ(TakeRequest()["type"].toInt(), 1100);
    Answer(0, 530,
           R"([7,{"IPAddr":"10.0.0.7","port":6000,"devtype":"IPC-B","UserName":"admin","UserPW":"","Protocol":0,)"
           R"("chnmax":1,"Version":2,"DevTypeULLlo":-5,"DevTypeULLhi":7,"MacAddr":"m","manufacturer":"VN",)"
           R"("softversion":"v","WebPort":80,"switchflag":0,"portnum":0,"MulChannel":[1,0,0,0,0,0,0,0],)"
           R"("Ipv6Addr":"","NetWorekMode":2,"Netmask_0":255,"Netmask_1":255,"Netmask_2":255,"Netmask_3":0,)"
           R"("GateWay_0":10,"GateWay_1":0,"GateWay_2":0,"GateWay_3":1,"Dns1_0":8,"Dns1_1":8,"Dns1_2":8,"Dns1_3":8,)"
           R"("Dns2_0":0,"Dns2_1":0,"Dns2_2":0,"Dns2_3":0}])");
    EXPECT_EQ(JsText("harnessTexts('#ipcFound td')"), "IP Address|Port|Device type|10.0.0.7|6000|IPC-B")
        << "an element that is no object is left out";
    // Choosing a row copies the camera's user name into the field below and, together with the
    // free slot, makes Add available.
    Js("document.querySelector('#ipcFound tr[data-found]').click()");
    EXPECT_EQ(JsText("document.getElementById('ipcUser').value"), "admin");
    ASSERT_TRUE(Enabled("ipcAdd"));
    Js("document.getElementById('ipcPassword').value = 'secret'");
    Shot("settings_ipc");
    Click("ipcAdd");
    QJsonObject request = TakeRequest();
    EXPECT_EQ(request["optType"].toInt(), 1);
    EXPECT_EQ(request["type"].toInt(), 2000);
    // The data of the request is itself JSON text and is parsed a second time. Type 0 adds a
    // camera here, and type 2 deletes one further down.
    const QJsonObject add = ParseObject(request["data"].toString());
    EXPECT_EQ(add["type"].toInt(), 0);
    ASSERT_EQ(add["data"].toArray().size(), 1);
    const QJsonObject camera = add["data"].toArray()[0].toObject();
    EXPECT_EQ(camera["boundchannel"].toInt(), 1);
    EXPECT_EQ(camera["ip"].toString(), "10.0.0.7");
    EXPECT_EQ(camera["port"].toInt(), 6000);
    EXPECT_EQ(camera["username"].toString(), "admin");
    EXPECT_EQ(camera["password"].toString(), "secret");
    // Some keys change their names on the way: NetWorekMode is sent as netMode and Netmask_2 as
    // mask_2, while Netmask_3 and Dns1_3 keep theirs.
    EXPECT_EQ(camera["netMode"].toInt(), 2);
    EXPECT_EQ(camera["DevTypeULLlo"].toInt(), -5);
    EXPECT_EQ(camera["mask_2"].toInt(), 255);
    EXPECT_EQ(camera["Netmask_3"].toInt(), 0);
    EXPECT_EQ(camera["Dns1_3"].toInt(), 8);
    EXPECT_FALSE(camera.contains("Enable")) << "the page enables the slot";

    // Saved: the page's held table is shown again without asking the device.
    Answer(1, 530, R"({"result":1})");
    EXPECT_EQ(Status(), "The parameters have been saved.");
    // The page refreshes the slots by itself after a save, with type 1300 in place of the 1000 of
    // an ordinary read.
    EXPECT_EQ(TakeRequest()["type"].toInt(), 1300);
    Answer(0, 530, QString(table).replace(R"("ch":1,"Enable":0)", R"("ch":1,"Enable":1)"));
    // Checked a second time because the refresh in between must not wipe out the word about the
    // save.
    EXPECT_EQ(Status(), "The parameters have been saved.");
    // The slot is enabled now, so its state and its port 0 are shown, where the same values were
    // left blank before.
    EXPECT_EQ(JsText("harnessTexts('#ipcSlots tr[data-slot=\"1\"] td')"), "2|Disconnected||0|");

    Js("document.getElementById('ipcSlot').value = '3'");
    Click("ipcDelete");
    request = TakeRequest();
    EXPECT_EQ(request["data"].toString(), R"({"type":2,"data":[{"deleteindex":2}]})");
    Answer(1, 530, R"({"result":0})", R"(,"Code":-18)");
    EXPECT_EQ(Status(), "no right");
    EXPECT_TRUE(m_bridge.requests.isEmpty()) << "nothing to show after a refused save";

    // Failures of the reads: their texts, and no crash on answers that are no list.
    struct Case {
        const char* name;
        QString paramData;
        QString extra;
        QString status;
    };
    // The first row has no Code: the text no_right is enough by itself. The last two are valid
    // JSON but no list, and count as failed reads.
    const Case cases[] = {
        {"refused read", R"("no_right")", "", "no right"},
        {"failed read", R"("err")", "", "Some parameters could not be read from the device."},
        {"text", R"("plain words")", "", "Some parameters could not be read from the device."},
        {"object", R"({"a":1})", "", "Some parameters could not be read from the device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click("ipcRead");
        ASSERT_EQ(TakeRequest()["type"].toInt(), 1000);
        Answer(0, 530, c.paramData, c.extra);
        EXPECT_EQ(Status(), c.status);
        EXPECT_TRUE(Enabled("ipcRead"));
    }
    Click("ipcRead");
    TakeRequest();
    // An empty list is a valid answer, so just the heading cells remain and the answer is not
    // treated as a failure.
    Answer(0, 530, "[]");
    EXPECT_EQ(JsText("harnessTexts('#ipcSlots td')"), "Channel|Status|IP Address|Port|Device type");

    // Another page hides the panel.
    OpenSettings("[530, 570]");
    Js("VNSettings.choose(570)");
    EXPECT_FALSE(Shown("ipcBox"));
}

// What the device would store differently is refused on the page: read-only keys are text,
// a frame rate outside the range the chosen resolution announces is marked and not sent, and
// a save that changes nothing sends nothing. Resolutions are a choice of the listed sizes.
TEST_F(WebPages, TheSettingsPageSavesOnlyWhatTheDeviceWouldStoreAsTyped)
{
    OpenSettings("[570]");
    Js("VNSettings.choose(570)");
    Click("read");
    TakeRequest();
    // The arrays run in parallel and ResolutionsetIndex picks the position: index 1 is 1280 x 720
    // with 1 to 25 frames, index 0 is 1920 x 1080 with 1 to 30. The third position holds zeros and
    // must not be offered.
    const QString answer =
        R"([{"ch":0,"Fps":20,"Num":3,"HaveAudio":1,"ResolutionsetIndex":1,)"
        R"("FrameRateMin":[{"item":1},{"item":1},{"item":0}],"FrameRateMax":[{"item":30},{"item":25},{"item":0}],)"
        R"("ResolutionWidth":[{"item":1920},{"item":1280},{"item":0}],)"
        R"("ResolutionHight":[{"item":1080},{"item":720},{"item":0}]}])";
    Answer(0, 570, answer);
    // Inside this test the name hides the fixture's Shown(), so visibility cannot be asked here
    // under that name.
    struct Shown {
        const char* path;
        const char* shown;
    };
    for (const Shown& c : {Shown{"/0/Num", "readonly:3"}, Shown{"/0/HaveAudio", "readonly:1"},
                           Shown{"/0/ch", "readonly:0"}, Shown{"/0/FrameRateMax", "readonly:30, 25, 0"},
                           Shown{"/0/ResolutionsetIndex", "choice:1"}, Shown{"/0/Fps", "number:20"}}) {
        EXPECT_EQ(JsText(QStringLiteral("harnessDescribe('%1')").arg(c.path)), c.shown) << c.path;
    }
    EXPECT_EQ(Js("document.querySelectorAll('#form input[data-key=\"Num\"], #form .tabpage .tab').length").toInt(), 0)
        << "no input for a read-only key, no tabs of capability items";
    EXPECT_EQ(JsText("harnessTexts('#form select option')"), QString::fromUtf8("1920 × 1080|1280 × 720"));
    EXPECT_EQ(JsText("harnessTexts('#form .range')"), QString::fromUtf8("1 – 25")) << "the range of the frame rate";

    Click("save");
    EXPECT_TRUE(m_bridge.requests.isEmpty());
    EXPECT_EQ(Status(), "Nothing was changed, so nothing was sent to the device.");

    struct Typed {
        const char* fps;
        bool sent;
    };
    // The range is 1 to 25. 26 and 0 lie just outside it and 25 is its upper end, so the limits
    // themselves are tested.
    for (const Typed& t : {Typed{"26", false}, Typed{"0", false}, Typed{"300", false}, Typed{"-5", false},
                           Typed{"25", true}}) {
        SCOPED_TRACE(t.fps);
        Js(QStringLiteral("harnessEdit('/0/Fps', '%1')").arg(t.fps));
        Click("save");
        if (!t.sent) {
            EXPECT_TRUE(m_bridge.requests.isEmpty());
            EXPECT_EQ(Status(), "Some parameters could not be saved. Correct the marked fields before saving.");
            EXPECT_EQ(JsText("document.querySelector('[data-path=\"/0/Fps\"]').className"), "number bad");
            continue;
        }
        const QJsonObject request = TakeRequest();
        EXPECT_EQ(request["data"].toString(), QString(answer).replace(R"("Fps":20)", R"("Fps":25)"));
        Answer(1, 570, R"({"result":1})");
        EXPECT_EQ(Status(), "The parameters have been saved.");
    }
    // A larger resolution announces a larger range: 30 fits it.
    Js("harnessEdit('/0/Fps', '30')");
    EXPECT_EQ(JsText("document.querySelector('[data-path=\"/0/Fps\"]').className"), "number bad");
    Js("harnessEdit('/0/ResolutionsetIndex', '0')");
    EXPECT_EQ(JsText("harnessTexts('#form .range')"), QString::fromUtf8("1 – 30"));
    EXPECT_EQ(JsText("document.querySelector('[data-path=\"/0/Fps\"]').className"), "number");
    Click("save");
    const QString sent = TakeRequest()["data"].toString();
    // Both changes go out in one save, the frame rate and the resolution that allows it.
    EXPECT_TRUE(sent.contains(R"("Fps":30)") && sent.contains(R"("ResolutionsetIndex":0)")) << sent.toStdString();
    Shot("settings_ranges");
}

// A value the device side refused as wider than its field comes back with its key: the page
// marks the field the operator changed under that key, and takes the next save once it is mended.
TEST_F(WebPages, ARefusedKeyMarksTheFieldTheOperatorChanged)
{
    OpenSettings("[570]");
    Js("VNSettings.choose(570)");
    Click("read");
    TakeRequest();
    // Two channels with the same key and the same value, so the key named in the refusal fits two
    // fields.
    Answer(0, 570, R"([{"ch":0,"Bitrate":1,"Fps":20},{"ch":1,"Bitrate":1,"Fps":20}])");
    Js("harnessEdit('/1/Bitrate', '300')");
    Click("save");
    ASSERT_FALSE(TakeRequest().isEmpty()) << "the page holds no widths: the device side judges";
    // The refusal names a key without a channel. The page can tell the fields apart only by which
    // one was changed, here /1/Bitrate from 1 to 300.
    Answer(1, 570, R"({"refusedKey":"Bitrate","result":0})", R"(,"Code":-1)");
    EXPECT_EQ(Status(), "Some parameters could not be saved. Correct the marked fields before saving.");
    EXPECT_EQ(JsText("document.querySelector('[data-path=\"/1/Bitrate\"]').className"), "number bad");
    EXPECT_EQ(JsText("document.querySelector('[data-path=\"/0/Bitrate\"]').className"), "number")
        << "only the field the operator changed";
    Click("save");
    EXPECT_TRUE(m_bridge.requests.isEmpty()) << "a marked field holds the next save back";

    // Typing a new value lifts the mark, although the page cannot know whether the device will
    // accept it; the next answer decides.
    Js("harnessEdit('/1/Bitrate', '200')");
    EXPECT_EQ(JsText("document.querySelector('[data-path=\"/1/Bitrate\"]').className"), "number");
    Click("save");
    EXPECT_TRUE(TakeRequest()["data"].toString().contains(R"("Bitrate":200)"));
    Answer(1, 570, R"({"result":1})");
    EXPECT_EQ(Status(), "The parameters have been saved.");

    // A refusal that names no field of the form is a plain failure.
    Js("harnessEdit('/0/Bitrate', '2')");
    Click("save");
    TakeRequest();
    // No field of the form is called Elsewhere, so nothing can be marked and the text does not ask
    // for marked fields to be corrected.
    Answer(1, 570, R"({"refusedKey":"Elsewhere","result":0})", R"(,"Code":-1)");
    EXPECT_EQ(Status(), "Some parameters could not be saved.");
}

// The client's word on a read's record: its keys in the record's order and its switches. A
// switch holding 0 or 1 is a check box that saves 1 or 0; one holding anything else stays a
// number, and a number the record does not call a switch is never a check box.
TEST_F(WebPages, AFormShowsKeysInTheRecordsOrderAndItsSwitchesAsCheckBoxes)
{
    OpenSettings("[570]");
    Js("VNSettings.choose(570)");
    Click("read");
    TakeRequest();
    // AudioSwitch is 1 in the first channel and 2 in the second, so the same switch must be a
    // check box on one tab and a number on the other. Zoom is 0 in the second channel without
    // being a switch.
    const QString answer = R"([{"AudioSwitch":1,"Bitrate":3,"Extra":7,"Fps":25,"VideoSwitch":0,"Zoom":2,"ch":0},)"
                           R"({"AudioSwitch":2,"Bitrate":4,"Extra":8,"Fps":20,"VideoSwitch":1,"Zoom":0,"ch":1}])";
    Answer(0, 570, answer,
           R"(,"Form":{"Keys":["Bitrate","AudioSwitch","Fps","Zoom","VideoSwitch"],)"
           R"("Switches":["AudioSwitch","VideoSwitch"]})");
    // Extra is the one field shown that Keys does not name, so it comes first; the rest follow
    // Keys and not the alphabetical order of the answer. The ch field is left out because the tab
    // stands for it.
    EXPECT_EQ(JsText("harnessTexts('.field:not(.named) > .name', '.tabpage')"),
              "Extra|Bit rate|Audio switch|Frame rate (fps)|Zoom|Video switch")
        << "keys the record does not place first, as they came; the channel its tab names";
    struct Shown {
        const char* path;
        const char* shown;
    };
    for (const Shown& c : {Shown{"/0/AudioSwitch", "bool:true"}, Shown{"/0/VideoSwitch", "bool:false"},
                           Shown{"/1/AudioSwitch", "number:2"}, Shown{"/1/VideoSwitch", "bool:true"},
                           Shown{"/1/Zoom", "number:0"}, Shown{"/0/Bitrate", "number:3"}}) {
        EXPECT_EQ(JsText(QStringLiteral("harnessDescribe('%1')").arg(c.path)), c.shown) << c.path;
    }
    Shot("settings_switches");

    Js("harnessEdit('/0/AudioSwitch', 'false')");
    Js("harnessEdit('/0/VideoSwitch', 'true')");
    Click("save");
    // The pieces replaced include their neighbours because both channels have the same keys: the
    // opening brace and "Zoom":2 tie each change to the first channel. The text keeps the order of
    // the answer, not the order on the screen.
    EXPECT_EQ(TakeRequest()["data"].toString(), QString(answer)
                                                    .replace(R"({"AudioSwitch":1)", R"({"AudioSwitch":0)")
                                                    .replace(R"("VideoSwitch":0,"Zoom":2)", R"("VideoSwitch":1,"Zoom":2)"))
        << "the answer's own order and types, the switches as 0 and 1";

    // Without the client's word the answer's order and plain numbers stay.
    Answer(1, 570, R"({"result":1})");
    // The second answer has no Form part, which shows that the order and the switches belong to
    // one answer and are not remembered from the one before.
    Click("read");
    TakeRequest();
    Answer(0, 570, R"([{"AudioSwitch":1,"Bitrate":3,"ch":0}])");
    EXPECT_EQ(JsText("harnessTexts('.field:not(.named) > .name', '.tabpage')"), "Audio switch|Bit rate");
    EXPECT_EQ(JsText("harnessDescribe('/0/AudioSwitch')"), "number:1");
}

// Every text of the pages is the client's, asked through the bridge: none is kept in the
// pages' scripts, and a text changed in the client changes on the page.
TEST_F(WebPages, ThePagesTextsComeFromTheClientsLanguageFileThroughTheBridge)
{
    QFile script(":/www/res/js/bridge.js");
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString bridge = QString::fromUtf8(script.readAll());
    int texts = 0;
    // Runs until the first empty text, so it relies on the ids being numbered from 0 without a
    // gap.
    for (int id = 0; !m_bridge.text(id).isEmpty(); ++id, ++texts) {
        const QString text = m_bridge.text(id);
        if (text.startsWith('#')) continue;
        // Looks for the text with its quotes, so a short word that merely occurs inside something
        // longer in the script does not count.
        EXPECT_FALSE(bridge.contains(JsLiteral(text))) << id << " " << text.toStdString();
    }
    // Guards the loop itself: had it stopped early or found no texts, the checks above would have
    // passed without checking much.
    ASSERT_GT(texts, 1600);

    // Changed before the page is opened, so the new texts are there when the page asks for them.
    m_bridge.changed.insert(1617, QStringLiteral("Pages of the device"));
    m_bridge.changed.insert(1632, QStringLiteral("Video encoding"));
    OpenSettings("[570, 581]");
    EXPECT_EQ(JsText("document.querySelector('#pagelist h2').textContent"), "Pages of the device");
    EXPECT_EQ(JsText("harnessTexts('#list .grouphead')"), "Channel|Video encoding");
    EXPECT_EQ(JsText("document.getElementById('read').textContent"), "Read");
    // A text the page could not find would be left standing as # with its number.
    EXPECT_FALSE(JsText("document.body.textContent").contains(QRegularExpression("#[0-9]")))
        << "every text found in the client's file";
}

// A device that is not logged in is answered at once; a device that never answers is given up
// after the worker's time-out, and the page takes the next request.
TEST_F(WebPages, AnOfflineOrSilentDeviceGivesTheButtonsBack)
{
    OpenSettings("[570]");
    EXPECT_EQ(JsText("document.getElementById('linkState').textContent"), "Connecting to the device\u2026");
    // The same login answer that sends the login page on to the settings only changes the state
    // line here.
    Message(R"({"Data":{"LoginRsp":{}},"MainType":0,"SubType":101})");
    EXPECT_EQ(JsText("document.getElementById('linkState').textContent"), "Online");
    Message(R"({"MainType":0,"SubType":2})");
    EXPECT_EQ(JsText("document.getElementById('linkState').textContent"), "Disconnected");

    Js("VNSettings.choose(570)");
    Click("read");
    TakeRequest();
    EXPECT_FALSE(Enabled("read"));
    // The answer is the text "offline" and has no Code; it has a message of its own, apart from
    // the general read failure.
    Answer(0, 570, R"("offline")");
    EXPECT_EQ(Status(), "The device is not logged in.");
    EXPECT_TRUE(Enabled("read"));
    EXPECT_EQ(Js("document.querySelectorAll('#form *').length").toInt(), 0);

    // Shortens the page's wait for an answer to 200 ms, so the test need not sit through the real
    // one. The 5 seconds below are only an upper limit.
    Js("VNSettings.answerWait(200)");
    Click("read");
    TakeRequest();
    EXPECT_FALSE(Enabled("read"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled("read"); }, 5000));
    EXPECT_EQ(Status(), "The device did not answer.");
    // The page gave this request up, so the answer no longer belongs to anything and must not fill
    // the form.
    Answer(0, 570, R"([{"Fps":1}])");
    EXPECT_EQ(Js("document.querySelectorAll('#form *').length").toInt(), 0) << "a late answer is nobody's";

    // An answer from the device shows it online, though no state message said so since.
    Click("read");
    TakeRequest();
    Answer(0, 570, R"([{"Fps":1}])");
    // The last state message said Disconnected, so the change to Online can only come from the
    // answer.
    EXPECT_EQ(JsText("document.getElementById('linkState').textContent"), "Online");
}

// The accounts are read masked; every password is a password input, empty until typed, and a
// save sends the device's masks back for every password not typed.
TEST_F(WebPages, AccountsAreReadMaskedAndPasswordsAreSentOnlyWhenTyped)
{
    OpenSettings("[505]");
    Js("VNSettings.choose(505)");
    Click("read");
    const QJsonObject read = TakeRequest();
    // Choosing Read on this page sends a type 900 request with a text of its own and not the plain
    // read of type 1000.
    EXPECT_EQ(read["type"].toInt(), 900);
    EXPECT_EQ(read["data"].toString(), R"({"nClient":165})");
    const QString answer =
        R"([{"UserName":"admin","Password":"********","Password2":"********","c32Password":"*************",)"
        R"("IsHavePsw":1,"bChangedPsw":0,"ch":0},)"
        R"({"UserName":"guest","Password":"********","Password2":"********","c32Password":"","IsHavePsw":0,)"
        R"("bChangedPsw":0,"ch":1}])";
    Answer(0, 505, answer);
    EXPECT_EQ(JsText("harnessTexts('#form .tab')"), "admin|guest") << "accounts by their user names";
    // Nothing follows the colon: the fields are empty although the device sent asterisks for three
    // of the four. Showing the masks would let them be taken for typed passwords.
    for (const char* path : {"/0/Password", "/0/Password2", "/0/c32Password", "/1/c32Password"}) {
        EXPECT_EQ(JsText(QStringLiteral("harnessDescribe('%1')").arg(path)), "password:") << path;
    }
    // Number fields are text inputs as well and are left out by their class, which leaves one user
    // name for each of the two accounts.
    EXPECT_EQ(Js("document.querySelectorAll('#form input[type=text]:not(.number)').length").toInt(), 2)
        << "the user names are the only text inputs";
    Js("harnessEdit('/1/c32Password', 'new-secret')");
    Click("save");
    const QString sent = TakeRequest()["data"].toString();
    // The typed password also sets bChangedPsw to 1 for that account. The piece replaced occurs
    // only in the guest's object, so the administrator's masks and flag must come back exactly as
    // they were read.
    EXPECT_EQ(sent, QString(answer)
                        .replace(R"("c32Password":"","IsHavePsw":0,"bChangedPsw":0)",
                                 R"("c32Password":"new-secret","IsHavePsw":0,"bChangedPsw":1)"));
    Shot("settings_accounts");
}

}  // namespace
