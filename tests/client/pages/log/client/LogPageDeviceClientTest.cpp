// The log page's device tab in the whole client against the simulated device: the device's
// own log fetched with the JSON query answered in parts and with the parameter query, the
// same rows either way; a device that never sends its last part, whose wait ends on its
// time limit, and a second search meanwhile, whose result is the only one shown.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DevSim.h"
#include "DeviceIteminfo.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNLocalLogsModel.h"
#include "VNLogBaseClass.h"
#include "VNLogPage.h"
#include "VNXPComboBox.h"
#include "VnDateTimeEdit.h"
#include "XmlLanguage.h"

namespace log_device_client {

using namespace liveview_client;
using Reply = devsim::SimJsonQueryHandler::LogReply;

namespace {

constexpr int kLogPage = 3;
constexpr int kDeviceTab = 1;

// The device tab reached with a click on its tab, or by keyboard (the tab bar focused, the
// right arrow).
VNLogPage* openDeviceTab(bool byKeyboard = false)
{
    Model_ServiceLocator::m_hMainWnd->openSubWindow(kLogPage);
    VNLogPage* page = nullptr;
    liveclient::WaitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (page == nullptr) page = top->findChild<VNLogPage*>();
            }
            return page != nullptr;
        },
        5000);
    if (page == nullptr) return nullptr;
    QTabBar* bar = page->m_pTabWidget->tabBar();
    if (byKeyboard) {
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Right);
    } else {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(kDeviceTab).center());
    }
    liveclient::WaitUntil([&] { return page->m_pListDev->count() > 0; }, 5000);
    page->m_pListDev->setCurrentRow(0);
    page->m_pDateStart->setDateTime(QDateTime(QDate(2024, 5, 6), QTime(0, 0, 0)));
    page->m_pDateEnd->setDateTime(QDateTime(QDate(2024, 5, 6), QTime(23, 59, 59)));
    return page;
}

// Presses Search; returns once the page's wait has ended.
void search(VNLogPage* page)
{
    QTest::mouseClick(page->m_pBtnSearch, Qt::LeftButton);
}

// A device entry at 2024-05-06 10:20:second, as JSON and as the log query's 64 bytes.
std::string jsonEntry(int mainType, int operation, int second, int channel = -1)
{
    return devsim::SimDeviceLogEntry{mainType, operation, channel, 2024, 5, 6, 10, 20, second}.JsonText();
}

std::vector<uint8_t> binaryEntry(int mainType, int operation, int second, int channel = -1)
{
    return devsim::SimDeviceLogEntry{mainType, operation, channel, 2024, 5, 6, 10, 20, second}.Bytes();
}

// Six entries over three parts: the fourth is of main type 8, the fifth a record entry of
// channel index 0.
struct Sample {
    int mainType, operation, channel;
};
const Sample kSample[] = {{0, 0, -1}, {1, 0, -1}, {3, 113, -1}, {8, 0, -1}, {2, 1, 0}, {4, 4, -1}};

Reply threeParts()
{
    Reply reply;
    for (int i = 0; i < 6; ++i) reply.entries.push_back(jsonEntry(kSample[i].mainType, kSample[i].operation, i, kSample[i].channel));
    reply.parts = 3;
    return reply;
}

// "type|channel|time|detail|device" of every row of the result, first row first.
std::vector<std::string> rows(VNLogPage* page)
{
    std::vector<std::string> out;
    for (int i = 0; i < page->m_pLogsModel->itemCount(); ++i) {
        const VNLogBaseClass* r = page->m_pLogsModel->getLogForIndex(i);
        out.push_back(QStringList{r->TypeText, r->ChannelName, r->HappenTime, r->DetailText, r->DeviceName}
                          .join('|')
                          .toStdString());
    }
    return out;
}

std::vector<std::string> expectedRows()
{
    const QString name = device()->Name;
    auto row = [&](int type, const char* channel, int second, int detail) {
        return QStringList{LoadStringFromID(type), channel, QStringLiteral("2024-05-06 10:20:%1").arg(second, 2, 10, QChar('0')),
                           LoadStringFromID(detail), name}
            .join('|')
            .toStdString();
    };
    return {row(477, "", 5, 361), row(472, "CH1", 4, 358), row(476, "", 2, 1255), row(475, "", 1, 357),
            row(474, "", 0, 357)};
}

liveclient::Options deviceLogOptions(bool json)
{
    liveclient::Options options;
    options.deviceLog = true;
    options.jsonDeviceLog = json;
    return options;
}

}  // namespace

TEST(LogPageDeviceClient, AThreePartJsonReplyGivesOneResultLastEntryOfTheLastPartFirst)
{
    runClient(
        [](Live& live) {
            live.run.sim().JsonQuery().SetLogReply(threeParts());
            VNLogPage* page = openDeviceTab();
            ASSERT_NE(page, nullptr);
            search(page);
            EXPECT_EQ(page->m_pWaitingDlg, nullptr);
            EXPECT_EQ(rows(page), expectedRows());
            EXPECT_EQ(live.run.sim().JsonQuery().LogRequests().size(), 1u);
            EXPECT_TRUE(live.run.sim().LogQuery().Conditions().empty());
        },
        deviceLogOptions(true));
}

// Reached by keyboard, the device tab has the device's log types and no local-only fields,
// as it has when clicked; back on the local tab the local kinds return.
TEST(LogPageDeviceClient, TheDeviceTabByKeyboardHasTheDeviceForm)
{
    runClient(
        [](Live& live) {
            live.run.sim().JsonQuery().SetLogReply(threeParts());
            VNLogPage* page = openDeviceTab(true);
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(page->m_pTabWidget->currentIndex(), kDeviceTab);
            EXPECT_EQ(page->m_pComMainType->count(), 8);
            EXPECT_EQ(page->m_pComMainType->itemData(0).toInt(), VNLogPage::kAllDeviceTypes);
            EXPECT_FALSE(page->m_pComUser->isVisible());
            EXPECT_FALSE(page->m_pComSubType->isVisible());
            search(page);
            EXPECT_EQ(rows(page), expectedRows());

            QTest::keyClick(page->m_pTabWidget->tabBar(), Qt::Key_Left);
            EXPECT_EQ(page->m_pComMainType->itemData(0), QVariant());
            EXPECT_TRUE(page->m_pComSubType->isVisible());
        },
        deviceLogOptions(true));
}

TEST(LogPageDeviceClient, TheParameterQueryGivesTheSameRows)
{
    runClient(
        [](Live& live) {
            std::vector<std::vector<uint8_t>> entries;
            for (int i = 0; i < 6; ++i) entries.push_back(binaryEntry(kSample[i].mainType, kSample[i].operation, i, kSample[i].channel));
            live.run.sim().LogQuery().SetEntries(entries);
            VNLogPage* page = openDeviceTab();
            ASSERT_NE(page, nullptr);
            search(page);
            EXPECT_EQ(rows(page), expectedRows());
            EXPECT_EQ(live.run.sim().LogQuery().Conditions().size(), 1u);
            EXPECT_TRUE(live.run.sim().JsonQuery().LogRequests().empty());
        },
        deviceLogOptions(false));
}

TEST(LogPageDeviceClient, WithoutALastPartTheWaitEndsAndASecondSearchStopsTheFirstJob)
{
    runClient(
        [](Live& live) {
            devsim::SimJsonQueryHandler& json = live.run.sim().JsonQuery();
            json.QueueLogReply(threeParts());
            Reply endless;
            endless.entries = {jsonEntry(0, 6, 20), jsonEntry(0, 6, 21)};
            endless.parts = 2;
            endless.gapMs = 100;
            endless.sendOver = false;
            json.QueueLogReply(endless);
            Reply slow;  // its last part comes long after the wait has ended
            for (int i = 0; i < 4; ++i) slow.entries.push_back(jsonEntry(0, 7, 30 + i));
            slow.parts = 4;
            slow.gapMs = 250;
            json.QueueLogReply(slow);
            Reply next;
            next.entries = {jsonEntry(1, 50, 59)};
            json.QueueLogReply(next);

            VNLogPage* page = openDeviceTab();
            ASSERT_NE(page, nullptr);
            search(page);
            ASSERT_EQ(rows(page), expectedRows());

            page->setWaitIntervalMs(300);
            for (const char* which : {"never the last part", "the last part too late"}) {
                SCOPED_TRACE(which);
                QElapsedTimer waited;
                waited.start();
                search(page);
                // Ended by its timer, not by a result (a coarse timer may fire a little early).
                EXPECT_GE(waited.elapsed(), 250);
                EXPECT_EQ(page->m_pWaitingDlg, nullptr) << "the wait ends on its time limit";
                EXPECT_EQ(rows(page), expectedRows()) << "the table keeps its rows";
            }

            // While the device still sends the slow job's parts: every result shown from here on.
            std::vector<int> shown;
            QObject::connect(page->m_pLogsModel, &QAbstractItemModel::modelReset, page,
                             [&] { shown.push_back(page->m_pLogsModel->itemCount()); });
            page->setWaitIntervalMs(20000);
            search(page);
            liveclient::WaitUntil([] { return false; }, 1500);
            EXPECT_EQ(json.LogRequests().size(), 4u);
            // A result resets the model more than once; every reset shows the one entry.
            EXPECT_FALSE(shown.empty());
            EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](int n) { return n == 1; }))
                << "the slow job's parts reach no one";
            ASSERT_EQ(page->m_pLogsModel->itemCount(), 1);
            EXPECT_EQ(page->m_pLogsModel->getLogForIndex(0)->DetailText, LoadStringFromID(357 + 50));
        },
        deviceLogOptions(true));
}

// The simulator as the README's try-it starts it (a recorder of IP channels, nothing said of
// its log): the Device Logs tab, opened from the home page's tile, lists it, and a search of
// today finds the power-on entry of its own log.
TEST(LogPageDeviceClient, TheTryItSimulatorIsListedAndItsOwnLogIsFound)
{
    liveclient::Options options;
    options.kind = devsim::SimDeviceKind::Nvr;
    options.analog = 0;
    runClient(
        [](Live&) {
            auto* page = liveclient::openPageFromHome<VNLogPage>("m_pBtnLocalLog");
            ASSERT_NE(page, nullptr);
            QTabBar* bar = page->m_pTabWidget->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(kDeviceTab).center());
            ASSERT_TRUE(liveclient::WaitUntil([&] { return page->m_pListDev->count() == 1; }, 5000));
            EXPECT_EQ(page->m_pListDev->item(0)->text(), device()->Name);
            EXPECT_FALSE(page->m_pLabNoDevice->isVisible());
            shot(page, "log-device-tab-try-it");
            page->m_pListDev->setCurrentRow(0);
            const QDate today = QDate::currentDate();
            page->m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
            page->m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
            search(page);
            const std::vector<std::string> found = rows(page);
            ASSERT_EQ(found.size(), 1u);
            const QStringList row = QString::fromStdString(found[0]).split('|');
            EXPECT_EQ(row.value(0), LoadStringFromID(474));
            EXPECT_EQ(row.value(3), LoadStringFromID(357)) << "power on";
            EXPECT_TRUE(row.value(2).startsWith(today.toString(QStringLiteral("yyyy-MM-dd")))) << found[0];
        },
        options);
}

// A device whose login says it keeps no log is not listed, and the tab says that no device
// answers log searches instead of showing an empty list.
TEST(LogPageDeviceClient, WithoutADeviceThatKeepsALogTheTabSaysSo)
{
    liveclient::Options options;
    options.deviceLog = false;
    runClient(
        [](Live&) {
            auto* page = liveclient::openPageFromHome<VNLogPage>("m_pBtnLocalLog");
            ASSERT_NE(page, nullptr);
            QTabBar* bar = page->m_pTabWidget->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(kDeviceTab).center());
            ASSERT_TRUE(liveclient::WaitUntil([&] { return page->m_pLabNoDevice->isVisible(); }, 5000));
            EXPECT_EQ(page->m_pLabNoDevice->text(), LoadStringFromID(VNLogPage::kTextNoLogDevice));
            EXPECT_EQ(page->m_pListDev->count(), 0);
            shot(page, "log-device-tab-none");
        },
        options);
}

}  // namespace log_device_client
