// The device web pages as the operator meets them, in the whole client against the device
// simulator (four channels): the device table's remote settings button opens our pages in
// their dialog, and everything the pages and the client exchange through the script bridge
// runs over the simulator: hand-off, login, reports, a dropped link and the login after it,
// the settings page's parameter pages, raw parameter queries and sets, the live picture and
// the local picture server, remote test, upgrade, parameter files, spreadsheets and addresses
// for the system browser, until closing the dialog ends what the pages started. A login
// straight to the simulator shows the same pages in its "Remote_Setting" tab.
//
// The pages are read and driven with evaluateJavaScript on the dialog's web view; what the
// client sends them is also recorded at the bridge from the moment the view shows. Each test
// runs a client of its own, so each runs in a process of its own. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWebFrame>
#include <QWebHistory>
#include <QWebPage>
#include <QWebView>

#include <algorithm>
#include <iostream>
#include <functional>
#include <memory>
#include <vector>

#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "ManagementClientSupport.h"
#include "Model_ServiceLocator.h"
#include "PageFactory.h"
#include "SimBytes.h"
#include "TitleBar.h"
#include "VNTab.h"
#include "VNAppSettings.h"
#include "VNFileDialog.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentmanagement.h"
#include "XlsxReadBack.h"
#include "XmlLanguage.h"
#include "param_registry.h"
#include "widget_device_table.h"

using namespace liveview_client;

namespace {

constexpr int kWaitMs = 15000;
constexpr uint32_t kChannels = 4;

// ---- The simulator's live parameter records (715) -------------------------------------

constexpr std::size_t kFlashFrequencyByte = 18;

// Channel ch's seeded record: its size, its own selector, a cross-line value and byte fields
// that differ per channel, and an ONVIF version text.
std::vector<uint8_t> seededRecord(uint32_t ch)
{
    std::vector<uint8_t> r(64, 0);
    devsim::SimSet<uint32_t>(r, 0, 64);
    devsim::SimSet<uint32_t>(r, 4, 1u << ch);
    devsim::SimSet<uint32_t>(r, 8, ch + 1);
    for (std::size_t at = 12; at < 24; ++at) r[at] = uint8_t(10 * (ch + 1) + (at - 12));
    devsim::SimSetText(r, 24, 40, "19.12");
    return r;
}

void seedLiveParams(devsim::CDevSim& sim)
{
    for (uint32_t ch = 0; ch < kChannels; ++ch) sim.Params().SetLiveRecord(ch, seededRecord(ch));
}

// ---- What the client sends the pages, recorded at the bridge ----------------------------

// From the moment a device web view shows: every client message and notice the bridge
// hands to the pages, and the address the view was loading then.
class BridgeRecorder : public QObject
{
public:
    BridgeRecorder() { qApp->installEventFilter(this); }
    ~BridgeRecorder() override { qApp->removeEventFilter(this); }

    QPointer<QWebView> view;
    QUrl firstUrl;
    std::unique_ptr<QSignalSpy> messages;  // sendToWebData
    std::unique_ptr<QSignalSpy> notices;   // sendJsonToWeb

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && view == nullptr && watched->inherits("vnWebView")) {
            auto* shown = qobject_cast<QWebView*>(watched);
            QObject* bridge = nullptr;
            for (QObject* child : watched->children()) {
                if (child->inherits("vnWebConext")) bridge = child;
            }
            if (shown != nullptr && bridge != nullptr) {
                view = shown;
                const QUrl requested = shown->page()->mainFrame()->requestedUrl();
                firstUrl = requested.isEmpty() ? shown->url() : requested;
                messages = std::make_unique<QSignalSpy>(bridge, SIGNAL(sendToWebData(QString)));
                notices = std::make_unique<QSignalSpy>(bridge, SIGNAL(sendJsonToWeb(QString)));
            }
        }
        return false;
    }
};

QJsonObject object(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString compact(const QJsonValue& value)
{
    if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The "Data" of every client message of that main and sub type in texts, in order.
QList<QJsonValue> dataOf(const QStringList& texts, int main, int sub)
{
    QList<QJsonValue> out;
    for (const QString& text : texts) {
        const QJsonObject m = object(text);
        if (m.value("MainType").toInt(-1) == main && m.value("SubType").toInt(-1) == sub) out << m.value("Data");
    }
    return out;
}

QStringList texts(const QSignalSpy* spy, int from = 0)
{
    QStringList out;
    if (spy == nullptr) return out;
    for (int i = from; i < spy->size(); ++i) out << spy->at(i).value(0).toString();
    return out;
}

// The notices (msgID, data object) recorded from index `from` on.
QList<QPair<int, QJsonObject>> noticesOf(const QSignalSpy* spy, int from = 0)
{
    QList<QPair<int, QJsonObject>> out;
    for (const QString& text : texts(spy, from)) {
        const QJsonObject n = object(text);
        out << qMakePair(n.value("msgID").toInt(-1), object(n.value("data").toString()));
    }
    return out;
}

// ---- The page, read and driven with its script ------------------------------------------

QVariant js(QWebView* view, const QString& code)
{
    return view->page()->mainFrame()->evaluateJavaScript(code);
}

bool waitJs(QWebView* view, const QString& condition, int ms = kWaitMs)
{
    return liveclient::WaitUntil([&] { return js(view, condition).toBool(); }, ms);
}

bool showsPage(QWebView* view, const QString& file)
{
    return view->url().scheme() == QLatin1String("qrc") && view->url().path() == QStringLiteral("/www/res/") + file &&
           js(view, QStringLiteral("document.readyState === 'complete' && typeof VN !== 'undefined'")).toBool();
}

bool waitPage(QWebView* view, const QString& file)
{
    return liveclient::WaitUntil([&] { return showsPage(view, file); }, kWaitMs);
}

// Collects, in the page's own script, what the bridge hands to it.
void collectInPage(QWebView* view)
{
    js(view, QStringLiteral("if (!window.roadIn) { window.roadIn = [];"
                            " var f = function (t) { window.roadIn.push(t); };"
                            " vnWebConext.sendToWebData.connect(f);"
                            " window.addEventListener('unload', function () { vnWebConext.sendToWebData.disconnect(f); }); } true"));
}

QStringList collected(QWebView* view)
{
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(js(view, "JSON.stringify(window.roadIn || [])").toString().toUtf8()).array())
        out << v.toString();
    return out;
}

// A control message of the pages, sent from the page's script.
void control(QWebView* view, const QString& json)
{
    js(view, QStringLiteral("vnWebConext.recvJsonData(JSON.stringify(%1))").arg(json));
}

// A parameter request of the pages, sent from the page's script.
void request(QWebView* view, const QString& json)
{
    js(view, QStringLiteral("vnWebConext.recvMsgFromWeb(JSON.stringify(%1))").arg(json));
}

bool waitCollected(QWebView* view, int main, int sub, int count)
{
    return liveclient::WaitUntil([&] { return dataOf(collected(view), main, sub).size() >= count; }, kWaitMs);
}

// The settings form's fields: data-path -> shown value (checkboxes as "true"/"false").
QMap<QString, QString> formFields(QWebView* view)
{
    const QString code = QStringLiteral(
        "JSON.stringify(Array.prototype.map.call(document.querySelectorAll('#form [data-path]'), function (e) {"
        " return [e.getAttribute('data-path'), e.type === 'checkbox' ? String(e.checked)"
        " : (e.value !== undefined ? e.value : e.textContent)]; }))");
    QMap<QString, QString> out;
    for (const QJsonValue& pair : QJsonDocument::fromJson(js(view, code).toString().toUtf8()).array())
        out.insert(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
    return out;
}

QString statusText(QWebView* view)
{
    return js(view, QStringLiteral("document.getElementById('status').textContent")).toString();
}

// The keys the settings page lists.
QList<int> listedKeys(QWebView* view)
{
    QList<int> keys;
    const QString code = QStringLiteral(
        "Array.prototype.map.call(document.querySelectorAll('#list li.page'), function (e) {"
        " return e.getAttribute('data-key'); }).join(',')");
    for (const QString& k : js(view, code).toString().split(',', Qt::SkipEmptyParts)) keys << k.toInt();
    return keys;
}

QString listedTexts(QWebView* view)
{
    return js(view, QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#list li.page'),"
                                   " function (e) { return e.textContent; }).join('|')"))
        .toString();
}

// Chooses a page in the list as the operator does, and reads it with its request text.
void chooseAndRequest(QWebView* view, int key, const QString& requestText = QString())
{
    js(view, QStringLiteral("document.querySelector('#list li.page[data-key=\"%1\"]').click()").arg(key));
    js(view, QStringLiteral("document.getElementById('requestText').value = %1;"
                            " document.getElementById('requestButton').click()")
                 .arg(compact(QJsonValue(requestText))));
}

// The four channel tabs of 715, each showing the simulator's seeded values.
void expectSeededTabs(QWebView* view)
{
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#form .tabbar .tab').length === 4")))
        << statusText(view).toStdString();
    EXPECT_EQ(js(view, QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#form .tabbar .tab'),"
                                      " function (e) { return e.textContent; }).join('|')"))
                  .toString(),
              QStringLiteral("Channel 1|Channel 2|Channel 3|Channel 4"));
    const QMap<QString, QString> fields = formFields(view);
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        const std::vector<uint8_t> r = seededRecord(ch);
        const QString at = QStringLiteral("/%1/").arg(ch);
        EXPECT_EQ(fields.value(at + "chn"), QString::number(ch));
        EXPECT_EQ(fields.value(at + "IntCrossSwitch"), QString::number(ch + 1));
        EXPECT_EQ(fields.value(at + "PreviewAudioEnable"), QString::number(r[12]));
        EXPECT_EQ(fields.value(at + "LineOutVolume"), QString::number(r[17]));
        EXPECT_EQ(fields.value(at + "FlashFrequency"), QString::number(r[kFlashFrequencyByte]));
        EXPECT_EQ(fields.value(at + "OnvifVersion"), QStringLiteral("19.12"));
    }
}

void screenshot(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(VN_WEB_SHOTS));
    widget->grab().save(QStringLiteral(VN_WEB_SHOTS "/%1.png").arg(name));
}

// ---- The device table --------------------------------------------------------------------

VNEquipmentModel* devices()
{
    return Model_ServiceLocator::getDevicesModel();
}

void clickRemoteButton(widget_device_table* table, DeviceIteminfo* dev)
{
    const QModelIndex index = devices()->index(devices()->m_showDevList.indexOf(dev), VNEquipmentModel::kColActions);
    const int upgrade = index.data(VNEquipmentModel::kRoleUpgradeState).toInt();
    const QRect cell = table->tableView->visualRect(index);
    const QPoint at = VNEquipmentDelegate::buttonRect(cell, VNEquipmentDelegate::kRemote, upgrade).center();
    QTest::mouseMove(table->tableView->viewport(), at);
    QTest::mouseClick(table->tableView->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Takes the addresses the system browser would open.
class BrowserCatcher : public QTextBrowser
{
public:
    QStringList urls;
    void setSource(const QUrl& url) override { urls << url.toString(); }
};

// The client type the pages get for the client's edition: our editions in order, 23 for
// any other.
int editionCode(const QString& company)
{
    const QStringList editions = {"vantelis-p2p", "vantelis-lite", "dravo", "torva"};
    const int at = editions.indexOf(company);
    return at < 0 ? 23 : at;
}

// An IPv4 address of this machine other than loopback; empty when it has none.
QHostAddress otherAddress()
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a;
    }
    return QHostAddress();
}

// Reads whole picture responses from the picture server: each its status line, a JPEG type, the
// JPEG of the stated length and a line end, and nothing else. Fails at the first byte that
// does not fit.
::testing::AssertionResult readPictureResponses(QTcpSocket& socket, int wanted, QList<QImage>* pictures)
{
    QByteArray buffer;
    QElapsedTimer clock;
    clock.start();
    int complete = 0;
    while (complete < wanted && clock.elapsed() < kWaitMs) {
        liveclient::Spin(20);  // the server writes from this thread's event loop
        buffer += socket.readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) continue;
        const QByteArray header = buffer.left(end + 2);
        const QList<QByteArray> lines = header.split('\n');
        if (lines.value(0) != "HTTP/1.1 200 OK\r")
            return ::testing::AssertionFailure() << "response " << complete << " begins " << buffer.left(40).toStdString();
        int length = -1;
        bool jpeg = false;
        for (const QByteArray& line : lines.mid(1)) {
            const QByteArray l = line.trimmed();
            if (l.startsWith("Content-Type:")) jpeg = l.mid(13).trimmed() == "image/jpeg";
            if (l.startsWith("Content-Length:")) length = l.mid(15).trimmed().toInt();
        }
        if (!jpeg || length <= 0) return ::testing::AssertionFailure() << "header: " << header.toStdString();
        const int body = end + 4;
        if (buffer.size() < body + length + 2) continue;
        const QByteArray picture = buffer.mid(body, length);
        if (!picture.startsWith("\xFF\xD8") || !picture.endsWith("\xFF\xD9"))
            return ::testing::AssertionFailure() << "response " << complete << " holds no whole JPEG of its length";
        if (buffer.mid(body + length, 2) != "\r\n")
            return ::testing::AssertionFailure() << "response " << complete << " not ended by a line end";
        pictures->append(QImage::fromData(picture, "JPEG"));
        buffer.remove(0, body + length + 2);
        ++complete;
    }
    if (complete < wanted)
        return ::testing::AssertionFailure() << complete << " whole responses; left: " << buffer.left(60).toStdString();
    return ::testing::AssertionSuccess();
}

// Changes the shown FlashFrequency as the operator types, and saves the channel.
void editFlashFrequencyAndSave(QWebView* view, int value)
{
    js(view, QStringLiteral("var f = document.querySelector('#form [data-path=\"/FlashFrequency\"]');"
                            " f.value = '%1'; f.dispatchEvent(new Event('input'));"
                            " document.getElementById('saveChannel').click()")
                 .arg(value));
}

// The steps inside the remote settings dialog, in the order the operator's session runs them.
class DialogRoad
{
public:
    DialogRoad(devsim::CDevSim& sim, BridgeRecorder& recorder, BrowserCatcher& browser, const QString& folder)
        : sim(sim), recorder(recorder), browser(browser), folder(folder)
    {
    }

    void run(Dialog_Base* frame, QWidget* content);

    devsim::CDevSim& sim;
    BridgeRecorder& recorder;
    BrowserCatcher& browser;
    QDir folder;
    int reports611 = 0;
    int reports610 = 0;
    int streamsBefore = 0;

private:
    QStringList messages(int from = 0) const { return texts(recorder.messages.get(), from); }
    void handOff();
    void login();
    void settingsPage(Dialog_Base* frame);
    void rawRequests();
    void commands();
    void loginAgainAndLinkDrop();
    void livePage(Dialog_Base* frame);
    void jobsUnderWay();

    QWebView* view = nullptr;
    int port = 0;
    QByteArray key;  // the picture server's secret, as the hand-off gave it
    std::vector<uint8_t> savedRecord;
};

void DialogRoad::run(Dialog_Base* frame, QWidget* content)
{
    EXPECT_EQ(frame->windowTitle(), LoadStringFromID(617));
    EXPECT_STREQ(content->metaObject()->className(), "vnWebPage");
    view = recorder.view;
    ASSERT_NE(view, nullptr) << "no device web view showed";
    EXPECT_TRUE(view->inherits("vnWebView"));
    EXPECT_EQ(recorder.firstUrl.toString().toStdString(), "qrc:/www/res/login.html?UiType=40");
    ASSERT_NO_FATAL_FAILURE(handOff());
    ASSERT_NO_FATAL_FAILURE(login());
    ASSERT_NO_FATAL_FAILURE(settingsPage(frame));
    ASSERT_NO_FATAL_FAILURE(rawRequests());
    ASSERT_NO_FATAL_FAILURE(commands());
    ASSERT_NO_FATAL_FAILURE(loginAgainAndLinkDrop());
    ASSERT_NO_FATAL_FAILURE(livePage(frame));
    jobsUnderWay();
}

// Hand-off: the first notice, its keys in ascending order; its picture server on loopback only.
void DialogRoad::handOff()
{
    ASSERT_TRUE(liveclient::WaitUntil([&] { return recorder.notices->size() > 0; }, kWaitMs));
    const QJsonObject first = object(recorder.notices->at(0).value(0).toString());
    EXPECT_EQ(first.value("msgID").toInt(-1), 0);
    const QString text = first.value("data").toString();
    const QJsonObject data = object(text);
    EXPECT_EQ(data.value("ip").toString(), QStringLiteral("127.0.0.1"));
    port = data.value("port").toInt();
    EXPECT_GT(port, 0);
    key = data.value("key").toString().toLatin1();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(QString::fromLatin1(key)).hasMatch())
        << "the picture server's key: " << key.toStdString();
    const int edition = editionCode(Model_ServiceLocator::getSettings()->m_strCompany);
    EXPECT_EQ(data.value("version").toInt(-1), edition);
    EXPECT_EQ(data.value("logo").toInt(-1), edition);
    EXPECT_EQ(data.value("user").toString(), QStringLiteral("admin"));
    EXPECT_TRUE(data.value("password").isString());
    EXPECT_EQ(data.value("password").toString(), QString());
    QStringList order;
    QRegularExpressionMatchIterator keys = QRegularExpression(R"re("([A-Za-z]+)"\s*:)re").globalMatch(text);
    while (keys.hasNext()) order << keys.next().captured(1);
    QStringList sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(order, sorted) << text.toStdString();
    EXPECT_EQ(order.size(), data.size());

    const QHostAddress other = otherAddress();
    if (other.isNull()) {
        std::cout << "[ note ] no address but loopback: the refusal on another address is not tried\n";
        return;
    }
    QTcpSocket probe;
    probe.connectToHost(other, quint16(port));
    EXPECT_FALSE(probe.waitForConnected(3000)) << other.toString().toStdString();
    EXPECT_EQ(probe.error(), QAbstractSocket::ConnectionRefusedError) << other.toString().toStdString();
}

// Message 1: the login reply, the two reports it asks for, and their answers as JSON.
void DialogRoad::login()
{
    ASSERT_TRUE(liveclient::WaitUntil([&] { return !dataOf(messages(), 0, 101).isEmpty(); }, kWaitMs));
    const QJsonObject reply = dataOf(messages(), 0, 101).first().toObject();
    EXPECT_EQ(reply.value("EncodePWD").toString(), QStringLiteral("EncodePassword"));
    EXPECT_TRUE(reply.value("LoginRsp").isObject());
    EXPECT_FALSE(reply.value("LoginRsp").toObject().isEmpty());
    EXPECT_TRUE(liveclient::WaitUntil(
        [&] { return sim.SeenCount(890, 611) > reports611 && sim.SeenCount(890, 610) > reports610; }, kWaitMs));
    ASSERT_TRUE(liveclient::WaitUntil(
        [&] { return !dataOf(messages(), 3, 611).isEmpty() && !dataOf(messages(), 3, 610).isEmpty(); }, kWaitMs));
    const QJsonValue channelInfo = dataOf(messages(), 3, 611).first();
    ASSERT_TRUE(channelInfo.isArray()) << compact(channelInfo).toStdString();
    EXPECT_EQ(channelInfo.toArray().size(), int(kChannels));
    const QString allStatus = compact(dataOf(messages(), 3, 610).first());
    EXPECT_TRUE(QRegularExpression(R"("AlarmTime":"\d{4}-\d{2}-\d{2}-\d{2}-\d{2}-\d{2}")").match(allStatus).hasMatch())
        << allStatus.toStdString();
}

// The settings page: the registered pages listed, 715 read as four channel tabs, one channel
// changed and saved to the byte, a refused save.
void DialogRoad::settingsPage(Dialog_Base* frame)
{
    ASSERT_TRUE(waitPage(view, QStringLiteral("settings.html")));
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#list li.page').length > 0"))) << "no page listed";
    const QString listed = listedTexts(view);
    EXPECT_TRUE(listed.contains(QStringLiteral("Live parameters715"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("Device log160608"))) << listed.toStdString();
    // The login page, gone, hears nothing more: the settings page's hand-off got no second login.
    EXPECT_EQ(dataOf(messages(), 0, 101).size(), 1);
    const std::vector<int32_t> registered = vnwrap::registered_param_messages();
    for (int key : listedKeys(view)) {
        EXPECT_NE(std::find(registered.begin(), registered.end(), key), registered.end()) << key;
    }

    chooseAndRequest(view, 715);
    ASSERT_NO_FATAL_FAILURE(expectSeededTabs(view));
    screenshot(frame, QStringLiteral("settings-715"));

    const std::size_t writes = sim.Params().LiveWrites().size();
    js(view, QStringLiteral("document.getElementById('channel').value = '2';"
                            " document.getElementById('readChannel').click()"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("!!document.querySelector('#form [data-path=\"/FlashFrequency\"]')"
                                            " && !document.getElementById('saveChannel').disabled")));
    savedRecord = seededRecord(1);
    EXPECT_EQ(formFields(view).value("/FlashFrequency"), QString::number(savedRecord[kFlashFrequencyByte]));
    savedRecord[kFlashFrequencyByte] += 1;
    editFlashFrequencyAndSave(view, savedRecord[kFlashFrequencyByte]);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(18); }, kWaitMs))
        << statusText(view).toStdString();
    const auto liveWrites = sim.Params().LiveWrites();
    ASSERT_EQ(liveWrites.size(), writes + 1);
    EXPECT_EQ(liveWrites.back().first, 1u);
    EXPECT_EQ(liveWrites.back().second, savedRecord);
}

// Raw parameter requests through the bridge, their answers read by a script function.
void DialogRoad::rawRequests()
{
    collectInPage(view);
    request(view, QStringLiteral("{message: 715, optType: 0, type: 0, data: ''}"));
    request(view, QStringLiteral("{message: 999, optType: 0, type: 1000, data: ''}"));
    ASSERT_TRUE(waitCollected(view, 5, 0, 2));
    const QList<QJsonValue> queries = dataOf(collected(view), 5, 0);
    const QJsonObject live = queries.at(0).toObject();
    EXPECT_EQ(live.value("Page").toInt(), 715);
    EXPECT_EQ(live.value("ParamData").toObject().value("FlashFrequency").toInt(), int(seededRecord(0)[kFlashFrequencyByte]));
    EXPECT_EQ(queries.at(1).toObject().value("Page").toInt(), 999);
    EXPECT_EQ(compact(queries.at(1).toObject().value("ParamData")), QStringLiteral("\"err\""));

    request(view, QStringLiteral("{message: 715, optType: 1, type: 0, data: JSON.stringify({chn: 0, FlashFrequency: 3})}"));
    ASSERT_TRUE(waitCollected(view, 5, 1, 1));
    EXPECT_EQ(compact(dataOf(collected(view), 5, 1).first().toObject().value("ParamData")), QStringLiteral("{\"result\":1}"));
    EXPECT_EQ(sim.Params().LiveWrites().back().first, 0u);

    const QString jsonRequest = QStringLiteral("{\"msgType\":\"getMobileDevInfo\",\"data\":{}}");
    const std::size_t jsonRequests = sim.Requests(429).size();
    request(view, QStringLiteral("{message: 429, optType: 0, type: 900, data: %1}").arg(compact(QJsonValue(jsonRequest))));
    ASSERT_TRUE(waitCollected(view, 5, 0, 3));
    ASSERT_EQ(sim.Requests(429).size(), jsonRequests + 1);
    const std::vector<uint8_t> sent = sim.Requests(429).back().body;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sent.data()), int(sent.size())), jsonRequest.toUtf8());

    // A save the device refuses.
    sim.Script(216, 715, 1, {});
    editFlashFrequencyAndSave(view, savedRecord[kFlashFrequencyByte] + 1);
    EXPECT_TRUE(liveclient::WaitUntil([&] { return statusText(view) == LoadStringFromID(17); }, kWaitMs))
        << statusText(view).toStdString();
}

// Remote test, upgrade, parameter files, a spreadsheet and addresses for the system browser.
void DialogRoad::commands()
{
    control(view, QStringLiteral("{msgID: 41, SubType: 626, Data: {RemoteTestData: {}}}"));
    ASSERT_TRUE(waitCollected(view, 7, 626, 1));
    EXPECT_EQ(compact(dataOf(collected(view), 7, 626).first()), QStringLiteral("{\"status\":1}"));

    QFile firmware(folder.filePath("ipc.bin"));
    ASSERT_TRUE(firmware.open(QIODevice::WriteOnly));
    firmware.write(QByteArray(10000, '\x5A'));
    firmware.close();
    const std::size_t transfers = sim.Upgrade().Transfers().size();
    control(view, QStringLiteral("{msgID: 36, SubType: 38, Data: {FilePath: %1, Channelmask: 5, Filetype: 5}}")
                      .arg(compact(QJsonValue(firmware.fileName()))));
    ASSERT_TRUE(waitCollected(view, 6, 38, 2));
    EXPECT_EQ(compact(dataOf(collected(view), 6, 38).at(0)), QStringLiteral("{\"Code\":3,\"status\":\"do in callback\"}"));
    EXPECT_EQ(dataOf(collected(view), 6, 38).at(1).toObject().value("Code").toInt(-1), 0);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return sim.Upgrade().Transfers().size() > transfers; }, kWaitMs));
    const std::vector<uint8_t> opening = sim.Upgrade().Transfers().back().opening;
    ASSERT_GE(opening.size(), 12u);
    EXPECT_EQ(devsim::SimGet<uint32_t>(opening, 8), 0x5u) << "the list \"0 2 \" as the mask of channels 0 and 2";

    // Files are written only into a folder the operator chose in the page's folder dialog.
    VNFileDialog::setRunner([dir = folder.path()](QFileDialog& dialog, const VNFileDialog&) {
        dialog.selectFile(dir);
        return int(QDialog::Accepted);
    });
    control(view, QStringLiteral("{msgID: 54, SubType: 55}"));
    const bool chosen = waitCollected(view, 54, 55, 1);
    VNFileDialog::setRunner(nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(dataOf(collected(view), 54, 55).first().toObject().value("Path").toString(), folder.path());

    control(view, QStringLiteral("{msgID: 139, SubType: 140, Data: {Channel: [0, 1], filePath: %1,"
                                 " fileName: ['ch0.bin', 'ch1.bin']}}")
                      .arg(compact(QJsonValue(folder.path()))));
    ASSERT_TRUE(waitCollected(view, 55, 140, 2));
    const QList<QJsonValue> exported = dataOf(collected(view), 55, 140);
    EXPECT_EQ(compact(exported.at(0)), QStringLiteral("{\"Exporting\":[0]}"));
    EXPECT_EQ(compact(exported.at(1)), QStringLiteral("{\"Failed\":[1],\"Success\":[0]}"));
    QFile ch0(folder.filePath("ch0.bin"));
    ASSERT_TRUE(ch0.open(QIODevice::ReadOnly));
    EXPECT_EQ(ch0.readAll(), QByteArray("\x10\x80\xFF", 3));
    control(view, QStringLiteral("{msgID: 139, SubType: 141, Data: {filePath: %1, fileName: 'ch0.bin', ChArr: [2, 3]}}")
                      .arg(compact(QJsonValue(folder.filePath("ch0.bin")))));
    ASSERT_TRUE(waitCollected(view, 55, 141, 1));
    const QJsonObject set = object(QString::fromStdString(sim.JsonQuery().IpcRequests().back()));
    EXPECT_EQ(set.value("msgType").toString(), QStringLiteral("setIpcParam"));
    EXPECT_EQ(compact(set.value("data").toObject().value("Info")), QStringLiteral("[16,-128,-1]"));
    EXPECT_EQ(sim.JsonQuery().IpcParam(3), (std::vector<uint8_t>{0x10, 0x80, 0xFF}));

    control(view, QStringLiteral("{msgID: 109, SubType: 200, Data: {Path: %1, FileName: 'ops', ExcelType: 1,"
                                 " FileRow: 2, FileCol: 3, FileData: [{time: 't1', oper: 'o1', info: 'i1'},"
                                 " {time: 't2', oper: 'o2', info: 'i2'}]}}")
                      .arg(compact(QJsonValue(folder.path()))));
    ASSERT_TRUE(waitCollected(view, 56, 200, 1));
    EXPECT_EQ(compact(dataOf(collected(view), 56, 200).first()), QStringLiteral("{\"Code\":0}"));
    QString xlsxError;
    EXPECT_EQ(vntest::readXlsxRows(folder.filePath("ops.xlsx"), &xlsxError),
              (QList<QStringList>{{"t1", "o1", "i1"}, {"t2", "o2", "i2"}}))
        << xlsxError.toStdString();

    control(view, QStringLiteral("{msgID: 3, Url: 'https://example.com/help?a=1'}"));
    js(view, QStringLiteral("var a = document.createElement('a'); a.href = 'https://example.org/elsewhere';"
                            " a.textContent = 'elsewhere'; document.body.appendChild(a); a.click()"));
    EXPECT_TRUE(liveclient::WaitUntil([&] { return browser.urls.size() >= 2; }, 5000));
    EXPECT_EQ(browser.urls, (QStringList{"https://example.com/help?a=1", "https://example.org/elsewhere"}));
    liveclient::Spin(300);
    EXPECT_TRUE(showsPage(view, QStringLiteral("settings.html"))) << view->url().toString().toStdString();
}

// The login page once more (for its picture), then a dropped link and the login after it.
void DialogRoad::loginAgainAndLinkDrop()
{
    QObject::connect(view, &QWebView::loadFinished, view, [v = view] {
        if (v->url().path().endsWith(QLatin1String("login.html"))) screenshot(v->window(), QStringLiteral("login"));
    });
    const int replies = dataOf(messages(), 0, 101).size();
    view->load(QUrl(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
    EXPECT_TRUE(liveclient::WaitUntil([&] { return dataOf(messages(), 0, 101).size() > replies; }, kWaitMs));
    EXPECT_TRUE(waitPage(view, QStringLiteral("settings.html")));
    liveclient::Spin(300);
    EXPECT_EQ(dataOf(messages(), 0, 101).size(), replies + 1) << "one login reply for one login page";

    // The link stays down until the device takes links again: the pages get the state of a
    // lost link as message 0 (one of the sub types the link states map to), then a login reply.
    const int from = recorder.messages->size();
    ASSERT_TRUE(sim.SetRefuseLinks(true));
    sim.DropLinks();
    const QList<int> mapped = {2, 3, 104, 106, 107, 108, 110, 111, 112, 113};
    EXPECT_TRUE(liveclient::WaitUntil([&] {
        for (const QString& text : messages(from)) {
            const QJsonObject m = object(text);
            if (m.value("MainType").toInt(-1) == 0 && mapped.contains(m.value("SubType").toInt())) return true;
        }
        return false;
    }, 30000)) << "no connection state: " << messages(from).join(' ').toStdString();
    EXPECT_TRUE(dataOf(messages(from), 0, 101).isEmpty()) << "a login reply while the link is down";
    ASSERT_TRUE(sim.SetRefuseLinks(false));
    EXPECT_TRUE(liveclient::WaitUntil([&] { return !dataOf(messages(from), 0, 101).isEmpty(); }, 60000))
        << "no login reply after the reconnect";
}

// The live page: one sub-stream preview of channel 0 and its 300 x 250 pictures, the
// keep-alive of a silent stream, message 2, and the server's responses.
void DialogRoad::livePage(Dialog_Base* frame)
{
    const std::size_t openings = sim.Openings().size();
    js(view, QStringLiteral("document.querySelector('#nav a[href^=\"live.html\"]').click()"));
    ASSERT_TRUE(waitPage(view, QStringLiteral("live.html")));
    js(view, QStringLiteral("document.getElementById('show').click()"));
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementById('picture').naturalWidth === 300"
                                            " && document.getElementById('picture').naturalHeight === 250")));
    screenshot(frame, QStringLiteral("live"));
    liveclient::Spin(1000);
    const auto opened = sim.Openings();
    ASSERT_EQ(opened.size(), openings + 1) << "one preview for the page";
    EXPECT_EQ(opened.back().channel, 0u);
    EXPECT_NE(opened.back().Text().find("channel 0 sub stream"), std::string::npos) << opened.back().Text();

    // Another program of the machine (or a web page in a browser) asks the picture server
    // without the page's key: it is closed with nothing written, no preview opens at the
    // device, and the page keeps its pictures.
    {
        QTcpSocket stranger;
        stranger.connectToHost(QHostAddress::LocalHost, quint16(port));
        ASSERT_TRUE(stranger.waitForConnected(3000));
        stranger.write("GET /action?ch=1,type=0,w=300,h=250,t=1,end HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_TRUE(liveclient::WaitUntil([&] { return stranger.state() == QAbstractSocket::UnconnectedState; }, kWaitMs))
            << "a request without the key was not closed";
        liveclient::Spin(1000);
        EXPECT_EQ(stranger.readAll(), QByteArray()) << "a picture went to a request without the key";
        EXPECT_EQ(sim.Openings().size(), openings + 1) << "a request without the key opened a preview";
        EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementById('picture').naturalWidth === 300")));
    }

    sim.Faults().stall = true;
    liveclient::Spin(1200);
    const int from = recorder.notices->size();
    const auto keepAlives = [&] {
        QList<qint64> stamps;
        for (const auto& n : noticesOf(recorder.notices.get(), from)) {
            if (n.first == 2) stamps << n.second.value("timestamp").toString().toLongLong();
        }
        return stamps;
    };
    EXPECT_TRUE(liveclient::WaitUntil([&] { return keepAlives().size() >= 6; }, 10000));
    const QList<qint64> stamps = keepAlives();
    for (int i = 1; i < stamps.size(); ++i) {
        const qint64 ms = (stamps[i] - stamps[i - 1]) / 1000;
        EXPECT_GE(ms, 400) << "between notices " << i - 1 << " and " << i;
        EXPECT_LE(ms, 600) << "between notices " << i - 1 << " and " << i;
    }
    sim.Faults().stall = false;

    js(view, QStringLiteral("document.getElementById('stop').click()"));
    EXPECT_TRUE(liveclient::WaitUntil([&] { return sim.ActiveStreamCount() == streamsBefore; }, kWaitMs))
        << sim.ActiveStreamCount() << " streams, " << streamsBefore << " before";
    // And it stays closed: nothing the page asked before opens it again.
    const std::size_t openingsAfterStop = sim.Openings().size();
    liveclient::Spin(2000);
    EXPECT_EQ(sim.Openings().size(), openingsAfterStop) << "the preview opened again after message 2";
    EXPECT_EQ(sim.ActiveStreamCount(), streamsBefore);

    // The server's own answers, read by a client of the test's once the view has left the
    // live page (the server serves one client at a time).
    js(view, QStringLiteral("document.querySelector('#nav a[href^=\"settings.html\"]').click()"));
    ASSERT_TRUE(waitPage(view, QStringLiteral("settings.html")));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(client.waitForConnected(3000));
    client.write("GET /action?ch=0,type=1,w=300,h=250,t=1,key=" + key + ",end HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QList<QImage> pictures;
    const int noticesBefore = recorder.notices->size();
    EXPECT_TRUE(readPictureResponses(client, 3, &pictures))
        << recorder.notices->size() - noticesBefore << " notices meanwhile, socket state " << client.state() << ", page "
        << view->url().toString().toStdString() << " src "
        << js(view, QStringLiteral("document.getElementById('picture') ? String(document.getElementById('picture').getAttribute('src')) : 'none'")).toString().toStdString();
    for (const QImage& picture : pictures) EXPECT_EQ(picture.size(), QSize(300, 250));
    EXPECT_GT(sim.ActiveStreamCount(), streamsBefore) << "the server's request opened the preview again";
}

// Jobs under way when the dialog closes: the preview (opened above), a remote test, an
// upgrade and an asynchronous JSON request.
void DialogRoad::jobsUnderWay()
{
    control(view, QStringLiteral("{msgID: 41, SubType: 626, Data: {RemoteTestData: {}}}"));
    control(view, QStringLiteral("{msgID: 36, SubType: 38, Data: {FilePath: %1, Channelmask: 1, Filetype: 5}}")
                      .arg(compact(QJsonValue(folder.filePath("ipc.bin")))));
    control(view, QStringLiteral("{msgID: 138, Data: {param: {msgType: 'getMobileDevInfo', data: {}}}}"));
    liveclient::Spin(500);
}

}  // namespace

TEST(WebRoadClient, TheRemoteSettingsButtonRunsThePagesOverTheDevice)
{
    liveclient::Options options;
    options.channels = kChannels;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    devsim::CDevSim& sim = run.sim();
    seedLiveParams(sim);
    sim.Firmware().SetFtpStatus(1);
    sim.JsonQuery().SetIpcParam(0, {0x10, 0x80, 0xFF});
    sim.JsonQuery().SetIpcFailing(1, true);

    runClient(run, [&](Live&) {
        DeviceIteminfo* dev = device();
        ASSERT_NE(dev, nullptr);
        VNEquipmentmanagement* window = mgmtclient::openManagementWindow();
        ASSERT_NE(window, nullptr);
        BrowserCatcher browser;
        QDesktopServices::setUrlHandler("https", &browser, "setSource");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        BridgeRecorder recorder;
        DialogRoad road(sim, recorder, browser, folder.path());
        road.reports611 = sim.SeenCount(890, 611);
        road.reports610 = sim.SeenCount(890, 610);
        road.streamsBefore = sim.ActiveStreamCount();
        const int linksBefore = sim.LinkCount();

        bool shown = false;
        mgmtclient::whenShown<QWidget>([&](Dialog_Base* frame, QWidget* content) {
            shown = true;
            road.run(frame, content);
            frame->closeDialog();
        });
        clickRemoteButton(window->m_pDeviceTable, dev);
        EXPECT_TRUE(shown);
        QDesktopServices::unsetUrlHandler("https");

        // Closing the dialog ended the preview and the links of the page's jobs at the simulator.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return sim.ActiveStreamCount() == road.streamsBefore; }, kWaitMs))
            << sim.ActiveStreamCount() << " streams, " << road.streamsBefore << " before";
        EXPECT_TRUE(liveclient::WaitUntil([&] { return sim.LinkCount() <= linksBefore; }, kWaitMs))
            << sim.LinkCount() << " links, " << linksBefore << " before";
    });
}

TEST(WebRoadClient, ADeviceLoginsRemoteSettingTabShowsTheSamePages)
{
    liveclient::Options options;
    options.channels = kChannels;
    options.deviceLogin = true;
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    seedLiveParams(run.sim());

    runClient(run, [&](Live&) {
        TitleBar* bar = Model_ServiceLocator::m_hMainWnd->titleBar();
        ASSERT_NE(bar, nullptr);
        const QString tabText = PageFactory::textOf(QString::fromLatin1(PageFactory::kRemoteSettingKey));
        int tab = -1;
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->getText(i) == tabText) tab = i;
        }
        ASSERT_GE(tab, 0) << "no Remote_Setting tab";
        // The tab's page is built with the window; its web view loads once the tab is chosen.
        QWebView* view = nullptr;
        for (QWidget* page : VNWindBase::m_pPages) {
            if (page->objectName() == QLatin1String(PageFactory::kRemoteSettingKey)) view = page->findChild<QWebView*>();
        }
        ASSERT_NE(view, nullptr) << "no web view on the Remote_Setting page";
        EXPECT_TRUE(view->inherits("vnWebView"));
        QStringList addresses;
        QObject::connect(view, &QWebView::urlChanged, view, [&](const QUrl& url) { addresses << url.toString(); });
        QWidget* tabButton = bar->tabAt(tab);
        ASSERT_NE(tabButton, nullptr);
        QTest::mouseClick(tabButton, Qt::LeftButton, Qt::NoModifier, tabButton->rect().center());
        EXPECT_TRUE(liveclient::WaitUntil([&] { return view->isVisible(); }, kWaitMs));
        ASSERT_TRUE(waitPage(view, QStringLiteral("settings.html")));
        EXPECT_EQ(addresses.value(0).toStdString(), "qrc:/www/res/login.html?UiType=40");
        ASSERT_TRUE(waitJs(view, QStringLiteral("document.querySelectorAll('#list li.page').length > 0")));
        EXPECT_TRUE(listedTexts(view).contains(QStringLiteral("Live parameters715"))) << listedTexts(view).toStdString();
        chooseAndRequest(view, 715);
        expectSeededTabs(view);
        screenshot(Model_ServiceLocator::m_hMainWnd, QStringLiteral("device-login-settings-715"));
    });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
