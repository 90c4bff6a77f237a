// The English string table as the build delivers it beside the executable.
#include "StringTableHarness.h"
#include "XmlLanguage.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const QString kEnglishPath = QStringLiteral(VN_TEST_BINARY_DIR "/bin/Language/ENU.xml");
constexpr int kIdsAskedFor = 1379;

class EnglishStringTable : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kEnglishPath)) << kEnglishPath.toStdString();
        m_table.ReadXml(kEnglishPath);
    }
    QString text(int id) const { return m_table.LoadStringFromID(id); }

    CXmlLanguage m_table;
};

TEST_F(EnglishStringTable, EveryIdAttributeEqualsItsPosition)
{
    QFile file(kEnglishPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    int position = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("string")) {
            ASSERT_EQ(reader.attributes().value(QLatin1String("id")).toString(), QString::number(position));
            ++position;
        }
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line " << reader.lineNumber();
    EXPECT_GE(position, kIdsAskedFor);
    // The reader stops at the first fault, so equal counts mean every entry was read.
    EXPECT_EQ(m_table.count(), position);
}

TEST_F(EnglishStringTable, UnwrittenTextsReadAsTheirOwnId)
{
    for (int id = 0; id < m_table.count(); ++id) {
        const QString t = text(id);
        if (t.startsWith(QLatin1Char('#'))) {
            EXPECT_EQ(t, CXmlLanguage::missingText(id));
        }
    }
}

TEST_F(EnglishStringTable, TextsThatGetFilledInHoldTheirPlaceholders)
{
    const struct
    {
        int id;
        int placeholders;
    } cases[] = {{32, 1},  {176, 1}, {314, 1},  {483, 1},  {502, 1},
                 {563, 2}, {571, 1}, {572, 1}, {606, 1}, {1163, 2}, {1302, 2},
                 {1450, 1}, {1451, 1}, {1453, 1}, {1454, 1},
                 {1455, 2}, {1456, 2}, {1416, 1}, {1417, 1}, {1423, 3}, {1424, 2}};
    for (const auto& c : cases) {
        const QString t = text(c.id);
        for (int k = 1; k <= 2; ++k) {
            EXPECT_EQ(t.contains(QStringLiteral("%") + QString::number(k)), k <= c.placeholders)
                << c.id << ": " << t.toStdString();
        }
    }
}

TEST_F(EnglishStringTable, AlarmAndHomeTabsDifferFromEveryPageCaption)
{
    // Captions of the pages a window can hold, beside the alarm list (4) and the home page (1151),
    // which the tab strip recognises by their text.
    const int pageCaptionIds[] = {132, 216, 1148, 744, 650, 651, 919, 652, 653, 654, 1152, 279, 656, 1236, 1238,
                                  1153, 219};
    QStringList captions{QStringLiteral("Face Attendance"), QStringLiteral("Repeat Visitors"),
                         QStringLiteral("Face Config")};
    for (int id : pageCaptionIds) {
        ASSERT_FALSE(text(id).startsWith(QLatin1Char('#'))) << id;
        captions << text(id);
    }
    for (int special : {4, 1151}) {
        ASSERT_FALSE(text(special).isEmpty());
        ASSERT_FALSE(text(special).startsWith(QLatin1Char('#'))) << special;
        EXPECT_FALSE(captions.contains(text(special))) << special << ": " << text(special).toStdString();
    }
    EXPECT_NE(text(4), text(1151));
}

// The log table's head over the detail column and the head over row numbers say what the
// column holds.
TEST_F(EnglishStringTable, ColumnHeadsSayWhatTheColumnHolds)
{
    EXPECT_EQ(text(494), QStringLiteral("Details"));
    EXPECT_EQ(text(157), QStringLiteral("No."));
}

// Every id the client's code hands to LoadStringFromID, as a number or as a named integer
// constant of the same file (or, failing that, of any file), has a written English text: an
// operator must never read "#N".

TEST_F(EnglishStringTable, EveryIdTheClientAsksForHasItsText)
{
    const QRegularExpression constant(
        QStringLiteral(R"(\b(?:constexpr|const)\s+(?:int|quint32|int32_t|uint32_t|unsigned)\s+(k\w+)\s*=\s*(\d+)\s*;)"));
    const QRegularExpression lookup(QStringLiteral(R"(LoadStringFromID\(\s*([A-Za-z_]\w*|\d+)\s*\))"));
    struct Use
    {
        QString file;
        int line;
        QString argument;
    };
    QHash<QString, QHash<QString, int>> constants; // name -> file -> value
    QList<Use> uses;
    QDirIterator it(QStringLiteral(VN_CLIENT_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        for (auto m = constant.globalMatch(source); m.hasNext();) {
            const auto c = m.next();
            constants[c.captured(1)][path] = c.captured(2).toInt();
        }
        for (auto m = lookup.globalMatch(source); m.hasNext();) {
            const auto u = m.next();
            uses.append({path, source.left(u.capturedStart()).count(QLatin1Char('\n')) + 1, u.captured(1)});
        }
    }
    ASSERT_GT(uses.size(), 100) << "the scan found too few look-ups to be the client's code";
    for (const Use& use : uses) {
        QSet<int> ids;
        bool isNumber = false;
        const int literal = use.argument.toInt(&isNumber);
        if (isNumber) {
            ids.insert(literal);
        } else if (constants.contains(use.argument)) {
            const auto& byFile = constants[use.argument];
            if (byFile.contains(use.file)) {
                ids.insert(byFile[use.file]);
            } else {
                for (int value : byFile) ids.insert(value);
            }
        }
        for (int id : ids) {
            const QString t = text(id);
            EXPECT_FALSE(t.isEmpty() || t == CXmlLanguage::missingText(id))
                << "string " << id << " reads \"" << t.toStdString() << "\" at " << use.file.toStdString() << ":"
                << use.line;
        }
    }
}

} // namespace
