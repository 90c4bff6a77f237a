// The picture grid: its pages and their signals, selection with the mouse, the context menu,
// tool tips, show-in-folder, thumbnails of pictures and of record files, and the files it
// refuses to read.

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileRevealer.h"
#include "FileSearch.h"
#include "ResFun.h"
#include "VNPictureView.h"
#include "XmlLanguage.h"

namespace {

// Cell i of a 600 x 320 grid: 3 columns, 2 rows of 186 x 137 with 9 px gaps.
QRect cellRect(int i)
{
    // The steps are cell plus gap: 186 + 9 = 195 across and 137 + 9 = 146 down. Cell 4, for
    // example, is in column 1 and row 1 and starts at (204, 155).
    return QRect(9 + (i % 3) * 195, 9 + (i / 3) * 146, 186, 137);
}

class PictureGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The positions from cellRect() hold for this size only. Three columns end at x 585 and
        // two rows at y 292, which leaves no room for another of either.
        grid.resize(600, 320);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // The two hooks and the drag distance belong to the whole process, not to the grid, and would
    // otherwise reach into the next test. 10 is Qt's default distance.
    void TearDown() override
    {
        FileRevealer::setShowItemsCall({});
        FileRevealer::setFolderOpener({});
        QApplication::setStartDragDistance(10);
    }

    // Filled with one colour, so a single pixel tells which picture a cell shows. The content is
    // PNG whatever suffix the name has.
    QString picture(const QString& name, const QColor& colour = Qt::red)
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }
    // Writes the content as given, so that name and content can disagree.
    QString bytes(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QStringList pictures(int count)
    {
        QStringList files;
        // The number is padded to two digits: pictures(13) gives p00.png to p12.png.
        for (int i = 0; i < count; ++i) files << picture(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')));
        return files;
    }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Follows Qt's convention: on a release the button is no longer among those held, and a
        // move names no button of its own but still reports the held one.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, pos, grid.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                          buttons, modifiers);
        // Sent directly, not posted, so the grid has handled the event when this returns.
        QApplication::sendEvent(&grid, &event);
    }
    void click(QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, pos, button, modifiers);
        mouse(QEvent::MouseButtonRelease, pos, button, modifiers);
    }
    // grab() renders the grid anew, so the colour does not depend on an earlier paint.
    QColor pixel(QPoint pos) { return grid.grab().toImage().pixelColor(pos); }
    QMenu* menu() { return grid.findChild<QMenu*>(); }
    // Finds the action by its translated text. The menu need not be open; null means that it has
    // no such action.
    QAction* action(int textId)
    {
        for (QAction* a : menu()->actions()) {
            if (!a->isSeparator() && a->text() == LoadStringFromID(textId)) return a;
        }
        return nullptr;
    }
    // Read as a property by name: a name unknown to the grid would give 0, not an error.
    int thumbnailsShown() { return grid.property("thumbnailsShown").toInt(); }
    int thumbnailsLoaded() { return grid.property("thumbnailsLoaded").toInt(); }
    template <typename Condition>
    static bool waitFor(Condition condition)
    {
        // Handles events while it waits, which the queued results of the loads need to arrive.
        // Gives up after 5 s.
        return QTest::qWaitFor(condition, 5000);
    }

    QTemporaryDir dir;
    VNPictureView grid{nullptr};
};

} // namespace

TEST_F(PictureGridTest, PagesOfA600x320GridAndTheirSignals)
{
    // One cell with a gap on both sides: 9 + 186 + 9 = 204 and 9 + 137 + 9 = 155.
    EXPECT_EQ(grid.minimumSizeHint(), QSize(204, 155));
    EXPECT_EQ(grid.curPage(), -1);
    QStringList signalsSeen;
    // Both signals write into one list, so their order is checked as well, which two separate
    // spies would not show.
    QObject::connect(&grid, &VNPictureView::curPageChanged, [&](int p) { signalsSeen << QStringLiteral("page %1").arg(p); });
    QObject::connect(&grid, &VNPictureView::pageCountChanged, [&](int n) { signalsSeen << QStringLiteral("count %1").arg(n); });
    QSignalSpy doubleClicked(&grid, &VNPictureView::mouseDoubleClicked);
    const QStringList files = pictures(13);

    grid.addFiles(files);
    // 13 files at 6 a page make 3 pages. The page is announced before the count.
    EXPECT_EQ(signalsSeen, QStringList({"page 0", "count 3"}));
    EXPECT_EQ(grid.pageCount(), 3);
    // Two rows of three: cell 5 is the last of the page, nothing lies right of the third column.
    mouse(QEvent::MouseButtonDblClick, cellRect(5).center());
    // x 595 lies right of the third column, which ends at 585, and y 310 on the next line lies
    // below the second row, which ends at 292. Neither may report a file.
    mouse(QEvent::MouseButtonDblClick, QPoint(595, 20));
    mouse(QEvent::MouseButtonDblClick, QPoint(100, 310));
    ASSERT_EQ(doubleClicked.count(), 1);
    EXPECT_EQ(doubleClicked[0][0].toString(), files[5]);
    // Only the six cells of the current page get thumbnails, not all 13 files.
    ASSERT_TRUE(waitFor([&] { return thumbnailsShown() == 6; })) << thumbnailsShown();

    grid.setCurPage(2);
    EXPECT_EQ(grid.curPage(), 2);
    ASSERT_TRUE(waitFor([&] { return thumbnailsShown() == 1; })) << thumbnailsShown();
    mouse(QEvent::MouseButtonDblClick, cellRect(0).center());
    mouse(QEvent::MouseButtonDblClick, cellRect(1).center());
    ASSERT_EQ(doubleClicked.count(), 2);
    // The first cell of page 2 is file 2 x 6 + 0 = 12; the empty cell beside it reports nothing.
    EXPECT_EQ(doubleClicked[1][0].toString(), files[12]);
    EXPECT_EQ(pixel(cellRect(0).center()), QColor(Qt::red));
    EXPECT_EQ(pixel(cellRect(1).center()), grid.palette().window().color());

    signalsSeen.clear();
    // Takes the only file of the last page. The remaining 12 fill two pages, so the current page
    // moves back from 2 to 1.
    grid.removePictures({files[12]});
    EXPECT_EQ(signalsSeen, QStringList({"page 1", "count 2"}));
    EXPECT_EQ(grid.curPage(), 1);
    // A page outside the range changes nothing.
    grid.setCurPage(9);
    EXPECT_EQ(grid.curPage(), 1);

    signalsSeen.clear();
    grid.clear();
    EXPECT_EQ(signalsSeen, QStringList({"page -1", "count 0"}));
}

// Counts the loads' results as they reach the grid (each comes as a queued call).
class ResultCounter : public QObject
{
public:
    int results = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt delivers a queued call to its receiver as a MetaCall event. Returning false below
        // lets the event go on to the grid, which still has to handle it.
        if (event->type() == QEvent::MetaCall) ++results;
        return false;
    }
};

TEST_F(PictureGridTest, APageChangeDropsTheLoadsOfTheOldPage)
{
    // The first picture is a pipe: its load waits until the test writes the picture into it,
    // which it does only once another page is shown.
    const QString pipe = dir.filePath(QStringLiteral("slow.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The rest of the first page is never read (no picture names), so the pipe's is its one load.
    QStringList files = pictures(12);
    // The pipe takes cell 0 of the first page. The blue picture appended below is file 12 and
    // takes the same cell of the third page, so a late result drawn in the wrong place would cover
    // it.
    files[0] = pipe;
    for (int i = 1; i < 6; ++i) files[i] = dir.filePath(QStringLiteral("n%1.txt").arg(i));
    files << picture(QStringLiteral("last.png"), Qt::blue);
    ResultCounter counter;
    grid.installEventFilter(&counter);
    grid.addFiles(files);
    // Paints the first page at once. Without this the page could change before the load of the
    // pipe has been asked for.
    grid.repaint();
    grid.setCurPage(2);
    ASSERT_TRUE(waitFor([&] { return thumbnailsShown() == 1; })) << thumbnailsShown();
    QByteArray red;
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&red);
        buffer.open(QIODevice::WriteOnly);
        // A small picture, so that a single write can put all of it into the pipe.
        image.save(&buffer, "PNG");
    }
    // The pipe opens for writing once the load has opened it for reading.
    int fd = -1;
    // With O_NONBLOCK the open fails as long as nobody reads the pipe, so it is tried again until
    // the load has opened its end.
    ASSERT_TRUE(waitFor([&] { return (fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK)) >= 0; }));
    ASSERT_EQ(::write(fd, red.constData(), size_t(red.size())), red.size());
    ::close(fd);
    // The pipe's load and the third page's.
    ASSERT_TRUE(waitFor([&] { return counter.results >= 2; })) << counter.results;
    grid.repaint();
    // Both results have arrived and the grid has painted since, yet only the load of the current
    // page counts.
    EXPECT_EQ(thumbnailsLoaded(), 1);
    EXPECT_EQ(thumbnailsShown(), 1);
    EXPECT_EQ(pixel(cellRect(0).center()), QColor(Qt::blue));
}

TEST_F(PictureGridTest, MouseSelection)
{
    // With 30 px the drag from x 190 to 215 (25 px) is still a click, while the one to 225 (35 px)
    // selects a band. Both end inside cell 1, which starts at 204, so only the distance separates
    // the two cases.
    QApplication::setStartDragDistance(30);
    const QStringList files = pictures(6);
    enum Kind { Click, CtrlClick, Drag, CtrlDrag };
    struct Step {
        Kind kind;
        QPoint from;
        // Used by the drags only; the clicks leave it empty.
        QPoint to;
    };
    const QPoint gap(3, 3);  // the margin before the first cell
    const struct {
        const char* name;
        QList<Step> steps;
        // In the expected order, since the lists are compared with their order. The drag from
        // (300, 200) to (100, 100) touches cells 0, 1, 3 and 4 and gives them in cell order,
        // whereas single ctrl+clicks keep the order of clicking.
        QList<int> selected;
    } kCases[] = {
        {"a plain click leaves only that cell", {{Click, cellRect(0).center(), {}}, {Click, cellRect(2).center(), {}}}, {2}},
        {"ctrl+click deselects a selected cell",
         {{Click, cellRect(0).center(), {}}, {CtrlClick, cellRect(1).center(), {}}, {CtrlClick, cellRect(0).center(), {}}},
         {1}},
        {"ctrl+click adds in click order", {{CtrlClick, cellRect(4).center(), {}}, {CtrlClick, cellRect(2).center(), {}}}, {4, 2}},
        {"a drag shorter than the start distance selects only the clicked cell", {{Drag, {190, 50}, {215, 50}}}, {0}},
        {"a longer drag bands the cells it touches", {{Drag, {190, 50}, {225, 50}}}, {0, 1}},
        {"the band is the cells touched, in cell order", {{Click, cellRect(5).center(), {}}, {Drag, {300, 200}, {100, 100}}}, {0, 1, 3, 4}},
        {"a band from empty space", {{Click, cellRect(5).center(), {}}, {Drag, gap, {100, 100}}}, {0}},
        {"a ctrl band adds", {{Click, cellRect(5).center(), {}}, {CtrlDrag, gap, {100, 100}}}, {5, 0}},
        {"a click on empty space keeps the selection", {{Click, cellRect(3).center(), {}}, {Click, {595, 315}, {}}}, {3}},
    };
    for (const auto& c : kCases) {
        // Removes the files and with them the selection that the previous case left.
        grid.clear();
        grid.addFiles(files);
        for (const Step& step : c.steps) {
            const Qt::KeyboardModifiers mods = step.kind == CtrlClick || step.kind == CtrlDrag ? Qt::ControlModifier
                                                                                               : Qt::NoModifier;
            mouse(QEvent::MouseButtonPress, step.from, Qt::LeftButton, mods);
            if (step.kind == Drag || step.kind == CtrlDrag) mouse(QEvent::MouseMove, step.to, Qt::LeftButton, mods);
            // A drag is released where it ended, a click where it began.
            mouse(QEvent::MouseButtonRelease, step.kind == Drag || step.kind == CtrlDrag ? step.to : step.from,
                  Qt::LeftButton, mods);
        }
        QStringList expected;
        for (int i : c.selected) expected << files[i];
        EXPECT_EQ(grid.getSelectedFiles(), expected) << c.name;
    }
}

TEST_F(PictureGridTest, RightClickSelectsAndOpensTheMenuOnlyWithASelection)
{
    const QStringList files = pictures(6);
    const struct {
        const char* name;
        QList<int> before;
        QPoint at;
        QList<int> after;
        bool menu;
    } kCases[] = {
        {"unselected thumbnail", {0, 2}, cellRect(1).center(), {1}, true},
        {"empty space with a selection", {0, 2}, QPoint(595, 315), {0, 2}, true},
        {"empty space without a selection", {}, QPoint(595, 315), {}, false},
    };
    for (const auto& c : kCases) {
        grid.clear();
        grid.addFiles(files);
        // Ctrl keeps the cells selected before, so a row can start with several.
        for (int i : c.before) click(cellRect(i).center(), Qt::LeftButton, Qt::ControlModifier);
        click(c.at, Qt::RightButton);
        QStringList expected;
        for (int i : c.after) expected << files[i];
        EXPECT_EQ(grid.getSelectedFiles(), expected) << c.name;
        // The menu exists as a child of the grid even when it was not opened, so its visibility is
        // what tells the rows apart.
        ASSERT_NE(menu(), nullptr);
        EXPECT_EQ(menu()->isVisible(), c.menu) << c.name;
        // A menu left open would count as opened in the next row.
        menu()->hide();
    }
}

TEST_F(PictureGridTest, MenuActions)
{
    QSignalSpy deleted(&grid, &VNPictureView::ActionDelFileTrigger);
    QSignalSpy copied(&grid, &VNPictureView::ActionCopyFileTrigger);
    ASSERT_NE(action(1141), nullptr);
    ASSERT_NE(action(1164), nullptr);
    // The grid holds no files here: the actions send their signals without a selection.
    action(1141)->trigger();
    action(1164)->trigger();
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(copied.count(), 1);
}

TEST_F(PictureGridTest, ShowInFolderHandsTheBrowserExactlyTheFile)
{
    QStringList uris;
    // Takes the place of the call to the file browser and keeps what it would have been given;
    // true reports success.
    FileRevealer::setShowItemsCall([&](const QStringList& items) {
        uris << items;
        return true;
    });
    // Replaced as well, so that the test cannot open a real folder window.
    FileRevealer::setFolderOpener([](const QUrl&) { return true; });
    const QString canary = dir.filePath(QStringLiteral("canary"));
    // Spaces, quotes, a semicolon, command substitutions, a backslash and an ampersand. Were a
    // name ever run through a shell, "touch canary" would leave a file behind.
    const QString names[] = {
        QStringLiteral("a b.png"),
        QStringLiteral("it's \"here\".png"),
        QStringLiteral("x; touch canary;.png"),
        QStringLiteral("$(touch canary) `touch canary`.png"),
        QStringLiteral("back\\slash & more.png"),
    };
    for (const QString& name : names) {
        const QString path = picture(name);
        grid.clear();
        grid.addFiles({path});
        click(cellRect(0).center());
        // Emptied after the click, so that only the action's own call is counted.
        uris.clear();
        ASSERT_NE(action(1166), nullptr);
        action(1166)->trigger();
        ASSERT_EQ(uris.size(), 1) << name.toStdString();
        // Turning the address back into a path shows that its encoding kept each character of the
        // name.
        EXPECT_EQ(QUrl(uris[0]).toLocalFile(), path) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(canary));
    // A shell would create the file in the current folder, so that one is checked besides the
    // test's own.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("canary"))));
}

TEST_F(PictureGridTest, ToolTipDescribesTheFileUnderTheMouse)
{
    const QString file = picture(QStringLiteral("3_0_Cam 1_20240517083000.png"));
    grid.addFiles({file});
    QHelpEvent onCell(QEvent::ToolTip, cellRect(0).center(), grid.mapToGlobal(cellRect(0).center()));
    EXPECT_TRUE(QApplication::sendEvent(&grid, &onCell));
    // Without this check the next comparison would also pass if both texts were empty.
    EXPECT_FALSE(FileSearch::getFileInfo(file).isEmpty());
    EXPECT_EQ(QToolTip::text(), FileSearch::getFileInfo(file));
    QToolTip::hideText();
    // Cell 1 holds no file, so the grid must leave the event unaccepted.
    QHelpEvent outside(QEvent::ToolTip, cellRect(1).center(), grid.mapToGlobal(cellRect(1).center()));
    QApplication::sendEvent(&grid, &outside);
    EXPECT_FALSE(outside.isAccepted());
}

TEST_F(PictureGridTest, RecordViewsDrawTheCoverWithAPlayMark)
{
    // Were the theme's images missing, the colours below would fail for a reason that has nothing
    // to do with the grid.
    ASSERT_TRUE(QFile::exists(ResFun::GetPngResUrlByName(QStringLiteral("file/video_playBtn"))));
    ASSERT_TRUE(QFile::exists(ResFun::GetPngResUrlByName(QStringLiteral("file/video_comm_cover"))));
    // The bytes are no real video. The expected blue comes from a.png, which has the same base
    // name and is taken as the cover.
    const QString withCover = bytes(QStringLiteral("a.mp4"), QByteArray(100, 'x'));
    picture(QStringLiteral("a.png"), Qt::blue);
    const QString withoutCover = bytes(QStringLiteral("b.rf"), QByteArray(100, 'x'));
    // A name that is no record file: its "cover" beside it is never read.
    const QString notARecord = bytes(QStringLiteral("c.txt"), QByteArray(100, 'x'));
    picture(QStringLiteral("c.png"), Qt::green);
    grid.setViewType(1, 2);
    grid.addFiles({withCover, withoutCover, notARecord});
    // The third load ends without an image, so 3 are loaded but only 2 shown. Waiting for it makes
    // sure that the empty cell is final.
    ASSERT_TRUE(waitFor([&] { return thumbnailsLoaded() == 3; })) << thumbnailsLoaded();
    ASSERT_TRUE(waitFor([&] { return thumbnailsShown() == 2; })) << thumbnailsShown();

    const QColor playMark(0xEC, 0xEC, 0xEC);
    const QColor themedCover(0x4A, 0x4A, 0x4A);
    const QColor background = grid.palette().window().color();
    const struct {
        int cell;
        QColor corner;
        QColor centre;
    } kCases[] = {
        {0, Qt::blue, playMark},
        {1, themedCover, playMark},
        {2, background, background},
    };
    const QImage shot = grid.grab().toImage();
    for (const auto& c : kCases) {
        // 5 px from the corner lies outside the play mark and shows the cover itself.
        EXPECT_EQ(shot.pixelColor(cellRect(c.cell).topLeft() + QPoint(5, 5)), c.corner) << c.cell;
        // QRect::center() rounds down: in cell 0 it gives (101, 77), so (102, 78) is read.
        EXPECT_EQ(shot.pixelColor(cellRect(c.cell).center() + QPoint(1, 1)), c.centre) << c.cell;
    }
}

TEST_F(PictureGridTest, OnlyReadablePictureFilesGetAThumbnail)
{
    QByteArray png;
    {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::green);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    // A bitmap header announcing 40000 x 40000 pixels with no pixels behind it.
    QByteArray huge;
    {
        QDataStream out(&huge, QIODevice::WriteOnly);
        // Bitmap headers are little-endian, while QDataStream writes big-endian by default.
        out.setByteOrder(QDataStream::LittleEndian);
        // Written raw, because the stream operator would put a length before the two letters.
        out.writeRawData("BM", 2);
        // 54 is the 14 bytes of the file header plus the 40 of the info header, and also the whole
        // size of this file. With 24 bits a pixel, the announced image would take 40000 x 40000 x
        // 3 = 4.8 billion bytes.
        out << quint32(54) << quint32(0) << quint32(54) << quint32(40) << qint32(40000) << qint32(40000) << quint16(1)
            << quint16(24) << quint32(0) << quint32(0) << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    }
    // The first five fail in different ways: picture content under a wrong suffix or none, text,
    // the oversized bitmap, and a drawing under a .png name. The last one shows that an upper-case
    // suffix is accepted. Six files fill exactly one page.
    const QStringList files = {
        bytes(QStringLiteral("picture.txt"), png),
        bytes(QStringLiteral("noSuffix"), png),
        bytes(QStringLiteral("text.png"), "not a picture\n"),
        bytes(QStringLiteral("huge.bmp"), huge),
        bytes(QStringLiteral("drawing.png"), "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>"),
        picture(QStringLiteral("shown.PNG")),
    };
    grid.addFiles(files);
    // Refused files count as loaded too, so the cells checked below are empty for good and not
    // still waiting.
    ASSERT_TRUE(waitFor([&] { return thumbnailsLoaded() == 6; })) << thumbnailsLoaded();
    ASSERT_TRUE(waitFor([&] { return thumbnailsShown() == 1; })) << thumbnailsShown();
    const QImage shot = grid.grab().toImage();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shot.pixelColor(cellRect(i).center()), grid.palette().window().color()) << files[i].toStdString();
    }
    EXPECT_EQ(shot.pixelColor(cellRect(5).center()), QColor(Qt::red));
    EXPECT_EQ(thumbnailsShown(), 1);
}
