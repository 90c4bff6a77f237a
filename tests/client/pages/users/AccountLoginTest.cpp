// Account login through the login dialog: unknown names (also one shaped like SQL), wrong and
// right passwords, the remembered names, and the remembered password that is filled in
// masked and cannot be revealed or changed piece by piece.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <functional>

#include "LoginTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VNUser.h"
#include "XmlLanguage.h"

using namespace logintest;

namespace {

// Exercises the account page of the login dialog by typing into its fields, pressing its controls
// and reading the results it reports. Users are put into the table first, then a dialog is built,
// since it loads remembered names and passwords when it opens. A login is judged by the dialog's
// result list, the current user and the stored row; a refusal by the message and by the absence of
// these changes. Tests that open a second, modal window queue a timer first, because the call that
// opens it does not return until the window closes.
constexpr int kUnknownUser = 977;
constexpr int kRefused = 978;
constexpr int kRemember = 971;

const char kAdminPwd[] = "Adm1n-pw";

// Holds the columns a login may change, joined into one text, so a single comparison shows whether
// an attempt touched the row. Without an admin row the result is an empty string.
QString AdminRow()
{
    const QStringList rows = Rows(QStringLiteral(
        "SELECT Name, Password, LoginTimes, LastLoginTime, RememberPwd, LastLoginPwd FROM TUser WHERE Name = 'admin'"));
    return rows.value(0);
}

// Logs in on page 0 as typed; true when the dialog ended with 1.
::testing::AssertionResult LogIn(Dialog& d, const QString& name, const QString& pwd, bool remember)
{
    Dialog::Type(d.names()->lineEdit(), name);
    Dialog::Type(d.password(), pwd);
    // Set in both directions, because a dialog that remembers a password opens with the box
    // already ticked.
    d.pageCheckBox(0, kRemember)->setChecked(remember);
    d.accountLogin()->click();
    // The list must hold exactly one finish, so a dialog that reported twice fails as well. On
    // failure the page's message is passed on to explain why.
    if (d.results != QList<int>{kResultFinished}) {
        return ::testing::AssertionFailure() << "not logged in: " << d.accountTips()->text().toStdString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

class AccountLogin : public LoginTest
{
};

TEST_F(AccountLogin, OnlyAKnownNameWithItsPasswordLogsIn)
{
    ASSERT_TRUE(AddUser(QStringLiteral("admin"), QString::fromLatin1(kAdminPwd), 0));
    ASSERT_TRUE(AddUser(QStringLiteral("op"), QStringLiteral("op-pass"), 1));
    const QString before = AdminRow();
    Dialog d;
    ASSERT_EQ(d.currentPage(), 0);
    // The first three names would find the type 0 user, or cut off the rest of the condition, if
    // they were pasted into the SQL text; they have to be treated as unknown names. "Admin" shows
    // that case counts. The last row tries the password of the other user.
    const struct
    {
        const char* name;
        const char* pwd;
        int tip;
    } refused[] = {
        {"x' OR Type=0 --", kAdminPwd, kUnknownUser},
        {"x' OR Type=0 --", "", kUnknownUser},
        {"admin' --", kAdminPwd, kUnknownUser},
        {"Admin", kAdminPwd, kUnknownUser},
        {"admin", "wrong", kRefused},
        {"admin", "", kRefused},
        {"admin", "op-pass", kRefused},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.pwd);
        Dialog::Type(d.names()->lineEdit(), QString::fromUtf8(c.name));
        Dialog::Type(d.password(), QString::fromUtf8(c.pwd));
        d.accountLogin()->click();
        EXPECT_EQ(d.accountTips()->text(), LoadStringFromID(c.tip));
        EXPECT_EQ(d.results.size(), 0);
        // Refused attempts must not count as logins or change the last login time.
        EXPECT_EQ(AdminRow(), before);
    }
    EXPECT_EQ(Model_ServiceLocator::getCurUser(), nullptr);

    // Typing a name clears the message; the right password logs in and stamps the row.
    Dialog::Type(d.names()->lineEdit(), QStringLiteral("admin"));
    EXPECT_EQ(d.accountTips()->text(), QString());
    ASSERT_TRUE(LogIn(d, QStringLiteral("admin"), QString::fromLatin1(kAdminPwd), false));
    EXPECT_EQ(d.resultObjects.at(0), nullptr);
    ASSERT_NE(Model_ServiceLocator::getCurUser(), nullptr);
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->m_strName, QStringLiteral("admin"));
    // The count is 1 after seven refusals and one success.
    EXPECT_EQ(Rows(QStringLiteral("SELECT LoginTimes FROM TUser WHERE Name = 'admin'")), QStringList{"1"});
    EXPECT_EQ(Model_ServiceLocator::vn_nLoginType, 0);
    EXPECT_FALSE(Model_ServiceLocator::getSettings()->loginLastLoginType.value());

    // The name is remembered once, however often it logs in.
    Dialog again;
    // A new dialog reads the remembered names again. The second login with the same name must
    // leave one row, not add another.
    EXPECT_EQ(again.names()->getListWidgetCount(), 1);
    ASSERT_TRUE(LogIn(again, QStringLiteral("admin"), QString::fromLatin1(kAdminPwd), false));
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM TUserForCMSLogin")), QStringList{"admin"});
}

TEST_F(AccountLogin, ARememberedPasswordIsFilledInMaskedAndOneEditReplacesIt)
{
    ASSERT_TRUE(AddUser(QStringLiteral("admin"), QString::fromLatin1(kAdminPwd), 0));
    {
        // This dialog is gone before the loop starts; the dialogs below get the password from
        // storage, not from an open window.
        Dialog first;
        EXPECT_EQ(first.password()->text(), QString());
        EXPECT_FALSE(first.pageCheckBox(0, kRemember)->isChecked());
        ASSERT_TRUE(LogIn(first, QStringLiteral("admin"), QString::fromLatin1(kAdminPwd), true));
    }
    // The third field is what remains after the first edit. Typing a character discards the
    // remembered password and keeps the typed one, while deleting, or typing over a selection,
    // leaves the field empty.
    const struct
    {
        const char* name;
        std::function<void(QLineEdit*)> edit;
        const char* left;
    } edits[] = {
        {"one character deleted", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Backspace); }, ""},
        {"one character typed at the end", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Z); }, "z"},
        {"one character typed at the start",
         [](QLineEdit* e) {
             e->setCursorPosition(0);
             QTest::keyClick(e, Qt::Key_Q);
         },
         "q"},
        {"one character selected and typed over",
         [](QLineEdit* e) {
             // Selects the third character, the "m" of the password, so that the edit falls in the
             // middle.
             e->setSelection(2, 1);
             QTest::keyClick(e, Qt::Key_W);
         },
         ""},
        {"everything selected and replaced", [](QLineEdit* e) {
             e->selectAll();
             QTest::keyClick(e, Qt::Key_Y);
         },
         ""},
    };
    for (const auto& c : edits) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each edit, because one edit is enough to end the special state.
        // Nothing is logged in here, so the remembered password stays stored for the next pass.
        Dialog d;
        EXPECT_EQ(d.names()->currentText(), QStringLiteral("admin"));
        EXPECT_EQ(d.password()->text(), QString::fromLatin1(kAdminPwd));
        EXPECT_EQ(d.password()->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(d.pageCheckBox(0, kRemember)->isChecked());
        ASSERT_NE(d.accountEye(), nullptr);
        // The control that reveals the password stays hidden as long as the field holds the
        // remembered one, and appears once the field holds the user's own typing.
        EXPECT_FALSE(d.accountEye()->isVisible());
        d.password()->setFocus();
        c.edit(d.password());
        EXPECT_EQ(d.password()->text(), QString::fromLatin1(c.left));
        EXPECT_TRUE(d.accountEye()->isVisible());
        // Later edits are ordinary typing.
        QTest::keyClicks(d.password(), QStringLiteral("ab"));
        EXPECT_EQ(d.password()->text(), QString::fromLatin1(c.left) + QStringLiteral("ab"));
    }

    // The untouched remembered password logs in.
    Dialog d;
    d.accountLogin()->click();
    EXPECT_EQ(d.results.size(), 1);
}

TEST_F(AccountLogin, ForgettingANameRemovesItAndKeepsTheOthersByKey)
{
    ASSERT_TRUE(AddUser(QStringLiteral("admin"), QString::fromLatin1(kAdminPwd), 0));
    ASSERT_TRUE(AddUser(QStringLiteral("op"), QStringLiteral("op-pass"), 1));
    // The name op is stored twice, so a removal by row position or by key can be told from one by
    // name.
    for (const char* name : {"admin", "op", "op"}) {
        ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TUserForCMSLogin(Name) VALUES('%1')").arg(QLatin1String(name))));
    }
    Dialog d;
    ASSERT_EQ(d.names()->getListWidgetCount(), 3);
    // The operator confirms the removal of the first row.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        for (QPushButton* b : modal != nullptr ? modal->findChildren<QPushButton*>() : QList<QPushButton*>()) {
            if (b->text() == LoadStringFromID(315)) {
                b->click();
            }
        }
    });
    d.names()->SlotRemoveItem(0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Name FROM TUserForCMSLogin")), (QStringList{"op", "op"}));
    // The row behind it still loads its own user.
    d.names()->SlotShowItem(1);
    EXPECT_EQ(d.names()->currentText(), QStringLiteral("op"));
    Dialog::Type(d.password(), QStringLiteral("op-pass"));
    d.accountLogin()->click();
    EXPECT_EQ(d.results, QList<int>{kResultFinished});
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->m_strName, QStringLiteral("op"));
}

TEST_F(AccountLogin, TheResetLinkIsOnlyForTheSuperUser)
{
    ASSERT_TRUE(AddUser(QStringLiteral("admin"), QString::fromLatin1(kAdminPwd), 0));
    ASSERT_TRUE(AddUser(QStringLiteral("op"), QStringLiteral("op-pass"), 1));
    Dialog d;
    QLabel* link = d.page(0)->findChild<QLabel*>(QStringLiteral("m_LabForgotPwd"));
    ASSERT_NE(link, nullptr);
    const struct
    {
        const char* name;
        int tip;
    } refused[] = {{"nobody", 979}, {"op", 980}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Dialog::Type(d.names()->lineEdit(), QString::fromLatin1(c.name));
        // The signal is emitted directly instead of clicking the link. An unknown name and an
        // ordinary user each get their own message, and neither opens a window.
        emit link->linkActivated(QStringLiteral("https://localhost/"));
        EXPECT_EQ(d.accountTips()->text(), LoadStringFromID(c.tip));
    }
    // The super user gets the reset dialog; closing it changes nothing.
    Dialog::Type(d.names()->lineEdit(), QStringLiteral("admin"));
    bool opened = false;
    // The reset dialog blocks the emit below, so the closing has to be queued beforehand. The flag
    // proves that a dialog really appeared.
    QTimer::singleShot(0, [&opened] {
        if (auto* frame = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            frame->reject();
        }
    });
    emit link->linkActivated(QStringLiteral("https://localhost/"));
    EXPECT_TRUE(opened);
    Dialog::Type(d.password(), QString::fromLatin1(kAdminPwd));
    d.accountLogin()->click();
    EXPECT_EQ(d.results, QList<int>{kResultFinished});
}

TEST_F(AccountLogin, ReturnLogsInAndStillReachesTheFrame)
{
    ASSERT_TRUE(AddUser(QStringLiteral("admin"), QString::fromLatin1(kAdminPwd), 0));
    Dialog d;
    // The parent stands in for the frame: it must hear the key as well.
    struct KeyCounter : QObject
    {
        int returns = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return) {
                ++returns;
            }
            // Returning false lets the event go on, so the filter counts without swallowing
            // anything.
            return false;
        }
    } frame;
    QWidget parent;
    // Qt passes a key event on to the parent when the child does not accept it, so the dialog has
    // to log in and still leave the key unaccepted.
    d.widget->setParent(&parent);
    parent.installEventFilter(&frame);
    Dialog::Type(d.names()->lineEdit(), QStringLiteral("admin"));
    Dialog::Type(d.password(), QString::fromLatin1(kAdminPwd));
    QTest::keyClick(d.widget.get(), Qt::Key_Return);
    EXPECT_EQ(d.results, QList<int>{kResultFinished});
    EXPECT_EQ(frame.returns, 1);
    // The parent is destroyed before the dialog holder, being declared after it, and a QWidget
    // deletes its children. Detaching first keeps the widget from being deleted twice.
    d.widget->setParent(nullptr);
}
