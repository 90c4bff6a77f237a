// The script bridge, the web view and the client-type table: the bridge's texts both ways,
// the sorting of control messages, and the view's bounds (the bridge only in our qrc pages,
// no navigation away from them), driven by small pages of the test's own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>

#include <functional>
#include <string>

#include "VNWebClientDef.h"
#include "vnWebConext.h"
#include "vnWebView.h"

namespace {

// The condition is tested before any event is processed, so one that already holds returns at
// once. Between tests the event loop runs for up to 20 ms, which lets page loads and queued
// signals move on. A condition that is always false turns this into a fixed pause with the event
// loop running.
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

QVariant script(vnWebView& view, const QString& code)
{
    return view.page()->mainFrame()->evaluateJavaScript(code);
}

// The spy exists before the load starts, so even a load that finishes at once is counted. False
// means either that no load finished in time or that it finished with an error.
bool loadInto(vnWebView& view, QString url)
{
    QSignalSpy finished(&view, &QWebView::loadFinished);
    view.startLoadPage(url);
    return waitFor([&] { return !finished.isEmpty(); }) && finished.first().first().toBool();
}

// The tests lean on what this page offers: the flag window.hasBridge, the function request(), the
// lists window.messages and window.notices, and the elements `next` and `away`.
const QString kBridgePage = QStringLiteral("qrc:/www/res/test/bridge.html");

}  // namespace

// The ü in the name makes this a test of the encoding too: it takes two bytes in UTF-8, so a
// bridge that read the decoded bytes as Latin-1 would give a different text.
TEST(WebBridge, ParameterRequestsArriveAlikePlainAndInBase64)
{
    vnWebConext bridge;
    QSignalSpy requests(&bridge, &vnWebConext::recvMsg);
    const QString text = QStringLiteral(R"({"message":715,"optType":0,"data":"","type":1000,"name":"Kamera Süd"})");
    bridge.recvMsgFromWeb(text);
    bridge.recvFromWebEncode(QString::fromLatin1(text.toUtf8().toBase64()));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).first().toString(), text);
    EXPECT_EQ(requests.at(1).first().toString(), text);
    EXPECT_EQ(bridge.incomingText(), text);
    // Text that is not Base64 gives what the decoder makes of it, which the host then drops
    // as not JSON; it never stops the bridge.
    bridge.recvFromWebEncode(QStringLiteral("%%%not base64%%%"));
    // The undecodable text still raises a signal, the third after the two good ones.
    EXPECT_EQ(requests.size(), 3);
}

TEST(WebBridge, ControlMessagesThatAreNoObjectReadAsAnEmptyObject)
{
    vnWebConext bridge;
    QSignalSpy controls(&bridge, &vnWebConext::recvMsgJson);
    // Only the first text is a JSON object. "[1,2]" is valid JSON of another kind, and the last is
    // an object cut short.
    for (const char* text : {"{\"msgID\":3,\"Url\":\"http://x\"}", "not json", "[1,2]", "", "{\"msgID\":"}) {
        bridge.recvJsonData(QString::fromUtf8(text));
    }
    // One signal for each text, bad ones included, so a receiver gets an object every time and
    // needs no separate error path.
    ASSERT_EQ(controls.size(), 5);
    EXPECT_EQ(controls.at(0).first().toJsonObject().value(QStringLiteral("msgID")).toInt(), 3);
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(controls.at(i).first().toJsonObject().isEmpty()) << i;
}

// The keys are set in the order SubType, MainType, Data and must come out as Data, MainType,
// SubType, with Page before ParamData inside. The line feed at the end belongs to the text the
// page receives.
TEST(WebBridge, MessagesAreCompactWithSortedKeysAndALineFeed)
{
    vnWebConext bridge;
    QSignalSpy messages(&bridge, &vnWebConext::sendToWebData);
    Json::Value message(Json::objectValue);
    message["SubType"] = 0u;
    message["MainType"] = 5u;
    message["Data"]["Page"] = 715u;
    message["Data"]["ParamData"] = "Süd";
    bridge.sendMsg(message);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().first().toString(),
              QStringLiteral("{\"Data\":{\"Page\":715,\"ParamData\":\"Süd\"},\"MainType\":5,\"SubType\":0}\n"));
    EXPECT_EQ(bridge.outgoingText(), messages.first().first().toString());
}

TEST(WebBridge, NoticesAreIndentedAndBlocksGoOutInBase64)
{
    vnWebConext bridge;
    QSignalSpy notices(&bridge, &vnWebConext::sendJsonToWeb);
    QSignalSpy blocks(&bridge, &vnWebConext::sendToWebDataEncode);
    QJsonObject notice{{QStringLiteral("msgID"), 2}, {QStringLiteral("data"), QStringLiteral("{}")}};
    bridge.sendQtJsonToWeb(notice);
    ASSERT_EQ(notices.size(), 1);
    const QString text = notices.first().first().toString();
    // Only the presence of line breaks is checked, and the content is compared after parsing, so
    // the depth of the indentation is left open.
    EXPECT_TRUE(text.contains(QLatin1Char('\n')));
    EXPECT_EQ(QJsonDocument::fromJson(text.toUtf8()).object(), notice);
    EXPECT_EQ(bridge.outgoingObject(), notice);

    // The leading zero byte shows that the length counts and not a terminator. The bytes 00 01 FF
    // encode to "AAH/", and the single 'a' left over to "YQ==".
    const char bytes[] = {'\0', '\x01', '\xff', 'a'};
    bridge.sendDataEncode(bytes, 4);
    // A null block still sends its signal, with an empty text, whatever length is given with it.
    bridge.sendDataEncode(nullptr, 5);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks.at(0).first().toString(), QStringLiteral("AAH/YQ=="));
    EXPECT_EQ(blocks.at(1).first().toString(), QString());
}

TEST(WebView, SortsControlMessagesByTheirNumber)
{
    struct Case {
        const char* message;
        const char* signal;  // the one signal expected, or "" for none
    };
    const Case cases[] = {
        {R"({"msgID":1})", "login"},
        {R"({"msgID":2})", "close"},
        {R"({"msgID":3,"Url":"http://example.invalid/"})", "url"},
        {R"({"msgID":3,"Url":null})", ""},
        {R"({"msgID":36,"SubType":37})", "command"},
        {R"({"msgID":41})", "command"},
        {R"({"msgID":54})", "command"},
        {R"({"msgID":109})", "command"},
        {R"({"msgID":125})", "command"},
        {R"({"msgID":138})", "command"},
        {R"({"msgID":139})", "command"},
        {R"({"msgID":105})", "upgrade"},
        {R"({"msgID":136})", "face"},
        {R"({"msgID":110})", ""},
        {R"({"msgID":-1})", ""},
        {R"({"msgID":"1"})", "loaded"},  // not a number: read as 0
        {R"({})", "loaded"},
    };
    // Each case gets a fresh view, so what one message leaves behind cannot influence the next.
    for (const Case& c : cases) {
        vnWebView view;
        std::string fired;
        // Names are joined with commas, so a message that raised two signals would read as
        // "login,close" and fail the comparison, just as a missing signal would.
        auto note = [&fired](const char* name) { fired += fired.empty() ? name : std::string(",") + name; };
        QObject::connect(&view, &vnWebView::pageLoadFinished, [&] { note("loaded"); });
        QObject::connect(&view, &vnWebView::sendLoginRsp, [&] { note("login"); });
        QObject::connect(&view, &vnWebView::closeVideo, [&] { note("close"); });
        QObject::connect(&view, &vnWebView::openNewUrl, [&] { note("url"); });
        QObject::connect(&view, &vnWebView::remoteTestSig, [&] { note("command"); });
        QObject::connect(&view, &vnWebView::upgradeWebReq, [&] { note("upgrade"); });
        QObject::connect(&view, &vnWebView::faceWebSig, [&] { note("face"); });
        QString page = kBridgePage;
        view.startLoadPage(page);  // loading begun: message 0 counts
        QSignalSpy commands(&view, &vnWebView::remoteTestSig);
        // The message goes straight into the bridge, without a page, and no event loop runs before
        // the check, so the signal has to be raised during this call.
        view.bridge()->recvJsonData(QString::fromUtf8(c.message));
        EXPECT_EQ(fired, c.signal) << c.message;
        // A command hands on the whole message and not just its number. Both sides are put through
        // the same compact writer, so spacing and key order do not matter.
        if (!commands.isEmpty()) {
            EXPECT_EQ(QJsonDocument(commands.first().first().toJsonObject()).toJson(QJsonDocument::Compact),
                      QJsonDocument::fromJson(c.message).toJson(QJsonDocument::Compact));
        }
    }
}

// The counterpart of the message 0 cases above: without startLoadPage() the view notes that its
// pages are loaded, but raises no pageLoadFinished.
TEST(WebView, PagesLoadedBeforeLoadingBegunHandOffNothing)
{
    vnWebView view;
    QSignalSpy loaded(&view, &vnWebView::pageLoadFinished);
    view.bridge()->recvJsonData(QStringLiteral(R"({"msgID":0})"));
    EXPECT_TRUE(view.pagesLoaded());
    EXPECT_TRUE(loaded.isEmpty());
}

TEST(WebView, OurPagesFindTheBridgeAndReachTheClient)
{
    vnWebView view;
    // Both spies are set before the load, because the page's announcement may come before
    // loadInto() returns.
    QSignalSpy loaded(&view, &vnWebView::pageLoadFinished);
    QSignalSpy requests(&view, &vnWebView::recvMsg);
    ASSERT_TRUE(loadInto(view, kBridgePage));
    EXPECT_TRUE(script(view, QStringLiteral("window.hasBridge")).toBool());
    // The page announced itself on loading.
    EXPECT_TRUE(waitFor([&] { return !loaded.isEmpty(); }));
    script(view, QStringLiteral(R"(request({message: 715, optType: 0, data: "", type: 1000}))"));
    // There is no wait here: a call from the page reaches the client before the script returns.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(requests.first().first().toString().toUtf8()).object().value("message").toInt(), 715);

    // Both kinds of text from the client reach the page's handlers.
    Json::Value message(Json::objectValue);
    message["MainType"] = 57u;
    view.sendMsg(message);
    QJsonObject notice{{QStringLiteral("msgID"), 2}, {QStringLiteral("data"), QStringLiteral("{}")}};
    view.sendQtJsonToWeb(notice);
    // The text arrives as sendMsg() wrote it, line feed included, and with a single message the
    // join adds no separator.
    EXPECT_EQ(script(view, QStringLiteral("window.messages.join('|')")).toString(), QStringLiteral("{\"MainType\":57}\n"));
    EXPECT_EQ(script(view, QStringLiteral("window.notices.length")).toInt(), 1);
}

// A page's script objects go away with the page, so the bridge has to be put in again for each new
// one, whether it comes from a link or from a reload.
TEST(WebView, EveryOwnPageAfterTheFirstFindsTheBridgeAgain)
{
    vnWebView view;
    ASSERT_TRUE(loadInto(view, kBridgePage));
    // Made after the first load, so it counts only what follows: the link's page is the first
    // entry and the reload the second.
    QSignalSpy finished(&view, &QWebView::loadFinished);
    script(view, QStringLiteral("document.getElementById('next').click()"));
    ASSERT_TRUE(waitFor([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(view.url(), QUrl(QStringLiteral("qrc:/www/res/test/second.html")));
    EXPECT_TRUE(script(view, QStringLiteral("window.hasBridge")).toBool());

    view.reload();
    ASSERT_TRUE(waitFor([&] { return finished.size() >= 2; }));
    EXPECT_TRUE(script(view, QStringLiteral("window.hasBridge")).toBool());
}

TEST(WebView, LinksAwayFromOurPagesGoToTheBrowserAndTheViewStays)
{
    vnWebView view;
    ASSERT_TRUE(loadInto(view, kBridgePage));
    QSignalSpy outside(&view, &vnWebView::openNewUrl);
    script(view, QStringLiteral("document.getElementById('away').click()"));
    ASSERT_TRUE(waitFor([&] { return !outside.isEmpty(); }));
    EXPECT_EQ(outside.first().first().toString(), QStringLiteral("http://example.invalid/help"));
    // A script's own attempt to leave is refused as well, and sends nothing to the browser.
    script(view, QStringLiteral("window.location.href = 'http://example.invalid/elsewhere'"));
    QCoreApplication::processEvents();
    // Runs the event loop for 300 ms, so that a signal or a navigation that comes late would still
    // be seen by the checks below.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(outside.size(), 1);
    EXPECT_EQ(view.url(), QUrl(kBridgePage));
    EXPECT_TRUE(script(view, QStringLiteral("window.hasBridge")).toBool());
}

// Covers both guards: startLoadPage() turns the foreign address down before any loading begins,
// and a frame that shows no qrc page is given no bridge object.
TEST(WebView, OnlyQrcAddressesAreLoadedAndOnlyQrcFramesGetTheBridge)
{
    vnWebView view;
    QString foreign = QStringLiteral("http://127.0.0.1:1/login.html");
    view.startLoadPage(foreign);
    EXPECT_FALSE(view.loadingBegun());
    EXPECT_TRUE(view.url().isEmpty());

    // A frame that shows none of our pages has no bridge: the empty start page, and
    // content put in under a foreign address (which the view does not even take).
    EXPECT_EQ(script(view, QStringLiteral("typeof vnWebConext")).toString(), QStringLiteral("undefined"));
    view.setHtml(QStringLiteral("<script>window.hasBridge = typeof vnWebConext === 'object';</script>"),
                 QUrl(QStringLiteral("http://example.invalid/")));
    // Gives the content half a second to take effect. The flag then reads false whether the script
    // never ran or ran and found no bridge, so the line after it asks for the object's type
    // directly.
    waitFor([] { return false; }, 500);
    EXPECT_FALSE(script(view, QStringLiteral("window.hasBridge")).toBool());
    EXPECT_EQ(script(view, QStringLiteral("typeof vnWebConext")).toString(), QStringLiteral("undefined"));
}

TEST(WebClientDef, ClientTypeIsThePositionOfTheEdition)
{
    VNWebClientDef* table = VNWebClientDef::instance();
    ASSERT_NE(table, nullptr);
    // Both calls must give the same object, as the table is shared.
    EXPECT_EQ(VNWebClientDef::instance(), table);
    ASSERT_FALSE(table->editions().isEmpty());
    EXPECT_EQ(table->getClientType(table->editions().first()), 0);
    // Each edition has to give its own position, so a name listed twice would fail at its second
    // place.
    for (int i = 0; i < table->editions().size(); ++i) EXPECT_EQ(table->getClientType(table->editions().at(i)), i);
    // Names are matched with their case: the first edition in capitals counts as unknown and gets
    // 23, the same answer as an empty name or one that is not in the table.
    EXPECT_EQ(table->getClientType(table->editions().first().toUpper()), 23);
    EXPECT_EQ(table->getClientType(QString()), 23);
    EXPECT_EQ(table->getClientType(QStringLiteral("no such edition")), 23);
}
