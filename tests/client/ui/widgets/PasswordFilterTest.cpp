// The password field keeps the longest beginning of a new text that has at most 32
// characters and none of : ; ' " & + or white space, in one pass however long the text.
#include "vnLineEdit.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

TEST(PasswordFilter, KeptPrefix)
{
    // The result is a length, not a text. The 27 characters with punctuation are all kept, and in
    // the last row the limit of 32 cuts before the & at index 40 is reached.
    const std::pair<QString, int> cases[] = {
        {"", 0},
        {"abc", 3},
        {"abc&efg", 3},
        {"a:b", 1},
        {";", 0},
        {"ab'c", 2},
        {"ab\"c", 2},
        {"ab+c", 2},
        {"ab c", 2},
        {"ab\tc", 2},
        {"ab\nc", 2},
        {QStringLiteral("ab\u00a0c"), 2}, // no-break space is white space too
        {"a-b_c.d!e@f#g$h%i^j*k(l)m=n", 27},
        {QString(32, 'x'), 32},
        {QString(33, 'x'), 32},
        {QString(40, 'x') + "&", 32},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vnLineEdit::keptPrefixLength(c.first), c.second) << qPrintable(c.first);
}

TEST(PasswordFilter, TypedRefusedCharacterIsDropped)
{
    vnLineEdit edit;
    QSignalSpy spy(&edit, &vnLineEdit::pwdChanged);
    // The space makes the text "a ", which is cut back to "a"; only the last report is checked, as
    // the number of reports per key is left open.
    QTest::keyClicks(&edit, QStringLiteral("a "));
    EXPECT_EQ(edit.text(), QStringLiteral("a"));
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("a"));
}

TEST(PasswordFilter, InsertBeforeTheEndCutsEverythingAfter)
{
    vnLineEdit edit;
    edit.setText(QStringLiteral("ab"));
    edit.setCursorPosition(1);
    // The text becomes "a:b" and is cut at the colon, so the b behind it goes too although it is
    // an accepted character.
    edit.insert(QStringLiteral(":"));
    EXPECT_EQ(edit.text(), QStringLiteral("a"));

    edit.clear();
    edit.insert(QStringLiteral("abc&efg"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));

    // The field is full, so the typed q would be character 33 and is cut off the end.
    edit.setText(QString(32, 'p'));
    QTest::keyClick(&edit, Qt::Key_Q);
    EXPECT_EQ(edit.text(), QString(32, 'p'));
}

TEST(PasswordFilter, LongPasteIsCutInOnePass)
{
    vnLineEdit edit;
    QSignalSpy spy(&edit, &vnLineEdit::pwdChanged);
    QString paste(32767, QLatin1Char('z'));
    // 32767 is QLineEdit's default maximum length; the refused character at index 3 leaves the
    // three before it.
    paste[3] = QLatin1Char('&');
    edit.insert(paste);
    EXPECT_EQ(edit.text(), QStringLiteral("zzz"));
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toString(), QStringLiteral("zzz"));
    EXPECT_EQ(spy.size(), 1) << "one cut and one report, not one pass per removed character";

    QString clean(32767, QLatin1Char('y'));
    edit.clear();
    edit.insert(clean);
    EXPECT_EQ(edit.text(), QString(32, 'y'));
}

} // namespace
