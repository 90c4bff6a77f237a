// The tour settings page in the whole client: the plan a first start makes, plans added,
// renamed and deleted in the plan list with the live page's tour box following at once, a
// view made with the add tile, a rename the database refuses, and a touring plan that the
// page will not let be changed. The client's database file (read over a connection of the
// test's own) is the evidence of what was stored.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <functional>

#include "AddCruiseTaskDialog.h"
#include "CruiseSetting.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNCruisePlan.h"
#include "VNCruisePlanList.h"
#include "VNCruisePlanListItem.h"
#include "VNCruisePlanWidget.h"
#include "VNCruiseTaskWidget.h"
#include "VNModifyNameDialog.h"
#include "VNPreview.h"
#include "VNView.h"
#include "VNViewFrame.h"
#include "VNViewScreen.h"
#include "VNWindBase.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace tours_client {

using namespace liveview_client;

constexpr int kTourSettingsPage = 8;

// Each row comes back as its columns joined by "|", so "1|Plan0|1" is plan 1, named Plan0, with
// the default flag set. Ordering by ID keeps the comparison stable.
QStringList plans(const QString& folder)
{
    return databaseRows(folder, QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan ORDER BY ID"));
}

// "A|1|5|2" reads as view A with screen index 1, a dwell time of 5 and plan 2 as its owner.
QStringList tourViews(const QString& folder)
{
    return databaseRows(folder, QStringLiteral("SELECT Name, ScreenIndex, Time, CruisePlanID FROM TView ORDER BY ID"));
}

QStringList tourViewChannels(const QString& folder)
{
    return databaseRows(folder, QStringLiteral("SELECT v.Name, c.ChID, c.VideoIndex FROM TViewChannel c "
                                      "JOIN TView v ON v.ID = c.ViewID ORDER BY c.ID"));
}

// Deletes are queued on the client's database thread: the file shows them a little later.
void expectRows(const std::function<QStringList()>& read, const QStringList& expected)
{
    // The result of the wait is ignored on purpose of the next line, which reads once more and
    // prints both lists if they still differ after five seconds.
    liveclient::WaitUntil([&] { return read() == expected; }, 5000);
    EXPECT_EQ(read(), expected);
}

// Opens the settings page through the main window and polls for it. The result is null if the page
// has not turned up within five seconds, so callers have to check it.
CruiseSetting* openPage()
{
    Model_ServiceLocator::m_hMainWnd->openSubWindow(kTourSettingsPage);
    CruiseSetting* page = nullptr;
    liveclient::WaitUntil(
        [&] {
            // The page is looked for by type in the top-level windows, so it does not matter which
            // one holds it. The null check keeps the first one found.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (page == nullptr) page = top->findChild<CruiseSetting*>();
            }
            return page != nullptr;
        },
        5000);
    return page;
}

// The tour box of the live page: each entry's text with its plan ID.
QStringList tourBox(Live& live)
{
    auto* box = live.page->findChild<QComboBox*>(QStringLiteral("m_pComSwitch"));
    QStringList out;
    // A missing box gives an empty list, which then fails the comparison in the caller.
    for (int i = 0; box != nullptr && i < box->count(); ++i) {
        out << box->itemText(i) + "|" + box->itemData(i).toString();
    }
    return out;
}

QStringList listRows(CruiseSetting* page)
{
    QStringList out;
    VNCruisePlanList* list = page->m_pCruiseSettingList;
    for (int i = 0; i < list->count(); ++i) {
        VNCruisePlanListItem* row = list->rowAt(i);
        // isHidden is true for a box that was hidden explicitly, whether or not the page itself is
        // on screen. isVisible would also depend on the parents.
        out << row->m_pLabName->text() + (row->m_pChkSel->isHidden() ? "|default" : "");
    }
    return out;
}

// Name dialogs: each answer is typed in turn into the one dialog and OK pressed, until the
// dialog accepts; the toasts each refused answer gave are collected.
void answerNames(QStringList answers, QStringList* toasts)
{
    // The runner takes the place of running the dialog. It owns a copy of the answers and uses
    // them up, hence mutable. It stays installed after the dialog has closed, so callers remove it
    // with a null runner.
    VNWindBase::setDialogRunner([answers, toasts](QDialog& dialog) mutable {
        auto* names = dialog.findChild<VNModifyNameDialog*>();
        if (names == nullptr) {
            ADD_FAILURE() << "not the name dialog";
            return -1;
        }
        // With the result set to 0, a value still at 0 after an OK click means that the dialog did
        // not accept.
        dialog.setResult(0);
        while (!answers.isEmpty() && dialog.result() == 0) {
            names->m_pEditName->clear();
            QTest::keyClicks(names->m_pEditName, answers.takeFirst());
            names->m_pBtnOK->click();
            // An accepted name adds no entry, so the answers "", "Plan0" and "Night" collect two
            // toasts.
            if (dialog.result() == 0 && toasts != nullptr) *toasts << lastToast();
        }
        // When the answers run out without success, Cancel ends the dialog so that the client is
        // not left with an open one.
        if (dialog.result() == 0) names->m_pBtnCancel->click();
        return dialog.result();
    });
}

// The page opened, with plan "Night" added through its add button.
CruiseSetting* pageWithNight()
{
    // Hands back the page with no runner installed, so each test sets its own for what follows.
    // Null means that the page did not open.
    CruiseSetting* page = openPage();
    if (page == nullptr) return nullptr;
    answerNames({QStringLiteral("Night")}, nullptr);
    page->m_pBtnAdd->click();
    VNWindBase::setDialogRunner(nullptr);
    return page;
}

// The view editor: name, dwell time and one channel on window 0, saved.
void answerEditor(const QString& name, int seconds, vnChannelData* channel, int* editors)
{
    // The runner works later than this call, so name, seconds and the pointers are copied. The
    // counter behind editors belongs to the caller and must outlive the runner.
    VNWindBase::setDialogRunner([=](QDialog& dialog) {
        ++*editors;
        auto* editor = dialog.findChild<AddCruiseTaskDialog*>();
        if (editor == nullptr) {
            ADD_FAILURE() << "not the view editor";
            return -1;
        }
        // These three checks come before anything is typed and cover how a new view starts: with a
        // time field, 10 in it, and layout 1.
        EXPECT_FALSE(editor->m_pEditTime->isHidden()) << "tour mode";
        EXPECT_EQ(editor->m_pEditTime->text(), QStringLiteral("10"));
        EXPECT_EQ(editor->m_nLayoutIndex, 1);
        dialog.show();
        // The editor must be on screen and laid out before the drop, which aims at the position of
        // a window in it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::processEvents();
        QTest::keyClicks(editor->m_pEditName, name);
        editor->m_pEditTime->setText(QString::number(seconds));
        vnTreeModel* model = Model_ServiceLocator::getGroupModel();
        // The payload is built by the tree's own drag function, so the drop carries what a user's
        // drag of this channel would. The last argument picks window 0.
        dropOnViewWindow(editor->m_pViewScreen, PreviewTree::dragPayload(model->indexFromObject(channel)), 0);
        // Reset just before saving, so the value returned reflects the save alone.
        dialog.setResult(0);
        editor->m_pBtnSave->click();
        return dialog.result();
    });
}

// QImage counts images of different pixel formats as different, so the file is converted to the
// format of the shown picture first. A label without a picture gives false.
bool samePicture(const QPixmap* shown, const QString& path)
{
    return shown != nullptr && !shown->isNull() && shown->toImage() == QImage(path).convertToFormat(shown->toImage().format());
}

// One plan goes through its whole life: added as ID 2, given a view, renamed and deleted. After
// each change of a plan, the file, the list and the live page's box are compared. An ASSERT here
// leaves the lambda, so later steps are skipped.
TEST(TourPageClient, PlansAreAddedRenamedAndDeletedAndTheTourBoxFollows)
{
    runClient([](Live& live) {
        const QString folder = live.run.folder();
        CruiseSetting* page = openPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(plans(folder), (QStringList{"1|Plan0|1"}));
        EXPECT_EQ(listRows(page), (QStringList{"Plan0|default"}));
        EXPECT_EQ(page->m_pLabCruiseName->text(), QStringLiteral("Plan0"));
        EXPECT_EQ(tourBox(live), (QStringList{"Plan0|1"}));

        QStringList toasts;
        // The empty name and the taken one are refused with a toast each, in this order, and
        // "Night" is accepted. All three go into the same open dialog.
        answerNames({QString(), QStringLiteral("Plan0"), QStringLiteral("Night")}, &toasts);
        page->m_pBtnAdd->click();
        EXPECT_EQ(toasts, (QStringList{LoadStringFromID(287), LoadStringFromID(286)}));
        EXPECT_EQ(plans(folder), (QStringList{"1|Plan0|1", "2|Night|0"}));
        EXPECT_EQ(listRows(page), (QStringList{"Plan0|default", "Night"}));
        EXPECT_EQ(tourBox(live), (QStringList{"Plan0|1", "Night|2"}));

        // The add tile of "Night": one view of one channel, stored with its plan.
        page->m_pCruiseSettingList->setCurrentRow(1);
        // Selecting the row comes first because the add tile stores its view in the current plan.
        EXPECT_EQ(page->m_pLabCruiseName->text(), QStringLiteral("Night"));
        VNCruisePlanWidget* tiles = page->m_pWidgetTask;
        int editors = 0;
        vnChannelData* channel = live.channels.at(0);
        // The runner has to be installed before the press, since the press opens the editor.
        answerEditor(QStringLiteral("A"), 5, channel, &editors);
        QTest::mousePress(tiles->addTile(), Qt::LeftButton);
        EXPECT_EQ(editors, 1);
        // Time 5 replaces the 10 the editor started with, and plan 2 is "Night", so the view went
        // to the selected plan and not to the default one.
        EXPECT_EQ(tourViews(folder), (QStringList{"A|1|5|2"}));
        EXPECT_EQ(tourViewChannels(folder), (QStringList{"A|" + QString::number(channel->m_nID) + "|0"}));
        ASSERT_EQ(tiles->viewTiles().size(), 1);
        VNCruiseTaskWidget* tile = tiles->viewTiles().first();
        EXPECT_EQ(tile->m_pLabName->text(), QStringLiteral("A"));
        EXPECT_TRUE(samePicture(tile->m_pLabPic->pixmap(), ResFun::GetPngResUrlByName(QStringLiteral("cruise/Cruise_4"))));

        answerNames({QStringLiteral("Day")}, nullptr);
        page->m_pCruiseSettingList->rowAt(1)->m_pBtnModify->click();
        // The rename keeps ID 2, so the view stored with that ID still belongs to the plan.
        EXPECT_EQ(plans(folder), (QStringList{"1|Plan0|1", "2|Day|0"}));
        EXPECT_EQ(listRows(page), (QStringList{"Plan0|default", "Day"}));
        EXPECT_EQ(tourBox(live), (QStringList{"Plan0|1", "Day|2"}));

        page->m_pChkAll->click();
        // The box counts as fully checked although the default row is not, because that row takes
        // no part.
        EXPECT_EQ(page->m_pChkAll->checkState(), Qt::Checked);
        EXPECT_FALSE(page->m_pCruiseSettingList->rowAt(0)->getCheckBoxState()) << "the default plan has no box";
        // The name dialog's runner is still installed here. A question dialog passing through it
        // would be reported as a failure, so this delete is expected to run without one.
        page->m_pBtnDel->click();
        VNWindBase::setDialogRunner(nullptr);
        EXPECT_EQ(listRows(page), (QStringList{"Plan0|default"}));
        EXPECT_EQ(tourBox(live), (QStringList{"Plan0|1"}));
        // The deleted plan was the current one, so the page has to fall back to the plan that
        // remains.
        EXPECT_EQ(page->m_pLabCruiseName->text(), QStringLiteral("Plan0"));
        EXPECT_TRUE(tiles->viewTiles().isEmpty());
        expectRows([&] { return plans(folder); }, {"1|Plan0|1"});
        // The view and its channel were not deleted separately; they have to go with their plan.
        expectRows([&] { return tourViews(folder); }, {});
        expectRows([&] { return tourViewChannels(folder); }, {});
    });
}

TEST(TourPageClient, ARenameTheDatabaseRefusesKeepsTheOldName)
{
    runClient([](Live& live) {
        const QString folder = live.run.folder();
        CruiseSetting* page = pageWithNight();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(plans(folder), (QStringList{"1|Plan0|1", "2|Night|0"}));
        // From here on each update of a plan row fails, while reading still works. The trigger
        // comes after "Night" was added, and true is passed for statements that change the file.
        databaseRows(folder,
            QStringLiteral("CREATE TRIGGER TCruisePlanReadOnly BEFORE UPDATE ON TCruisePlan "
                           "BEGIN SELECT RAISE(ABORT, 'read-only'); END"),
            true);

        answerNames({QStringLiteral("Day")}, nullptr);
        page->m_pCruiseSettingList->rowAt(1)->m_pBtnModify->click();
        VNWindBase::setDialogRunner(nullptr);
        EXPECT_EQ(lastToast(), LoadStringFromID(VNCruisePlanList::kTextNameNotSaved));
        EXPECT_EQ(plans(folder), (QStringList{"1|Plan0|1", "2|Night|0"}));
        // The name was accepted by the dialog before the database refused it, so the list and the
        // tour box are checked for the old name as well as the file.
        EXPECT_EQ(listRows(page), (QStringList{"Plan0|default", "Night"}));
        EXPECT_EQ(tourBox(live), (QStringList{"Plan0|1", "Night|2"}));
    });
}

// While "Night" tours on the live page, every change of it from the tour settings page is
// refused with the same toast, and no dialog opens.
TEST(TourPageClient, ATouringPlanCannotBeChanged)
{
    runClient([](Live& live) {
        const QString folder = live.run.folder();
        CruiseSetting* page = pageWithNight();
        ASSERT_NE(page, nullptr);
        page->m_pCruiseSettingList->setCurrentRow(1);
        int editors = 0;
        answerEditor(QStringLiteral("A"), 5, live.channels.at(0), &editors);
        VNCruisePlanWidget* tiles = page->m_pWidgetTask;
        QTest::mousePress(tiles->addTile(), Qt::LeftButton);
        ASSERT_EQ(tiles->viewTiles().size(), 1);
        // The stored rows are kept as the reference for the comparison after the refused actions.
        const QStringList storedPlans = plans(folder);
        const QStringList storedViews = tourViews(folder);
        ASSERT_EQ(storedViews, (QStringList{"A|1|5|2"}));

        auto* box = live.page->findChild<QComboBox*>(QStringLiteral("m_pComSwitch"));
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(box->findText(QStringLiteral("Night")));
        live.page->findChild<QToolButton*>(QStringLiteral("m_pBtnAutoSwitchScreen"))->click();
        // The key 2 is the plan ID of "Night". This must hold before going on, since without a
        // running tour the actions below would open dialogs and change the plan.
        ASSERT_TRUE(VNPreview::m_allCruiseStrategy.value(2, false));

        int dialogs = 0;
        // Counts a dialog instead of running it and answers -1, so an action that slips through
        // cannot wait for input.
        VNWindBase::setDialogRunner([&dialogs](QDialog&) {
            ++dialogs;
            return -1;
        });
        VNCruiseTaskWidget* tile = tiles->viewTiles().first();
        // The actions share one plan and one tile. This works because each of them is refused,
        // which leaves the tile in place for the next.
        const struct {
            const char* what;
            std::function<void()> act;
        } actions[] = {
            {"add tile", [&] { QTest::mousePress(tiles->addTile(), Qt::LeftButton); }},
            {"tile double-click", [&] { QTest::mouseDClick(tile, Qt::LeftButton); }},
            {"edit", [&] { tile->m_pBtnModify->click(); }},
            {"delete", [&] { tile->m_pBtnDel->click(); }},
            {"rename", [&] { page->m_pCruiseSettingList->rowAt(1)->m_pBtnModify->click(); }},
            {"delete the checked plan",
             [&] {
                 // The delete button works on checked plans, so the row is checked first.
                 page->m_pCruiseSettingList->rowAt(1)->setCheckBoxState(true);
                 page->m_pBtnDel->click();
             }},
        };
        for (const auto& a : actions) {
            *Msg() << ToastKind::Success << QStringLiteral("-");
            a.act();
            QApplication::processEvents();
            // A neutral "-" toast is shown before each action, so the refusal has to be raised
            // again by every one of them.
            EXPECT_EQ(lastToast(), LoadStringFromID(VNCruisePlanList::kTextTouring)) << a.what;
        }
        VNWindBase::setDialogRunner(nullptr);
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(listRows(page), (QStringList{"Plan0|default", "Night"}));
        EXPECT_EQ(tiles->viewTiles().size(), 1);
        // Deletes reach the file late, so a comparison made at once could miss one that was
        // queued. Waiting for equality would not help, because the rows are equal from the start.
        liveclient::Spin(300);
        EXPECT_EQ(plans(folder), storedPlans);
        EXPECT_EQ(tourViews(folder), storedViews);
    });
}

// The view editor opened from a tile's edit button: the name and time typed, saved.
void answerEdit(const QString& name, int seconds, int* editors)
{
    // Unlike the editor for a new view, this one opens with the view's old values. setText
    // replaces them, where typed keys would be added to them.
    VNWindBase::setDialogRunner([=](QDialog& dialog) {
        ++*editors;
        auto* editor = dialog.findChild<AddCruiseTaskDialog*>();
        if (editor == nullptr) {
            ADD_FAILURE() << "not the view editor";
            return -1;
        }
        editor->m_pEditName->setText(name);
        editor->m_pEditTime->setText(QString::number(seconds));
        dialog.setResult(0);
        editor->m_pBtnSave->click();
        return dialog.result();
    });
}

// The answer of the delete question: Yes (0) or Cancel (-1).
void answerConfirm(int answer, int* asked)
{
    // Returns the answer as the dialog's result without pressing a button, and counts the question
    // so that the caller can tell it was asked.
    VNWindBase::setDialogRunner([=](QDialog& dialog) {
        ++*asked;
        EXPECT_NE(dialog.findChild<Widget_ConfirmBox*>(), nullptr);
        return answer;
    });
}

// A view of "Night" changed from its tile, a change the database refuses, a delete answered
// with Cancel and then with Yes; and a plan of 15 views, whose add tile refuses another.
TEST(TourPageClient, ViewsAreChangedAndDeletedInTheirPlan)
{
    runClient([](Live& live) {
        const QString folder = live.run.folder();
        CruiseSetting* page = pageWithNight();
        ASSERT_NE(page, nullptr);
        // A press on the row makes it current; the edit button shows only under the pointer.
        liveclient::Spin(100);
        VNCruisePlanListItem* night = page->m_pCruiseSettingList->rowAt(1);
        // The click goes to the middle of the row.
        QTest::mouseClick(night, Qt::LeftButton, {}, QPoint(night->width() / 2, night->height() / 2));
        EXPECT_EQ(page->m_pLabCruiseName->text(), QStringLiteral("Night"));
        EXPECT_FALSE(night->m_pBtnModify->isVisible());
        // Enter and leave are sent by hand, so the check does not depend on where the real pointer
        // is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(night, &enter);
        EXPECT_TRUE(night->m_pBtnModify->isVisible());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(night, &leave);
        EXPECT_FALSE(night->m_pBtnModify->isVisible());
        // This is the live plan object of the current row. The test reads it next to the file and
        // the tile, to see that memory and database agree.
        VNCruisePlan* plan = page->m_pCruiseSettingList->getPlanForItem();
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->Name, QStringLiteral("Night"));
        VNCruisePlanWidget* tiles = page->m_pWidgetTask;
        int editors = 0;
        // The counter runs on through the test: 1 for the add, 2 for the accepted edit and 3 for
        // the refused one.
        answerEditor(QStringLiteral("A"), 5, live.channels.at(0), &editors);
        QTest::mousePress(tiles->addTile(), Qt::LeftButton);
        ASSERT_EQ(tiles->viewTiles().size(), 1);
        VNCruiseTaskWidget* tile = tiles->viewTiles().first();
        ASSERT_EQ(plan->m_views.size(), 1);
        VNView* view = plan->m_views.first();

        answerEdit(QStringLiteral("B"), 7, &editors);
        tile->m_pBtnModify->click();
        EXPECT_EQ(tourViews(folder), (QStringList{"B|1|7|2"}));
        EXPECT_EQ(tile->m_pLabName->text(), QStringLiteral("B"));
        // The list must still hold the same object: an edit changes the view in place and does not
        // replace it, so pointers to it stay valid.
        EXPECT_EQ(plan->m_views, (QList<VNView*>{view}));
        EXPECT_EQ(view->m_strName, QStringLiteral("B"));
        EXPECT_EQ(view->m_nTime, 7);

        // From here updates of a view fail, so the next edit is accepted by the editor but not by
        // the database.
        databaseRows(folder,
            QStringLiteral("CREATE TRIGGER TViewReadOnly BEFORE UPDATE ON TView "
                           "BEGIN SELECT RAISE(ABORT, 'read-only'); END"),
            true);
        answerEdit(QStringLiteral("C"), 9, &editors);
        // The double click is the second way into the editor and replaces the edit button here.
        QTest::mouseDClick(tile, Qt::LeftButton);
        EXPECT_EQ(editors, 3);
        EXPECT_EQ(tourViews(folder), (QStringList{"B|1|7|2"}));
        EXPECT_EQ(tile->m_pLabName->text(), QStringLiteral("B"));
        EXPECT_EQ(view->m_strName, QStringLiteral("B")) << "the plan keeps the view as stored";
        // The refused edit had asked for 9. The old 7 shows that the view in memory was not left
        // half changed.
        EXPECT_EQ(view->m_nTime, 7);
        databaseRows(folder, QStringLiteral("DROP TRIGGER TViewReadOnly"), true);

        int asked = 0;
        // Cancel comes first, so the tile is still there for the second question, which is
        // answered with Yes.
        answerConfirm(-1, &asked);
        tile->m_pBtnDel->click();
        EXPECT_EQ(tiles->viewTiles().size(), 1);
        EXPECT_EQ(plan->m_views.size(), 1);
        answerConfirm(0, &asked);
        tile->m_pBtnDel->click();
        EXPECT_EQ(asked, 2);
        EXPECT_TRUE(tiles->viewTiles().isEmpty());
        EXPECT_TRUE(plan->m_views.isEmpty());
        expectRows([&] { return tourViews(folder); }, {});
        expectRows([&] { return tourViewChannels(folder); }, {});

        // Fifteen views fill the editor: the add tile refuses a sixteenth.
        for (int i = 0; i < 15; ++i) {
            // The fillers go straight into the plan's list in memory, without the editor and
            // without being saved.
            auto* filler = new VNView(plan);
            filler->m_strName = QStringLiteral("V%1").arg(i);
            filler->m_nLayoutIndex = 1;
            plan->m_views.append(filler);
        }
        // Going to the other row and back makes the page build its tiles anew from the list, which
        // was filled behind its back.
        page->m_pCruiseSettingList->setCurrentRow(0);
        page->m_pCruiseSettingList->setCurrentRow(1);
        ASSERT_EQ(tiles->viewTiles().size(), 15);
        *Msg() << ToastKind::Success << QStringLiteral("-");
        // The runner still installed is the one for the delete question. It would report a view
        // editor as a failure, since that holds no confirm box.
        QTest::mousePress(tiles->addTile(), Qt::LeftButton);
        VNWindBase::setDialogRunner(nullptr);
        EXPECT_EQ(lastToast(), LoadStringFromID(VNCruisePlanWidget::kTextTooManyViews));
        EXPECT_EQ(editors, 3);
    });
}

}  // namespace tours_client

// GoogleTest goes first because it takes its own flags out of argc and argv. What is left is
// handed to the client support, and that has to happen before the tests run.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
