// The settings forms as the operator reads them, in the whole client against the device
// simulator (its default records, four channels): every page the settings page lists is read
// and its labels, groups and tabs read in words; the pages whose read needs a request read
// with Read (the device information with its extended record, the device log with the time
// range and types its fields show), and the request box waits behind "Advanced".
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QTest>
#include <QWidget>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "ManagementClientSupport.h"
#include "SettingsPageDriver.h"
#include "SimBytes.h"
#include "SimParamDefaults.h"
#include "XmlLanguage.h"

namespace {

using webclient::SettingsPageDriver;

// Both the simulator's records (withDefaults) and the client's options take this count in each
// test. The colour page's expected tabs, "Channel 1" to "Channel 4", are written out for it, so
// changing it means changing that list too.
constexpr uint32_t kChannels = 4;
constexpr uint16_t kQuery = 211;
// Most of these are keys in the settings list, the numbers readPage and choose take. kDeviceInfo
// serves twice, as a page and as a command counted under kQuery; kExtendedInfo is used as a
// command alone.
constexpr int kJson = 429, kDeviceInfo = 502, kExtendedInfo = 803, kUsers = 505, kColours = 508, kEmail = 514,
              kMainEncode = 570, kDeviceLog = 160608;

void screenshot(QWidget* widget, const QString& name)
{
    // VN_FORMS_SHOTS has to come from the build as a string literal, because the preprocessor
    // pastes it together with the file name pattern below.
    QDir().mkpath(QStringLiteral(VN_FORMS_SHOTS));
    // The wait runs the event loop, so a tab just clicked or a form just read is painted before
    // the grab.
    QTest::qWait(100);
    widget->grab().save(QStringLiteral(VN_FORMS_SHOTS "/%1.png").arg(name));
}

// Setup step of both tests. The second one calls it first and then adds its own log entries.
void withDefaults(liveclient::Run& run)
{
    devsim::DevSimConfig config;
    config.channels = int(kChannels);
    devsim::CSimParamDefaults::Fill(run.sim().Params(), config);
}

// The texts cross from the page as one string joined with line breaks. Elements with no text drop
// out, no match gives an empty list, and a text that itself holds a line break comes back as
// several entries. textContent ignores visibility, so labels on tab pages not in front are read as
// well. The selector lands between single quotes in the script and must not contain one.
QStringList texts(const SettingsPageDriver& page, const QString& selector)
{
    return page.js(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('%1'),"
                                  " function (e) { return e.textContent; }).join('\\n')").arg(selector))
        .toString()
        .split(QLatin1Char('\n'), QString::SkipEmptyParts);
}

// The labels of the first tab page (or of the form when it has no tabs), each once, in order.
QStringList firstLabels(const SettingsPageDriver& page)
{
    // querySelector takes the first match, so with tabs only the first tab page is searched; the
    // pages after it would mostly repeat its labels.
    const QString scope = page.count(QStringLiteral("#form .tabpage")) > 0 ? QStringLiteral("#form .tabpage")
                                                                           : QStringLiteral("#form");
    // One selector for names and legends keeps them in document order, and the indexOf test drops
    // repeats.
    const QString code = QStringLiteral(
        "(function () { var root = document.querySelector('%1'); var out = [];"
        " Array.prototype.forEach.call(root.querySelectorAll('.name, legend'), function (e) {"
        "  if (out.indexOf(e.textContent) < 0) out.push(e.textContent); });"
        " return out.join('\\n'); })()").arg(scope);
    return page.js(code).toString().split(QLatin1Char('\n'), QString::SkipEmptyParts);
}

// What is wrong with a label as words, or empty. Spellings their makers mix cases or digits in
// are read as one word.
QString labelFault(const QString& label)
{
    // These spellings are swapped for "X" before the other patterns run: "PPPoE" would trip kCamel
    // at "oE" and "IPv4" would trip kGlued at "v4". "IPv4 address" is judged as "X address" and
    // passes.
    static const QRegularExpression kMakers(QStringLiteral("PPPoE|UPnP|IPv4|IPv6|eSATA|P2P|H\\.26[45]|QoS|PoE|\\b[345]G\\b"));
    static const QRegularExpression kCamel(QStringLiteral("[a-z][A-Z]"));
    // Whatever matches here matches kGlued too, so this test has to come first to give the
    // narrower message: "ch1 name" is a type prefix, while "Bits8", with four letters before the
    // digit, is digits glued to a word.
    static const QRegularExpression kPrefix(QStringLiteral("^[A-Za-z]{1,3}[0-9]+"));
    static const QRegularExpression kGlued(QStringLiteral("[A-Za-z][0-9]|[0-9][A-Za-z]"));
    static const QStringList kAbbreviations = {QStringLiteral("ch"),  QStringLiteral("chn"), QStringLiteral("num"),
                                               QStringLiteral("cnt"), QStringLiteral("psw"), QStringLiteral("pwd"),
                                               QStringLiteral("pw"),  QStringLiteral("addr"), QStringLiteral("cfg"),
                                               QStringLiteral("param"), QStringLiteral("intervaltime")};
    QString plain = label;
    plain.replace(kMakers, QStringLiteral("X"));
    // The first fault found is the one reported, so a label with several gets a single line in the
    // list.
    if (plain.contains(kCamel)) return QStringLiteral("a lower-case letter run into a capital");
    if (plain.contains(QLatin1Char('_'))) return QStringLiteral("an underscore");
    if (plain.contains(kPrefix)) return QStringLiteral("a type prefix");
    if (plain.contains(kGlued)) return QStringLiteral("digits glued to a word");
    for (const QString& word : plain.split(QLatin1Char(' '), QString::SkipEmptyParts)) {
        // Whole words are compared, in lower case: "Psw" is a fault and "Password" is not. Words
        // are cut at spaces alone, so one with a bracket or colon attached does not match.
        if (kAbbreviations.contains(word.toLower())) return QStringLiteral("an abbreviation");
    }
    return QString();
}

// A time of the log query's condition: reserved, second, minute, hour, day, month, u16 year.
QDateTime conditionTime(const std::vector<uint8_t>& condition, std::size_t at)
{
    // The reserved byte at `at` is skipped. Each time takes eight bytes, which is why the end time
    // starts at 8 when the start time is at 0. The condition must reach at least at + 8 bytes, as
    // the indexing does not check.
    const QDate date(devsim::SimGet<uint16_t>(condition, at + 6), condition[at + 5], condition[at + 4]);
    return QDateTime(date, QTime(condition[at + 3], condition[at + 2], condition[at + 1]));
}

// Chooses page `key` and reads it when it has a Read; true when a form shows after.
bool readPage(const SettingsPageDriver& page, int key)
{
    page.choose(key);
    // Pages without a Read button skip this step and are judged by what choosing them shows.
    if (page.shown(QStringLiteral("read"))) {
        page.click(QStringLiteral("read"));
        // Read is disabled while its request runs, so its coming back marks the answer. The field
        // count below, not this wait, decides the result.
        page.waitJs(QStringLiteral("!document.getElementById('read').disabled"), 30000);
    }
    return page.count(QStringLiteral("#form .field")) > 0;
}

QList<int> listedPages(const SettingsPageDriver& page)
{
    // The keys are collected before any page is chosen, so the caller's walk does not depend on
    // the list staying unchanged.
    QList<int> keys;
    for (const QString& key : texts(page, QStringLiteral("#list li.page .pagekey"))) keys.append(key.toInt());
    return keys;
}

void everyFormInWords(SettingsPageDriver& page, QWidget* frame)
{
    // The main stream's entry stands for the list having arrived; reading the keys earlier could
    // give a short or empty list.
    ASSERT_TRUE(page.waitListed(kMainEncode)) << page.listText().toStdString();
    int forms = 0;
    // Faults are gathered over all pages and reported together, so one run shows every label to
    // correct.
    QStringList faults;
    for (int key : listedPages(page)) {
        if (!readPage(page, key)) continue;
        ++forms;
        QStringList shown = texts(page, QStringLiteral("#form .name, #form legend"));
        shown += texts(page, QStringLiteral("#form .tab"));
        for (const QString& label : shown) {
            const QString fault = labelFault(label);
            // The key fills %1 first, then label and fault go in by one two-argument call, so a
            // percent sign in a label is not taken for a place marker. A line reads: 570
            // "VideoQuality": a lower-case letter run into a capital.
            if (!fault.isEmpty()) faults << QStringLiteral("%1 \"%2\": %3").arg(key).arg(label, fault);
        }
        for (const QString& tab : texts(page, QStringLiteral("#form .tab"))) {
            if (tab.startsWith(LoadStringFromID(1629))) faults << QStringLiteral("%1 tab \"%2\"").arg(key).arg(tab);
        }
    }
    // Pages without a form are skipped above, so without this floor an empty walk would pass with
    // no faults.
    EXPECT_GE(forms, 60) << "the simulator's pages read as forms";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    struct Page {
        int key;
        QStringList labels;
    };
    const Page tables[] = {
        {kMainEncode,
         {QStringLiteral("Bit rate mode"), QStringLiteral("Bit rate"), QStringLiteral("Custom bit rate (kbit/s)"),
          QStringLiteral("Bit rate type"), QStringLiteral("Video quality"), QStringLiteral("Audio switch"),
          QStringLiteral("Number"), QStringLiteral("I frame interval"), QStringLiteral("Frame rate (fps)"),
          QStringLiteral("Resolution index"), QStringLiteral("Has audio"), QStringLiteral("Resolution width"),
          QStringLiteral("Resolution height")}},
        {kUsers,
         {QStringLiteral("User Name"), QStringLiteral("User name 2"), QStringLiteral("Password"),
          QStringLiteral("Password 2"), QStringLiteral("ONVIF right"), QStringLiteral("Has password"),
          QStringLiteral("Changed password"), QStringLiteral("PTZ control channel extended")}},
        {kEmail, {QStringLiteral("SMTP"), QStringLiteral("Port"), QStringLiteral("Send email password")}},
    };
    // The labels listed must be present; others may stand beside them, and the order is not
    // checked.
    for (const Page& p : tables) {
        SCOPED_TRACE(p.key);
        ASSERT_TRUE(readPage(page, p.key)) << page.statusText().toStdString();
        const QStringList shown = firstLabels(page);
        for (const QString& label : p.labels) {
            EXPECT_TRUE(shown.contains(label)) << label.toStdString() << " in " << shown.join(QLatin1Char('|')).toStdString();
        }
    }

    ASSERT_TRUE(readPage(page, kColours));
    EXPECT_EQ(texts(page, QStringLiteral("#form .tab")),
              (QStringList{QStringLiteral("Channel 1"), QStringLiteral("Channel 2"), QStringLiteral("Channel 3"),
                           QStringLiteral("Channel 4")}));
    // The channel a tab names is not shown again as a number counted from 0.
    ASSERT_TRUE(readPage(page, kMainEncode));
    // value(1) gives an empty string when there are fewer than two tabs, so the check fails
    // instead of indexing past the end.
    EXPECT_EQ(texts(page, QStringLiteral("#form .tab")).value(1), QStringLiteral("Channel 2"));
    // offsetWidth is 0 for an element that is not displayed, so the second tab must be in front
    // before the widths are compared. Paths count channels from 0: "/1/Fps" belongs to "Channel
    // 2".
    page.js(QStringLiteral("document.querySelectorAll('#form .tab')[1].click()"));
    screenshot(frame, QStringLiteral("main-stream-in-words"));
    EXPECT_GT(page.js(QStringLiteral("document.querySelector('#form [data-path=\"/1/Fps\"]').offsetWidth")).toInt(), 0);
    EXPECT_EQ(page.js(QStringLiteral("document.querySelector('#form [data-path=\"/1/ch\"]').offsetWidth")).toInt(), 0);
}

TEST(FormsClient, EveryFormReadsInWordsWithTabsThatNameTheirChannelOrDay)
{
    liveclient::Options options;
    options.channels = int(kChannels);
    mgmtclient::runClient(
        options,
        [](liveclient::Run&) {
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base* frame, QWidget*,
                                                                        SettingsPageDriver& page) {
                everyFormInWords(page, frame);
            });
        },
        withDefaults);
}

// The request box stays hidden until "Advanced" is on, then holds a request the page can send.
void requestBehindAdvanced(const SettingsPageDriver& page, int key)
{
    SCOPED_TRACE(key);
    page.choose(key);
    EXPECT_TRUE(page.shown(QStringLiteral("advanced")));
    EXPECT_FALSE(page.shown(QStringLiteral("requestBox")));
    EXPECT_FALSE(page.shown(QStringLiteral("requestText")));
    // This click is undone at the end, so the next page starts with the box hidden again, as the
    // first checks here expect.
    page.click(QStringLiteral("advanced"));
    ASSERT_TRUE(page.shown(QStringLiteral("requestBox")));
    EXPECT_FALSE(page.js(QStringLiteral("document.getElementById('requestText').value")).toString().isEmpty());
    page.click(QStringLiteral("requestButton"));
    // The button is disabled while the request runs; counting fields sooner could look at the form
    // before the answer.
    ASSERT_TRUE(page.waitJs(QStringLiteral("!document.getElementById('requestButton').disabled")));
    EXPECT_GT(page.count(QStringLiteral("#form .field")), 0) << page.statusText().toStdString();
    page.click(QStringLiteral("advanced"));
    EXPECT_FALSE(page.shown(QStringLiteral("requestBox")));
}

void readsWithRead(devsim::CDevSim& sim, SettingsPageDriver& page, QWidget* frame)
{
    ASSERT_TRUE(page.waitListed(kDeviceLog)) << page.listText().toStdString();
    // A failed ASSERT leaves only the helper it stands in; the wrapper makes it end this function
    // too.
    for (int key : {kUsers, kJson}) ASSERT_NO_FATAL_FAILURE(requestBehindAdvanced(page, key));

    // The device information: Read alone, its record and the extended one asked.
    const std::size_t infos = webclient::requestCount(sim, kQuery, kDeviceInfo);
    // Counts are taken before the read and compared as one more, so queries sent earlier do not
    // matter and a doubled query fails.
    const std::size_t extended = webclient::requestCount(sim, kQuery, kExtendedInfo);
    ASSERT_TRUE(readPage(page, kDeviceInfo)) << page.statusText().toStdString();
    EXPECT_EQ(webclient::requestCount(sim, kQuery, kDeviceInfo), infos + 1);
    EXPECT_EQ(webclient::requestCount(sim, kQuery, kExtendedInfo), extended + 1);
    EXPECT_FALSE(page.field(QStringLiteral("/DeviceName")).isEmpty());

    // The device log: today and every type filled in, sent as the query's condition.
    page.choose(kDeviceLog);
    EXPECT_FALSE(page.shown(QStringLiteral("requestBox")));
    // Export is off until a log has been read; the same button is checked again after the read,
    // when it must be on.
    EXPECT_FALSE(page.enabled(QStringLiteral("exportLog")));
    EXPECT_EQ(page.js(QStringLiteral("document.getElementById('exportLog').title")).toString(), LoadStringFromID(1734));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(page.js(QStringLiteral("document.getElementById('logStart').value")).toString(), today + " 00:00:00");
    EXPECT_EQ(page.js(QStringLiteral("document.getElementById('logEnd').value")).toString(), today + " 23:59:59");
    EXPECT_EQ(page.js(QStringLiteral("document.getElementById('logMainType').value")).toString(), QStringLiteral("255"));
    ASSERT_TRUE(readPage(page, kDeviceLog)) << page.statusText().toStdString();
    // The conditions are kept by value, so their number can be compared with the simulator's after
    // the refused read. The last one belongs to the read just made.
    const auto conditions = sim.LogQuery().Conditions();
    ASSERT_FALSE(conditions.empty());
    const std::vector<uint8_t> condition(conditions.back().begin(), conditions.back().end());
    const QDate date = QDate::currentDate();
    // Start time at 0, end time at 8, main type as int32 at 16, a u16 at 20. For 23:59:59 the
    // end's bytes 9, 10 and 11 hold 59, 59 and 23.
    EXPECT_EQ(conditionTime(condition, 0), QDateTime(date, QTime(0, 0, 0)));
    EXPECT_EQ(conditionTime(condition, 8), QDateTime(date, QTime(23, 59, 59)));
    EXPECT_EQ(devsim::SimGet<int32_t>(condition, 16), 255);
    EXPECT_EQ(devsim::SimGet<uint16_t>(condition, 20), 0);
    EXPECT_EQ(page.count(QStringLiteral("#form .tab")), 2) << "the simulator's two entries";
    EXPECT_TRUE(page.enabled(QStringLiteral("exportLog")));
    screenshot(frame, QStringLiteral("device-log-read"));

    // A time that is none is refused on the page; nothing is sent.
    page.js(QStringLiteral("document.getElementById('logEnd').value = 'yesterday'"));
    page.click(QStringLiteral("read"));
    // Waiting for the message first means the page has dealt with the click before the conditions
    // are counted.
    EXPECT_TRUE(page.waitStatus(LoadStringFromID(1733))) << page.statusText().toStdString();
    EXPECT_EQ(sim.LogQuery().Conditions().size(), conditions.size());
}

TEST(FormsClient, TheDeviceInformationAndLogReadWithReadAndRequestsWaitBehindAdvanced)
{
    liveclient::Options options;
    options.channels = int(kChannels);
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base* frame, QWidget*,
                                                                        SettingsPageDriver& page) {
                readsWithRead(run.sim(), page, frame);
            });
        },
        [](liveclient::Run& run) {
            withDefaults(run);
            devsim::SimDeviceLogEntry first;
            devsim::SimDeviceLogEntry second;
            // The second entry differs from the default one in type and operation. Each entry
            // becomes one tab, hence the two tabs expected after the read.
            second.mainType = 2;
            second.operation = 7;
            run.sim().LogQuery().SetEntries({first.Bytes(), second.Bytes()});
        });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Set after InitGoogleTest, which takes its own flags out of argc and argv, so the client sees
    // what is left.
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
