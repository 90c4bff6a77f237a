// File names made from names of any length: at most 255 bytes of whole UTF-8 characters, the
// ids, time and suffix kept whole, and names that differ only past the cut kept apart.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "FileNameFit.h"

namespace {

// Whether bytes are whole UTF-8 characters (each lead byte followed by all of its
// continuation bytes).
bool wholeUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes && !QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter);
}

TEST(FileNameFit, NamesOfAnyLengthFitWithTheirHeadAndTailWhole)
{
    const QString head = QStringLiteral("18446744073709551615_10_");
    const QString tail = QStringLiteral("_20240305140709_001.jpeg");
    struct Case {
        const char* label;
        QString name;
        bool cut;
    };
    const QString euro = QString(QChar(0x20AC));               // 3 bytes
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");  // 4 bytes, two UTF-16 units
    const int room = FileNameFit::kMaxBytes - FileNameFit::bytes(head + tail);
    const Case cases[] = {
        {"empty", QString(), false},
        {"short", QStringLiteral("Gate North"), false},
        {"exactly the room", QString(room, QLatin1Char('a')), false},
        {"one byte over", QString(room + 1, QLatin1Char('a')), true},
        {"300 ASCII", QString(300, QLatin1Char('x')), true},
        {"300 three-byte characters", euro.repeated(300), true},
        {"10,000 four-byte characters", face.repeated(10000), true},
        {"two-byte characters at the cut", QStringLiteral("a") + QString(QChar(0xE9)).repeated(400), true},
        {"four-byte characters after one ASCII", QStringLiteral("b") + face.repeated(200), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString fitted = FileNameFit::fit(head, c.name, tail);
        const QByteArray bytes = fitted.toUtf8();
        EXPECT_LE(bytes.size(), FileNameFit::kMaxBytes);
        EXPECT_TRUE(wholeUtf8(bytes));
        EXPECT_TRUE(fitted.startsWith(head));
        EXPECT_TRUE(fitted.endsWith(tail));
        const QString middle = fitted.mid(head.size(), fitted.size() - head.size() - tail.size());
        if (!c.cut) {
            EXPECT_EQ(middle, c.name);
            continue;
        }
        // The cut keeps a start of the name, then "~" and eight hex digits, and fills the room
        // but for less than one character.
        ASSERT_GE(middle.size(), 9);
        const QString kept = middle.left(middle.size() - 9);
        EXPECT_TRUE(c.name.startsWith(kept));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^~[0-9a-f]{8}$")).match(middle.right(9)).hasMatch())
            << middle.right(9).toStdString();
        EXPECT_GT(bytes.size(), FileNameFit::kMaxBytes - 4);
    }
}

TEST(FileNameFit, NamesThatDifferOnlyPastTheCutGiveTwoNames)
{
    const QString start(400, QLatin1Char('n'));
    QSet<QString> names;
    for (const QString& end : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB"), QString()}) {
        names.insert(FileNameFit::fit(QStringLiteral("7_0_"), start + end, QStringLiteral("_20240305140709.png")));
    }
    EXPECT_EQ(names.size(), 4);
    // The same name gives the same file name every time.
    EXPECT_EQ(FileNameFit::fit(QStringLiteral("7_0_"), start, QStringLiteral(".png")),
              FileNameFit::fit(QStringLiteral("7_0_"), start, QStringLiteral(".png")));
}

TEST(FileNameFit, AFittedNameCanBeWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString name = FileNameFit::fit(QStringLiteral("1_0_"), face.repeated(10000), QStringLiteral("_20240305140709.png"));
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
}

}  // namespace
