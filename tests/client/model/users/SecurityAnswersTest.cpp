// The super user's security answers: the pair is replaced in one transaction or not at all,
// and only two valid stored rows can ever match typed answers.

#include <gtest/gtest.h>

#include "PasswordCipher.h"
#include "UsersTestSupport.h"
#include "VNUserPwdTable.h"

using namespace userstest;

namespace {

using SecurityAnswers = UsersTest;

// Enciphers the text but does not check the question ID, so the tests can also build pairs that
// have to be refused.
SecurityAnswer answer(int id, const QString& text)
{
    SecurityAnswer a;
    a.QuestionID = id;
    a.Answer = PasswordCipher::MEncrypt(text);
    return a;
}

// Gives each stored row as "id:answer". quote() writes NULL, an empty text and a number
// differently, so a comparison also notices a value that changed its type.
QStringList rows()
{
    QStringList out;
    for (const QVariantList& row :
         tabletest::Select(QStringLiteral("SELECT quote(QuestionID) || ':' || quote(Answer) FROM TUserPwdSecurity"))) {
        out << row.value(0).toString();
    }
    return out;
}

// Three rows are stored first, so a replace that only overwrote two of them would leave one
// behind. Exactly the new pair may remain, the first answer before the second.
TEST_F(SecurityAnswers, ReplaceWritesExactlyThePairInOrder)
{
    VNUserPwdTable().setSecurityAnswer({answer(1, "old"), answer(6, "old2"), answer(2, "third")});
    ASSERT_TRUE(VNUserPwdTable().replaceSecurityAnswers(answer(4, "Rex"), answer(5, "Paris")));

    // Reads go through an object of their own because getSecurityAnswer() adds to the list its
    // object already holds: two rows after the first call, four after the second.
    VNUserPwdTable reader;
    QList<SecurityAnswer> read = reader.getSecurityAnswer();
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.at(0).QuestionID, 4);
    EXPECT_EQ(read.at(0).Answer, PasswordCipher::MEncrypt("Rex"));
    EXPECT_EQ(read.at(1).QuestionID, 5);
    // One object reads once: a second read appends the rows again.
    EXPECT_EQ(reader.getSecurityAnswer().size(), 4);
}

// The first question must come from the lower group and the second from the upper one. The
// accepted pairs here use 0 and 3 in first place with 8 and 9 in second, while 5 in first place or
// 4 in second is refused.
TEST_F(SecurityAnswers, RefusedOrFailedReplaceKeepsTheOldPair)
{
    ASSERT_TRUE(VNUserPwdTable().replaceSecurityAnswers(answer(0, "a"), answer(9, "b")));
    const QStringList before = rows();

    // Each case breaks one condition and leaves the other half of the pair valid. The long answer
    // has 17 characters of two UTF-8 bytes each, 34 bytes in all, so the limit of 32 is counted in
    // bytes and not in characters.
    struct Case {
        const char* what;
        SecurityAnswer first;
        SecurityAnswer second;
    } refused[] = {
        {"first question from the second group", answer(5, "a"), answer(6, "b")},
        {"second question from the first group", answer(0, "a"), answer(4, "b")},
        {"negative question", answer(-1, "a"), answer(5, "b")},
        {"question past the catalogue", answer(0, "a"), answer(10, "b")},
        {"first answer over 32 bytes", answer(0, QString(17, QChar(0xE4))), answer(5, "b")},
        {"second answer empty", answer(0, "a"), answer(5, QString())},
        {"plain answer", {0, QStringLiteral("a")}, answer(5, "b")},
    };
    // The valid pair stored above is never rewritten between the cases, so a refusal that deleted
    // or inserted anything would show at the case that caused it.
    for (const Case& c : refused) {
        EXPECT_FALSE(VNUserPwdTable().replaceSecurityAnswers(c.first, c.second)) << c.what;
        EXPECT_EQ(rows(), before) << c.what;
    }

    // A write that fails after the old rows were deleted rolls the whole pair back.
    ASSERT_TRUE(tabletest::Exec(QStringLiteral(
        "CREATE TRIGGER test_refuse_second BEFORE INSERT ON TUserPwdSecurity WHEN NEW.QuestionID = 7 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // Question 3 is written before the trigger stops question 7. RAISE(ABORT) undoes only the
    // failing statement, so the deleted rows come back only because the transaction around them is
    // rolled back. The trigger stays in place, hence question 8 in the next attempt.
    EXPECT_FALSE(VNUserPwdTable().replaceSecurityAnswers(answer(3, "c"), answer(7, "d")));
    EXPECT_EQ(rows(), before);
    // The connection is usable afterwards: no transaction was left open.
    EXPECT_TRUE(VNUserPwdTable().replaceSecurityAnswers(answer(3, "c"), answer(8, "d")));
    EXPECT_EQ(rows().size(), 2);
}

// The rows are compared by both question and answer. Swapping either of them fails, as does a
// table with fewer than two rows, while a third row after a valid pair is ignored.
TEST_F(SecurityAnswers, OnlyTwoValidRowsMatch)
{
    // Writes straight to the table, since replaceSecurityAnswers() would refuse most of the rows
    // these cases need.
    const auto insert = [](int id, const QString& stored) {
        return tabletest::Exec(QStringLiteral("INSERT INTO TUserPwdSecurity(QuestionID, Answer) VALUES(?, ?)"),
                               {id, stored});
    };
    const QString rex = PasswordCipher::MEncrypt("Rex");
    const QString paris = PasswordCipher::MEncrypt("Paris");
    struct Row {
        int id;
        QString stored;
    };
    // Several cases would match if the two sides were merely compared for equality: an empty typed
    // answer with an empty stored one, or a plain "Rex" with "Rex". Both must fail, because a
    // stored answer counts only in its enciphered form. The 17 two-byte letters again make 34
    // bytes, over the limit.
    struct Case {
        const char* what;
        QList<Row> stored;
        int firstId;
        const char* first;
        int secondId;
        const char* second;
        bool match;
    } cases[] = {
        {"the pair", {{2, rex}, {7, paris}}, 2, "Rex", 7, "Paris", true},
        {"a third row changes nothing", {{2, rex}, {7, paris}, {3, rex}}, 2, "Rex", 7, "Paris", true},
        {"answers swapped", {{2, rex}, {7, paris}}, 2, "Paris", 7, "Rex", false},
        {"questions swapped", {{2, rex}, {7, paris}}, 7, "Rex", 2, "Paris", false},
        {"no rows", {}, 2, "Rex", 7, "Paris", false},
        {"one row", {{2, rex}}, 2, "Rex", 7, "Paris", false},
        {"question id past 9", {{2, rex}, {12, paris}}, 2, "Rex", 12, "Paris", false},
        {"negative question id", {{-1, rex}, {7, paris}}, -1, "Rex", 7, "Paris", false},
        {"empty stored answers, empty typed", {{2, QString()}, {7, QString()}}, 2, "", 7, "", false},
        {"stored answers over 32 bytes typed", {{2, QString()}, {7, QString()}}, 2,
         "\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4",
         7, "Paris", false},
        {"plain stored answers", {{2, "Rex"}, {7, "Paris"}}, 2, "Rex", 7, "Paris", false},
        {"stored text over 64 characters", {{2, QString(70, 'A')}, {7, paris}}, 2, "Rex", 7, "Paris", false},
    };
    for (const Case& c : cases) {
        // Each case has to start from an empty table, or rows of the previous case would come
        // first and decide the result.
        ASSERT_TRUE(tabletest::Exec(QStringLiteral("DELETE FROM TUserPwdSecurity")));
        for (const Row& r : c.stored) {
            ASSERT_TRUE(insert(r.id, r.stored)) << c.what;
        }
        // A new table object for each case keeps rows read for one case from being carried into
        // the next.
        EXPECT_EQ(VNUserPwdTable().checkAnswers(c.firstId, QString::fromUtf8(c.first), c.secondId,
                                                QString::fromUtf8(c.second)),
                  c.match)
            << c.what;
    }
}

}  // namespace
