// The account editor: what OK stores for a new user and an edited one, the input checks with
// their messages, the right kinds shown one at a time on the shared tree, and what a failed
// write, a right of a vanished channel and Escape leave behind.

#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "AccountTestSupport.h"
#include "DataBaseWrap.h"
#include "Dialog_Base.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "VNUser.h"
#include "VNXPComboBox.h"
#include "VnTreeView.h"
#include "Widget_Account_Add.h"
#include "vnLineEdit.h"
#include "WorkerQueries.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace accounttest {
namespace {

// Drives the account editor through its own widgets and checks the outcome in three places: the
// editor's messages, the database tables and the shared user list. A test usually prepares rows,
// opens an editor through the small helper struct, fills the fields, clicks OK and then reads back
// what was stored. The finish signal tells success from refusal: one emission after a save, none
// after a refused one. The rights ticks live in one tree model that the editor loads and the tests
// read. User rows are read at once after the click, while rights and log rows are polled for
// because they may land later.
constexpr const char* kFull = "1|1|1|1|1|1|1|1";

// Owns an editor and records its finish signal. The member order matters: the spy is built from
// the widget, so the widget has to be declared first, and on destruction the spy goes before the
// object it watches.
struct Editor {
    Editor(bool add, VNUser* user = nullptr, int row = -1)
        : widget(new Widget_Account_Add(add, user, row)), done(widget.get(), &Widget_DialogBase::doneRequest)
    {
    }
    // The name goes in as key presses, so the field's typing rules apply to it, while the two
    // passwords are set in one go. The current password field is left alone, and a test that needs
    // it sets it itself.
    void fill(const QString& name, const QString& password, const QString& confirm)
    {
        widget->m_pEdtUserName->clear();
        QTest::keyClicks(widget->m_pEdtUserName, name);
        widget->m_pEdtNewPwd->setText(password);
        widget->m_pEdtConfirm->setText(confirm);
    }
    QString tip() const { return widget->m_pLabTips->text(); }

    std::unique_ptr<Widget_Account_Add> widget;
    QSignalSpy done;
};

// Turns rights given by position into the form in which the rights rows are read back. The value
// at position i belongs to channel i of the fixture list, so "0|1|1|1|1|1|1|1" in second place
// becomes the second channel's id, a bar and those eight flags. The list must not be longer than
// the fixture's channel list.
QStringList withIds(const QStringList& values)
{
    QStringList rows;
    for (int i = 0; i < values.size(); ++i) {
        rows << QString::number(kChannels[i]) + "|" + values[i];
    }
    return rows;
}

// Sorting by ID gives the entries in the order they were inserted, so a test can compare the whole
// list and notice an extra entry as well as a missing one.
QStringList logRows()
{
    return Rows(QStringLiteral("SELECT LogType, Comment FROM TSystemLog ORDER BY ID"));
}

using AccountEditorTest = AccountTest;

// A new user starts with everything ticked, so the test unticks one channel and expects exactly
// that flag to be stored as 0 while the other 31 stay 1.
TEST_F(AccountEditorTest, AddStoresTheUserItsRightsPerChannelAndALogEntry)
{
    Editor editor(true);
    EXPECT_EQ(editor.widget->m_pComRole->currentText(), LoadStringFromID(923));
    EXPECT_TRUE(editor.widget->m_pEdtCurPwd->isHidden());
    EXPECT_EQ(editor.widget->m_pChkAll->checkState(), Qt::Checked);
    for (quint64 channel : kChannels) {
        EXPECT_EQ(shownState(channel), Qt::Checked) << channel;
    }

    editor.fill(QStringLiteral("op1"), QStringLiteral("Abcd1234"), QStringLiteral("Abcd1234"));
    // The editor opens on the live view kind, so this tick clears the first of the second
    // channel's eight flags and leaves its other seven set.
    tick(kChannels[1], false);
    editor.widget->m_pBtnOk->click();

    ASSERT_EQ(editor.done.count(), 1);
    EXPECT_EQ(editor.done.first().at(0).toInt(), 0);
    const QStringList users = Rows(QStringLiteral("SELECT ID, Type, PwdLength FROM TUser WHERE Name = 'op1'"));
    ASSERT_EQ(users.size(), 1);
    // The row reads as ID|Type|PwdLength. The part before the first bar is the new id, needed to
    // find the rights; the rest must be "1|8", type 1 and the eight characters of "Abcd1234".
    const qint64 id = users.first().section('|', 0, 0).toLongLong();
    EXPECT_EQ(users.first().section('|', 1), QStringLiteral("1|8"));
    // Rights and log entry may be written after the click has returned, so both are waited for
    // instead of being read once.
    EXPECT_TRUE(Settles([&] { return RightRows(id); }, withIds({kFull, "0|1|1|1|1|1|1|1", kFull, kFull})));
    EXPECT_TRUE(Settles([&] { return logRows(); }, QStringList{"7|" + LoadStringFromID(710) + ": op1"}));
    // The user list in memory has to know the new name too, not just the table.
    EXPECT_TRUE(Model_ServiceLocator::getUsers()->checkuser(QStringLiteral("op1")));
}

// Each row of the table breaks one rule and names the message for it. In order: the confirmation
// differs, seven characters are too few, the password is too long, the name is already taken, and
// the name is empty.
TEST_F(AccountEditorTest, InputChecksRefuseWithTheirMessageAndStoreNothing)
{
    struct Case {
        const char* name;
        QString password;
        QString confirm;
        int tipId;    // shown in the tip label, or 0
        int toastId;  // shown as a toast, or 0
        bool cleared; // both password fields emptied
    };
    const QString longPwd(17, QChar(0x00E4));  // 17 characters, 34 bytes in UTF-8
    const Case cases[] = {
        {"op1", "Abcd1234", "Abcd1235", 934, 0, false},
        {"op1", "Abc1234", "Abc1234", 0, 1323, true},
        {"op1", longPwd, longPwd, 1420, 0, false},
        {"admin", "Abcd1234", "Abcd1234", 931, 0, false},
        {"", "Abcd1234", "Abcd1234", 932, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.password.toStdString());
        // The last toast outlives an editor, so without this the toast of the short password would
        // still be found in the cases after it.
        clearToast();
        Editor editor(true);
        editor.fill(QLatin1String(c.name), c.password, c.confirm);
        editor.widget->m_pBtnOk->click();
        EXPECT_EQ(editor.done.count(), 0);
        // Both places are compared in every case. A refusal that belongs in the tip label must
        // leave the toast empty, and the other way round.
        EXPECT_EQ(editor.tip(), c.tipId != 0 ? LoadStringFromID(c.tipId) : QString());
        EXPECT_EQ(lastToast(), c.toastId != 0 ? LoadStringFromID(c.toastId) : QString());
        // Just the too short password empties the field; after the other refusals the user can
        // correct the entry without typing it again.
        EXPECT_EQ(editor.widget->m_pEdtNewPwd->text().isEmpty(), c.cleared);
        // The built-in admin is the sole user and has no rights rows, so one name and a count of 0
        // mean that nothing was written.
        EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM TUser ORDER BY ID")), QStringList{"admin"});
        EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TChannelRight")), QStringList{"0"});
    }
}

// Characters the name field does not accept are dropped while typing and the rest is kept, so "op
// 1" and "op_1" both become "op1". Length is cut the same way: of 33 letters the first 32 remain.
TEST_F(AccountEditorTest, NamesThatCannotBeTyped)
{
    Editor editor(true);
    for (const char* typed : {"op 1", "op_1"}) {
        editor.widget->m_pEdtUserName->clear();
        QTest::keyClicks(editor.widget->m_pEdtUserName, QLatin1String(typed));
        EXPECT_EQ(editor.widget->m_pEdtUserName->text(), QStringLiteral("op1")) << typed;
    }
    editor.widget->m_pEdtUserName->clear();
    QTest::keyClicks(editor.widget->m_pEdtUserName, QString(33, QLatin1Char('a')));
    EXPECT_EQ(editor.widget->m_pEdtUserName->text(), QString(32, QLatin1Char('a')));
}

TEST_F(AccountEditorTest, PasswordsWithQuotesOrPercentAreStoredVerbatimAndNulIsRefused)
{
    // The password fields drop quotes as they are typed; text that reaches the editor
    // otherwise (here set with the fields' filter off) is stored as it is. A zero character
    // has no stored form: such a password is refused.
    struct Case {
        QString password;
        bool stored;
    };
    // All three passwords are eight characters long, the zero character included, so none can be
    // refused for being too short. "%1" and "%2" are QString::arg placeholders and would be
    // replaced if the password were pasted into a text that is later filled in with arg.
    const Case cases[] = {{QStringLiteral("Ab'\"cd12"), true},
                          {QStringLiteral("Abcd%1%2"), true},
                          {QStringLiteral("Abcd") + QChar(0) + QStringLiteral("123"), false}};
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("user") + QString::number(++n);
        Editor editor(true);
        QTest::keyClicks(editor.widget->m_pEdtUserName, name);
        for (vnLineEdit* field : {editor.widget->m_pEdtNewPwd, editor.widget->m_pEdtConfirm}) {
            // The blocker lasts for one pass of this loop, so the field's signals work again
            // before OK is clicked.
            const QSignalBlocker unfiltered(field);
            field->setText(c.password);
        }
        editor.widget->m_pBtnOk->click();
        EXPECT_EQ(editor.done.count(), c.stored ? 1 : 0) << n;
        // The stored text is compared with a fresh encryption of the same password. A refused user
        // has no row, which reads as an empty list.
        EXPECT_EQ(Rows(QStringLiteral("SELECT Password FROM TUser WHERE Name = ?"), {name}),
                  c.stored ? QStringList{PasswordCipher::MEncrypt(c.password)} : QStringList())
            << n;
        if (!c.stored) {
            // The zero character gives the same message as a confirmation that differs, although
            // the two fields are equal here.
            EXPECT_EQ(editor.tip(), LoadStringFromID(934));
        }
    }
    // The two adds are logged in a later batch; waited for here, so that they cannot land in
    // the next test's empty log table.
    const QString added = "7|" + LoadStringFromID(710) + ": ";
    EXPECT_TRUE(Settles([&] { return logRows(); }, QStringList{added + "user1", added + "user2"}));
}

// One tree shows the ticks of whichever kind is selected, so the editor has to put them aside on a
// switch and load those of the next kind. The test unticks a different channel in each of two
// kinds; if ticks leaked from one kind to the other, or were lost on a switch, one of the four
// states would be wrong.
TEST_F(AccountEditorTest, RightKindsAreShownOneAtATime)
{
    Editor editor(true);
    tick(kChannels[0], false);
    editor.widget->m_pListRights->setCurrentRow(Widget_Account_Add::kPTZControl);
    EXPECT_EQ(shownState(kChannels[0]), Qt::Checked);
    tick(kChannels[2], false);
    editor.widget->m_pListRights->setCurrentRow(Widget_Account_Add::kLiveView);
    EXPECT_EQ(shownState(kChannels[0]), Qt::Unchecked);
    EXPECT_EQ(shownState(kChannels[2]), Qt::Checked);
    editor.widget->m_pListRights->setCurrentRow(Widget_Account_Add::kPTZControl);
    EXPECT_EQ(shownState(kChannels[2]), Qt::Unchecked);
}

// The row of a node in the editor's tree view.
QModelIndex viewIndex(QTreeView* view, quint64 id, int type, const QModelIndex& parent = QModelIndex())
{
    // The view shows a proxy over the shared model, so rows are walked in proxy indexes and mapped
    // to the source just to look at the node. The returned index belongs to the proxy, which is
    // what the view needs for its rectangles.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    for (int row = 0; row < proxy->rowCount(parent); ++row) {
        const QModelIndex index = proxy->index(row, 0, parent);
        const vnItemData* node = tree->objectPointFromIndex(proxy->mapToSource(index));
        // Id and type are compared together, because a group and a channel are looked up by the
        // same function and an id alone does not say which is meant.
        if (node != nullptr && node->m_nID == id && node->m_nTreeItemType == type) {
            return index;
        }
        // Children are searched before the next sibling. An invalid index means that the branch
        // has no match and the loop goes on.
        const QModelIndex below = viewIndex(view, id, type, index);
        if (below.isValid()) {
            return below;
        }
    }
    return QModelIndex();
}

TEST_F(AccountEditorTest, TheTreesBoxesToggleOnALeftPressOnTheBox)
{
    Editor editor(true);
    // The click position is worked out from the real layout, so the window needs a size and has to
    // be exposed first.
    editor.widget->resize(700, 700);
    editor.widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.widget.get()));
    QTreeView* view = editor.widget->m_pTreeGroup;
    // A row inside a collapsed parent has no visible rectangle, and the press would miss the
    // channel.
    view->expandAll();
    // A press on the box of the given row, with the given button.
    const auto press = [view](const QModelIndex& index, Qt::MouseButton button) {
        // The style is asked where it draws the check box within the row. Without the check
        // indicator feature it would reserve no room for one. The rectangle is in viewport
        // coordinates, so the click goes to the viewport and not to the view.
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), button, Qt::NoModifier, box.center());
    };
    const QModelIndex ip1 = viewIndex(view, kChannels[0], vnItemData::kTypeChannel);
    const QModelIndex group = viewIndex(view, 2, vnItemData::kTypeGroup);
    ASSERT_TRUE(ip1.isValid());
    ASSERT_TRUE(group.isValid());

    // A right press on the box must change nothing; the left press after it proves that the
    // position was correct.
    press(ip1, Qt::RightButton);
    EXPECT_EQ(shownState(kChannels[0]), Qt::Checked);
    press(ip1, Qt::LeftButton);
    EXPECT_EQ(shownState(kChannels[0]), Qt::Unchecked);
    // One of the group's channels is now off and the others are on, so the group shows the partial
    // state.
    EXPECT_EQ(group.data(vnItemData::kRoleRightsCheck).toInt(), Qt::PartiallyChecked);
    // A partly checked group checks all its channels.
    press(group, Qt::LeftButton);
    for (quint64 channel : kChannels) {
        EXPECT_EQ(shownState(channel), Qt::Checked) << channel;
    }
    // With all channels ticked again, the same press on the group clears them all: partial goes to
    // checked, checked goes to unchecked.
    press(group, Qt::LeftButton);
    for (quint64 channel : kChannels) {
        EXPECT_EQ(shownState(channel), Qt::Unchecked) << channel;
    }
}

// The box for everything reflects six visible boxes: checked when all are on, partial when some
// are, unchecked when none is. If the hidden right were counted, clearing the six would leave the
// state at partial.
TEST_F(AccountEditorTest, SelectAllFollowsTheSixShownBoxes)
{
    // A user whose hidden local-record right is set: it is never counted.
    const qint64 id = addOrdinary(QStringLiteral("op1"), QStringLiteral("Abcd1234"));
    // Here op1 is in row 1; the id check below makes sure of it before the editor is opened on
    // that row.
    VNUser* user = Model_ServiceLocator::getUsers()->GetUserByRow(1);
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(user->m_nID, id);
    Editor editor(false, user, 1);
    EXPECT_EQ(editor.widget->m_pChkAll->checkState(), Qt::Checked);
    const QList<QCheckBox*> shown = {editor.widget->m_pChkLogOP,   editor.widget->m_pChkFaceOP,
                                     editor.widget->m_pChkAlarmConfig, editor.widget->m_pChkEmapOP,
                                     editor.widget->m_pChkDevice,  editor.widget->m_pChkVehicleOP};
    editor.widget->show();
    // One of six is off now. The loop then clears the other five, and the last loop clicks all six
    // on again.
    shown[0]->click();
    EXPECT_EQ(editor.widget->m_pChkAll->checkState(), Qt::PartiallyChecked);
    for (int i = 1; i < shown.size(); ++i) shown[i]->click();
    EXPECT_EQ(editor.widget->m_pChkAll->checkState(), Qt::Unchecked);
    for (QCheckBox* box : shown) box->click();
    EXPECT_EQ(editor.widget->m_pChkAll->checkState(), Qt::Checked);
}

TEST_F(AccountEditorTest, EditShowsThePasswordKeepsTheTicksAndRefusesAnotherUsersName)
{
    const qint64 id = addOrdinary(QStringLiteral("op1"), QStringLiteral("Abcd1234"));
    // Written before the editor opens, because the editor takes its ticks from the stored rights
    // when it is created.
    tabletest::Exec(QStringLiteral("UPDATE TChannelRight SET LiveView = 0 WHERE UserID = ? AND GroupChannelID = ?"),
                    {id, kChannels[1]});
    Editor editor(false, Model_ServiceLocator::getUsers()->GetUserByRow(1), 1);
    // For another user's account the editor fills in the existing password and hides the current
    // password field; both differ when the logged-in user edits itself.
    EXPECT_EQ(editor.widget->m_pEdtNewPwd->text(), QStringLiteral("Abcd1234"));
    EXPECT_EQ(editor.widget->m_pEdtConfirm->text(), QStringLiteral("Abcd1234"));
    EXPECT_TRUE(editor.widget->m_pEdtCurPwd->isHidden());
    EXPECT_EQ(shownState(kChannels[1]), Qt::Unchecked);
    EXPECT_EQ(shownState(kChannels[0]), Qt::Checked);

    // A picture of the whole row, so that a refused save that changed some other column would be
    // noticed too.
    const QString before = userstest::RowImage(id);
    editor.fill(QStringLiteral("admin"), QStringLiteral("Abcd1234"), QStringLiteral("Abcd1234"));
    editor.widget->m_pBtnOk->click();
    EXPECT_EQ(editor.done.count(), 0);
    EXPECT_EQ(editor.tip(), LoadStringFromID(931));
    EXPECT_EQ(userstest::RowImage(id), before);

    // The same editor is used again after the refusal. It has to remain usable, and the spy must
    // then count one finish in total.
    editor.fill(QStringLiteral("op2"), QStringLiteral("Abcd1234"), QStringLiteral("Abcd1234"));
    editor.widget->m_pBtnOk->click();
    ASSERT_EQ(editor.done.count(), 1);
    EXPECT_EQ(userstest::Column(id, QStringLiteral("Name")).toString(), QStringLiteral("op2"));
    // The user was merely renamed, so the right cleared in the table must still be 0 and the rest
    // 1.
    EXPECT_TRUE(Settles([&] { return RightRows(id); }, withIds({kFull, "0|1|1|1|1|1|1|1", kFull, kFull})));
    EXPECT_TRUE(Settles([&] { return logRows(); }, QStringList{"7|" + LoadStringFromID(712) + ": op2"}));
}

TEST_F(AccountEditorTest, TheCurrentPasswordMustMatchTheStoredOne)
{
    // A user whose stored password is empty: an empty current password must not match it.
    const qint64 id = userstest::InsertRow(QStringLiteral("op1"), QString(), 1);
    ASSERT_NO_FATAL_FAILURE(loginAs(QStringLiteral("op1")));
    VNUser* self = Model_ServiceLocator::getUsers()->GetUserByRow(0);
    ASSERT_NE(self, nullptr);
    // After the login op1 is in row 0. Editing oneself demands the current password and locks the
    // rights: the default button and the box for everything are disabled, and a channel in the
    // tree has no item flags.
    Editor editor(false, self, 0);
    EXPECT_FALSE(editor.widget->m_pEdtCurPwd->isHidden());
    EXPECT_FALSE(editor.widget->m_pBtnDefault->isEnabled());
    EXPECT_FALSE(editor.widget->m_pChkAll->isEnabled());
    EXPECT_EQ(Model_ServiceLocator::getGroupModel()->flags(Model_ServiceLocator::getGroupModel()->getModelIndex(
                  Model_ServiceLocator::getGroupModel()->getChForID(kChannels[0]))),
              Qt::ItemFlags());
    const QString before = userstest::RowImage(id);
    // The new password is valid and confirmed, and the current one stays empty, so the refusal can
    // come from nothing but the current password.
    editor.fill(QStringLiteral("op1"), QStringLiteral("Abcd1234"), QStringLiteral("Abcd1234"));
    editor.widget->m_pBtnOk->click();
    EXPECT_EQ(editor.done.count(), 0);
    EXPECT_EQ(editor.tip(), LoadStringFromID(933));
    EXPECT_EQ(userstest::RowImage(id), before);
}

TEST_F(AccountEditorTest, TheLoggedInUserChangesItsPasswordWithTheRightCurrentOne)
{
    const qint64 id = addOrdinary(QStringLiteral("op1"), QStringLiteral("Abcd1234"));
    ASSERT_NO_FATAL_FAILURE(loginAs(QStringLiteral("op1")));
    Editor editor(false, Model_ServiceLocator::getUsers()->GetUserByRow(0), 0);
    // One's own password is not filled in, unlike that of another user.
    EXPECT_TRUE(editor.widget->m_pEdtNewPwd->text().isEmpty());
    editor.fill(QStringLiteral("op1"), QStringLiteral("Wxyz9876"), QStringLiteral("Wxyz9876"));
    editor.widget->m_pEdtCurPwd->setText(QStringLiteral("Abcd1234"));
    editor.widget->m_pBtnOk->click();
    ASSERT_EQ(editor.done.count(), 1);
    EXPECT_EQ(userstest::Column(id, QStringLiteral("Password")).toString(),
              PasswordCipher::MEncrypt(QStringLiteral("Wxyz9876")));
}

TEST_F(AccountEditorTest, AFailedAddIsReportedAndLeavesNoRightsNorLog)
{
    // Log entries reach the table in batches: earlier ones land first, and a wrong one of this
    // test would land within one batch.
    const int batchMs = DataBaseWrap::kLogBatchTickMs + 500;
    // An entry that should not exist cannot be polled for, so the test waits out a full batch with
    // half a second to spare, once before emptying the log and once after the failed add.
    QTest::qWait(batchMs);
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TSystemLog")));
    // The trigger makes SQLite abort any insert into the user table, so the editor meets a real
    // write error after its input checks have passed.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral(
        "CREATE TRIGGER RefuseUsers BEFORE INSERT ON TUser BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    Editor editor(true);
    editor.fill(QStringLiteral("op1"), QStringLiteral("Abcd1234"), QStringLiteral("Abcd1234"));
    editor.widget->m_pBtnOk->click();
    // Removed right after the click, before the checks, so that no later insert is refused.
    tabletest::Exec(QStringLiteral("DROP TRIGGER RefuseUsers"));
    EXPECT_EQ(editor.done.count(), 0);
    EXPECT_EQ(lastToast(), LoadStringFromID(229));
    QTest::qWait(batchMs);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM TChannelRight")), QStringList{"0"});
    EXPECT_EQ(logRows(), QStringList());
    EXPECT_FALSE(Model_ServiceLocator::getUsers()->checkuser(QStringLiteral("op1")));
}

TEST_F(AccountEditorTest, AFailedEditIsReportedAndTheListKeepsTheStoredUser)
{
    const qint64 id = addOrdinary(QStringLiteral("op1"), QStringLiteral("Abcd1234"));
    const QString before = userstest::RowImage(id);
    ASSERT_TRUE(tabletest::Exec(QStringLiteral(
        "CREATE TRIGGER RefuseEdits BEFORE UPDATE ON TUser BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // Kept in order to look at the listed object afterwards: the new name and password must not
    // remain in it when the write fails.
    VNUser* listed = Model_ServiceLocator::getUsers()->GetUserByRow(1);
    Editor editor(false, listed, 1);
    editor.fill(QStringLiteral("op2"), QStringLiteral("Wxyz9876"), QStringLiteral("Wxyz9876"));
    editor.widget->m_pBtnOk->click();
    tabletest::Exec(QStringLiteral("DROP TRIGGER RefuseEdits"));
    EXPECT_EQ(editor.done.count(), 0);
    EXPECT_EQ(lastToast(), LoadStringFromID(229));
    EXPECT_EQ(userstest::RowImage(id), before);
    EXPECT_EQ(listed->m_strName, QStringLiteral("op1"));
    EXPECT_TRUE(PasswordCipher::matches(listed->m_strPassword, QStringLiteral("Abcd1234")));
}

TEST_F(AccountEditorTest, ARightOfAVanishedChannelIsKeptAndShownNowhere)
{
    const qint64 id = addOrdinary(QStringLiteral("op1"), QStringLiteral("Abcd1234"));
    constexpr quint64 kGone = 99;
    // The eight flags alternate between 0 and 1, so a row that was reset to full rights or shifted
    // by a column would not match "99|0|1|0|1|0|1|0|1".
    tabletest::Exec(QStringLiteral("INSERT INTO TChannelRight VALUES(?, ?, 0, 1, 0, 1, 0, 1, 0, 1)"), {id, kGone});
    tabletest::Exec(QStringLiteral("UPDATE TChannelRight SET LiveView = 0 WHERE UserID = ? AND GroupChannelID = ?"),
                    {id, kChannels[3]});
    Editor editor(false, Model_ServiceLocator::getUsers()->GetUserByRow(1), 1);
    EXPECT_EQ(shownState(kChannels[0]), Qt::Checked);
    EXPECT_EQ(shownState(kChannels[3]), Qt::Unchecked);
    // The default button sets the channels in the tree back to full rights, including the live
    // view cleared above. Saving must leave the row for 99 in place, although no node in the tree
    // stands for it.
    editor.widget->m_pBtnDefault->click();
    editor.widget->m_pBtnOk->click();
    ASSERT_EQ(editor.done.count(), 1);
    QStringList expected = withIds({kFull, kFull, kFull, kFull});
    expected << "99|0|1|0|1|0|1|0|1";
    EXPECT_TRUE(Settles([&] { return RightRows(id); }, expected));
}

TEST_F(AccountEditorTest, EscapeEndsTheDialogAsCancelledAndWritesNothing)
{
    const qint64 id = addOrdinary(QStringLiteral("op1"), QStringLiteral("Abcd1234"));
    const QString before = userstest::RowImage(id);
    // The editor sits in a dialog frame here, because the Escape key goes to the frame.
    auto* editor = new Widget_Account_Add(false, Model_ServiceLocator::getUsers()->GetUserByRow(1), 1);
    Dialog_Base dialog(editor, QStringLiteral("edit"));
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // A plain QDialog ends with 0 on Escape; this frame reports -1 for a cancelled dialog.
    EXPECT_EQ(dialog.result(), -1);
    EXPECT_EQ(userstest::RowImage(id), before);
}

}  // namespace
}  // namespace accounttest
