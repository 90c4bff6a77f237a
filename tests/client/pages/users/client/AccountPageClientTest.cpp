// The account page in the whole client against the device simulator: the super user adds an
// operator whose live-view right on one channel is taken away, the operator's live view
// refuses that channel without asking the device and plays the others, the operator sees only
// their own row, and the super user's edits, refusals and deletes. The client's database file
// (read over a connection of the test's own) is the evidence of what was stored.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "AccountCheckBoxHeaderView.h"
#include "AccountCheckBoxTableView.h"
#include "Dialog_TitleBar.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "PreviewTree.h"
#include "PreviewVideoFrame.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNWindBase.h"
#include "VNXPComboBox.h"
#include "Widget_Account_Add.h"
#include "Widget_Account_Table.h"
#include "Widget_ConfirmBox.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnAccountTableBtnDelegate.h"
#include "vnAccountTableModel.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnLineEdit.h"
#include "vnTreeModel.h"

namespace account_client {

using namespace liveview_client;

// The index openPage hands to openSubWindow; switchTo passes 0 there when it wants the live page
// back.
constexpr int kAccountPage = 9;
// Plain text; switchTo encrypts it before the login. It has to be the password the client's admin
// was set up with, or the switch back from op1 is refused and the test stops there.
constexpr const char* kAdminPassword = "Adm1n-pw";

// Whether the toast on screen has the failure look: a refusal never shows the success tick.
bool failureLookShown()
{
    // The pointer is tested first because there may be no toast at all, as after clearToast. A
    // hidden popup counts as no failure look, so the style left by an earlier message can't
    // satisfy a check.
    Widget_Popup* popup = Msg()->popup();
    return popup != nullptr && popup->isVisible() &&
           popup->titleBar()->getStyleIndex() == Model_MsgHelper::kTitleStyleFailure;
}

// Asks the main window for the page and waits up to five seconds for it. The result is null on a
// time-out, so callers assert on it. A switch of user closes the page, so the pointer must be
// fetched again after each switchTo.
Widget_Account_Table* openPage()
{
    Model_ServiceLocator::m_hMainWnd->openSubWindow(kAccountPage);
    Widget_Account_Table* page = nullptr;
    liveclient::WaitUntil(
        [&] {
            // The page may sit under any top-level window, so all of them are searched. The first
            // match is kept, and the search of the others is skipped.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (page == nullptr) page = top->findChild<Widget_Account_Table*>();
            }
            return page != nullptr;
        },
        5000);
    return page;
}

// Reads the names through the table's own model, so they come in the order shown on screen,
// sorting included. A position in this list is therefore a valid row for clickButton.
QStringList names(Widget_Account_Table* page)
{
    QAbstractItemModel* view = page->tableView->model();
    QStringList out;
    for (int row = 0; row < view->rowCount(); ++row) {
        out << view->index(row, vnAccountTableModel::kColName).data().toString();
    }
    return out;
}

// Gives -1 when the name isn't listed; the test compares names(page) with the expected rows before
// it relies on the result.
int rowOf(Widget_Account_Table* page, const QString& name)
{
    return names(page).indexOf(name);
}

// A left click on a row button, as press and release over it.
void clickButton(Widget_Account_Table* page, int row, int button)
{
    QAbstractItemModel* view = page->tableView->model();
    const QModelIndex index = view->index(row, vnAccountTableBtnDelegate::kButtonColumn);
    // The delegate is called directly instead of through the viewport, so the option must carry
    // what the view would have passed. The cell's rectangle places the buttons, and buttonRect
    // then gives the point inside the wanted one.
    QStyleOptionViewItem option;
    option.rect = page->tableView->visualRect(index);
    option.state = QStyle::State_Enabled;
    const QPoint at = vnAccountTableBtnDelegate::buttonRect(option.rect, button).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        page->tableView->buttonDelegate()->editorEvent(&event, view, option, index);
    }
}

// Removes the toast so that a later lastToast() can only report a message raised after this call.
// With no popup it does nothing, as deleting a null pointer is allowed.
void clearToast()
{
    delete Msg()->popup();
}

// Every dialog the page runs goes to answer; none expected when it is empty.
void answerDialogs(std::function<int(QDialog&)> answer)
{
    // The answer is captured by copy because the runner stays installed after this function
    // returns, until the next call or the reset at the end of the test. Whatever the answer itself
    // holds by reference must live as long.
    VNWindBase::setDialogRunner([answer](QDialog& dialog) {
        if (!answer) {
            ADD_FAILURE() << "an unexpected dialog";
            return -1;
        }
        // The dialog is shown but not executed, so no nested event loop runs and the answer can
        // work on it in a straight line. Pending events are handled first, so the dialog is laid
        // out before its widgets are used.
        dialog.show();
        QApplication::processEvents();
        return answer(dialog);
    });
}

// Answers a confirm box with Yes, taken to be the first push button among the box's children, so
// the order in which the box creates its buttons matters here.
int pressYes(QDialog& dialog)
{
    auto* box = dialog.findChild<Widget_ConfirmBox*>();
    if (box == nullptr) {
        ADD_FAILURE() << "not a confirm box";
        return -1;
    }
    // QDialog uses 0 for rejected and 1 for accepted. Starting from -1 shows when the click closed
    // nothing, which would otherwise look like a rejection.
    dialog.setResult(-1);
    box->findChildren<QPushButton*>().first()->click();
    return dialog.result();
}

// QDialog turns Escape into a rejection, so this leaves the editor the way an operator cancels it.
int pressEscape(QDialog& dialog)
{
    QTest::keyClick(&dialog, Qt::Key_Escape);
    return dialog.result();
}

// Replaces the name and both password fields. The name is cleared first because the editor opens
// with the user's name when editing, and typed keys would be added to it.
void fill(Widget_Account_Add* editor, const QString& name, const QString& password)
{
    editor->m_pEdtUserName->clear();
    QTest::keyClicks(editor->m_pEdtUserName, name);
    // Set as pasted: key clicks carry only ASCII.
    for (vnLineEdit* field : {editor->m_pEdtNewPwd, editor->m_pEdtConfirm}) {
        // Both fields get the same text, so a refusal after fill is about the name or the password
        // itself, not about two entries that differ.
        field->setText(password);
    }
}

// Reads a channel's tick from the shared group model, under the role the editor's rights use, and
// returns it as a Qt::CheckState number. A missing value also reads as 0, which is Qt::Unchecked.
int rightsState(vnChannelData* channel)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    return tree->data(tree->getModelIndex(channel), vnItemData::kRoleRightsCheck).toInt();
}

// A switch of user closes every page but the home page; the live page opens again.
bool switchTo(const QString& name, const QString& password)
{
    // The login takes the encrypted form of the password. A refused login returns before any page
    // is touched, so there is nothing to wait for.
    if (!Model_ServiceLocator::getUsers()->userlogin(name, PasswordCipher::MEncrypt(password), false, false, true)) {
        return false;
    }
    // The old user's live page has to be gone before a new one is asked for. Otherwise the last
    // wait could find the old page and report the switch as finished too early.
    liveclient::WaitUntil([] { return livePage() == nullptr; }, 5000);
    Model_ServiceLocator::m_hMainWnd->openSubWindow(0);
    return liveclient::WaitUntil([] { return livePage() != nullptr; }, 5000);
}

// The tree belongs to the current live page, so it must be looked up again after each switchTo.
// The result is null when there is no live page.
PreviewTree* liveTree()
{
    VNPreview* page = livePage();
    return page != nullptr ? page->findChild<PreviewTree*>(QStringLiteral("m_pGroupTree")) : nullptr;
}

// Waits up to five seconds for the rows to match, for data that may reach the database after the
// click has returned. It then reads once more and returns what is there, so a failed comparison
// prints the real rows and not just a time-out.
QStringList settled(const std::function<QStringList()>& read, const QStringList& expected)
{
    liveclient::WaitUntil([&] { return read() == expected; }, 5000);
    return read();
}

TEST(AccountPageClient, AnOperatorsRightsFollowTheAccountPage)
{
    runClient([](Live& live) {
        const QString folder = live.run.folder();
        // The model's question about the channels is answered yes here, so it can't hold up the
        // test. The hook is static and outlives the page, which is why the end of the test resets
        // it.
        vnAccountTableModel::setSwitchConfirm([](const QList<vnChannelData*>&) { return true; });
        Widget_Account_Table* page = openPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(names(page), QStringList{"admin"});
        vnChannelData* ip1 = live.channels.at(0);
        vnChannelData* ip2 = live.channels.at(1);

        // Add op1 without the live view of IP2.
        answerDialogs([&](QDialog& dialog) {
            auto* editor = dialog.findChild<Widget_Account_Add*>();
            // Returning -1 leaves the dialog unanswered; no user is then stored and the size check
            // on op1's row below fails.
            if (editor == nullptr) return -1;
            EXPECT_EQ(editor->m_pComRole->currentText(), LoadStringFromID(923));
            EXPECT_EQ(editor->m_pChkAll->checkState(), Qt::Checked);
            // A new operator starts with each channel ticked, so unticking one is the only change
            // the test has to make to the rights.
            for (vnChannelData* ch : live.channels) EXPECT_EQ(rightsState(ch), Qt::Checked);
            fill(editor, QStringLiteral("op1"), QStringLiteral("Abcd1234"));
            vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
            // The tick is changed through the model, under the same role rightsState reads, so no
            // position in the rights tree has to be worked out.
            tree->setData(tree->getModelIndex(ip2), int(Qt::Unchecked), vnItemData::kRoleRightsCheck);
            dialog.setResult(-1);
            editor->m_pBtnOk->click();
            return dialog.result();
        });
        // The runner answers the dialog inside this click, so op1's row is read straight
        // afterwards. The rights and the log line are read through settled, which gives them time
        // to arrive.
        page->m_pBtnAdd->click();
        const QStringList op1 = databaseRows(folder, QStringLiteral("SELECT ID, Type, PwdLength FROM TUser WHERE Name = 'op1'"));
        ASSERT_EQ(op1.size(), 1);
        // Columns are joined with '|'. For a row such as "2|1|8", section('|', 1) leaves "1|8" and
        // section('|', 0, 0) gives the ID "2". The 8 is the length of "Abcd1234".
        EXPECT_EQ(op1.first().section('|', 1), QStringLiteral("1|8"));
        const QString op1Id = op1.first().section('|', 0, 0);
        QStringList rights;
        // Builds the rows expected from the query, channel ID and then 0 for IP2 or 1 for the
        // others. The query sorts by channel ID, so the comparison needs live.channels to be in
        // rising ID order.
        for (vnChannelData* ch : live.channels) rights << QString::number(ch->m_nID) + (ch == ip2 ? "|0" : "|1");
        const QString rightsSql =
            QStringLiteral("SELECT GroupChannelID, LiveView FROM TChannelRight WHERE UserID = %1 ORDER BY GroupChannelID")
                .arg(op1Id);
        EXPECT_EQ(settled([&] { return databaseRows(folder, rightsSql); }, rights), rights);
        const QStringList log{"7|" + LoadStringFromID(710) + ": op1"};
        const QString logSql = QStringLiteral("SELECT LogType, Comment FROM TSystemLog WHERE LogType = 7");
        EXPECT_EQ(settled([&] { return databaseRows(folder, logSql); }, log), log);
        EXPECT_EQ(names(page), (QStringList{"admin", "op1"}));

        // As op1: IP2 is refused without asking the device, IP1 plays.
        ASSERT_TRUE(switchTo(QStringLiteral("op1"), QStringLiteral("Abcd1234")));
        PreviewTree* tree = liveTree();
        ASSERT_NE(tree, nullptr);
        clearToast();
        // The baseline for both checks that follow: the refused channel must leave the count as it
        // is, and the played one must raise it by exactly one.
        const size_t opened = openings(live.run.sim()).size();
        doubleClick(tree, ip2);
        EXPECT_TRUE(liveclient::WaitUntil([] { return lastToast() == LoadStringFromID(183); }, 3000)) << lastToast().toStdString();
        EXPECT_TRUE(failureLookShown());
        // The toast alone doesn't prove that the device was left alone. Another second gives a
        // late request time to show up in the simulator.
        liveclient::Spin(1000);
        EXPECT_EQ(openings(live.run.sim()).size(), opened);
        doubleClick(tree, ip1);
        // value(0) gives null when there is no such frame, which the assertion catches before the
        // wait for paints uses it.
        PreviewVideoFrame* cell = livePage()->m_pVideoScreen->m_videos.value(0);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(waitPaints(cell));
        EXPECT_EQ(openings(live.run.sim()).size(), opened + 1);

        page = openPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(names(page), QStringList{"op1"});
        EXPECT_FALSE(page->m_pBtnAdd->isEnabled());
        EXPECT_FALSE(page->m_pBtnDel->isEnabled());
        // With no answer set, a dialog of any kind counts as a failure. The click on op1's own
        // delete button must therefore pass without even a question.
        answerDialogs(nullptr);
        clickButton(page, 0, vnAccountTableBtnDelegate::kDeleteButton);

        // Back as admin: the edit shows op1's password and ticks and refuses bad input.
        ASSERT_TRUE(switchTo(QStringLiteral("admin"), QLatin1String(kAdminPassword)));
        page = openPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(names(page), (QStringList{"admin", "op1"}));
        const QString usersSql = QStringLiteral("SELECT * FROM TUser ORDER BY ID");
        // A snapshot of whole user rows, compared again after the refused edits and after the
        // refused delete, so a change to any column would be noticed.
        const QStringList usersBefore = databaseRows(folder, usersSql);
        clearToast();
        answerDialogs([&](QDialog& dialog) {
            auto* editor = dialog.findChild<Widget_Account_Add*>();
            if (editor == nullptr) return -1;
            EXPECT_EQ(editor->m_pEdtNewPwd->text(), QStringLiteral("Abcd1234"));
            EXPECT_EQ(rightsState(ip2), Qt::Unchecked);
            EXPECT_EQ(rightsState(ip1), Qt::Checked);
            // Renames op1 to a name that is already taken. The refusal appears in the dialog's own
            // label, and the editor stays open for the next attempt.
            fill(editor, QStringLiteral("admin"), QStringLiteral("Abcd1234"));
            editor->m_pBtnOk->click();
            EXPECT_EQ(editor->m_pLabTips->text(), LoadStringFromID(931));
            // Seven characters, one fewer than the password op1 already has. This refusal comes as
            // a toast and empties both password fields, so they must be filled again before the
            // next attempt.
            fill(editor, QStringLiteral("op1"), QStringLiteral("Abc1234"));
            editor->m_pBtnOk->click();
            EXPECT_EQ(lastToast(), LoadStringFromID(1323));
            EXPECT_TRUE(failureLookShown());
            EXPECT_TRUE(editor->m_pEdtNewPwd->text().isEmpty());
            EXPECT_TRUE(editor->m_pEdtConfirm->text().isEmpty());
            // Empties the label, which may still hold the earlier refusal, so the next check can
            // only pass on a new message.
            editor->m_pLabTips->clear();
            // Seventeen characters of two UTF-8 bytes each, 34 bytes in all. It is longer than the
            // entry refused just before, and the refusal is a different message, back in the
            // label.
            fill(editor, QStringLiteral("op1"), QString(17, QChar(0x00E4)));
            editor->m_pBtnOk->click();
            EXPECT_EQ(editor->m_pLabTips->text(), LoadStringFromID(1420));
            // Clears the toast of the short password, so the check after the dialog shows that
            // leaving with Escape raises no message of its own.
            clearToast();
            return pressEscape(dialog);
        });
        clickButton(page, rowOf(page, QStringLiteral("op1")), vnAccountTableBtnDelegate::kEditButton);
        EXPECT_EQ(databaseRows(folder, usersSql), usersBefore);
        EXPECT_EQ(lastToast(), QString());

        // Sorted by name descending, the first row's edit opens that row's user.
        page->tableView->sortByColumn(vnAccountTableModel::kColName, Qt::DescendingOrder);
        ASSERT_EQ(names(page), (QStringList{"op1", "admin"}));
        QString opened1;
        answerDialogs([&](QDialog& dialog) {
            auto* editor = dialog.findChild<Widget_Account_Add*>();
            opened1 = editor != nullptr ? editor->m_pEdtUserName->text() : QString();
            return pressEscape(dialog);
        });
        // Row 0 on screen is op1, though admin came first before the sort. An edit that used the
        // screen row as an unsorted position would open admin here.
        clickButton(page, 0, vnAccountTableBtnDelegate::kEditButton);
        EXPECT_EQ(opened1, QStringLiteral("op1"));

        // Every row checked, admin included: nothing is deleted.
        AccountCheckBoxHeaderView* header = page->tableView->getHeaderView();
        // A real click on the header's viewport, at the centre of the box it draws, so the
        // header's own hit test is part of what is checked.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->checkBoxRect(vnAccountTableModel::kColCheck).center());
        ASSERT_EQ(header->checkState(), Qt::Checked);
        // A confirm box, if one comes, is answered with Yes, so a declined question can't be the
        // reason why the rows stay.
        answerDialogs(pressYes);
        page->m_pBtnDel->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(941));
        EXPECT_TRUE(failureLookShown());
        EXPECT_EQ(databaseRows(folder, usersSql), usersBefore);

        // op1's delete button with Yes.
        answerDialogs(pressYes);
        // The row is looked up by name because the table is still sorted in descending order.
        clickButton(page, rowOf(page, QStringLiteral("op1")), vnAccountTableBtnDelegate::kDeleteButton);
        EXPECT_EQ(names(page), QStringList{"admin"});
        const QString namesSql = QStringLiteral("SELECT Name FROM TUser");
        EXPECT_EQ(settled([&] { return databaseRows(folder, namesSql); }, {"admin"}), QStringList{"admin"});
        // rightsSql still carries op1's ID, so an empty result shows that the channel rights went
        // together with the user.
        EXPECT_EQ(settled([&] { return databaseRows(folder, rightsSql); }, {}), QStringList());
        // Both hooks are static, so they are cleared to keep this test's answers from reaching
        // dialogs opened later.
        VNWindBase::setDialogRunner(nullptr);
        vnAccountTableModel::setSwitchConfirm(nullptr);
    });
}

}  // namespace account_client

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argc and argv, so the client sees only
    // the rest. This has to come before the tests run, because they start the client.
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
