// The account management page: who sees which rows and buttons, the deletes with their
// confirmations and messages, the edit button of a sorted table, the header's check box and
// the row buttons of rows that may not be deleted.

#include <QAbstractProxyModel>
#include <QAccessible>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "AccountCheckBoxHeaderView.h"
#include "AccountCheckBoxTableView.h"
#include "AccountTestSupport.h"
#include "Model_ServiceLocator.h"
#include "Widget_Account_Add.h"
#include "Widget_Account_Table.h"
#include "XmlLanguage.h"
#include "vnAccountTableBtnDelegate.h"
#include "vnAccountTableModel.h"
#include "vnTreeModel.h"

namespace accounttest {
namespace {

// The tests rely on row numbers: unsorted, the page shows admin in row 0, op1 in row 1 and op2 in
// row 2.
class AccountPageTest : public AccountTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base only ends the base's SetUp, so the macro is needed to stop
        // here too, before a page is built on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(AccountTest::SetUp());
        op1 = addOrdinary(QStringLiteral("op1"), QStringLiteral("Abcd1234"));
        op2 = addOrdinary(QStringLiteral("op2"), QStringLiteral("Abcd1234"));
        page = std::make_unique<Widget_Account_Table>();
        page->resize(700, 400);
        page->show();
        // The mouse points below are computed from cell and header rectangles, so the table has to
        // be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // Row numbers in these tests are rows of this model, the one on show, so they change meaning
    // after a sort.
    QAbstractItemModel* view() const { return page->tableView->model(); }
    QStringList names() const
    {
        QStringList out;
        for (int row = 0; row < view()->rowCount(); ++row) {
            out << view()->index(row, vnAccountTableModel::kColName).data().toString();
        }
        return out;
    }
    // Sets the box through the model, without a mouse, and so works for any row whatever the
    // header's state.
    void check(int row)
    {
        view()->setData(view()->index(row, vnAccountTableModel::kColCheck), Qt::Checked, Qt::CheckStateRole);
    }
    // Reads the database and not the page's list, so a test can tell a user that is gone from one
    // that is merely not shown. ID order gives admin, op1, op2 however the table is sorted.
    QStringList storedNames() const { return Rows(QStringLiteral("SELECT Name FROM TUser ORDER BY ID")); }
    // A mouse event of the given kind at a point of the button cell of the view row.
    bool buttonEvent(QEvent::Type type, int row, int button, Qt::MouseButton mouse = Qt::LeftButton)
    {
        const QModelIndex index = view()->index(row, vnAccountTableBtnDelegate::kButtonColumn);
        QStyleOptionViewItem option;
        // The delegate gets its event directly, so the option carries only what is filled in here:
        // the cell's rectangle, from which the button's centre is derived, and the enabled state.
        option.rect = page->tableView->visualRect(index);
        option.state = QStyle::State_Enabled;
        const QPoint at = vnAccountTableBtnDelegate::buttonRect(option.rect, button).center();
        QMouseEvent event(type, at, mouse, mouse, Qt::NoModifier);
        // The result is the delegate's own; the tests judge by the signals and dialogs that
        // follow.
        return page->tableView->buttonDelegate()->editorEvent(&event, view(), option, index);
    }

    // Kept because a user's rights rows are looked up by ID, also after the user was deleted.
    qint64 op1 = 0;
    qint64 op2 = 0;
    // Destroyed with the fixture object, hence after TearDown but before the base's tree.
    std::unique_ptr<Widget_Account_Table> page;
};

TEST_F(AccountPageTest, TheRowsAndButtonsFollowTheLoggedInUser)
{
    EXPECT_EQ(names(), (QStringList{"admin", "op1", "op2"}));
    EXPECT_TRUE(page->m_pBtnAdd->isEnabled());
    EXPECT_TRUE(page->m_pBtnDel->isEnabled());

    // The page was built for admin; the signal sent by loginAs must make this same page follow the
    // new user.
    ASSERT_NO_FATAL_FAILURE(loginAs(QStringLiteral("op1")));
    EXPECT_EQ(names(), QStringList{"op1"});
    EXPECT_FALSE(page->m_pBtnAdd->isEnabled());
    EXPECT_FALSE(page->m_pBtnDel->isEnabled());
    // Row 0 is op1's own row now, and its delete button must give neither a signal nor a dialog.
    QSignalSpy deletes(page->tableView, &AccountCheckBoxTableView::delChnRow);
    QSignalSpy edits(page->tableView, &AccountCheckBoxTableView::modifyRow);
    buttonEvent(QEvent::MouseButtonPress, 0, vnAccountTableBtnDelegate::kDeleteButton);
    buttonEvent(QEvent::MouseButtonRelease, 0, vnAccountTableBtnDelegate::kDeleteButton);
    EXPECT_EQ(deletes.count(), 0);
    EXPECT_EQ(dialogs, 0);
    // The editor on the logged-in user makes the shared tree read-only while it is open;
    // every page's tree takes ticks again once it closed.
    vnTreeModel* model = Model_ServiceLocator::getGroupModel();
    const QModelIndex channel = model->getModelIndex(model->getChForID(kChannels[0]));
    // Runs while the editor is open, which is the only time the channel's flags are expected to be
    // empty.
    answer = [&](QDialog& dialog) {
        EXPECT_NE(editorOf(dialog), nullptr);
        EXPECT_EQ(model->flags(channel), Qt::ItemFlags());
        dialog.reject();
        return dialog.result();
    };
    buttonEvent(QEvent::MouseButtonRelease, 0, vnAccountTableBtnDelegate::kEditButton);
    // The dialog runs to its end inside buttonEvent, so the counts can be read at once.
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(dialogs, 1);
    EXPECT_NE(model->flags(channel), Qt::ItemFlags());
}

// The Add and Delete buttons show only pictures that look alike: their tool tips say what
// each does, and the accessibility bus reads the same words.
TEST_F(AccountPageTest, ThePictureOnlyButtonsSayWhatTheyDo)
{
    const struct {
        QPushButton* button;
        int textId;
    } cases[] = {{page->m_pBtnAdd, 942}, {page->m_pBtnDel, 1841}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->toolTip(), LoadStringFromID(c.textId));
        QAccessibleInterface* bus = QAccessible::queryAccessibleInterface(c.button);
        ASSERT_NE(bus, nullptr);
        EXPECT_EQ(bus->text(QAccessible::Name), LoadStringFromID(c.textId));
    }
    // Guards the loop above: if both IDs gave the same text, each button would pass and the two
    // would still be indistinguishable.
    EXPECT_NE(LoadStringFromID(942), LoadStringFromID(1841));
}

TEST_F(AccountPageTest, RowButtonsReactToLeftReleasesOverLiveButtonsOnly)
{
    QSignalSpy deletes(page->tableView, &AccountCheckBoxTableView::delChnRow);
    QSignalSpy edits(page->tableView, &AccountCheckBoxTableView::modifyRow);
    // Ends a dialog without pressing anything, so the final delete is requested but not confirmed;
    // with no answer set, the dialog would count as a failure.
    answer = [](QDialog&) { return -1; };
    // admin's row: its delete button is off.
    buttonEvent(QEvent::MouseButtonRelease, 0, vnAccountTableBtnDelegate::kDeleteButton);
    // A right-button click on op1's buttons.
    buttonEvent(QEvent::MouseButtonRelease, 1, vnAccountTableBtnDelegate::kDeleteButton, Qt::RightButton);
    buttonEvent(QEvent::MouseButtonRelease, 1, vnAccountTableBtnDelegate::kEditButton, Qt::RightButton);
    EXPECT_EQ(deletes.count(), 0);
    EXPECT_EQ(edits.count(), 0);
    // Pressed on edit, released on delete: the delete of that row.
    buttonEvent(QEvent::MouseButtonPress, 1, vnAccountTableBtnDelegate::kEditButton);
    // The release alone decides: its position selects the button, and the earlier press on edit
    // leaves no trace.
    buttonEvent(QEvent::MouseButtonRelease, 1, vnAccountTableBtnDelegate::kDeleteButton);
    EXPECT_EQ(edits.count(), 0);
    // Fatal, because first() below needs an entry.
    ASSERT_EQ(deletes.count(), 1);
    // The signal's first argument is the row, 1 for op1.
    EXPECT_EQ(deletes.first().at(0).toInt(), 1);
}

TEST_F(AccountPageTest, TheHeaderBoxFollowsTheRowsAndSetsThemAll)
{
    AccountCheckBoxHeaderView* header = page->tableView->getHeaderView();
    check(1);
    check(2);
    // Two of three rows are checked; the third, checked next, turns the header's state to Checked.
    EXPECT_EQ(header->checkState(), Qt::PartiallyChecked);
    check(0);
    EXPECT_EQ(header->checkState(), Qt::Checked);

    const QRect box = header->checkBoxRect(vnAccountTableModel::kColCheck);
    // A click on a fully checked header clears every row, whose state then reads 0, Qt::Unchecked.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_EQ(header->checkState(), Qt::Unchecked);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(view()->index(row, vnAccountTableModel::kColCheck).data(Qt::CheckStateRole).toInt(), 0) << row;
    }
    check(1);
    EXPECT_EQ(header->checkState(), Qt::PartiallyChecked);
    // From the partial state, with only row 1 checked, a click checks all rows instead of clearing
    // them; 2 is Qt::Checked.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(view()->index(row, vnAccountTableModel::kColCheck).data(Qt::CheckStateRole).toInt(), 2) << row;
    }
}

TEST_F(AccountPageTest, DeletingTheCheckedUsers)
{
    // Nothing checked: a message, no question.
    page->m_pBtnDel->click();
    // The spy and the answer are set only after this case, so a dialog here would also fail
    // through the fixture's runner.
    EXPECT_EQ(lastToast(), LoadStringFromID(938));
    EXPECT_EQ(dialogs, 0);

    // The super user among them: nothing goes.
    QSignalSpy waits(page.get(), &Widget_Account_Table::StartWaitForDialgRequest);
    for (int row = 0; row < 3; ++row) check(row);
    // Even a Yes must not delete anyone while admin is checked: op1 and op2 stay as well, so the
    // delete is all or nothing.
    answer = [](QDialog& dialog) {
        EXPECT_TRUE(pressYes(dialog));
        return dialog.result();
    };
    page->m_pBtnDel->click();
    EXPECT_EQ(lastToast(), LoadStringFromID(941));
    EXPECT_EQ(storedNames(), (QStringList{"admin", "op1", "op2"}));
    ASSERT_EQ(waits.count(), 1);
    // The signal carries the middle of the table in screen coordinates, x first, then y.
    const QPoint centre = page->tableView->mapToGlobal(QPoint(page->tableView->width() / 2,
                                                              page->tableView->height() / 2));
    EXPECT_EQ(waits.first(), (QList<QVariant>{centre.x(), centre.y()}));

    // Escape on the question: nothing goes.
    clearToast();
    // Leaves op1 and op2 checked. They stay checked after the Escape, so the Yes further down
    // applies to the same two.
    view()->setData(view()->index(0, vnAccountTableModel::kColCheck), Qt::Unchecked, Qt::CheckStateRole);
    answer = [](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
    page->m_pBtnDel->click();
    EXPECT_EQ(storedNames(), (QStringList{"admin", "op1", "op2"}));
    // The toast was cleared before the click, so an empty text means that none came since.
    EXPECT_EQ(lastToast(), QString());

    answer = [](QDialog& dialog) {
        EXPECT_TRUE(pressYes(dialog));
        return dialog.result();
    };
    page->m_pBtnDel->click();
    // The delete reaches the database a little after the click, so the stored names are polled;
    // the page's own list is then compared directly.
    EXPECT_TRUE(Settles([&] { return storedNames(); }, QStringList{"admin"}));
    EXPECT_EQ(names(), QStringList{"admin"});
    // The four rights rows that addOrdinary stored must go with the user.
    EXPECT_EQ(RightRows(op1), QStringList());
}

TEST_F(AccountPageTest, TheRowDeleteButtonRemovesThatRowsUserOnYesOnly)
{
    // Puts admin last; row 1 is op1, the user both clicks below aim at.
    page->tableView->sortByColumn(vnAccountTableModel::kColName, Qt::DescendingOrder);
    ASSERT_EQ(names(), (QStringList{"op2", "op1", "admin"}));
    answer = [](QDialog& dialog) {
        dialog.reject();
        return dialog.result();
    };
    buttonEvent(QEvent::MouseButtonRelease, 1, vnAccountTableBtnDelegate::kDeleteButton);
    EXPECT_EQ(storedNames(), (QStringList{"admin", "op1", "op2"}));

    answer = [](QDialog& dialog) {
        EXPECT_TRUE(pressYes(dialog));
        return dialog.result();
    };
    buttonEvent(QEvent::MouseButtonRelease, 1, vnAccountTableBtnDelegate::kDeleteButton);
    EXPECT_TRUE(Settles([&] { return storedNames(); }, (QStringList{"admin", "op2"})));
    EXPECT_EQ(RightRows(op1), QStringList());
    // op2 keeps one row for each of the four channels, so the delete was limited to op1.
    EXPECT_EQ(RightRows(op2).size(), 4);
}

TEST_F(AccountPageTest, TheEditButtonOfASortedRowOpensThatRowsUser)
{
    // Row 0 is now op2, whereas unsorted it is admin, so an editor opened by the wrong kind of row
    // number would show another name.
    page->tableView->sortByColumn(vnAccountTableModel::kColName, Qt::DescendingOrder);
    QStringList opened;
    // Escape: the edit is not saved and no message says it was.
    answer = [&](QDialog& dialog) {
        Widget_Account_Add* editor = editorOf(dialog);
        // A dialog without an editor is recorded as an empty name, which fails the comparison
        // below instead of crashing here.
        opened << (editor != nullptr ? editor->m_pEdtUserName->text() : QString());
        dialog.reject();
        return dialog.result();
    };
    // The stored row is captured before the edit so that Escape can be shown to leave it
    // unchanged.
    const QString before = userstest::RowImage(op2);
    buttonEvent(QEvent::MouseButtonRelease, 0, vnAccountTableBtnDelegate::kEditButton);
    EXPECT_EQ(opened, QStringList{"op2"});
    EXPECT_EQ(lastToast(), QString());
    EXPECT_EQ(userstest::RowImage(op2), before);

    // OK: saved, and said so.
    answer = [&](QDialog& dialog) {
        Widget_Account_Add* editor = editorOf(dialog);
        opened << editor->m_pEdtUserName->text();
        editor->m_pBtnOk->click();
        return dialog.result();
    };
    // Row 1 is op1; opened still holds the name from the first dialog, hence two entries.
    buttonEvent(QEvent::MouseButtonRelease, 1, vnAccountTableBtnDelegate::kEditButton);
    EXPECT_EQ(opened, (QStringList{"op2", "op1"}));
    EXPECT_EQ(lastToast(), LoadStringFromID(514));
}

}  // namespace
}  // namespace accounttest
