// The first-start dialog: the password page, the answers page, what it stores and what it
// refuses.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include "PasswordCipher.h"
#include "SetupTestSupport.h"
#include "TablesTestSupport.h"
#include "VNUser.h"
#include "VNUserTable.h"
#include "Widget_SuperUser_register.h"
#include "XmlLanguage.h"

namespace {

using namespace setuptest;

// Drives the two pages of the dialog: next() enters the password on page 0, finish() enters the
// answers on page 1, and done logs the results the dialog reports. The dialog only keeps the
// enciphered password and its length for the caller to save, while it stores the pair of answers
// in the database itself. StoreAnswers puts an older pair there first, AnswerRows reads the pair
// back, and FailWrites makes writes to the table fail, so the tests can show that a refused or
// failed Finish leaves the older pair as it was.
constexpr int kNext = 946;
constexpr int kFinish = 947;

class FirstStartSetup : public UsersPagesTest
{
protected:
    // Fills page 1 and presses Next.
    void next(const QString& password, const QString& confirm)
    {
        Set(dialog, "m_pEdtPwd", password);
        Set(dialog, "m_pEdtPwdConfirm", confirm);
        QPushButton* button = Button(dialog, 0, kNext);
        // A fatal assertion returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NE(button, nullptr);
        button->click();
    }
    // Chooses the questions by row, types the answers and presses Finish.
    void finish(int row1, const QString& answer1, int row2, const QString& answer2)
    {
        // These are rows within each box, not question ids. Ids in the second box start at 5, so
        // its row 3 is question 8.
        dialog.findChild<QComboBox*>(QStringLiteral("m_pComQ1"))->setCurrentIndex(row1);
        dialog.findChild<QComboBox*>(QStringLiteral("m_pComQ2"))->setCurrentIndex(row2);
        Set(dialog, "m_pEdtAnswer1", answer1);
        Set(dialog, "m_pEdtAnswer2", answer2);
        QPushButton* button = Button(dialog, 1, kFinish);
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // Has to stay declared before done, which receives its address on construction and is
    // destroyed first.
    Widget_SuperUser_register dialog;
    DoneLog done{&dialog};
};

TEST_F(FirstStartSetup, CreatesTheAdministratorAndStoresTheTwoAnswersEnciphered)
{
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Mydialogwidget"));
    EXPECT_EQ(dialog.minimumSize(), QSize(640, 520));
    EXPECT_FALSE(dialog.getLoginStatus());
    ASSERT_NO_FATAL_FAILURE(next(QStringLiteral("abcd1234"), QStringLiteral("abcd1234")));
    ASSERT_EQ(CurrentPage(dialog), 1);
    ASSERT_NO_FATAL_FAILURE(finish(2, QStringLiteral("blue"), 3, QStringLiteral("Main1")));
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.result(0), int(kResultFinished));
    EXPECT_EQ(done.object(0), nullptr);

    // What start-up does with the result.
    VNUser admin(nullptr);
    admin.m_strName = QStringLiteral("admin");
    admin.m_nType = 0;
    // getPassword() already gives the enciphered form. The row checked below holds the password
    // enciphered once, so it must not be enciphered again on the way to the table.
    admin.m_strPassword = dialog.getPassword();
    // The length is that of the typed password, 8 for abcd1234, not that of its enciphered form.
    admin.m_nPwdLength = dialog.getPwdLehgth();
    ASSERT_TRUE(VNUserTable().addUser(&admin));

    const QList<QVariantList> users =
        tabletest::Select(QStringLiteral("SELECT Name, Type, Password, PwdLength FROM TUser"));
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0], QVariantList({QStringLiteral("admin"), 0, PasswordCipher::MEncrypt(QStringLiteral("abcd1234")), 8}));
    const QList<QVariantList> expected = {{2, PasswordCipher::MEncrypt(QStringLiteral("blue"))},
                                          {8, PasswordCipher::MEncrypt(QStringLiteral("Main1"))}};
    EXPECT_EQ(AnswerRows(), expected);
}

TEST_F(FirstStartSetup, QuestionBoxesOfferTheirFiveQuestionsEach)
{
    // Ids run from 0 to 4 in the first box and from 5 to 9 in the second, and the text id is 954
    // plus the question id. Row 2 of the second box is thus question 7 with text 961.
    const struct {
        const char* box;
        int firstId;
    } boxes[] = {{"m_pComQ1", 0}, {"m_pComQ2", 5}};
    for (const auto& b : boxes) {
        auto* box = dialog.findChild<QComboBox*>(QString::fromLatin1(b.box));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->count(), 5);
        EXPECT_EQ(box->currentIndex(), 0);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(box->itemData(i).toInt(), b.firstId + i);
            EXPECT_EQ(box->itemText(i), LoadStringFromID(954 + b.firstId + i));
        }
    }
}

TEST_F(FirstStartSetup, PasswordPageRefusals)
{
    const QString umlaut17 = QString(17, QChar(0xE4));  // 34 bytes in UTF-8
    // The second row is both too short and wrongly confirmed; a toast without a tip shows that the
    // length is checked before the confirmation. The last row has enough characters and matches,
    // but its 34 bytes are more than can be stored.
    const struct {
        QString password;
        QString confirm;
        bool toast;        // the too-short toast, both fields cleared
        int tip;           // string id of the tip, 0 none
    } cases[] = {
        {QStringLiteral("abcdefg"), QStringLiteral("abcdefg"), true, 0},
        {QStringLiteral("abcdefg"), QStringLiteral("different"), true, 0},
        {QStringLiteral("abcdefgh"), QStringLiteral("abcdefgH"), false, 934},
        {QStringLiteral("abcdefgh"), QString(), false, 934},
        {umlaut17, umlaut17, false, 229},
    };
    for (const auto& c : cases) {
        // A new dialog for each case keeps an earlier tip or password from hiding a failure, and
        // leaves the fixture's own dialog untouched for the accepted password below.
        Widget_SuperUser_register fresh;
        Set(fresh, "m_pEdtPwd", c.password);
        Set(fresh, "m_pEdtPwdConfirm", c.confirm);
        // Sets a known marker as the last toast; finding it again after the press means that no
        // toast was shown.
        MarkToasts();
        Button(fresh, 0, kNext)->click();
        EXPECT_EQ(CurrentPage(fresh), 0) << c.password.toStdString();
        EXPECT_TRUE(fresh.getPassword().isEmpty());
        EXPECT_EQ(fresh.getPwdLehgth(), 0);
        EXPECT_EQ(LastToast(), c.toast ? LoadStringFromID(1323) : Marker()) << c.password.toStdString();
        EXPECT_EQ(Tip(fresh, 0)->text(), c.tip == 0 ? QString() : LoadStringFromID(c.tip)) << c.password.toStdString();
        // A password that can't be used at all is wiped from both fields, while a mere mismatch
        // keeps it, so that only the confirmation needs typing again.
        if (c.toast || c.tip == 229) {
            EXPECT_EQ(FieldText(fresh, "m_pEdtPwd"), QString());
            EXPECT_EQ(FieldText(fresh, "m_pEdtPwdConfirm"), QString());
        } else {
            EXPECT_EQ(FieldText(fresh, "m_pEdtPwd"), c.password);
        }
    }

    // Sixteen of them are 32 bytes, which still have a stored form.
    const QString umlaut16 = QString(16, QChar(0xE4));
    ASSERT_NO_FATAL_FAILURE(next(umlaut16, umlaut16));
    EXPECT_EQ(CurrentPage(dialog), 1);
    EXPECT_EQ(dialog.getPassword(), PasswordCipher::MEncrypt(umlaut16));
    // The length counts characters, 16 here, although the limit on what can be stored counts the
    // 32 bytes.
    EXPECT_EQ(dialog.getPwdLehgth(), 16);
}

TEST_F(FirstStartSetup, AnswerFieldsTakeOnlyLettersAndDigits)
{
    // The space, the dash, the quote and the semicolon are dropped, and the other characters stay
    // in their order.
    ASSERT_NO_FATAL_FAILURE(Type(dialog, "m_pEdtAnswer1", QStringLiteral("ab c-d'1;Z")));
    EXPECT_EQ(FieldText(dialog, "m_pEdtAnswer1"), QStringLiteral("abcd1Z"));
}

TEST_F(FirstStartSetup, RefusedFinishKeepsTheStoredPair)
{
    // An older pair has to be present, or an unchanged table would not show that a refused Finish
    // deletes nothing.
    ASSERT_TRUE(StoreAnswers({{0, QStringLiteral("old1")}, {5, QStringLiteral("old2")}}));
    const QList<QVariantList> before = AnswerRows();
    ASSERT_NO_FATAL_FAILURE(next(QStringLiteral("abcd1234"), QStringLiteral("abcd1234")));
    // Each row spoils one answer and leaves the other valid, so both fields are shown to be
    // checked. The limit is 32 bytes, not characters: 33 letters are too long, and so are 17
    // umlauts.
    const struct {
        QString answer1;
        QString answer2;
    } cases[] = {
        {QString(), QStringLiteral("x")},
        {QStringLiteral("x"), QString()},
        {QString(33, QLatin1Char('a')), QStringLiteral("x")},
        {QStringLiteral("x"), QString(33, QLatin1Char('b'))},
        {QString(17, QChar(0xE4)), QStringLiteral("x")},  // 34 bytes, pasted past the validator
    };
    for (const auto& c : cases) {
        // The same dialog serves all rows, so the tip is emptied to make sure that text 968 comes
        // from this press.
        Tip(dialog, 1)->clear();
        ASSERT_NO_FATAL_FAILURE(finish(0, c.answer1, 0, c.answer2));
        EXPECT_EQ(Tip(dialog, 1)->text(), LoadStringFromID(968)) << c.answer1.toStdString();
        EXPECT_EQ(AnswerRows(), before);
    }
    EXPECT_EQ(done.size(), 0);
    EXPECT_EQ(CurrentPage(dialog), 1);
}

TEST_F(FirstStartSetup, FailedWriteIsReportedAndKeepsThePairUntilAWriteSucceeds)
{
    ASSERT_TRUE(StoreAnswers({{0, QStringLiteral("old1")}, {5, QStringLiteral("old2")}}));
    const QList<QVariantList> before = AnswerRows();
    ASSERT_NO_FATAL_FAILURE(next(QStringLiteral("abcd1234"), QStringLiteral("abcd1234")));

    // The second answer's row cannot be written: the first must not stay either.
    ASSERT_TRUE(FailWrites(QStringLiteral("TUserPwdSecurity"), QStringLiteral("INSERT"), QStringLiteral("NEW.QuestionID >= 5")));
    ASSERT_NO_FATAL_FAILURE(finish(1, QStringLiteral("new1"), 1, QStringLiteral("new2")));
    EXPECT_EQ(Tip(dialog, 1)->text(), LoadStringFromID(229));
    EXPECT_EQ(done.size(), 0);
    EXPECT_EQ(CurrentPage(dialog), 1);
    EXPECT_EQ(AnswerRows(), before);

    // So does a delete that fails.
    ASSERT_NO_FATAL_FAILURE(UsersPagesTest::TearDown());
    // Fails at a different step: here the old pair can't be removed, whereas before the new one
    // could not be completed.
    ASSERT_TRUE(FailWrites(QStringLiteral("TUserPwdSecurity"), QStringLiteral("DELETE")));
    ASSERT_NO_FATAL_FAILURE(finish(1, QStringLiteral("new1"), 1, QStringLiteral("new2")));
    EXPECT_EQ(done.size(), 0);
    EXPECT_EQ(AnswerRows(), before);

    // Lifts the forced failure, as the successful write below shows. The test framework calls
    // TearDown again when the test ends, so the base version has to bear repeated calls.
    ASSERT_NO_FATAL_FAILURE(UsersPagesTest::TearDown());
    // The retry uses the same dialog without going back to page 0, so a failed write must leave
    // the password step valid.
    ASSERT_NO_FATAL_FAILURE(finish(1, QStringLiteral("new1"), 1, QStringLiteral("new2")));
    EXPECT_EQ(done.size(), 1);
    // Both boxes were set to row 1, which gives ids 1 and 5 + 1 = 6. The old questions 0 and 5
    // must be gone, not kept beside the new ones.
    const QList<QVariantList> expected = {{1, PasswordCipher::MEncrypt(QStringLiteral("new1"))},
                                          {6, PasswordCipher::MEncrypt(QStringLiteral("new2"))}};
    EXPECT_EQ(AnswerRows(), expected);
}

}  // namespace
