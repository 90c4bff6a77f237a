// Cells written through XlsxDocument, saved and read back by another program's reader: the
// cells land where rows and columns counted from 1 say, texts keep their characters, numbers
// stay numbers, a rewritten cell keeps the last value, and a file that cannot be written is
// reported.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "ScratchDir.h"
#include "XlsxDocument.h"
#include "XlsxReadBack.h"

namespace {

// Only joins the names and creates nothing on disk, so a test can also name a file whose folder
// does not exist. The name is read as Latin-1.
QString scratchPath(const vntest::ScratchDir& dir, const char* name)
{
    return QString::fromStdString(dir.path()) + QLatin1Char('/') + QLatin1String(name);
}

TEST(XlsxDocument, CellsReadBackWhereTheyWereWritten)
{
    vntest::ScratchDir dir("vn-xlsx");
    XlsxDocument doc;
    EXPECT_TRUE(doc.write(1, 1, QStringLiteral("Group Name")));
    // Column 2 is skipped on purpose and must read back as an empty text, not shift this cell
    // left. Quotes, angle brackets and the ampersand need escaping in the XML inside an xlsx file.
    EXPECT_TRUE(doc.write(1, 3, QStringLiteral("Überwachung 監視 \"quoted\" <tag> & co")));
    EXPECT_TRUE(doc.write(2, 2, 42));
    EXPECT_TRUE(doc.write(3, 1, QStringLiteral("first")));
    EXPECT_TRUE(doc.write(3, 1, QStringLiteral("second")));
    // An invalid QVariant is accepted as a value and reads back as an empty text.
    EXPECT_TRUE(doc.write(3, 2, QVariant()));
    const QString path = scratchPath(dir, "cells.xlsx");
    ASSERT_TRUE(doc.saveAs(path));

    QString error;
    const QList<QStringList> rows = vntest::readXlsxRows(path, &error);
    // Stops the test here, since indexing a missing row below would be out of range.
    ASSERT_EQ(rows.size(), 3) << error.toStdString();
    EXPECT_EQ(rows[0], (QStringList{"Group Name", "", "Überwachung 監視 \"quoted\" <tag> & co"}));
    // Rows come back as wide as the widest one: row 2 holds only column 2, yet has three entries
    // because row 1 reaches column 3.
    EXPECT_EQ(rows[1], (QStringList{"", "42", ""}));
    EXPECT_EQ(rows[2], (QStringList{"second", "", ""}));
}

TEST(XlsxDocument, CellsOutsideTheSheetAreRefused)
{
    XlsxDocument doc;
    const struct {
        int row;
        // Each pair breaks one bound only, so a refusal can't be owed to the other coordinate.
        int column;
    } outside[] = {{0, 1}, {1, 0}, {-1, 5}, {XlsxDocument::kMaxRows + 1, 1}, {1, XlsxDocument::kMaxColumns + 1}};
    for (const auto& cell : outside) {
        EXPECT_FALSE(doc.write(cell.row, cell.column, QStringLiteral("x"))) << cell.row << "," << cell.column;
    }
    // Both limits are inclusive: the last row and last column together still take a cell.
    EXPECT_TRUE(doc.write(XlsxDocument::kMaxRows, XlsxDocument::kMaxColumns, QStringLiteral("corner")));
}

TEST(XlsxDocument, AnOverlongTextIsCutToWhatACellHolds)
{
    vntest::ScratchDir dir("vn-xlsx");
    XlsxDocument doc;
    doc.write(1, 1, QString(XlsxDocument::kMaxCellChars + 100, QLatin1Char('a')));
    const QString path = scratchPath(dir, "long.xlsx");
    ASSERT_TRUE(doc.saveAs(path));
    const QList<QStringList> rows = vntest::readXlsxRows(path);
    ASSERT_EQ(rows.size(), 1);
    // value(0) gives an empty text for a row without cells, so the check fails instead of reading
    // out of range.
    EXPECT_EQ(rows[0].value(0).size(), XlsxDocument::kMaxCellChars);
}

TEST(XlsxDocument, AnUnwritableFileIsReported)
{
    vntest::ScratchDir dir("vn-xlsx");
    XlsxDocument doc;
    doc.write(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(doc.saveAs(scratchPath(dir, "missing-folder/out.xlsx")));
    EXPECT_FALSE(doc.saveAs(QString()));
    // A folder in the file's place.
    const QString folder = scratchPath(dir, "taken.xlsx");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(doc.saveAs(folder));
}

}  // namespace
