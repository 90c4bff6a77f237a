// Asking the current table for a text: ids outside the table and the time before a table
// exists give "#<id>", so a missing text is visible and never equals another one.
#include "StringTableHarness.h"
#include "XmlLanguage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Works on the process-wide table that InitXmlLanguage creates, so each test starts and ends
// without one. Tests that need entries call InitXmlLanguage themselves.
class StringLookup : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removes a table that an earlier test in the same process may have left behind; the test
        // of lookups before any table depends on this.
        UnInitXmlLanguage();
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("ENU.xml"));
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Ids follow the position in the file: 0 is "Zero" and 2 is "Two %1". The file is closed
        // when SetUp returns, so the whole text is on disk before a test reads it.
        file.write("<lang><string>Zero</string><string>One</string><string>Two %1</string></lang>");
    }
    void TearDown() override { UnInitXmlLanguage(); }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(StringLookup, IdsOutsideTheTableGiveTheirNumber)
{
    InitXmlLanguage(m_path);
    // Id 3 is the first one past the end. The extreme values must come out as complete signed
    // numbers.
    const struct
    {
        int id;
        const char* text;
    } cases[] = {{0, "Zero"}, {2, "Two %1"}, {3, "#3"}, {5000, "#5000"}, {-1, "#-1"},
                 {INT_MIN, "#-2147483648"}, {INT_MAX, "#2147483647"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LoadStringFromID(c.id), QString::fromUtf8(c.text)) << c.id;
    }
}

TEST_F(StringLookup, BeforeAnyTableAndAfterUnInitIdsGiveTheirNumber)
{
    EXPECT_EQ(LoadStringFromID(4), QStringLiteral("#4"));
    EXPECT_NE(LoadStringFromID(4), LoadStringFromID(1151));
    InitXmlLanguage(m_path);
    EXPECT_EQ(LoadStringFromID(1), QStringLiteral("One"));
    UnInitXmlLanguage();
    EXPECT_EQ(LoadStringFromID(1), QStringLiteral("#1"));
    UnInitXmlLanguage(); // nothing left to destroy
    EXPECT_EQ(LoadStringFromID(0), QStringLiteral("#0"));
}

TEST_F(StringLookup, MissingFileGivesAnEmptyTableWhoseIdsAllDiffer)
{
    InitXmlLanguage(m_dir.filePath(QStringLiteral("absent.xml")));
    EXPECT_EQ(LoadStringFromID(0), QStringLiteral("#0"));
    EXPECT_NE(LoadStringFromID(4), LoadStringFromID(1151));
}

TEST_F(StringLookup, CopiesShareTheStoredTextAndChangesStayWithTheCaller)
{
    InitXmlLanguage(m_path);
    QString a = LoadStringFromID(2);
    const QString b = LoadStringFromID(2);
    // Equal data pointers prove that both strings share one buffer, so a lookup does not copy the
    // text. constData() is used because data() would detach the string.
    EXPECT_EQ(a.constData(), b.constData());
    // arg() returns a new string, so filling the placeholder changes the caller's variable and
    // leaves the stored entry ready for the next caller.
    a = a.arg(7);
    EXPECT_EQ(a, QStringLiteral("Two 7"));
    EXPECT_EQ(LoadStringFromID(2), QStringLiteral("Two %1"));
}

} // namespace
