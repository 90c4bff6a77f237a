// How a language file becomes entries: which elements count, what their text is, and where
// the reading stops.
#include "StringTableHarness.h"
#include "XmlLanguage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One document and its complete list of entries. The position in the list is the expected id.
struct ReadCase
{
    const char* name;
    QByteArray xml;
    QStringList entries;
};

// GoogleTest finds this overload by argument type and uses it when it prints a parameter, so a
// failure shows the case name and not the raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class StringTableRead : public testing::TestWithParam<ReadCase>
{
};

// Comparing whole lists checks the number of entries, their order and their text at once.
TEST_P(StringTableRead, GivesEntriesInDocumentOrder)
{
    EXPECT_EQ(readStringTable(GetParam().xml), GetParam().entries);
}

// Ids come from the order in the document, so the element with id="9" becomes entry 1. A child
// element inside a string keeps the text read so far, "b", and ends the reading, so "e" is not
// reached. XML turns "\r\n" into "\n", which is why the untrimmed text loses its "\r". The byte E9
// is an accented e in ISO-8859-1 and matches C3 A9 in UTF-8.
const ReadCase kReadCases[] = {
    {"AnyDepthAndAttributesIgnored",
     "<lang><a><string>zero</string><b><c><string id=\"9\" x=\"y\">one</string></c></b></a>"
     "<string id=\"0\">two</string></lang>",
     {"zero", "one", "two"}},
    {"NameIsCaseSensitive", "<r><String>a</String><STRING>b</STRING><string>c</string></r>", {"c"}},
    {"OtherElementsGiveNoEntryButTheirStringsCount",
     "<r>loose<group name=\"g\">own text<string>inner</string></group></r>",
     {"inner"}},
    {"EmptyElementKeepsItsId", "<r><string>a</string><string/><string></string><string>d</string></r>",
     {"a", "", "", "d"}},
    {"ChildElementEndsTheReading",
     "<r><string>a</string><string>b<i>c</i>d</string><string>e</string></r>",
     {"a", "b"}},
    {"TextIsNotTrimmed", "<r><string>  lead\n trail \r\n\t</string></r>", {"  lead\n trail \n\t"}},
    {"CdataAndEntitiesJoined", "<r><string>a &amp; <![CDATA[<b>]]>&#x41;&lt;</string></r>", {"a & <b>A<"}},
    {"CommentInsideTextIsDropped", "<r><string>ab<!-- note -->cd</string></r>", {"abcd"}},
    {"MalformedKeepsEntriesBeforeTheError", "<r><string>a</string><x></y><string>b</string></r>", {"a"}},
    {"UnclosedDocumentKeepsCompleteEntries", "<r><string>a</string><string>b</string>", {"a", "b"}},
    {"DeclaredEncodingIsHonoured",
     QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><string>caf\xE9</string></r>"),
     {QString::fromUtf8("caf\xC3\xA9")}},
    {"Utf8WithoutDeclaration", QByteArray("<r><string>\xCE\xB1\xCE\xB2</string></r>"),
     {QString::fromUtf8("\xCE\xB1\xCE\xB2")}},
    {"NotXmlGivesNothing", "just text, no markup", {}},
    {"EmptyInputGivesNothing", "", {}},
    {"RootMayBeAString", "<string>only</string>", {"only"}},
};

// The case name becomes part of the test name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, StringTableRead, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(StringTableFile, MissingFileGivesNoEntries)
{
    CXmlLanguage table;
    table.ReadXml(QStringLiteral("/nonexistent/Language/ENU.xml"));
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.LoadStringFromID(0), QStringLiteral("#0"));
}

TEST(StringTableFile, ReadsAFileAndAppendsToWhatItHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ENU.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lang>\n<string id=\"0\">Zero</string>\n"
               "<string id=\"1\">One %1</string>\n</lang>\n");
    // The reader opens the file by its path, so the buffered text has to be on disk first.
    file.close();

    CXmlLanguage table;
    table.ReadXml(path);
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.LoadStringFromID(1), QStringLiteral("One %1"));
    // A second read does not clear the table: the new entries continue the numbering, so "Zero" is
    // found at id 2 as well as at id 0. The id attributes have no influence on this.
    table.ReadXml(path);
    ASSERT_EQ(table.count(), 4);
    EXPECT_EQ(table.LoadStringFromID(2), QStringLiteral("Zero"));
}

// Hostile files: each gets a defined table in bounded time and memory.
TEST(StringTableBadInput, DeepNestingStillFindsTheEntry)
{
    // A reader that calls itself for each level could exhaust the stack at this depth. Each level
    // takes 7 bytes, 3 to open and 4 to close, so reserving 8 per level plus 64 also covers the
    // string element.
    const int depth = 100000;
    QByteArray xml;
    xml.reserve(depth * 8 + 64);
    for (int i = 0; i < depth; ++i) {
        xml += "<a>";
    }
    xml += "<string>deep</string>";
    for (int i = 0; i < depth; ++i) {
        xml += "</a>";
    }
    EXPECT_EQ(readStringTable(xml), QStringList{QStringLiteral("deep")});
}

TEST(StringTableBadInput, NestedEntitiesDoNotExpandWithoutBound)
{
    // Ten levels of ten references each would expand to 10^10 characters.
    QByteArray dtd = "<!DOCTYPE r [<!ENTITY e0 \"lol\">";
    // Each entity refers ten times to the one below it, so e1 stands for 10 copies of "lol", e2
    // for 100, and so on, while the document itself stays small.
    for (int i = 1; i <= 10; ++i) {
        dtd += "<!ENTITY e" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j) {
            dtd += "&e" + QByteArray::number(i - 1) + ";";
        }
        dtd += "\">";
    }
    dtd += "]>";
    // The reader may stop at the second string or return a limited text for it. The test accepts
    // both, provided that the entry before it survives and the total length stays under a million
    // characters.
    const QStringList entries = readStringTable(dtd + "<r><string>before</string><string>&e10;</string></r>");
    ASSERT_GE(entries.size(), 1);
    EXPECT_EQ(entries.front(), QStringLiteral("before"));
    qint64 total = 0;
    for (const QString& e : entries) {
        total += e.size();
    }
    EXPECT_LT(total, 1000000);
}

// Counterpart to the expansion test: the limit must not turn into a refusal of every entity
// declared in a document.
TEST(StringTableBadInput, DeclaredEntitiesWithinTheLimitAreResolved)
{
    const QByteArray xml = "<!DOCTYPE r [<!ENTITY app \"Viewer\">]><r><string>About &app;</string></r>";
    EXPECT_EQ(readStringTable(xml), QStringList{QStringLiteral("About Viewer")});
}

TEST(StringTableBadInput, ExternalEntityIsNeverFetched)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The entity points to a file that exists and can be read, so fetching it would put its text
    // into an entry.
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SECRET");
    file.close();
    const QByteArray xml = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret.toUtf8() +
                           "\">]><r><string>a&x;b</string><string>c</string></r>";
    for (const QString& entry : readStringTable(xml)) {
        EXPECT_FALSE(entry.contains(QStringLiteral("SECRET"))) << entry.toStdString();
    }
}

// Checks both sides of the size limit with one file, first one byte over it and then exactly at
// it.
TEST(StringTableBadInput, OversizedFileIsNotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<r><string>a</string>");
    // The rest is a hole of zero bytes: read, it would still give the entry before them.
    ASSERT_TRUE(file.resize(CXmlLanguage::kMaxFileBytes + 1));
    file.close();

    CXmlLanguage table;
    table.ReadXml(path);
    EXPECT_EQ(table.count(), 0);

    // At exactly the limit the file is read. The refused attempt added nothing to the table, so
    // the one entry comes from this read; the zero bytes after it end the reading but do not
    // remove it.
    ASSERT_TRUE(QFile::resize(path, CXmlLanguage::kMaxFileBytes));
    table.ReadXml(path);
    EXPECT_EQ(table.count(), 1);
}

} // namespace
