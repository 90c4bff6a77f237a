// The log page in the whole client against the simulated device: local searches over rows
// seeded into the client's database (paging, the refusals and their toasts, a result cut at
// 4000), the backup read back by another program's spreadsheet reader, and entries read from
// XML files. The database file, read over a connection of the test's own, shows which
// system entries the page recorded.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>

#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "QlogEvent.h"
#include "SSToolButton.h"
#include "ScratchDir.h"
#include "VNFileDialog.h"
#include "VNLocalLogsModel.h"
#include "VNLogBaseClass.h"
#include "VNLogPage.h"
#include "VNRemoteLogObj.h"
#include "VNXPComboBox.h"
#include "VnDateTimeEdit.h"
#include "XlsxReadBack.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace log_client {

using namespace liveview_client;

constexpr int kLogPage = 3;
// The LogType values under which TSystemLog stores a search and a backup; systemEntries counts by
// them.
constexpr int kSystemLogSearch = 5;
constexpr int kSystemLogBackup = 6;
// Seeded rows lie on a day of their own, away from what the running client writes.
const QDate kDay(2020, 5, 1);

VNLogPage* openPage()
{
    // The page is looked for below the top-level widgets until it turns up. When the wait runs out
    // the result is null, so callers assert on it before use.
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
    return page;
}

// n rows of a table on kDay, one second apart from 00:00:00, written by one statement.
void seed(const QString& folder, const QString& table, const QString& columns, const QString& values, int n)
{
    // The recursive table counts i from 0 to n - 1 and each row's time is midnight plus i seconds,
    // so i = 44 gives 00:00:44. The columns and values are pasted in as SQL and may use i
    // themselves, as in 'op' || i. n must be at least 1, since the row for i = 0 is produced in
    // any case.
    databaseRows(folder,
                 QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                "INSERT INTO %2(HappenTime, %3) SELECT strftime('%Y-%m-%d %H:%M:%S', '%4', "
                                "'+' || i || ' seconds'), %5 FROM n")
                     .arg(n)
                     .arg(table, columns, kDay.toString(QStringLiteral("yyyy-MM-dd")), values),
                 true);
}

int systemEntries(const QString& folder, int type)
{
    return databaseRows(folder, QStringLiteral("SELECT COUNT(*) FROM TSystemLog WHERE LogType = %1").arg(type))
        .value(0)
        .toInt();
}

// The system entries are written in batches: waits for the count to reach `expected`.
void expectSystemEntries(const QString& folder, int type, int expected)
{
    // The wait stops as soon as the count matches. The count is then read again, so that a timeout
    // or an overshoot fails with the actual number.
    liveclient::WaitUntil([&] { return systemEntries(folder, type) == expected; }, 5000);
    EXPECT_EQ(systemEntries(folder, type), expected);
}

void setSpan(VNLogPage* page, const QDateTime& start, const QDateTime& end)
{
    page->m_pDateStart->setDateTime(start);
    page->m_pDateEnd->setDateTime(end);
}

void chooseKind(VNLogPage* page, int kind, int subtype)
{
    page->m_pComMainType->setCurrentIndex(kind);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it by hand to run the page's handlers.
    emit page->m_pComMainType->activated(kind);
    page->m_pComSubType->setCurrentIndex(subtype);
    emit page->m_pComSubType->activated(subtype);
}

// Searches the local logs of kDay (or span) for a kind; the wait ends before this returns.
void search(VNLogPage* page, int kind, int subtype)
{
    chooseKind(page, kind, subtype);
    QTest::mouseClick(page->m_pBtnSearch, Qt::LeftButton);
}

// "pageBox/pageCount first,prev,next,last" with 1 for enabled.
QString paging(VNLogPage* page)
{
    // "1/2 0011" reads as page 1 of 2 with first and previous disabled, next and last enabled.
    return page->m_pEditPage->text() + page->m_pLabPages->text() + QStringLiteral(" %1%2%3%4")
                                                                       .arg(int(page->m_pBtnFrist->isEnabled()))
                                                                       .arg(int(page->m_pBtnPrev->isEnabled()))
                                                                       .arg(int(page->m_pBtnNext->isEnabled()))
                                                                       .arg(int(page->m_pBtnLast->isEnabled()));
}

void pressReturn(VNLogPage* page, const QString& typed)
{
    page->m_pEditPage->setFocus();
    page->m_pEditPage->setText(typed);
    // The Return key is sent as a key event, so the page reacts as it does to typing and not
    // merely to changed text.
    QTest::keyClick(page->m_pEditPage, Qt::Key_Return);
}

void tickChannel(vnChannelData* channel, bool on)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    // 2 and 0 are Qt::Checked and Qt::Unchecked. The tick is stored in the group model from the
    // service locator, not in the page, so a test that sets one has to take it back.
    tree->setData(tree->indexFromObject(channel), on ? 2 : 0, vnItemData::kRoleLogSearchCheck);
}

void clickTab(VNLogPage* page, int index)
{
    QTabBar* bar = page->m_pTabWidget->tabBar();
    // Clicking the middle of the tab changes tabs the way a user does, instead of setting the
    // index.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

// The file dialogs answer with path, or are cancelled for an empty one.
void answerFileDialogs(const QString& path)
{
    // The path is captured by value because the runner is called long after this function returns.
    // It stays in force until another is set, which is why the tests that use it end with
    // setRunner(nullptr).
    VNFileDialog::setRunner([path](QFileDialog& dialog, const VNFileDialog&) {
        if (path.isEmpty()) return int(QDialog::Rejected);
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    });
}

QStringList firstColumn(const QList<QStringList>& rows)
{
    QStringList out;
    for (const QStringList& row : rows) out << row.value(0);
    return out;
}

TEST(LogPageClient, LocalSearchesPageAndRefuse)
{
    runClient([](Live& live) {
        const QString folder = live.run.folder();
        // 31 rows are one more than a page holds, the smallest set that needs a second page. Their
        // group names run from op0 to op30 in order of time.
        seed(folder, QStringLiteral("TOperationLog"), QStringLiteral("UserID, LogType, Content, GroupName"),
             QStringLiteral("1, 5, '3', 'op' || i"), 31);
        VNLogPage* page = openPage();
        // An ASSERT leaves only the lambda it stands in, which must return void; runClient still
        // gets control back.
        ASSERT_NE(page, nullptr);
        // Before the first search the page count is 0; an empty result, at the end of this test,
        // shows 1/1 instead.
        EXPECT_EQ(paging(page), QStringLiteral("1/0 0000"));
        EXPECT_FALSE(page->m_pBtnBackup->isEnabled());
        EXPECT_TRUE(page->m_pBtnImport->isHidden());
        const QDateTime dayStart(kDay, QTime(0, 0, 0));
        const QDateTime dayEnd(kDay, QTime(23, 59, 59));

        // Each refusal follows a toast of another text, so that the toast shown is its own.
        const int searches = systemEntries(folder, kSystemLogSearch);
        for (int kind : {VNLocalLogsModel::kKindOperation, VNLocalLogsModel::kKindAlarm}) {
            // A span whose start equals its end is refused.
            setSpan(page, dayStart, dayStart);
            search(page, VNLocalLogsModel::kKindSystem, 0);
            EXPECT_EQ(lastToast(), LoadStringFromID(VNLogPage::kTextBadTimeSpan));
            // Four columns is the system layout, in place even though the search itself was
            // refused.
            EXPECT_EQ(page->m_pLogsModel->columnCount(), 4) << "the headers follow the kind at once";
            setSpan(page, dayStart, dayEnd);
            // No channel is ticked at this point, and with subtype 2 both kinds are refused for
            // it.
            search(page, kind, 2);
            EXPECT_EQ(lastToast(), QStringLiteral("Please select at least one channel.")) << kind;
        }
        // Two rounds of two refused searches make four: a search is recorded even when it is
        // refused.
        expectSystemEntries(folder, kSystemLogSearch, searches + 4);

        // With subtype 0 the operation search runs although no channel is ticked.
        search(page, VNLocalLogsModel::kKindOperation, 0);
        EXPECT_EQ(page->m_pLogsModel->itemCount(), 31);
        EXPECT_EQ(paging(page), QStringLiteral("1/2 0011"));
        EXPECT_EQ(page->m_pLabItems->text(), LoadStringFromID(VNLogPage::kTextItems).arg(31));
        EXPECT_TRUE(page->m_pBtnBackup->isEnabled());
        // The rows come sorted by time downwards, so op30 from 00:00:30 leads and op0 is left
        // alone on page 2.
        EXPECT_EQ(page->m_pTableLog->model()->index(0, 1).data().toString(), QStringLiteral("op30"))
            << "newest first";
        QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
        EXPECT_EQ(paging(page), QStringLiteral("2/2 1100"));
        EXPECT_EQ(page->m_pTableLog->model()->rowCount(), 1);
        // The row number starts again at 1 on the second page, though this is the 31st record.
        EXPECT_EQ(page->m_pTableLog->model()->index(0, 0).data(), QVariant(1));

        // Page 2 is current and also the last, so "3" is the nearest number out of range. After
        // each refused text both the current page and the table must stay as they were.
        for (const char* typed : {"0", "abc", "-1", "99999", "3", ""}) {
            pressReturn(page, QString::fromLatin1(typed));
            EXPECT_EQ(lastToast(), LoadStringFromID(VNLogPage::kTextPageOutOfRange)) << typed;
            EXPECT_EQ(page->m_nCurPage, 2) << typed;
            EXPECT_EQ(page->m_pTableLog->model()->rowCount(), 1) << typed;
        }
        pressReturn(page, QStringLiteral("1"));
        EXPECT_EQ(paging(page), QStringLiteral("1/2 0011"));
        EXPECT_EQ(page->m_pTableLog->model()->rowCount(), 30);
        QTest::mouseClick(page->m_pBtnLast, Qt::LeftButton);
        EXPECT_EQ(paging(page), QStringLiteral("2/2 1100"));
        QTest::mouseClick(page->m_pBtnFrist, Qt::LeftButton);
        EXPECT_EQ(paging(page), QStringLiteral("1/2 0011"));

        // Nothing matches: an empty result.
        setSpan(page, dayStart.addDays(-3), dayEnd.addDays(-3));
        search(page, VNLocalLogsModel::kKindOperation, 0);
        EXPECT_EQ(page->m_pLogsModel->itemCount(), 0);
        EXPECT_EQ(paging(page), QStringLiteral("1/1 0000"));
        EXPECT_FALSE(page->m_pBtnBackup->isEnabled());
    });
}

TEST(LogPageClient, AResultCutAt4000IsAnnouncedNewestFirst)
{
    runClient([](Live& live) {
        const QString folder = live.run.folder();
        // value(0) gives null when the device has no channels, and the assert below then ends the
        // test before the ids are read.
        vnChannelData* first = live.channels.value(0);
        ASSERT_NE(first, nullptr);
        // One row more than the limit of 4000. The rows carry the group and channel ids of the
        // channel that is ticked for the search.
        seed(folder, QStringLiteral("TAlarmLog"), QStringLiteral("UserID, GroupID, GroupChannelID, LogType, Content"),
             QStringLiteral("1, %1, %2, 3, 3").arg(first->m_nGroupID).arg(first->m_nID), 4001);
        VNLogPage* page = openPage();
        ASSERT_NE(page, nullptr);
        setSpan(page, QDateTime(kDay, QTime(0, 0, 0)), QDateTime(kDay, QTime(23, 59, 59)));
        tickChannel(first, true);
        search(page, VNLocalLogsModel::kKindAlarm, 0);
        EXPECT_EQ(page->m_pLogsModel->itemCount(), 4000);
        EXPECT_EQ(lastToast(), LoadStringFromID(VNLogPage::kTextTruncated));
        // The newest row has i = 4000, and 4000 seconds are 1 h 6 min 40 s. Finding it first shows
        // that the cut dropped the oldest row, the one at 00:00:00.
        EXPECT_EQ(page->m_pLogsModel->getLogForIndex(0)->HappenTime, QStringLiteral("2020-05-01 01:06:40"));
        // 4000 / 30 is 133.3, so the last page is number 134 and is only partly filled.
        EXPECT_EQ(paging(page), QStringLiteral("1/134 0011"));
        EXPECT_EQ(page->m_pWaitingDlg, nullptr);
        // The tick is taken back, as it lives in the group model and not in the page.
        tickChannel(first, false);
    });
}

TEST(LogPageClient, TheBackupHoldsEveryEntryOfTheResult)
{
    runClient([](Live& live) {
        const QString folder = live.run.folder();
        // 45 rows take two pages, so a backup that held only the page shown would come out too
        // short.
        seed(folder, QStringLiteral("TOperationLog"),
             QStringLiteral("UserID, LogType, Content, GroupName, DeviceName, ChannelName"),
             QStringLiteral("1, 5, '3', 'grp' || i, 'dev' || i, 'ch' || i"), 45);
        VNLogPage* page = openPage();
        ASSERT_NE(page, nullptr);
        setSpan(page, QDateTime(kDay, QTime(0, 0, 0)), QDateTime(kDay, QTime(23, 59, 59)));
        search(page, VNLocalLogsModel::kKindOperation, 0);
        ASSERT_EQ(page->m_pLogsModel->itemCount(), 45);

        vntest::ScratchDir scratch("vn-log-backup");
        // The folder's name has a dot in it as well, so a change of extension that cut at the
        // wrong dot would miss the expected path.
        const QString dir = QString::fromStdString(scratch.path()) + QStringLiteral("/x.y");
        ASSERT_TRUE(QDir().mkpath(dir));
        const int backups = systemEntries(folder, kSystemLogBackup);

        answerFileDialogs(dir + QStringLiteral("/logs.old"));
        QTest::mouseClick(page->m_pBtnBackup, Qt::LeftButton);
        // The extension typed in the dialog is replaced: logs.old becomes logs.xlsx.
        const QString file = dir + QStringLiteral("/logs.xlsx");
        EXPECT_EQ(lastToast(), file);
        expectSystemEntries(folder, kSystemLogBackup, backups + 1);
        QString error;
        QList<QStringList> rows = vntest::readXlsxRows(file, &error);
        // One heading row and 45 records. The sheet leaves out the table's row number column.
        ASSERT_EQ(rows.size(), 46) << error.toStdString();
        EXPECT_EQ(rows[0], (QStringList{"Group Name", "Channel Name", "Type", "Time", "Details"}));
        const VNLogBaseClass* newest = page->m_pLogsModel->getLogForIndex(0);
        // The type and detail texts are taken from the model's record, because the seeded row
        // holds only numbers for them.
        EXPECT_EQ(rows[1], (QStringList{"grp44", "ch44", newest->TypeText, "2020-05-01 00:00:44", newest->DetailText}));
        // The last row is the oldest record, i = 0, which the table shows on its second page.
        EXPECT_EQ(rows[45].value(0), QStringLiteral("grp0"));

        // The device tab puts the device names in column A, over the same rows.
        clickTab(page, 1);
        ASSERT_EQ(page->m_pTabWidget->currentIndex(), 1);
        // The first backup is removed, so the rows read next can only come from the second one.
        // This time the chosen name has no extension and gets .xlsx added.
        QFile::remove(file);
        answerFileDialogs(dir + QStringLiteral("/logs"));
        QTest::mouseClick(page->m_pBtnBackup, Qt::LeftButton);
        rows = vntest::readXlsxRows(file, &error);
        ASSERT_EQ(rows.size(), 46) << error.toStdString();
        EXPECT_EQ(rows[0].value(0), QStringLiteral("Group Name"));
        // Position 0 is the heading; the two names after it confirm both the device column and the
        // order, newest first.
        EXPECT_EQ(firstColumn(rows).mid(1, 2), (QStringList{"dev44", "dev43"}));
        expectSystemEntries(folder, kSystemLogBackup, backups + 2);

        // A folder nobody may write to, and a cancelled dialog.
        answerFileDialogs(QStringLiteral("/proc/logs"));
        QTest::mouseClick(page->m_pBtnBackup, Qt::LeftButton);
        EXPECT_EQ(lastToast(), LoadStringFromID(VNLogPage::kTextBackupFailed));
        answerFileDialogs(QString());
        QTest::mouseClick(page->m_pBtnBackup, Qt::LeftButton);
        // A cancelled dialog leaves no event to wait for, so the test lets the batched writing
        // have its time. The unchanged count then covers the failed backup as well as the
        // cancelled one.
        liveclient::Spin(1500);
        EXPECT_EQ(systemEntries(folder, kSystemLogBackup), backups + 2);
        VNFileDialog::setRunner(nullptr);
    });
}

TEST(LogPageClient, ImportedEntriesReplaceTheResult)
{
    runClient([](Live&) {
        VNLogPage* page = openPage();
        ASSERT_NE(page, nullptr);
        vntest::ScratchDir scratch("vn-log-import");
        // The QFile closes when the lambda returns, so the content is on disk before the page
        // opens it. The scratch folder has to outlive the imports.
        auto file = [&](const char* name, const QByteArray& content) {
            const QString path = QString::fromStdString(scratch.path()) + QLatin1Char('/') + QLatin1String(name);
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write(content);
            return path;
        };
        auto import = [&](const QString& path) {
            answerFileDialogs(path);
            // click() works on a hidden button too, whereas a simulated mouse click needs a
            // visible one; on a newly opened page the import button is hidden.
            page->m_pBtnImport->click();
        };
        QByteArray many = "<Logs>";
        // 61 entries fill two pages and put one entry on a third.
        for (int i = 0; i < 61; ++i) many += "<Log><GroupName>g" + QByteArray::number(i) + "</GroupName></Log>";
        many += "</Logs>";

        import(file("mixed.xml", "<Logs><Log><GroupName>Yard</GroupName><Type>t1</Type></Log><!-- note -->"
                                 "<Log><Type>t2</Type></Log><Entry/><Log><Type>t3</Type></Log></Logs>"));
        // The comment between the entries is skipped, but the Entry element ends the reading, so
        // t3 is not among them.
        EXPECT_EQ(page->m_pLogsModel->itemCount(), 2);
        EXPECT_EQ(page->m_pTableLog->model()->index(0, 1).data().toString(), QStringLiteral("Yard"));
        EXPECT_EQ(paging(page), QStringLiteral("1/1 0000"));
        EXPECT_TRUE(page->m_pBtnBackup->isEnabled());

        const QString notWellFormed = file("broken.xml", "<Logs><Log>");
        import(notWellFormed);
        // A file that is not well-formed keeps the old result, unlike lower.xml below, which is
        // accepted without entries and so empties the table.
        EXPECT_EQ(page->m_pLogsModel->itemCount(), 2) << "the table is unchanged";

        import(file("many.xml", many));
        EXPECT_EQ(page->m_pLogsModel->itemCount(), 61);
        EXPECT_EQ(paging(page), QStringLiteral("1/3 0011"));

        // On the second tab an import puts the GroupName element into the device name and leaves
        // the group name empty.
        clickTab(page, 1);
        import(file("device.xml", "<Logs><Log><GroupName>NVR</GroupName></Log></Logs>"));
        EXPECT_EQ(page->m_pLogsModel->getLogForIndex(0)->DeviceName, QStringLiteral("NVR"));
        EXPECT_TRUE(page->m_pLogsModel->getLogForIndex(0)->GroupName.isEmpty());

        import(file("lower.xml", "<logs><Log/></logs>"));
        EXPECT_EQ(page->m_pLogsModel->itemCount(), 0);
        EXPECT_EQ(paging(page), QStringLiteral("1/1 0000"));
        EXPECT_FALSE(page->m_pBtnBackup->isEnabled());
        VNFileDialog::setRunner(nullptr);
    });
}

TEST(LogPageClient, AResultForAPageThatIsGoneIsFreed)
{
    runClient([](Live&) {
        auto* page = new VNLogPage(nullptr);
        QList<VNLogBaseClass*> records{new VNLogBaseClass, new VNLogBaseClass};
        // The watchers are made while the records are surely alive, and they tell of the deletion
        // without touching freed memory.
        QList<QPointer<VNLogBaseClass>> alive(records.begin(), records.end());
        // Posting only queues the event. When its receiver is destroyed Qt deletes it undelivered,
        // so no handler can free the two records; they have to go along with the event.
        QCoreApplication::postEvent(page, new QlogEvent(VNRemoteLogObj::kLogEvent, records, page));
        delete page;
        QApplication::processEvents();
        for (const auto& record : alive) EXPECT_TRUE(record.isNull());
    });
}

}  // namespace log_client

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest runs first because it takes its own flags out of argc and argv, so the client
    // is given only what remains.
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
