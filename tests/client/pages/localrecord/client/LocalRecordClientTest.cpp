// The local-record window in the whole client against the device simulator (four H.264
// channels): the record-path dialog before the first opening, a strategy painted, assigned and
// saved on the schedule tab, recording started and stopped on the storage tab, a channel taken
// out of its strategy. Needs an X display with OpenGL (Xvfb); one client run per process.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QListWidget>
#include <QMutexLocker>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <functional>

#include "BoardEvents.h"
#include "DevSim.h"
#include "LiveClientSupport.h"
#include "LocalRecOperatModel.h"
#include "LocalRecShowModel.h"
#include "MainWindow.h"
#include "PasswordCipher.h"
#include "VNUser.h"
#include "vnAccountTableModel.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentHeadView.h"
#include "VNLocalRecordStrategy.h"
#include "XmlLanguage.h"
#include "localrecordscheduleWidget.h"
#include "vnChannelData.h"
#include "vnLocalDiskMng.h"
#include "vnLocalRecDiskModel.h"
#include "vnLocalRecManger.h"
#include "vnLocalRecordSchedule.h"
#include "vnLocalSetRecPath.h"
#include "vnScheduleBoard.h"
#include "vnScheduleFrame.h"
#include "VnTreeView.h"
#include "VnDockWidget.h"
#include "Widget_StatusBar.h"
#include "vnTreeModel.h"

namespace {

using namespace liveview_client;

// The number openSubWindow() takes for the local-record window; recordPage() then looks up the
// same window by its text key.
constexpr int kRecordPage = 10;
// How long a test waits for what a recording's start or stop, the database worker and the
// device's streams bring about on a loaded machine.
constexpr int kStateWaitMs = 30000;

// Runs once the next modal dialog is up.
void whenModal(std::function<void(QWidget*)> answer)
{
    // A modal dialog blocks the code that opens it, so this must be set up before the opening
    // call; the timer then fires inside the dialog's own event loop. It keeps polling until some
    // modal dialog appears, so use it only ahead of an action that really opens one.
    auto* timer = new QTimer;
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before the answer runs, because the answer may process events itself and a
            // second tick would then answer the same dialog twice.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Null while the window is not open, which the tests use both to see that nothing was opened and
// to wait for it to close.
vnLocalRecordSchedule* recordPage()
{
    QString key = QStringLiteral("Local_Record");
    return qobject_cast<vnLocalRecordSchedule*>(Model_ServiceLocator::m_hMainWnd->isPageExist(key));
}

// The client's folder with a current save folder "records" in it.
void prepareWithSaveFolder(liveclient::Run& run)
{
    QString error;
    // A fatal assertion leaves only this helper, not the test that called it. Callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE so that they stop as well.
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const QString saveFolder = run.folder() + QStringLiteral("/records");
    ASSERT_TRUE(QDir().mkpath(saveFolder));
    QSettings settings(run.folder() + QStringLiteral("/vnclient.ini"), QSettings::IniFormat);
    settings.beginWriteArray(QStringLiteral("LocalRecordSaveMng"));
    // QSettings counts array entries from 1 in the file, so index 0 is written as
    // "LocalRecordSaveMng/1/...". The current index written below is an ordinary value and counts
    // from 0.
    settings.setArrayIndex(0);
    settings.setValue(QStringLiteral("Filepath"), saveFolder);
    // Status 2 marks the current save folder; the schedule test later sets it to 1 to get a client
    // without one.
    settings.setValue(QStringLiteral("status"), 2);
    settings.setValue(QStringLiteral("reservedSize"), 0);
    settings.endArray();
    settings.setValue(QStringLiteral("LocalRecordSaveMng/curSavePathInfoIndex"), 0);
    // Puts the values on disk now, since the client reads the file through a settings object of
    // its own.
    settings.sync();
}

// Reads the folder under the mutex that guards the save paths, and is empty while no record folder
// has been chosen.
QString recordFolder()
{
    QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
    return vnLocalDiskMng::getInstance()->getRecrodDir();
}

// The state text of each channel's row in the storage tab's table, in the order given.
QStringList stateTexts(const QList<vnChannelData*>& chs)
{
    LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
    QStringList out;
    for (vnChannelData* ch : chs) {
        // The rows follow the key order of the channel map, so the position of the ID among the
        // keys is the row. A channel that has left the table gives "-" in place of a text.
        const int row = model->m_channels.keys().indexOf(ch->m_nID);
        out << (row < 0 ? QStringLiteral("-") : model->index(row, 5).data().toString());
    }
    return out;
}

// The state text of each channel's row in the schedule tab's table, as the operator reads it.
QStringList scheduleStateTexts(localrecordscheduleWidget* schedule, const QList<vnChannelData*>& chs)
{
    QAbstractItemModel* table = schedule->m_pTableInfoShow->model();
    // The state column is found by its header text. Should no header match, it stays -1, the row
    // loop does not run and each channel reads "-", which shows up in the failure message.
    int stateColumn = -1;
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->headerData(c, Qt::Horizontal).toString() == LoadStringFromID(1084)) stateColumn = c;
    }
    QStringList out;
    for (vnChannelData* ch : chs) {
        QString text = QStringLiteral("-");
        for (int row = 0; row < table->rowCount() && stateColumn >= 0; ++row) {
            // Rows are matched by the channel name in column 2, so the channels asked for need
            // different names.
            if (table->index(row, 2).data().toString() == ch->itemName()) text = table->index(row, stateColumn).data().toString();
        }
        out << text;
    }
    return out;
}

// The expected list for n channels in the same state: repeated(1110, 2) is text 1110 twice, ready
// to compare with stateTexts() or scheduleStateTexts().
QStringList repeated(int textId, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) out << LoadStringFromID(textId);
    return out;
}

// The channel's row in the schedule tab's tree, invalid when the tree does not offer it.
QModelIndex scheduleRow(localrecordscheduleWidget* schedule, vnChannelData* ch)
{
    VnTreeView* view = schedule->m_plocalrecordTreeView;
    // A row under a collapsed parent has an empty visual rectangle, so clickScheduleBox() could
    // not aim at it. Expanding here serves every caller.
    view->expandAll();
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
    if (proxy == nullptr) return {};
    // The view shows a proxy over the shared group tree. Mapping a channel the proxy filters out
    // gives an invalid index, and that is how the tests see that it is not offered.
    return proxy->mapFromSource(Model_ServiceLocator::getGroupModel()->indexFromObject(ch));
}

// Clicks a channel's check box in the schedule tab's tree, as an operator does; false when the
// tree does not show the channel.
bool clickScheduleBox(localrecordscheduleWidget* schedule, vnChannelData* ch)
{
    VnTreeView* view = schedule->m_plocalrecordTreeView;
    const QModelIndex index = scheduleRow(schedule, ch);
    if (!index.isValid()) return false;
    // Scrolled before the rectangle is read: visual rectangles move with the scroll position, and
    // a click outside the viewport would miss the row.
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.widget = view;
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the view around it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    return true;
}

// Counts every opening with stream type 1 since the simulator started, including those already
// closed. Callers take the count before an action and compare the difference.
int subStreamOpenings(devsim::CDevSim& sim)
{
    int count = 0;
    for (const auto& opening : sim.Openings()) count += opening.streamType == 1 ? 1 : 0;
    return count;
}

}  // namespace

// Opens the window twice in a client with no save folder: Escape in the first dialog must open
// nothing, while ticking a disk and pressing Save in the second must open the window and set a
// record folder.
TEST(LocalRecordClient, FirstOpeningAsksForAFolderAndOpensOnlyOnSave)
{
    runClient([&](Live&) {
        ASSERT_TRUE(recordFolder().isEmpty()) << "a new home has no record folder";
        bool asked = false;
        // Armed ahead of openSubWindow(), which returns only after the dialog has closed; that is
        // why the outcome can be checked right behind the call.
        whenModal([&](QWidget* modal) {
            asked = modal->findChild<vnLocalSetRecPath*>() != nullptr;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        Model_ServiceLocator::m_hMainWnd->openSubWindow(kRecordPage);
        EXPECT_TRUE(asked);
        EXPECT_EQ(recordPage(), nullptr) << "a dialog closed without Save opens nothing";

        QString title;
        whenModal([&](QWidget* modal) {
            auto* dialog = modal->findChild<vnLocalSetRecPath*>();
            ASSERT_NE(dialog, nullptr);
            title = modal->windowTitle();
            vnLocalRecDiskModel* disks = vnLocalRecDiskModel::getInstance();
            ASSERT_GT(disks->rowCount(), 0);
            // Ticks the first disk through the model's check role, as a click on its box would, so
            // that Save has a folder to store.
            disks->setData(disks->index(0, 0), Qt::Checked, Qt::CheckStateRole);
            dialog->m_btnSaveDiskInfo->click();
        });
        Model_ServiceLocator::m_hMainWnd->openSubWindow(kRecordPage);
        ASSERT_NE(recordPage(), nullptr);
        EXPECT_FALSE(recordFolder().isEmpty());
        EXPECT_EQ(recordPage()->tabWidget->currentWidget(), recordPage()->m_pRecManger) << "storage first";
    });
}

// Follows one strategy through its whole life. The steps build on each other: the saved schedule
// supplies the rows of the storage tab, the recordings started there are what the later untick
// stops, and the loss of the current folder comes last because it is not undone.
TEST(LocalRecordClient, ScheduleSaveStartStopAndUntick)
{
    liveclient::Run run;
    ASSERT_NO_FATAL_FAILURE(prepareWithSaveFolder(run));

    runClient(run, [&](Live& live) {
        Model_ServiceLocator::m_hMainWnd->openSubWindow(kRecordPage);
        vnLocalRecordSchedule* window = recordPage();
        ASSERT_NE(window, nullptr);
        localrecordscheduleWidget* schedule = window->m_pScheduleWidget;
        vnLocalRecManger* storage = window->m_pRecManger;
        window->tabWidget->setCurrentWidget(schedule);
        liveclient::Spin(200);

        // Add names the strategy with the base name and 1, and shows it.
        schedule->m_pNewStartrgy->click();
        const QString name = LoadStringFromID(localrecordscheduleWidget::kTextBaseName) + QStringLiteral("1");
        ASSERT_EQ(schedule->listWidget->currentItem()->text(), name);

        // Today's row painted, IP1 and IP2 ticked.
        const int today = QDate::currentDate().dayOfWeek() % 7;
        vnScheduleBoard* board = schedule->Schedulesframe->board();
        // Half a cell is added to hit the middle of the row: with cells 20 pixels high, Wednesday
        // gives 3.5 * 20 = 70, halfway between 60 and 80.
        const int y = int((today + 0.5) * board->cellHeight());
        // Starts just inside the first cell and ends 40 pixels beyond the right edge, so the last
        // cell of the day is painted too.
        boardevents::drag(board, QPoint(1, y), QPoint(board->width() + 40, y));
        vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
        const QList<vnChannelData*> chs = channels();
        ASSERT_EQ(chs.size(), 4);
        const QList<vnChannelData*> both{chs[0], chs[1]};
        for (vnChannelData* ch : both) {
            ASSERT_TRUE(clickScheduleBox(schedule, ch)) << "the schedule tree offers " << ch->itemName().toStdString();
            EXPECT_EQ(tree->data(tree->getModelIndex(ch), vnItemData::kRoleLocalRecordCheck).toInt(), Qt::Checked);
        }

        // An interval below five minutes saves nothing.
        schedule->m_pSwitchVideoTime->setMinimum(0);
        schedule->m_pSwitchVideoTime->setValue(3);
        schedule->m_strategySave->click();
        EXPECT_EQ(QToolTip::text(), LoadStringFromID(localrecordscheduleWidget::kTextShortInterval));
        EXPECT_TRUE(databaseRows(run.folder(), QStringLiteral("SELECT ChannelID FROM TLocalRecordSchedule")).isEmpty());
        // A valid interval again, so the next Save goes through with the same painted cells and
        // ticked channels.
        schedule->m_pSwitchVideoTime->setValue(30);

        schedule->m_strategySave->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(localrecordscheduleWidget::kTextSaved));
        const char* const dayColumns[] = {"SundayPlan", "MondayPlan", "TuesdayPlan", "WednesdayPlan",
                                          "ThursdayPlan", "FridayPlan", "SaturdayPlan"};
        const QStringList plan = databaseRows(
            run.folder(), QStringLiteral("SELECT %1, SundayPlan || MondayPlan FROM TLocalRecordStrategy WHERE Name = '%2'")
                              .arg(QLatin1String(dayColumns[today]), name));
        ASSERT_EQ(plan.size(), 1);
        // A plan is stored as one "1," or "0," style entry per cell, so a fully painted day is
        // "1," 48 times. The first field of the row holds today's column.
        EXPECT_EQ(plan[0].section(QLatin1Char('|'), 0, 0), QString(QStringLiteral("1,")).repeated(48));
        const QString ids = QStringLiteral("%1|%2").arg(chs[0]->m_nID).arg(chs[1]->m_nID);
        const auto scheduleRows = [&] {
            return databaseRows(run.folder(), QStringLiteral("SELECT ChannelID FROM TLocalRecordSchedule ORDER BY ChannelID"))
                .join(QLatin1Char('|'));
        };
        // The schedule rows are written by the database worker after Save has returned, hence the
        // wait. Its result is not used, because the comparison below prints both texts when they
        // differ.
        liveclient::WaitUntil([&] { return scheduleRows() == ids; }, kStateWaitMs);
        EXPECT_EQ(scheduleRows(), ids);
        // Saved, the schedule records nothing until the channels are started: the table says so.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return scheduleStateTexts(schedule, both) == repeated(1109, 2); }, kStateWaitMs))
            << scheduleStateTexts(schedule, both).join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(LoadStringFromID(1109), QStringLiteral("Scheduled, not started"));

        // The eleventh strategy is refused.
        while (schedule->listWidget->count() < localrecordscheduleWidget::kMaxStrategies) schedule->m_pNewStartrgy->click();
        schedule->m_pNewStartrgy->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(localrecordscheduleWidget::kTextTooMany));
        EXPECT_EQ(schedule->listWidget->count(), localrecordscheduleWidget::kMaxStrategies);

        // Escape in the delete confirmation deletes nothing.
        const QStringList strategiesBefore = databaseRows(run.folder(), QStringLiteral("SELECT ID FROM TLocalRecordStrategy"));
        whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        schedule->m_pDelStrategy->click();
        EXPECT_EQ(schedule->listWidget->count(), localrecordscheduleWidget::kMaxStrategies);
        EXPECT_EQ(databaseRows(run.folder(), QStringLiteral("SELECT ID FROM TLocalRecordStrategy")), strategiesBefore);

        // Storage tab: both rows ticked and started.
        window->tabWidget->setCurrentWidget(storage);
        // Ticks all rows through the header's check box. Only the two scheduled channels are in
        // the table, so Start acts on both.
        storage->m_pRecHeadView->checkStateChange(Qt::Checked);
        // Taken just before Start, because the simulator's list of openings only grows; two more
        // than this means one new sub-stream for each channel.
        const int openedBefore = subStreamOpenings(live.run.sim());
        storage->m_pStartRecord->click();
        // Checked without waiting: the click itself must put both rows into the requested state.
        // The recording state, text 1110, follows only once the streams run.
        EXPECT_EQ(stateTexts(both), repeated(1167, 2));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return subStreamOpenings(live.run.sim()) >= openedBefore + 2; }, kStateWaitMs))
            << "sub-stream openings: " << subStreamOpenings(live.run.sim()) - openedBefore;
        EXPECT_TRUE(liveclient::WaitUntil([&] { return stateTexts(both) == repeated(1110, 2); }, kStateWaitMs))
            << stateTexts(both).join(QLatin1Char(',')).toStdString();
        // The two tabs have models of their own, so the schedule tab is waited for separately,
        // although the storage tab already shows the recording.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return scheduleStateTexts(schedule, both) == repeated(1110, 2); },
                                          kStateWaitMs))
            << "the schedule tab shows them recording: "
            << scheduleStateTexts(schedule, both).join(QLatin1Char(',')).toStdString();

        storage->m_pStopRecord->click();
        EXPECT_TRUE(liveclient::WaitUntil([&] { return stateTexts(both) == repeated(1091, 2); }, kStateWaitMs))
            << stateTexts(both).join(QLatin1Char(',')).toStdString();
        // The state text alone does not show that the device was released, so the simulator must
        // also report no open stream.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return live.run.sim().ActiveStreamCount() == 0; }, kStateWaitMs))
            << live.run.sim().ActiveStreamCount();
        // The buttons come back once the record worker has finished the stop.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return storage->m_pStartRecord->isEnabled(); }, kStateWaitMs));

        // Recording again, then IP2 unticked and saved: its recording stops and its rows go.
        storage->m_pStartRecord->click();
        EXPECT_TRUE(liveclient::WaitUntil([&] { return stateTexts(both) == repeated(1110, 2); }, kStateWaitMs));
        window->tabWidget->setCurrentWidget(schedule);
        schedule->listWidget->setCurrentRow(1);
        // Changing the current row from code does not emit itemClicked, so the signal is sent by
        // hand. The assertion below confirms that the intended strategy is loaded before a channel
        // is unticked in it.
        emit schedule->listWidget->itemClicked(schedule->listWidget->item(1));
        ASSERT_EQ(schedule->currentStrategy()->Name, name);
        ASSERT_TRUE(clickScheduleBox(schedule, chs[1]));
        EXPECT_EQ(tree->data(tree->getModelIndex(chs[1]), vnItemData::kRoleLocalRecordCheck).toInt(), Qt::Unchecked);
        schedule->m_strategySave->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(localrecordscheduleWidget::kTextSaved));
        liveclient::WaitUntil([&] { return scheduleRows() == QString::number(chs[0]->m_nID); }, kStateWaitMs);
        EXPECT_EQ(scheduleRows(), QString::number(chs[0]->m_nID));
        // The channel has to leave the tables of both tabs, and each is waited for on its own. The
        // other channel must still be in the storage table.
        EXPECT_TRUE(liveclient::WaitUntil(
            [&] { return !LocalRecOperatModel::getLocalReModel()->m_channels.contains(chs[1]->m_nID); }, kStateWaitMs));
        EXPECT_TRUE(liveclient::WaitUntil(
            [&] { return !LocalRecShowModel::getRecShowModel()->m_channels.contains(chs[1]->m_nID); }, kStateWaitMs));
        EXPECT_TRUE(LocalRecOperatModel::getLocalReModel()->m_channels.contains(chs[0]->m_nID));
        // Exactly one stream must be left: none would mean that saving also stopped the channel
        // that stayed ticked, two that the unticked one still records.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return live.run.sim().ActiveStreamCount() == 1; }, kStateWaitMs))
            << live.run.sim().ActiveStreamCount();

        // Start with no current folder.
        {
            // The lock is held only inside this block, while the statuses change, and is released
            // before Start is clicked.
            QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
            for (SavePathInfo* info : vnLocalRecDiskModel::getInstance()->savePaths()) {
                if (info->status == 2) info->status = 1;
            }
        }
        storage->m_pStartRecord->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(vnLocalRecManger::kTextNoFolder));
    });
}

// Checks by screen position that the opened alarm panel does not cover Start and Stop: first which
// widget lies at their centres, then with a real click at that point.
TEST(LocalRecordClient, TheOpenAlarmPanelLeavesTheRecordButtonsClickable)
{
    liveclient::Run run;
    ASSERT_NO_FATAL_FAILURE(prepareWithSaveFolder(run));

    runClient(run, [&](Live&) {
        MainWindow* main = Model_ServiceLocator::m_hMainWnd;
        main->openSubWindow(kRecordPage);
        vnLocalRecordSchedule* window = recordPage();
        ASSERT_NE(window, nullptr);
        vnLocalRecManger* storage = window->m_pRecManger;

        // The operator opens the alarm panel with its bar's open button.
        Widget_StatusBar* bar = main->statusBar();
        QToolButton* open = nullptr;
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            // The button is recognised by its tool tip text, as it has no accessible member here.
            // If none matches, the pointer stays null and the test stops.
            if (button->toolTip() == LoadStringFromID(246)) open = button;
        }
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(bar->isHide());
        QTest::mouseClick(open, Qt::LeftButton);
        ASSERT_FALSE(bar->isHide());
        // Gives the event loop 300 ms to show and lay out the panel, as the sizes and positions
        // read below depend on it.
        liveclient::Spin(300);
        ASSERT_TRUE(main->alarmDock()->isVisible());
        ASSERT_GT(main->alarmDock()->height(), bar->height()) << "the panel is open";

        for (QPushButton* button : {storage->m_pStartRecord, storage->m_pStopRecord}) {
            const QPoint centre = button->mapToGlobal(button->rect().center());
            // widgetAt() returns the topmost widget at a screen point, so a panel lying over the
            // button would be returned in its place.
            EXPECT_EQ(QApplication::widgetAt(centre), button) << button->text().toStdString();
        }
        // A click where Stop shows reaches Stop.
        QSignalSpy stops(storage->m_pStopRecord, &QPushButton::clicked);
        const QPoint stop = storage->m_pStopRecord->mapToGlobal(storage->m_pStopRecord->rect().center());
        QWidget* under = QApplication::widgetAt(stop);
        ASSERT_NE(under, nullptr);
        // Sent to whatever widget is found at the point, not straight to Stop: an event sent to
        // the button would reach it even when covered and prove nothing.
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(stop));
        EXPECT_EQ(stops.count(), 1);
        // Stop disables the buttons until the record worker is done, so the client is not closed
        // in the middle of that work.
        EXPECT_TRUE(liveclient::WaitUntil([&] { return storage->m_pStartRecord->isEnabled(); }, kStateWaitMs));
    });
}

namespace {

constexpr const char* kAdminPassword = "Adm1n-pw";

// IP1 and IP2 in a strategy of the seeded database, not started.
void seedStrategy(const QString& folder, const QList<quint64>& channels)
{
    // One day of 48 set cells. The single arg() below replaces every %1, so all seven days get
    // this same plan.
    QString allCells;
    for (int i = 0; i < 48; ++i) allCells += QStringLiteral("1,");
    const QString days = QStringLiteral("'%1','%1','%1','%1','%1','%1','%1'").arg(allCells);
    databaseRows(folder,
                 QStringLiteral("INSERT INTO TLocalRecordStrategy(ID, Name, LocalRecordStreamType, RecordType, TemplateType, "
                                "SundayPlan, MondayPlan, TuesdayPlan, WednesdayPlan, ThursdayPlan, FridayPlan, "
                                "SaturdayPlan, switchFileTime) VALUES (5, 'All week', 1, 0, 0, %1, 30)")
                     .arg(days),
                 true);
    for (quint64 id : channels) {
        // StrategyID 5 has to match the ID of the strategy inserted above. IsChecked 1 with
        // IsStart 0 gives a channel that is scheduled but was not started.
        databaseRows(folder,
                     QStringLiteral("INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID, IsChecked, IsStart) "
                                    "VALUES (%1, 5, 1, 0)")
                         .arg(id),
                     true);
    }
}

// Logs in with the encrypted form of the password, the same form that is stored in a user's
// m_strPassword.
bool switchTo(const QString& name, const QString& password)
{
    return Model_ServiceLocator::getUsers()->userlogin(name, PasswordCipher::MEncrypt(password), false, false, true);
}

}  // namespace

TEST(LocalRecordClient, AUserWithoutTheScheduleRightOnAChannelDoesNotSeeIt)
{
    liveclient::Run run;
    ASSERT_NO_FATAL_FAILURE(prepareWithSaveFolder(run));
    // Taken from the prepared database before the client starts, so that the strategy is already
    // there when the client loads it. The second ID is expected to be the channel that
    // live.channels holds at index 1.
    const QStringList ids = databaseRows(run.folder(), QStringLiteral("SELECT ID FROM TGroupChannel ORDER BY ID LIMIT 2"));
    ASSERT_EQ(ids.size(), 2);
    seedStrategy(run.folder(), {ids[0].toULongLong(), ids[1].toULongLong()});

    runClient(run, [&](Live& live) {
        // Answers yes in place of the question asked on a user switch, so that no dialog holds up
        // the test. The hook is static and is reset at the end.
        vnAccountTableModel::setSwitchConfirm([](const QList<vnChannelData*>&) { return true; });
        vnChannelData* ip2 = live.channels.at(1);
        LocalRecShowModel* shown = LocalRecShowModel::getRecShowModel();
        // Both channels must be in the table first; otherwise the later check that one is missing
        // would already hold for a table not yet filled.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return shown->m_channels.size() == 2; }, kStateWaitMs));

        // op1 may schedule every channel but IP2.
        auto* op1 = new VNUser;
        op1->m_strName = QStringLiteral("op1");
        op1->m_strPassword = PasswordCipher::MEncrypt(QStringLiteral("Abcd1234"));
        op1->m_nPwdLength = 8;
        // Comes before the rights, because their rows need op1's ID, which the test does not set
        // itself.
        ASSERT_TRUE(Model_ServiceLocator::getUsers()->addUser(op1));
        for (vnChannelData* ch : live.channels) {
            // The rows differ only in RemoteRecord, which is 0 for the second channel and 1 for
            // the others. As every other right is granted, a missing channel can be traced to this
            // one.
            databaseRows(run.folder(),
                         QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, Capture, "
                                        "Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack) "
                                        "VALUES(%1, %2, 1, 1, 1, 1, 1, 1, %3, 1)")
                             .arg(op1->m_nID)
                             .arg(ch->m_nID)
                             .arg(ch == ip2 ? 0 : 1),
                         true);
        }

        Model_ServiceLocator::m_hMainWnd->openSubWindow(kRecordPage);
        ASSERT_NE(recordPage(), nullptr);
        ASSERT_TRUE(switchTo(QStringLiteral("op1"), QStringLiteral("Abcd1234")));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !shown->m_channels.contains(ip2->m_nID); }, kStateWaitMs));
        EXPECT_TRUE(shown->m_channels.contains(live.channels.at(0)->m_nID));

        // The window opened under the previous user closes with the switch. It is opened anew so
        // that the schedule tree is built for op1.
        liveclient::WaitUntil([] { return recordPage() == nullptr; }, kStateWaitMs);
        Model_ServiceLocator::m_hMainWnd->openSubWindow(kRecordPage);
        ASSERT_NE(recordPage(), nullptr);
        // The schedule tab's tree offers op1 the channels op1 may schedule, and no other.
        EXPECT_TRUE(scheduleRow(recordPage()->m_pScheduleWidget, live.channels.at(0)).isValid());
        EXPECT_FALSE(scheduleRow(recordPage()->m_pScheduleWidget, ip2).isValid());
        // Switching back shows that the channel was only hidden from op1: its schedule still
        // exists, and the row returns for a user who holds the right.
        ASSERT_TRUE(switchTo(QStringLiteral("admin"), QLatin1String(kAdminPassword)));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return shown->m_channels.contains(ip2->m_nID); }, kStateWaitMs));
        vnAccountTableModel::setSwitchConfirm(nullptr);
    });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Comes after InitGoogleTest(), which takes its own options out of argc and argv, so the
    // client sees only what is left.
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
