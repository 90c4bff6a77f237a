/*
 * Checks how a list of custom layouts becomes XML text and is read back, and how that text is kept
 * on disk. Input comes from two sides: layoutXml and fileXml join raw text, sound or damaged, for
 * the parser, while mergedThreeByThree builds a layout for the writer. The earlier tests run
 * serialize and parse in memory; the later ones run write and read in a temporary folder,
 * including writes that fail and files that cannot be parsed. namesOf and placesOf shorten the
 * results to string lists, so one comparison covers content and order.
 */
#include "VNCustomLayoutFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <sys/resource.h>

namespace {

using Layout = VNCustomLayoutFile::Layout;

// Starts each file and, for an empty list, is the entire file.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A "screenName" element of rows x columns plain cells (only the first cellCount written),
// with extra text inside it after the cells.
QByteArray layoutXml(const QByteArray& name, const QByteArray& rows, const QByteArray& columns, int cellCount,
                     const QByteArray& extra = QByteArray())
{
    // The name goes in unescaped, so callers pass text that is already fit for an attribute. Rows
    // and columns are text too, which lets a test write "three" or "-3".
    QByteArray xml = "<screenName name=\"" + name + "\" row=\"" + rows + "\" colum=\"" + columns + "\">";
    // The number of records is independent of the declared grid, so a layout can be given too few
    // or too many.
    for (int i = 0; i < cellCount; ++i) {
        xml += "<elementScreen value=\"1\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" buttom_line=\"0\""
               " Rect_x=\"2\" Rect_y=\"2\" Rect_w=\"10\" Rect_h=\"10\"/>";
    }
    return xml + extra + "</screenName>";
}

QByteArray fileXml(const QByteArray& layouts)
{
    return kDeclaration + "<customScreenConfig>" + layouts + "</customScreenConfig>";
}

QStringList namesOf(const QList<Layout>& layouts)
{
    QStringList names;
    for (const Layout& layout : layouts) {
        names << layout.name;
    }
    return names;
}

// "name@slot" of each layout.
QStringList placesOf(const QList<Layout>& layouts)
{
    QStringList places;
    for (const Layout& layout : layouts) {
        // Both values go in with one arg call on purpose. With two chained calls a name holding
        // "%1", as one test below uses, would itself be taken for a place marker and swallow the
        // slot number.
        places << QStringLiteral("%1@%2").arg(layout.name, QString::number(layout.slot));
    }
    return places;
}

// The 3 x 3 layout with cells 0, 1, 3 and 4 merged, as the editor's canvas gives it.
Layout mergedThreeByThree(const QString& name)
{
    Layout layout;
    layout.name = name;
    layout.rows = 3;
    layout.columns = 3;
    // Columns follow each other exactly: 2 + 222 = 224 and 224 + 222 = 446.
    const int left[3] = {2, 224, 446};
    const int top[3] = {2, 150, 299};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // A default record is a plain window of one cell; only the cells touched by the merge
            // are changed after the loops.
            vnCustomScreen::ScreenInfo cell;
            cell.rect = QRect(left[c], top[r], 222, 149);
            layout.cells << cell;
        }
    }
    // The first cell of the block carries the 2 x 2 span, and the others in it get value 0. Right
    // lines are set on 0 and 3 and bottom lines on 0 and 1, the borders that lie inside the block.
    layout.cells[0].rowSpan = 2;
    layout.cells[0].columnSpan = 2;
    layout.cells[0].right_line = 1;
    layout.cells[0].buttom_line = 1;
    layout.cells[1].value = 0;
    layout.cells[1].buttom_line = 1;
    layout.cells[3].value = 0;
    layout.cells[3].right_line = 1;
    layout.cells[4].value = 0;
    vnCustomScreen::selScreenInfo block;
    block.leftTop = 0;
    // Cell 4 is row 1, column 1, since 1 * 3 + 1 = 4.
    block.rightBottom = 4;
    layout.blocks << block;
    return layout;
}

TEST(CustomLayoutFile, EmptyListWritesOnlyTheDeclaration)
{
    EXPECT_EQ(VNCustomLayoutFile::serialize({}), kDeclaration);
    // A declaration without a root element is not a complete XML document, yet it is what the
    // writer leaves for an empty list, so it must read as no layouts.
    EXPECT_TRUE(VNCustomLayoutFile::parse(kDeclaration).isEmpty());
}

TEST(CustomLayoutFile, LayoutsReadBackAsWritten)
{
    // The second name holds an ampersand, a less-than sign and both kinds of quote, which need
    // escaping inside an attribute.
    const QList<Layout> written = {mergedThreeByThree(QStringLiteral("Big")),
                                   mergedThreeByThree(QStringLiteral("a&b<c\"d'"))};
    const QByteArray text = VNCustomLayoutFile::serialize(written);
    EXPECT_TRUE(text.startsWith(kDeclaration + "<customScreenConfig>\n    <screenName ")) << text.constData();
    // Two layouts of nine cells give 18 records; covered cells are written as well, with value 0.
    EXPECT_EQ(text.count("\n        <elementScreen "), 18);
    EXPECT_EQ(text.count("\n        <elementSelScreen "), 2);
    EXPECT_TRUE(text.contains("Rect_w=\"222\"") && text.contains("Rect_h=\"149\""));

    const QList<Layout> read = VNCustomLayoutFile::parse(text);
    ASSERT_EQ(read.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const Layout& a = written[k];
        const Layout& b = read[k];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.rows, 3);
        EXPECT_EQ(b.columns, 3);
        // Stops the test here if cells are missing, because the loop below indexes all nine.
        ASSERT_EQ(b.cells.size(), 9);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(b.cells[i].value, a.cells[i].value) << i;
            EXPECT_EQ(b.cells[i].rowSpan, a.cells[i].rowSpan) << i;
            EXPECT_EQ(b.cells[i].columnSpan, a.cells[i].columnSpan) << i;
            EXPECT_EQ(b.cells[i].right_line, a.cells[i].right_line) << i;
            EXPECT_EQ(b.cells[i].buttom_line, a.cells[i].buttom_line) << i;
            EXPECT_EQ(b.cells[i].rect, a.cells[i].rect) << i;
        }
        ASSERT_EQ(b.blocks.size(), 1);
        EXPECT_EQ(b.blocks[0].leftTop, 0);
        EXPECT_EQ(b.blocks[0].rightBottom, 4);
    }
}

// Only valid layouts are read, each on its own slot: a damaged one leaves its slot empty and
// the later ones keep theirs; only the first five "screenName" elements are slots.
TEST(CustomLayoutFile, UntrustedTextGivesOnlyTheValidLayouts)
{
    // A sound layout used as a marker: the slot it comes back on tells how many elements before it
    // took a slot.
    const QByteArray ok = layoutXml("A", "3", "3", 9);
    struct Case
    {
        const char* what;
        QByteArray text;
        QStringList places;
    };
    // Several bad grids come with enough records, so only the range check can refuse them: "r255"
    // needs 255 * 3 = 765 and has 800, "c9" has its full 72, and "neg" has the 9 that -3 * -3
    // would ask for. In the case of grids outside 3-8, four refused layouts hold slots 0 to 3 and
    // A lands on 4. The text cut at 300 bytes ends inside the first layout, so nothing is read
    // from it.
    const Case cases[] = {
        {"empty", QByteArray(), {}},
        {"declaration only", kDeclaration, {}},
        {"not XML", "screen layouts\n", {}},
        {"cut short", fileXml(ok + layoutXml("B", "3", "3", 9)).left(300), {}},
        {"comments and other elements between layouts",
         fileXml("<!-- kept by hand -->" + ok + "<note/>" + layoutXml("B", "4", "4", 16)), {"A@0", "B@1"}},
        {"more than five", fileXml(ok + layoutXml("B", "3", "3", 9) + layoutXml("C", "3", "3", 9)
                                   + layoutXml("D", "3", "3", 9) + layoutXml("E", "8", "8", 64)
                                   + layoutXml("F", "3", "3", 9)),
         {"A@0", "B@1", "C@2", "D@3", "E@4"}},
        {"a damaged one still takes one of the five", fileXml(layoutXml("bad", "2", "2", 4) + ok + layoutXml("B", "3", "3", 9)
                                                              + layoutXml("C", "3", "3", 9) + layoutXml("D", "3", "3", 9)
                                                              + layoutXml("F", "3", "3", 9)),
         {"A@1", "B@2", "C@3", "D@4"}},
        {"grid outside 3-8", fileXml(layoutXml("r0", "0", "0", 0) + layoutXml("r2", "2", "2", 4)
                                     + layoutXml("r255", "255", "3", 800) + layoutXml("r300", "300", "300", 0) + ok),
         {"A@4"}},
        {"columns outside 3-8, negative grid", fileXml(layoutXml("c9", "8", "9", 72) + layoutXml("neg", "-3", "-3", 9) + ok),
         {"A@2"}},
        {"non-numeric grid reads as 0", fileXml(layoutXml("x", "three", "3", 9) + layoutXml("y", "3.0", "3", 9) + ok),
         {"A@2"}},
        {"fewer records than cells", fileXml(layoutXml("short", "4", "4", 15) + ok), {"A@1"}},
        {"an empty slot as written", fileXml("<screenName/>" + ok), {"A@1"}},
        {"more records than cells", fileXml(layoutXml("long", "3", "3", 12)), {"long@0"}},
        {"lower-case tag", fileXml(layoutXml("A", "3", "3", 9).replace("screenName", "screenname")), {}},
        {"absent name", fileXml(layoutXml("", "3", "3", 9).replace("name=\"\" ", "")), {"@0"}},
    };
    // Other elements and comments take no slot, and neither does the lower-case tag, since XML
    // names are case-sensitive. Surplus records do no harm: "long" has 12 for 9 cells and is read.
    // A missing name reads as an empty one.
    for (const Case& c : cases) {
        EXPECT_EQ(placesOf(VNCustomLayoutFile::parse(c.text)), c.places) << c.what;
    }
}

// Empty slots before a layout are written as empty "screenName" elements, so each layout reads
// back on the slot it was written on; a layout without a slot goes on the next one.
TEST(CustomLayoutFile, EachLayoutIsWrittenOnItsSlot)
{
    QList<Layout> written = {mergedThreeByThree(QStringLiteral("B")), mergedThreeByThree(QStringLiteral("D")),
                             mergedThreeByThree(QStringLiteral("E"))};
    // The third layout is left without a slot, so it follows "D" on 3 and goes to 4.
    written[0].slot = 1;
    written[1].slot = 3;
    const QByteArray text = VNCustomLayoutFile::serialize(written);
    // Slots 0 and 2 are the empty ones before a layout; nothing is written for places after the
    // last.
    EXPECT_EQ(text.count("<screenName/>"), 2) << text.constData();
    EXPECT_EQ(placesOf(VNCustomLayoutFile::parse(text)), QStringList({"B@1", "D@3", "E@4"}));
}

TEST(CustomLayoutFile, BlocksOutsideTheGridOrReversedAreSkipped)
{
    // Rows and columns are compared separately. From 2 to 3 the index grows, but in a 3 x 3 grid
    // that is row 0, column 2 to row 1, column 0, so the column runs backwards.
    const QByteArray blocks = "<elementSelScreen SelRect_left_top=\"4\" SelRect_right_bottom=\"0\"/>"   // reversed
                              "<elementSelScreen SelRect_left_top=\"2\" SelRect_right_bottom=\"3\"/>"   // columns reversed
                              "<elementSelScreen SelRect_left_top=\"-1\" SelRect_right_bottom=\"4\"/>"  // before cell 0
                              "<elementSelScreen SelRect_left_top=\"4\" SelRect_right_bottom=\"9\"/>"   // past cell 8
                              "<elementSelScreen SelRect_left_top=\"x\" SelRect_right_bottom=\"y\"/>"   // 0 and 0
                              "<elementSelScreen SelRect_left_top=\"1\" SelRect_right_bottom=\"5\"/>";  // fits
    const QList<Layout> read = VNCustomLayoutFile::parse(fileXml(layoutXml("A", "3", "3", 9, blocks)));
    ASSERT_EQ(read.size(), 1);
    // Two remain, in file order: the non-numeric one, which reads as the one-cell block 0 to 0,
    // and 1 to 5, which covers rows 0 and 1 of columns 1 and 2.
    ASSERT_EQ(read[0].blocks.size(), 2);
    EXPECT_EQ(read[0].blocks[0].leftTop, 0);
    EXPECT_EQ(read[0].blocks[0].rightBottom, 0);
    EXPECT_EQ(read[0].blocks[1].leftTop, 1);
    EXPECT_EQ(read[0].blocks[1].rightBottom, 5);
}

TEST(CustomLayoutFile, HugeAndNegativeNumbersAreReadWithoutOverflow)
{
    QByteArray cells;
    for (int i = 0; i < 9; ++i) {
        // Only the declared grid and the number of records decide whether a layout is read, so
        // cells with senseless values still come back.
        cells += "<elementScreen value=\"-7\" rowSpan=\"2147483647\" columnSpan=\"-2147483648\" right_line=\"9\""
                 " buttom_line=\"no\" Rect_x=\"2147483647\" Rect_y=\"-2147483648\" Rect_w=\"2147483647\""
                 " Rect_h=\"-2147483648\"/>";
    }
    const QList<Layout> read = VNCustomLayoutFile::parse(
        fileXml("<screenName name=\"n\" row=\"3\" colum=\"3\">" + cells + "</screenName>"));
    ASSERT_EQ(read.size(), 1);
    const vnCustomScreen::ScreenInfo& cell = read[0].cells[8];
    // Numbers that fit an int are handed on unchanged, so users of the records must do their own
    // range checks.
    EXPECT_EQ(cell.value, -7);
    EXPECT_EQ(cell.rowSpan, INT_MAX);
    EXPECT_EQ(cell.columnSpan, INT_MIN);
    // Text that is not a number reads as 0.
    EXPECT_EQ(cell.buttom_line, 0);
    EXPECT_EQ(cell.rect.left(), INT_MAX);
    // The right edge is left + width - 1, which would overflow here; it has to stop at INT_MAX.
    // The bottom edge below likewise stops at INT_MIN.
    EXPECT_EQ(cell.rect.right(), INT_MAX);
    EXPECT_EQ(cell.rect.top(), INT_MIN);
    EXPECT_EQ(cell.rect.bottom(), INT_MIN);
}

TEST(CustomLayoutFile, WriteReplacesTheWholeFileOrLeavesItAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("screen.xml"));
    const QList<Layout> two = {mergedThreeByThree(QStringLiteral("A")), mergedThreeByThree(QStringLiteral("B"))};
    ASSERT_TRUE(VNCustomLayoutFile::write(path, two));
    EXPECT_EQ(namesOf(VNCustomLayoutFile::read(path)), QStringList({"A", "B"}));

    // Writes a much shorter file over the longer one: any remainder of the old text would show up
    // in the comparison below.
    ASSERT_TRUE(VNCustomLayoutFile::write(path, {}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kDeclaration);
    file.close();

    // A folder that cannot take the file: the write fails and nothing is left behind.
    EXPECT_FALSE(VNCustomLayoutFile::write(dir.filePath(QStringLiteral("missing/screen.xml")), two));
    EXPECT_TRUE(VNCustomLayoutFile::read(dir.filePath(QStringLiteral("missing/screen.xml"))).isEmpty());
    EXPECT_TRUE(VNCustomLayoutFile::read(dir.filePath(QStringLiteral("absent.xml"))).isEmpty());
    // The failed write left no partial file in the folder, and reading "absent.xml" did not create
    // it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"screen.xml"}));
}

// A write that fails part-way (here: the process may write no file larger than 300 bytes)
// leaves the previous file whole.
TEST(CustomLayoutFile, AWriteThatFailsPartWayKeepsThePreviousFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("screen.xml"));
    ASSERT_TRUE(VNCustomLayoutFile::write(path, {mergedThreeByThree(QStringLiteral("Old"))}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // The limit below only bites if the file is larger than it. The new layout differs from the
    // old just in a name of equal length, so its text is as long as this one.
    ASSERT_GT(before.size(), 300);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored,
    // it lets the write call return an error, which is the case to be tested.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. A process may raise that again up to its hard limit, so the
    // saved value can be put back.
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only stored here and checked after the limit and the signal handler are
    // restored. An ASSERT at this point could return early and leave the small limit on for all
    // later tests.
    const bool written = VNCustomLayoutFile::write(path, {mergedThreeByThree(QStringLiteral("New"))});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Same bytes as before, not merely a file that can still be parsed.
    EXPECT_EQ(file.readAll(), before);
    // The partly written data must not stay behind as a second file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"screen.xml"}));
}

// Names holding characters XML cannot carry: the file stays readable and every layout of it
// comes back after a restart, its name without those characters.
TEST(CustomLayoutFile, NamesWithCharactersXmlCannotCarryKeepEveryLayout)
{
    // name is what the layout is called when written, stored is what must be read back.
    struct Case {
        const char* label;
        QString name;
        QString stored;
    };
    // One character outside the 16-bit range, which a QString holds as a pair of surrogates.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Tab and line feed are allowed in XML and must be kept, though a parser turns them into
    // spaces in an attribute unless they are written as character references. A surrogate is
    // dropped only when it stands alone. The "%1" shows that a name is not used as a format
    // pattern.
    const Case cases[] = {
        {"U+FFFE", QStringLiteral("Gate") + QChar(0xFFFE), QStringLiteral("Gate")},
        {"U+FFFF", QChar(0xFFFF) + QStringLiteral("Yard"), QStringLiteral("Yard")},
        {"control characters", QStringLiteral("A") + QChar(0x1) + QChar(0xB) + QStringLiteral("\tB\n"),
         QStringLiteral("A\tB\n")},
        {"lone surrogates", QChar(0xD800) + QStringLiteral("x") + QChar(0xDC00), QStringLiteral("x")},
        {"pair kept", face + QStringLiteral("<b>%1</b>"), face + QStringLiteral("<b>%1</b>")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QStringLiteral("screen.xml"));
        // The doubtful name sits between two ordinary ones, so damage to the file would show as a
        // lost neighbour or a shifted slot.
        ASSERT_TRUE(VNCustomLayoutFile::write(
            path, {mergedThreeByThree(QStringLiteral("First")), mergedThreeByThree(c.name), mergedThreeByThree("Last")}));
        QString aside;
        const QList<Layout> read = VNCustomLayoutFile::read(path, &aside);
        EXPECT_EQ(placesOf(read), QStringList({"First@0", c.stored + "@1", "Last@2"}));
        // Stays empty when the file was parsed in place and not moved away.
        EXPECT_TRUE(aside.isEmpty());
    }
}

// A file that does not parse is moved beside its place with its bytes, and the next save
// writes a new file without touching it; an empty file is no loss and stays.
TEST(CustomLayoutFile, AnUnreadableFileIsKeptAsideAndNeverWrittenOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("screen.xml"));
    // The three bytes after "A" are U+FFFE in UTF-8, which XML does not allow. The layout is
    // otherwise complete, so this one character makes the whole file unreadable.
    const QByteArray damaged = fileXml(layoutXml("A\xEF\xBF\xBE", "3", "3", 9));
    // The second round puts the same bytes at the same path, so the name for the copy must not
    // collide with the one from the first round.
    for (int round = 0; round < 2; ++round) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
        file.close();
        QString aside;
        EXPECT_TRUE(VNCustomLayoutFile::read(path, &aside).isEmpty());
        ASSERT_FALSE(aside.isEmpty());
        // The file is moved, not copied, which leaves the path free for the next save.
        EXPECT_FALSE(QFile::exists(path));
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);
        ASSERT_TRUE(VNCustomLayoutFile::write(path, {mergedThreeByThree(QStringLiteral("New"))}));
        // After the save the path holds a normal file again, which reads without being moved.
        EXPECT_EQ(namesOf(VNCustomLayoutFile::read(path)), QStringList({"New"}));
    }
    // Each damaged file keeps a copy of its own.
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // Two kept copies, one from each round, and the current screen.xml.
    EXPECT_EQ(files.size(), 3) << files.join(' ').toStdString();

    // Opened and closed without writing, which leaves a file of zero bytes.
    QFile empty(dir.filePath(QStringLiteral("empty.xml")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QString aside;
    EXPECT_TRUE(VNCustomLayoutFile::read(empty.fileName(), &aside).isEmpty());
    EXPECT_TRUE(aside.isEmpty());
    EXPECT_TRUE(QFile::exists(empty.fileName()));
}

}  // namespace
