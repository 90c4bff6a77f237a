// The password reset: the two stored questions, the answers it takes, the new password it
// writes and what it refuses.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "PasswordCipher.h"
#include "SetupTestSupport.h"
#include "TablesTestSupport.h"
#include "VNUser.h"
#include "VNUserTable.h"
#include "Widget_ResetPwd.h"
#include "XmlLanguage.h"

namespace {

using namespace setuptest;

// Interface string ids. The buttons are found by their text, so an id that no longer matches its
// button makes the lookup return null.
constexpr int kCancel = 755;
constexpr int kNext = 946;
constexpr int kFinish = 947;
constexpr int kWrongAnswers = 964;
const char* const kOldPassword = "oldpass12";

// Whether the administrator logs in with this plain password.
bool LogsIn(const QString& password)
{
    // A null result means the login was refused; a returned user is owned and deleted here.
    std::unique_ptr<VNUser> user(VNUser::login(QStringLiteral("admin"), PasswordCipher::MEncrypt(password), false, false));
    return user != nullptr;
}

// Each test starts with one stored account, "admin", whose old password is known. The two helpers
// fill in a page and press its button without checking the outcome, so a test confirms that page 1
// is current before it calls newPassword.
class PasswordReset : public UsersPagesTest
{
protected:
    void SetUp() override
    {
        // An assertion that fails inside the base SetUp only returns from that function; this
        // wrapper stops here as well. The base has to run first because it empties the user table.
        ASSERT_NO_FATAL_FAILURE(UsersPagesTest::SetUp());
        VNUser admin(nullptr);
        admin.m_strName = QStringLiteral("admin");
        admin.m_nType = 0;
        admin.m_strPassword = PasswordCipher::MEncrypt(QString::fromLatin1(kOldPassword));
        // The length of "oldpass12".
        admin.m_nPwdLength = 9;
        ASSERT_TRUE(VNUserTable().addUser(&admin));
    }

    static void answer(Widget_ResetPwd& dialog, const QString& answer1, const QString& answer2)
    {
        Set(dialog, "m_pEdtAnswer1", answer1);
        Set(dialog, "m_pEdtAnswer2", answer2);
        Button(dialog, 0, kNext)->click();
    }
    static void newPassword(Widget_ResetPwd& dialog, const QString& password, const QString& confirm)
    {
        Set(dialog, "m_pEdtPwd", password);
        Set(dialog, "m_pEdtPwdConfirm", confirm);
        Button(dialog, 1, kFinish)->click();
    }
};

TEST_F(PasswordReset, RightAnswersAndANewPasswordReplaceTheOldOne)
{
    // Stored before the dialog is built, because the question fields are expected to be filled
    // right after construction.
    ASSERT_TRUE(StoreAnswers({{1, QStringLiteral("cat")}, {7, QStringLiteral("Paris")}}));
    Widget_ResetPwd dialog;
    DoneLog done(&dialog);
    EXPECT_EQ(dialog.minimumSize(), QSize(640, 450));
    // The question texts lie at string id 954 plus the question id: 1 gives 955 and 7 gives 961.
    EXPECT_EQ(FieldText(dialog, "m_pEdtQ1"), LoadStringFromID(955));
    EXPECT_EQ(FieldText(dialog, "m_pEdtQ2"), LoadStringFromID(961));
    EXPECT_FALSE(dialog.findChild<QLineEdit*>(QStringLiteral("m_pEdtQ1"))->isEnabled());
    EXPECT_FALSE(dialog.findChild<QLineEdit*>(QStringLiteral("m_pEdtQ2"))->isEnabled());

    answer(dialog, QStringLiteral("cat"), QStringLiteral("Paris"));
    ASSERT_EQ(CurrentPage(dialog), 1);
    newPassword(dialog, QStringLiteral("newpass34x"), QStringLiteral("newpass34x"));
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.result(0), int(kResultFinished));
    EXPECT_EQ(done.object(0), nullptr);

    EXPECT_FALSE(LogsIn(QString::fromLatin1(kOldPassword)));
    EXPECT_TRUE(LogsIn(QStringLiteral("newpass34x")));
    const QList<QVariantList> rows = tabletest::Select(QStringLiteral("SELECT PwdLength FROM TUser WHERE Name = 'admin'"));
    ASSERT_EQ(rows.size(), 1);
    // "newpass34x" has 10 characters and the old password 9, so this shows that the length is
    // rewritten along with the password.
    EXPECT_EQ(rows[0].value(0).toInt(), 10);
}

TEST_F(PasswordReset, AnswersMatchOnlyAsStoredInTheirOwnFields)
{
    ASSERT_TRUE(StoreAnswers({{1, QStringLiteral("cat")}, {7, QStringLiteral("Paris")}}));
    const struct {
        const char* answer1;
        const char* answer2;
    } cases[] = {
        {"Paris", "cat"},  // swapped
        {"Cat", "Paris"},  // letter case
        {"cat", ""},
        {"", ""},
        {"cat", "Pari"},
    };
    for (const auto& c : cases) {
        // A new dialog for each pair keeps one refused attempt from influencing the next.
        Widget_ResetPwd dialog;
        answer(dialog, QString::fromLatin1(c.answer1), QString::fromLatin1(c.answer2));
        EXPECT_EQ(CurrentPage(dialog), 0) << c.answer1 << "/" << c.answer2;
        EXPECT_EQ(Tip(dialog, 0)->text(), LoadStringFromID(kWrongAnswers));
        // A refusal leaves the typed answer in its field for correction.
        EXPECT_EQ(FieldText(dialog, "m_pEdtAnswer1"), QString::fromLatin1(c.answer1));
    }
}

TEST_F(PasswordReset, StoredRowsThatAreNotAValidPairNeverMatch)
{
    const QString tooLong(33, QLatin1Char('a'));  // no stored form: enciphers to nothing
    // The last case is the one that matches: a third row, even with an empty answer, does not
    // spoil the valid pair before it. The others lack a usable pair, through a missing row, a
    // question id of 10 or -1, or empty answers.
    const struct {
        const char* name;
        QList<QVariantList> rows;  // QuestionID, stored answer
        bool matches;
    } cases[] = {
        {"no rows", {}, false},
        {"one row", {{1, PasswordCipher::MEncrypt("cat")}}, false},
        {"question id 10", {{1, PasswordCipher::MEncrypt("cat")}, {10, PasswordCipher::MEncrypt("Paris")}}, false},
        {"question id -1", {{-1, PasswordCipher::MEncrypt("cat")}, {7, PasswordCipher::MEncrypt("Paris")}}, false},
        {"empty stored answers", {{1, QString()}, {7, QString()}}, false},
        {"three rows", {{1, PasswordCipher::MEncrypt("cat")}, {7, PasswordCipher::MEncrypt("Paris")}, {3, QString()}}, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TUserPwdSecurity")));
        for (const QVariantList& row : c.rows) {
            // Inserted directly, not through StoreAnswers, because the answers here are already in
            // stored form or deliberately empty.
            ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TUserPwdSecurity(QuestionID, Answer) VALUES(?, ?)"), row));
        }
        Widget_ResetPwd dialog;
        // True just for the case "empty stored answers". The size test comes first, so the case
        // without rows never reaches rows[0].
        const bool emptyStored = c.rows.size() == 2 && c.rows[0].value(1).toString().isEmpty();
        if (emptyStored) {
            // 33 letters encipher to nothing, which equals the empty stored answer. The dialog
            // must refuse them all the same; "cat" would not exercise that path.
            answer(dialog, tooLong, tooLong);
        } else {
            answer(dialog, QStringLiteral("cat"), QStringLiteral("Paris"));
        }
        EXPECT_EQ(CurrentPage(dialog), c.matches ? 1 : 0) << c.name;
    }
}

// Each case must keep the dialog on page 1, report no result and leave the user table as it was.
// "short12" has 7 characters and gets the toast, a differing or empty confirmation gets tip 934,
// and a password without a stored form gets tip 229, the same tip as a failed write.
TEST_F(PasswordReset, NewPasswordRefusalsLeaveTheRowAlone)
{
    ASSERT_TRUE(StoreAnswers({{1, QStringLiteral("cat")}, {7, QStringLiteral("Paris")}}));
    const QString umlaut17 = QString(17, QChar(0xE4));  // 34 bytes in UTF-8
    const struct {
        QString password;
        QString confirm;
        bool toast;  // the too-short toast, both fields cleared
        // 0 stands for an empty tip label.
        int tip;
    } cases[] = {
        {QStringLiteral("short12"), QStringLiteral("short12"), true, 0},
        {QStringLiteral("longer123"), QStringLiteral("Longer123"), false, 934},
        {QStringLiteral("longer123"), QString(), false, 934},
        {umlaut17, umlaut17, false, 229},
    };
    // Taken with all columns, so a change to something other than the password would show up too.
    const QList<QVariantList> before = tabletest::Select(QStringLiteral("SELECT * FROM TUser"));
    for (const auto& c : cases) {
        Widget_ResetPwd dialog;
        DoneLog done(&dialog);
        answer(dialog, QStringLiteral("cat"), QStringLiteral("Paris"));
        ASSERT_EQ(CurrentPage(dialog), 1);
        // Placed after the answers step, so a toast from that step cannot be mistaken for one
        // caused by the new password.
        MarkToasts();
        newPassword(dialog, c.password, c.confirm);
        EXPECT_EQ(done.size(), 0) << c.password.toStdString();
        EXPECT_EQ(CurrentPage(dialog), 1);
        EXPECT_EQ(LastToast(), c.toast ? LoadStringFromID(1323) : Marker()) << c.password.toStdString();
        EXPECT_EQ(Tip(dialog, 1)->text(), c.tip == 0 ? QString() : LoadStringFromID(c.tip)) << c.password.toStdString();
        EXPECT_EQ(tabletest::Select(QStringLiteral("SELECT * FROM TUser")), before);
    }
    EXPECT_TRUE(LogsIn(QString::fromLatin1(kOldPassword)));
}

TEST_F(PasswordReset, FailedWriteIsReportedAndTheDialogStays)
{
    ASSERT_TRUE(StoreAnswers({{1, QStringLiteral("cat")}, {7, QStringLiteral("Paris")}}));
    // The trigger aborts updates of the user table, while the selects behind the login check still
    // work.
    ASSERT_TRUE(FailWrites(QStringLiteral("TUser"), QStringLiteral("UPDATE")));
    Widget_ResetPwd dialog;
    DoneLog done(&dialog);
    answer(dialog, QStringLiteral("cat"), QStringLiteral("Paris"));
    ASSERT_EQ(CurrentPage(dialog), 1);
    newPassword(dialog, QStringLiteral("newpass34x"), QStringLiteral("newpass34x"));
    EXPECT_EQ(done.size(), 0);
    EXPECT_EQ(CurrentPage(dialog), 1);
    EXPECT_EQ(Tip(dialog, 1)->text(), LoadStringFromID(229));
    EXPECT_TRUE(LogsIn(QString::fromLatin1(kOldPassword)));

    // Called early to drop the trigger. It leaves the rows alone, so the account and answers
    // remain, and the framework's own later call simply finds no trigger to drop.
    ASSERT_NO_FATAL_FAILURE(UsersPagesTest::TearDown());
    // Nothing is typed again: the retry succeeds only if the failed attempt kept both password
    // fields filled.
    Button(dialog, 1, kFinish)->click();
    EXPECT_EQ(done.size(), 1);
    EXPECT_TRUE(LogsIn(QStringLiteral("newpass34x")));
}

// No answers are stored in this test, so cancelling has to work even when a reset would be
// impossible.
TEST_F(PasswordReset, CancelEndsWithoutResult)
{
    Widget_ResetPwd dialog;
    DoneLog done(&dialog);
    Button(dialog, 0, kCancel)->click();
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.result(0), int(kResultCancelled));
}

}  // namespace
