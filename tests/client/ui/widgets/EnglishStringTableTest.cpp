// The English string table as the build delivers it beside the executable.
#include "StringTableHarness.h"
#include "XmlLanguage.h"

#include <QFile>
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
                 {1450, 1}, {1451, 1}};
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

} // namespace
