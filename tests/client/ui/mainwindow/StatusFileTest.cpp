// The status file's format as a plain QSettings sees it, and how the reader takes files it
// did not write.
#include "StatusFileFixture.h"
#include "Widget_Status.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

// Writes window states through Widget_Status into an INI file of the test's own and looks at the
// result from two sides: through a plain QSettings with the raw text, and through the class's own
// reader. The helpers here build nested samples, in which windows hold views, views hold main
// views and main views hold streams. Other tests put hand-written text in the file first, to show
// how the reader treats missing, malformed, oversized and absent input, and that a write leaves
// nothing of the former content.
StreamStatus stream(qint64 id, int cell, int selected, int sound)
{
    StreamStatus s;
    s.groupChannelID = id;
    s.videoIndex = cell;
    s.isCurSelected = selected;
    s.isSoundOn = sound;
    return s;
}

// Wraps the streams in a single main view of a live view. The begin index 4 and the enlarge flag 1
// are deliberately not zero: a missing value reads as 0, so a field lost on the way would show up
// in the comparison.
ViewStatus liveView(bool current, int order, int screen, QList<StreamStatus> streams)
{
    MainViewStatus main;
    main.screenIndex = screen;
    main.screenBeginIndex = 4;
    main.isScreenEnlarge = 1;
    main.streams = streams;
    ViewStatus view;
    view.viewType = ViewStatus::kLiveView;
    view.isCurView = current;
    view.order = order;
    view.mainViews.append(main);
    return view;
}

// The two windows differ in almost every field, so values swapped between them would be noticed.
// The first is the full-screen main window with two views, the second the current window with one.
QList<WindowStatus> twoWindows()
{
    WindowStatus main;
    main.windowGeometry = QRect(10, 20, 1280, 720);
    main.isFullScreen = true;
    main.isCurWindow = false;
    main.isMainWindow = true;
    main.maxTabIndex = 3;
    // The first id needs more than 32 bits (0x123456789AB is 1250999896491), so cutting it down to
    // an int anywhere would change it. The second view has no streams, which covers an empty
    // innermost array.
    main.views = {liveView(false, 1, 2, {stream(0x123456789AB, 0, 1, 0), stream(7, 3, 0, 1)}),
                  liveView(true, 3, 0, {})};
    WindowStatus sub;
    sub.windowGeometry = QRect(300, 200, 800, 600);
    sub.isCurWindow = true;
    sub.maxTabIndex = 0;
    // A negative id checks that the sign survives the trip through the file.
    sub.views = {liveView(true, 2, 5, {stream(-9, 8, 0, 0)})};
    return {main, sub};
}

using StatusFile = StatusFileFixture;

// QSettings numbers array entries from 1, so window 0 of the list is found under window_status/1
// and its second view under view_status/2, where the order 3 is expected.
TEST_F(StatusFile, PlainSettingsReadWhatWasWrittenUnderTheNestedArrayKeys)
{
    ASSERT_TRUE(Widget_Status::saveWidgetsStatus(twoWindows(), path()));

    QSettings plain(path(), QSettings::IniFormat);
    EXPECT_EQ(plain.value("window_status/size").toInt(), 2);
    EXPECT_EQ(plain.value("window_status/1/windowGeometry").toRect(), QRect(10, 20, 1280, 720));
    EXPECT_TRUE(plain.value("window_status/1/isMainWindow").toBool());
    EXPECT_FALSE(plain.value("window_status/2/isMainWindow").toBool());
    EXPECT_EQ(plain.value("window_status/1/maxTabIndex").toInt(), 3);
    EXPECT_EQ(plain.value("window_status/1/view_status/size").toInt(), 2);
    EXPECT_EQ(plain.value("window_status/1/view_status/2/order").toInt(), 3);
    EXPECT_EQ(plain.value("window_status/1/view_status/1/mainview_status/size").toInt(), 1);
    EXPECT_EQ(plain.value("window_status/1/view_status/1/mainview_status/1/stream_status/size").toInt(), 2);
    EXPECT_EQ(plain.value("window_status/1/view_status/1/mainview_status/1/stream_status/1/groupChannelID").toLongLong(),
              0x123456789AB);
    EXPECT_EQ(plain.value("window_status/1/view_status/2/mainview_status/1/stream_status/size").toInt(), 0);
    // An absent key would also read as 0, so the presence of each empty array's size is checked
    // apart from its value.
    for (const char* key : {"window_status/1/view_status/1/Emap_status/size", "window_status/1/view_status/2/Emap_status/size",
                            "window_status/2/view_status/1/Emap_status/size"}) {
        EXPECT_TRUE(plain.contains(key)) << key;
        EXPECT_EQ(plain.value(key).toInt(), 0) << key;
    }

    // Qt's own notation: one section, rectangles and booleans in its words.
    const QByteArray text = fileText();
    // In an INI file the first part of a key becomes the section and the slashes after it become
    // backslashes, so window_status/1/isFullScreen stands in the text as 1\isFullScreen under
    // [window_status].
    EXPECT_TRUE(text.startsWith("[window_status]")) << text.constData();
    EXPECT_TRUE(text.contains("1\\windowGeometry=@Rect(10 20 1280 720)")) << text.constData();
    EXPECT_TRUE(text.contains("1\\isFullScreen=true")) << text.constData();
    EXPECT_TRUE(text.contains("2\\isCurWindow=true")) << text.constData();
}

// Compares field by field against the list that was saved. The sizes are asserted before each
// inner loop, since a shorter list on either side would otherwise be indexed past its end.
TEST_F(StatusFile, ReadsBackEveryFieldThatWasWritten)
{
    const QList<WindowStatus> written = twoWindows();
    ASSERT_TRUE(Widget_Status::saveWidgetsStatus(written, path()));
    const QList<WindowStatus> read = Widget_Status::readWidgetsStatus(path());

    ASSERT_EQ(read.size(), written.size());
    for (int w = 0; w < read.size(); ++w) {
        const WindowStatus& a = read.at(w);
        const WindowStatus& b = written.at(w);
        EXPECT_EQ(a.windowGeometry, b.windowGeometry);
        EXPECT_EQ(a.isFullScreen, b.isFullScreen);
        EXPECT_EQ(a.isCurWindow, b.isCurWindow);
        EXPECT_EQ(a.isMainWindow, b.isMainWindow);
        EXPECT_EQ(a.maxTabIndex, b.maxTabIndex);
        ASSERT_EQ(a.views.size(), b.views.size());
        for (int v = 0; v < a.views.size(); ++v) {
            const ViewStatus& va = a.views.at(v);
            const ViewStatus& vb = b.views.at(v);
            EXPECT_EQ(va.viewType, vb.viewType);
            EXPECT_EQ(va.isCurView, vb.isCurView);
            EXPECT_EQ(va.order, vb.order);
            // The sample builders add no maps and leave autoSwitchIsOn alone, so these two are
            // compared with their empty and zero defaults and not with a written value.
            EXPECT_TRUE(va.emaps.isEmpty());
            ASSERT_EQ(va.mainViews.size(), 1);
            const MainViewStatus& ma = va.mainViews.first();
            const MainViewStatus& mb = vb.mainViews.first();
            EXPECT_EQ(ma.screenIndex, mb.screenIndex);
            EXPECT_EQ(ma.screenBeginIndex, mb.screenBeginIndex);
            EXPECT_EQ(ma.isScreenEnlarge, mb.isScreenEnlarge);
            EXPECT_EQ(ma.autoSwitchIsOn, 0);
            ASSERT_EQ(ma.streams.size(), mb.streams.size());
            for (int s = 0; s < ma.streams.size(); ++s) {
                EXPECT_EQ(ma.streams.at(s).groupChannelID, mb.streams.at(s).groupChannelID);
                EXPECT_EQ(ma.streams.at(s).videoIndex, mb.streams.at(s).videoIndex);
                EXPECT_EQ(ma.streams.at(s).isCurSelected, mb.streams.at(s).isCurSelected);
                EXPECT_EQ(ma.streams.at(s).isSoundOn, mb.streams.at(s).isSoundOn);
            }
        }
    }
}

// QSettings keeps the keys it is not told to remove, so a writer that only set its own values
// would leave old windows and foreign sections behind.
TEST_F(StatusFile, WritingReplacesTheWholeFormerContent)
{
    // The old file claims three windows and has a section of its own; the new list holds only the
    // second sample window. Neither the entry for window 3 nor the other section may remain.
    writeText("[window_status]\nsize=3\n3\\isMainWindow=true\n[other]\nkey=1\n");
    QList<WindowStatus> one = twoWindows().mid(1);
    ASSERT_TRUE(Widget_Status::saveWidgetsStatus(one, path()));

    QSettings plain(path(), QSettings::IniFormat);
    EXPECT_EQ(plain.value("window_status/size").toInt(), 1);
    EXPECT_FALSE(plain.contains("window_status/3/isMainWindow"));
    EXPECT_FALSE(plain.contains("other/key"));
}

TEST_F(StatusFile, AFolderThatCannotBeWrittenIsReportedAsNotWritten)
{
    // With a plain file in the place of the folder, the target below it cannot be created whatever
    // rights the user running the test has.
    writeText("not a folder");
    EXPECT_FALSE(Widget_Status::saveWidgetsStatus(twoWindows(), path() + QStringLiteral("/statusConfig.ini")));
    EXPECT_EQ(fileText(), QByteArray("not a folder"));
}

// Window 1 carries broken or missing values and window 2 leaves out its geometry and views. One
// bad value must not cost the rest of its window, nor the window after it.
TEST_F(StatusFile, MissingAndUnreadableValuesReadAsZeroFalseAndANullRectangle)
{
    writeText("[window_status]\n"
              "size=2\n"
              "1\\windowGeometry=@Rect(1 2 x y)\n"
              "1\\isMainWindow=false\n"
              "1\\maxTabIndex=seven\n"
              "1\\view_status\\size=1\n"
              "1\\view_status\\1\\mainview_status\\size=1\n"
              "1\\view_status\\1\\mainview_status\\1\\stream_status\\size=1\n"
              "1\\view_status\\1\\mainview_status\\1\\stream_status\\1\\videoIndex=2\n"
              "2\\isMainWindow=1\n"
              "2\\isFullScreen=true\n");
    const QList<WindowStatus> read = Widget_Status::readWidgetsStatus(path());

    ASSERT_EQ(read.size(), 2);
    // Only the last two numbers of the rectangle are unreadable, so the corner at 1, 2 is still
    // expected.
    EXPECT_EQ(read.at(0).windowGeometry.topLeft(), QPoint(1, 2));
    EXPECT_FALSE(read.at(0).isMainWindow);
    EXPECT_EQ(read.at(0).maxTabIndex, 0);
    ASSERT_EQ(read.at(0).views.size(), 1);
    // The file gives the view no type and the stream no id; both come back as 0, while the
    // videoIndex beside them keeps its 2.
    EXPECT_EQ(read.at(0).views.at(0).viewType, 0);
    const StreamStatus s = read.at(0).views.at(0).mainViews.at(0).streams.at(0);
    EXPECT_EQ(s.groupChannelID, 0);
    EXPECT_EQ(s.videoIndex, 2);
    EXPECT_TRUE(read.at(1).windowGeometry.isNull());
    // This flag is written as 1 and the next as the word true; both spellings count as true.
    EXPECT_TRUE(read.at(1).isMainWindow);
    EXPECT_TRUE(read.at(1).isFullScreen);
    EXPECT_TRUE(read.at(1).views.isEmpty());
}

// A size in the file decides how many entries the reader builds, even when none of them has any
// keys. Each level therefore has its own limit, or a single line could ask for two billion
// entries.
TEST_F(StatusFile, ArraySizesFromTheFileAreBoundedByWhatTheClientWrites)
{
    const struct
    {
        const char* text;
        int windows;
        int viewsOfFirst;
        int mainViewsOfFirstView;
        int streamsOfFirstView;
    } cases[] = {
        {"[window_status]\nsize=2147483647\n", Widget_Status::kMaxWindows, 0, 0, 0},
        {"[window_status]\nsize=99999999999999999999\n", 0, 0, 0, 0},
        {"[window_status]\nsize=-5\n", 0, 0, 0, 0},
        {"[window_status]\nsize=0\n1\\isMainWindow=true\n", 0, 0, 0, 0},
        {"[window_status]\nsize=1\n1\\view_status\\size=1000000\n", 1, Widget_Status::kMaxViews, 0, 0},
        {"[window_status]\nsize=1\n1\\view_status\\size=1\n1\\view_status\\1\\mainview_status\\size=100\n"
         "1\\view_status\\1\\mainview_status\\1\\stream_status\\size=2000000000\n"
         "1\\view_status\\1\\Emap_status\\size=2000000000\n",
         1, 1, Widget_Status::kMaxMainViews, Widget_Status::kMaxStreams},
    };
    for (const auto& c : cases) {
        writeText(c.text);
        QElapsedTimer clock;
        clock.start();
        const QList<WindowStatus> read = Widget_Status::readWidgetsStatus(path());
        // Asserted, not just expected, because the lines below call first() on these lists, which
        // must not be empty.
        ASSERT_EQ(read.size(), c.windows) << c.text;
        if (c.windows > 0) {
            ASSERT_EQ(read.first().views.size(), c.viewsOfFirst) << c.text;
        }
        if (c.viewsOfFirst > 0) {
            const ViewStatus& view = read.first().views.first();
            ASSERT_EQ(view.mainViews.size(), c.mainViewsOfFirstView) << c.text;
            if (c.mainViewsOfFirstView > 0) {
                EXPECT_EQ(view.mainViews.first().streams.size(), c.streamsOfFirstView) << c.text;
            }
            // For the maps only the upper limit is checked, not an exact count.
            EXPECT_LE(view.emaps.size(), Widget_Status::kMaxEmaps) << c.text;
        }
    }
}

// The reader answers with an empty list in each of these cases, so a caller sees no difference
// between a missing file and an unusable one.
TEST_F(StatusFile, AbsentEmptyGarbageAndOversizedFilesReadAsNothing)
{
    EXPECT_TRUE(Widget_Status::readWidgetsStatus(path()).isEmpty());

    // The last text is a valid one-window file followed by kMaxFileBytes semicolons, which makes
    // it 23 bytes longer than the limit. Semicolons start a comment line in an INI file, so it is
    // the length and not the content that must make it read as nothing.
    const QByteArray texts[] = {
        QByteArray(),
        QByteArray("\x00\xff\xfe[[[window_status\n=\n\\\\\\size", 26),
        QByteArray("[window_status]\nsize=1\n").append(QByteArray(Widget_Status::kMaxFileBytes, ';')),
    };
    for (const QByteArray& text : texts) {
        writeText(text);
        EXPECT_TRUE(Widget_Status::readWidgetsStatus(path()).isEmpty()) << text.left(40).toHex().constData();
    }
}

} // namespace
