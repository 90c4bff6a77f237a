// The schedule tab on the check tests' tree with the process's database worker: strategy
// names, the limit of ten, the save road into the strategy and schedule tables, the interval
// guard, deleting (confirmed, cancelled, refused) and the channel table's column widths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <cstring>
#include <memory>

#include "BoardEvents.h"
#include "LocalRecOperatModel.h"
#include "LocalRecShowModel.h"
#include "Model_ServiceLocator.h"
#include "TreeOpsSupport.h"
#include "VNLocalRecordStrategy.h"
#include "WaitingDialog.h"
#include "WorkerQueries.h"
#include "VNAlarmConfigDelege.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "localrecordscheduleModelMng.h"
#include "localrecordscheduleWidget.h"
#include "vnAccountTableModel.h"
#include "vnScheduleBoard.h"
#include "vnScheduleFrame.h"

using namespace checktest;

namespace {

// Works the schedule page through its own buttons, list and board, then reads toasts, tooltips,
// database rows and the tree's channels to see what came of it. The fixture empties the tables and
// puts a manager and a user model into the service locator before a test opens the page, and takes
// them away only after the page is gone. Tests that need channels in a strategy beforehand put
// them there with the tree fixture's helpers. The naming rule is tested without any page, and the
// check-box delegate on a plain tree view.
constexpr int kSchedule = vnItemData::kRoleLocalRecordCheck;

class SchedulePage : public treeops::OpsTree {
protected:
    // The base comes first because the statements below need its database. Both tables are emptied
    // before the manager is built, so it starts without strategies left by an earlier test.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpsTree::SetUp());
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TLocalRecordStrategy")));
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TLocalRecordSchedule")));
        manager = std::make_unique<localrecordscheduleModelMng>();
        // The locator holds plain pointers and owns neither object; TearDown has to clear them
        // before the manager is destroyed.
        Model_ServiceLocator::vn_LocalrecSchMng = manager.get();
        Model_ServiceLocator::vn_users = &users;
    }
    // The order matters: the page goes while the manager and the locator's pointers are still
    // there, then the pointers are cleared, then the manager goes. Otherwise the page or the
    // locator would be left with a dangling pointer.
    void TearDown() override
    {
        page.reset();
        Model_ServiceLocator::vn_LocalrecSchMng = nullptr;
        Model_ServiceLocator::vn_users = nullptr;
        manager.reset();
        LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
        {
            QMutexLocker lock(&model->m_mutex);
            for (vnChannelData* ch : model->m_channels) model->removeitem(ch);
        }
        OpsTree::TearDown();
    }
    // Not part of SetUp, so that a test can prepare strategies and engine channels before the page
    // is built. The fixture keeps ownership; the reference is good until TearDown.
    localrecordscheduleWidget& open()
    {
        page = std::make_unique<localrecordscheduleWidget>();
        page->resize(1000, 628);
        page->show();
        return *page;
    }
    // The names in row order as the list shows them; a page must be open.
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < page->listWidget->count(); ++r) out << page->listWidget->item(r)->text();
        return out;
    }
    // Answers the next modal dialog with a key, or with Yes of a confirm box.
    static void answerNextDialog(std::function<void(QWidget*)> answer)
    {
        // Call this just before the click that opens the dialog. The click does not return while
        // the dialog is up, so the timer fires inside the dialog's own event loop. The answer is
        // captured by value because the parameter is gone by then. Without a modal widget nothing
        // is answered.
        QTimer::singleShot(0, [answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr) answer(modal);
        });
    }
    // Ordered by channel, so tests can address the rows by position.
    QList<QVariantList> scheduleRows()
    {
        return tabletest::Select(QStringLiteral("SELECT ChannelID, StrategyID FROM TLocalRecordSchedule ORDER BY ChannelID"));
    }

    std::unique_ptr<localrecordscheduleModelMng> manager;
    vnAccountTableModel users;
    std::unique_ptr<localrecordscheduleWidget> page;
};

// The next number is one above the largest found, so gaps are not filled: Plan1 and Plan3 give
// Plan4. The front of a name is not compared with the base, as "7" leading to Plan8 shows, and a
// name without a usable number counts for nothing.
TEST(ScheduleNames, NextNameFollowsTheLargestNumberedSuffix)
{
    const QString base = QStringLiteral("Plan");
    const struct {
        QStringList names;
        const char* next;
    } cases[] = {
        {{}, "Plan1"},
        {{"Plan1", "Plan3"}, "Plan4"},
        {{"Plan1", "Planx"}, "Plan2"},
        {{"Schedule 1"}, "Plan1"},  // its last six characters, "dule 1", are no number
        {{"Pl"}, "Plan1"},
        {{"7"}, "Plan8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(localrecordscheduleWidget::nextStrategyName(c.names, base), QString::fromLatin1(c.next))
            << c.names.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(SchedulePage, AddNamesStrategiesAndRefusesTheEleventh)
{
    localrecordscheduleWidget& p = open();
    ASSERT_EQ(p.listWidget->count(), 1) << "a first strategy is made when there is none";
    const QString base = LoadStringFromID(localrecordscheduleWidget::kTextBaseName);
    p.m_pNewStartrgy->click();
    // The strategy made on opening carries no number that counts, so the first added one gets 1.
    EXPECT_EQ(names().last(), base + QStringLiteral("1")) << names().join(QLatin1Char(',')).toStdString();
    while (p.listWidget->count() < localrecordscheduleWidget::kMaxStrategies) p.m_pNewStartrgy->click();
    // The marker toast makes sure that the text read below comes from the refused click and not
    // from an earlier action.
    markToast();
    p.m_pNewStartrgy->click();
    EXPECT_EQ(p.listWidget->count(), localrecordscheduleWidget::kMaxStrategies);
    EXPECT_EQ(toastText(), LoadStringFromID(localrecordscheduleWidget::kTextTooMany));
    // Adding stores a strategy at once, without a click on save, and the one made on opening is
    // among the ten. value(0) on an empty result gives 0, so a failed query fails the check
    // instead of crashing.
    EXPECT_EQ(tabletest::Select(QStringLiteral("SELECT COUNT(*) FROM TLocalRecordStrategy")).value(0).value(0).toInt(),
              localrecordscheduleWidget::kMaxStrategies);
}

TEST_F(SchedulePage, SaveStoresThePlanAndTheTickedChannels)
{
    localrecordscheduleWidget& p = open();
    VNLocalRecordStrategy* strategy = p.currentStrategy();
    ASSERT_NE(strategy, nullptr);
    vnScheduleBoard* board = p.Schedulesframe->board();
    // Rows count from Sunday as 0, so 3 is Wednesday, the column read back below.
    const int day = 3;
    // The middle of the row: with cells 20 pixels high, 3.5 * 20 = 70, well inside row 3.
    const int y = int((day + 0.5) * board->cellHeight());
    // Two pixels in from each edge still lie in the first and last column, so one drag sets all 48
    // half hours of the day.
    boardevents::drag(board, QPoint(2, y), QPoint(board->width() - 2, y));
    ASSERT_TRUE(tick(20, Qt::Checked, kSchedule));
    ASSERT_TRUE(tick(21, Qt::Checked, kSchedule));
    p.m_ComStream->setCurrentIndex(0);
    p.m_pSwitchVideoTime->setValue(15);
    markToast();
    p.m_strategySave->click();  // returns when the waiting dialog has closed
    EXPECT_EQ(toastText(), LoadStringFromID(localrecordscheduleWidget::kTextSaved));
    EXPECT_EQ(p.waitingDialog(), nullptr);

    const QList<QVariantList> stored = tabletest::Select(
        QStringLiteral("SELECT WednesdayPlan, SundayPlan, LocalRecordStreamType, switchFileTime FROM TLocalRecordStrategy "
                       "WHERE ID = ?"),
        {strategy->ID});
    ASSERT_EQ(stored.size(), 1);
    // A day is stored as one text with a comma after each half hour, the last included. Sunday,
    // which the drag did not touch, stays all zeros.
    EXPECT_EQ(stored[0][0].toString(), QString(QStringLiteral("1,")).repeated(48));
    EXPECT_EQ(stored[0][1].toString(), QString(QStringLiteral("0,")).repeated(48));
    EXPECT_EQ(stored[0][2].toInt(), 0);
    EXPECT_EQ(stored[0][3].toInt(), 15);
    const QList<QVariantList> rows = scheduleRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toULongLong(), 20u);
    EXPECT_EQ(rows[1][0].toULongLong(), 21u);
    EXPECT_EQ(rows[0][1].toULongLong(), strategy->ID);

    // Unticking one and saving again drops its row and its place in the strategy.
    ASSERT_TRUE(tick(21, Qt::Unchecked, kSchedule));
    p.m_strategySave->click();
    EXPECT_EQ(scheduleRows().size(), 1);
    // -1 stands for a channel that is in no strategy; channel 20 keeps its own.
    EXPECT_EQ(strategies({20, 21}), (QList<int>{int(strategy->ID), -1}));
}

TEST_F(SchedulePage, IntervalsBelowFiveAreRefusedWithATooltip)
{
    localrecordscheduleWidget& p = open();
    // With a channel ticked, a save that went through would leave a row, so the empty table below
    // means something.
    ASSERT_TRUE(tick(20, Qt::Checked, kSchedule));
    p.m_pSwitchVideoTime->setMinimum(0);  // the range alone would keep these out
    // Zero has a text of its own; 3 and 4 share the one for short intervals, and 4 is the highest
    // value refused.
    const std::pair<int, int> cases[] = {{0, localrecordscheduleWidget::kTextZeroInterval},
                                         {3, localrecordscheduleWidget::kTextShortInterval},
                                         {4, localrecordscheduleWidget::kTextShortInterval}};
    for (const auto& c : cases) {
        p.m_pSwitchVideoTime->setValue(c.first);
        p.m_strategySave->click();
        EXPECT_EQ(QToolTip::text(), LoadStringFromID(c.second)) << c.first;
        // The refusal comes before any saving starts: no waiting dialog, no row, and the channel
        // stays without a strategy.
        EXPECT_EQ(p.waitingDialog(), nullptr);
        EXPECT_TRUE(scheduleRows().isEmpty()) << c.first;
        EXPECT_EQ(strategies({20}), QList<int>{-1}) << c.first;
        QToolTip::hideText();
    }
}

TEST_F(SchedulePage, DeleteAsksFirstAndDetachesTheChannelsOnlyWhenTheStrategyIsGone)
{
    localrecordscheduleWidget& p = open();
    // With a second strategy the list still has an entry to load after the first is deleted.
    p.m_pNewStartrgy->click();
    p.listWidget->setCurrentRow(0);
    // setCurrentRow moves the current entry but does not emit itemClicked, which Qt sends only for
    // mouse clicks, so the test emits it.
    emit p.listWidget->itemClicked(p.listWidget->item(0));
    const int first = int(p.currentStrategy()->ID);
    joinStrategy({20, 21}, first);
    const QStringList before = names();

    // Escape and the Cancel button answer no.
    answerNextDialog([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    p.m_pDelStrategy->click();
    answerNextDialog([](QWidget* modal) {
        // Gives the answer through the confirm box's own signal, without having to find its
        // button.
        for (auto* box : modal->findChildren<Widget_ConfirmBox*>()) emit box->doneRequest(kResultCancelled, nullptr);
    });
    p.m_pDelStrategy->click();
    EXPECT_EQ(names(), before);
    EXPECT_EQ(strategies({20, 21}), (QList<int>{first, first}));

    // A delete that the manager refuses (no current entry) leaves the channels in it.
    const auto yes = [](QWidget* modal) {
        for (auto* box : modal->findChildren<Widget_ConfirmBox*>()) emit box->doneRequest(kResultConfirmed, nullptr);
    };
    // The question is still asked and answered with yes; only then does the missing current entry
    // make the delete fail. Had the channels been detached before the strategy was gone, they
    // would show -1 below.
    p.listWidget->setCurrentRow(-1);
    answerNextDialog(yes);
    markToast();
    p.m_pDelStrategy->click();
    EXPECT_EQ(toastText(), LoadStringFromID(113));
    EXPECT_EQ(names(), before);
    EXPECT_EQ(strategies({20, 21}), (QList<int>{first, first}));

    p.listWidget->setCurrentRow(0);
    answerNextDialog(yes);
    p.m_pDelStrategy->click();
    // Only the first entry is gone, the others keep their order, and both channels are now without
    // a strategy.
    EXPECT_EQ(names(), before.mid(1));
    EXPECT_EQ(strategies({20, 21}), (QList<int>{-1, -1}));
    EXPECT_NE(int(p.currentStrategy()->ID), first) << "the entry now current is loaded";
}

TEST_F(SchedulePage, ChannelTableColumnsAtFourHundredThirtyPixels)
{
    localrecordscheduleWidget& p = open();
    ASSERT_EQ(p.m_pTableInfoShow->model()->columnCount(), 6);
    // Equal minimum and maximum pin the table's width, so the page's layout cannot choose another
    // one.
    p.m_pTableInfoShow->setMinimumWidth(430);
    p.m_pTableInfoShow->setMaximumWidth(430);
    QApplication::processEvents();
    // The page itself keeps its size, so Qt would send no resize event; this one makes the page
    // work out the columns again.
    QResizeEvent event(p.size(), p.size());
    QApplication::sendEvent(&p, &event);
    ASSERT_EQ(p.m_pTableInfoShow->width(), 430);
    EXPECT_EQ(p.m_pTableInfoShow->columnWidth(0), 40);
    // 40 + 4 * 66 = 304 of the 430 pixels are checked; the last column, 5, is left out.
    for (int c = 1; c < 5; ++c) EXPECT_EQ(p.m_pTableInfoShow->columnWidth(c), 66) << c;
}

// Both channels are in the strategy and in the engine before the page opens. The new user has
// rights to channel 20 only, so after the signal the engine must have dropped 21. The page is
// opened but not touched, which is why the reference is unused.
TEST_F(SchedulePage, AChangeOfUserReappliesTheScheduleRights)
{
    joinStrategy({20, 21}, 7);
    scheduleInEngine({20, 21});
    localrecordscheduleWidget& p = open();
    Q_UNUSED(p);
    loginOrdinary({20});
    emit users.curUserChangeSingal();
    EXPECT_EQ(engineChannels(), QList<quint64>{20});
}

}  // namespace

namespace {

// The tree's check-box delegate: mode 0 ticks the schedule mark, any other the alarm
// configuration mark; a press or double click inside the box toggles, nothing else does.
TEST_F(SchedulePage, TreeCheckBoxDelegateTogglesItsModesRole)
{
    QTreeView view;
    view.setModel(&*tree);
    // A channel lies below other nodes, and visualRect gives an empty rectangle for an item under
    // a collapsed parent.
    view.expandAll();
    view.resize(400, 800);
    view.show();
    const QModelIndex channel = index(20);
    ASSERT_TRUE(channel.isValid());
    view.scrollTo(channel);
    // The cases run in order on the same channel, so each starts from the state the last one left:
    // the press ticks, the double click unticks, and the next three must leave it unticked. The
    // last case uses the other role.
    const struct {
        int mode;
        int role;
        QEvent::Type type;
        Qt::MouseButton button;
        bool inBox;
        int after;
    } cases[] = {
        {0, kSchedule, QEvent::MouseButtonPress, Qt::LeftButton, true, Qt::Checked},
        {0, kSchedule, QEvent::MouseButtonDblClick, Qt::LeftButton, true, Qt::Unchecked},
        {0, kSchedule, QEvent::MouseButtonRelease, Qt::LeftButton, true, Qt::Unchecked},
        {0, kSchedule, QEvent::MouseButtonPress, Qt::RightButton, true, Qt::Unchecked},
        {0, kSchedule, QEvent::MouseButtonPress, Qt::LeftButton, false, Qt::Unchecked},
        {1, vnItemData::kRoleAlarmConfigCheck, QEvent::MouseButtonPress, Qt::LeftButton, true, Qt::Checked},
    };
    for (const auto& c : cases) {
        // A new delegate for each case starts both signal counts at zero.
        VNAlarmConfigDelege delegate(c.mode);
        QSignalSpy schedule(&delegate, &VNAlarmConfigDelege::UpDatascheduleView);
        QSignalSpy config(&delegate, &VNAlarmConfigDelege::UpDateConfigView);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = view.visualRect(channel);
        option.widget = &view;
        // Without this feature the style reserves no room for a check box and its rectangle would
        // be empty.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
        // The miss is aimed at the far corner of the same row, so only the place within the item
        // differs from a hit.
        const QPoint at = c.inBox ? box.center() : option.rect.bottomRight() - QPoint(1, 1);
        QMouseEvent e(c.type, QPointF(at), c.button, c.button, Qt::NoModifier);
        // editorEvent is public in QAbstractItemDelegate, so the call through the base works
        // whatever access the subclass gives it.
        QAbstractItemDelegate& base = delegate;
        const bool taken = base.editorEvent(&e, view.model(), option, channel);
        EXPECT_EQ(state(20, c.role), c.after) << c.mode << " " << c.type;
        // A taken event sends exactly one signal, the one for the delegate's mode; an event that
        // is not taken sends neither.
        EXPECT_EQ(schedule.count(), c.mode == 0 && taken ? 1 : 0) << c.mode << " " << c.type;
        EXPECT_EQ(config.count(), c.mode != 0 && taken ? 1 : 0) << c.mode << " " << c.type;
    }
}

}  // namespace
