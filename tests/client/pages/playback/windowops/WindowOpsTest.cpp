// The playback windows' operations on the page: groups and channels dropped or opened from
// the live view go into idle windows with a day search each and start playing.

#include "PageFixture.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTemporaryDir>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <iterator>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "VnCalendar.h"
#include "VnTreeView.h"
#include "SessionRecord.h"
#include "Widget_Playback_Video.h"
#include "XmlLanguage.h"
#include "vnGroupData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace pbtest {
namespace {

using pagetest::Drain;
using pagetest::LastToast;
using pagetest::MarkToasts;

// Drives the playback page and its windows by direct calls and hand-made Qt events, then compares
// the windows' state with the requests kept in the log. OpenChannels supplies the group, tick and
// recording helpers, and the other fixtures build on it: one raises the channel count, one names a
// tree view as the source of drops, and one brings a window to playing before the test body runs.
// A drop travels as raw bytes in a mime payload, goes to the window as an enter event followed by
// a drop event, and shows its effect in window positions, channels held and day searches logged.
// Recordings must exist before a channel is opened if the test expects the window to play.
class OpenChannels : public PageFixture
{
protected:
    vnGroupData* group() { return world->group(device); }
    // Asks the tree model, not the window, for the channel's check state under the playback role.
    // A test can so tell that the tree follows what the windows hold.
    int windowTick(int i)
    {
        vnTreeModel* tree = world->tree->model.get();
        return tree->data(tree->getModelIndex(ch(i)), vnItemData::kRoleRemotePbCheck).toInt();
    }
    // Runs over channelCount, so it covers the larger group of a derived fixture too. Tests that
    // expect m_bPlaying call it before they open anything.
    void recordAll()
    {
        for (int i = 0; i < channelCount; ++i) {
            recordToday(i, 1);
        }
    }
};

// Twenty channels are four more than the sixteen windows the test expects to be filled, which
// exercises the upper limit of a group opening.
class OpenManyChannels : public OpenChannels
{
protected:
    void SetUp() override
    {
        // Set ahead of the base set-up, so that anything built there from channelCount already
        // sees twenty.
        channelCount = 20;
        OpenChannels::SetUp();
    }
};

TEST_F(OpenChannels, AGroupFillsIdleWindowsWithADaySearchEachAndPlaysThem)
{
    recordAll();
    page->openDragDevResp(group());
    // Fatal on a mismatch, because the loop below indexes the log by window number.
    ASSERT_EQ(log.daySearches.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(window(i)->getChannel(), ch(i)) << i;
        EXPECT_EQ(log.daySearches[size_t(i)].value("channel").toInt(), i);
        EXPECT_TRUE(window(i)->m_bPlaying) << i;
        EXPECT_EQ(windowTick(i), Qt::Checked) << i;
    }
    EXPECT_EQ(page->currentLayout(), 1);
    // The calendar is locked while the windows play; the test of a search that is not sent shows
    // the opposite case.
    EXPECT_FALSE(page->calendar()->isEnabled());
}

// One playing channel is enough to refuse the whole group: channels 0, 1 and 3 are free, yet none
// of them is opened.
TEST_F(OpenChannels, AGroupWithAPlayingChannelOpensNothing)
{
    recordAll();
    page->searchResponseByDrag(ch(2), window(3));
    ASSERT_TRUE(window(3)->m_bPlaying);
    // Counted after the first opening, which has logged a search of its own, so that the
    // comparison below sees the group's searches alone.
    const size_t searches = log.daySearches.size();
    // Leaves a marker as the last toast, so an older message cannot satisfy the check that
    // follows.
    MarkToasts();
    page->openDragDevResp(group());
    EXPECT_EQ(LastToast(), LoadStringFromID(1299));
    EXPECT_EQ(log.daySearches.size(), searches);
    EXPECT_EQ(window(0)->getChannel(), nullptr);
}

TEST_F(OpenChannels, AGroupSkipsPlayingWindowsAndRestartsItsChannelInPlace)
{
    recordAll();
    page->searchResponseByDrag(ch(3), window(0));
    ASSERT_TRUE(window(0)->m_bPlaying);
    // Stopping keeps the channel in the window, which makes the window idle but not empty. The
    // restart in place depends on that difference.
    window(0)->stop();
    // Idle windows that already hold channels of the group start them again in place; the
    // others fill the idle windows from the first on.
    page->searchResponseByDrag(ch(0), window(5));
    ASSERT_TRUE(window(5)->m_bPlaying);
    window(5)->stop();
    const size_t searches = log.daySearches.size();
    MarkToasts();
    page->openDragDevResp(group());
    // Of the four channels, 3 and 0 are already held by windows 0 and 5, so new searches are
    // needed for channels 1 and 2: 4 - 2 = 2.
    EXPECT_EQ(log.daySearches.size(), searches + 2);
    // The marker is still the last toast, so the opening raised no message.
    EXPECT_EQ(LastToast(), "marker toast");
    EXPECT_TRUE(window(0)->m_bPlaying);
    EXPECT_EQ(window(0)->getChannel(), ch(3));
    EXPECT_EQ(window(5)->getChannel(), ch(0));
    EXPECT_EQ(window(1)->getChannel(), ch(1));
    EXPECT_EQ(window(2)->getChannel(), ch(2));
    EXPECT_TRUE(window(5)->m_bPlaying);
    EXPECT_EQ(page->currentLayout(), 2);  // position 5 needs six windows
}

TEST_F(OpenChannels, AChannelShownInAWindowIsNotOpenedTwice)
{
    recordAll();
    page->searchResponseByDrag(ch(1), window(0));
    const size_t searches = log.daySearches.size();
    page->searchResponseByDrag(ch(1), window(2));
    EXPECT_EQ(log.daySearches.size(), searches);
    EXPECT_EQ(window(2)->getChannel(), nullptr);
    // A target that is not one of the page's windows changes nothing either.
    QWidget stranger;
    page->searchResponseByDrag(ch(2), &stranger);
    EXPECT_EQ(log.daySearches.size(), searches);
}

// The channel is assigned even though the request fails, but the window must not count as playing
// and the calendar has to stay usable.
TEST_F(OpenChannels, ASearchThatIsNotSentLeavesTheChannelInAnIdleWindow)
{
    log.refuseSearch = true;
    page->searchResponseByDrag(ch(1), window(2));
    EXPECT_EQ(window(2)->getChannel(), ch(1));
    EXPECT_FALSE(window(2)->m_bPlaying);
    EXPECT_TRUE(page->calendar()->isEnabled());
}

// No recordings are made here, so the test checks searches and channel placement and says nothing
// about playing.
TEST_F(OpenManyChannels, TwentyChannelsOpenSixteenInTheFourByFourLayout)
{
    page->openDragDevResp(group());
    EXPECT_EQ(log.daySearches.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(window(i)->getChannel(), ch(i)) << i;
    }
    // Channel 16 is the first one past the limit; its tick must not claim a window that it never
    // got.
    EXPECT_EQ(windowTick(16), Qt::Unchecked);
    EXPECT_EQ(page->currentLayout(), 10);
}

// ---- Drops on a window ----

VnTreeView* g_treeSource = nullptr;
// Takes the place of the event's own source. An event sent by hand has no running drag behind it,
// so Qt would report no source object and a tree drop could not be told apart from a foreign one.
QObject* treeSource(const QDropEvent*)
{
    return g_treeSource;
}

// Goes through quintptr to 64 bits, so the payload has eight bytes whatever the pointer width.
quint64 addressOf(const void* object)
{
    return quint64(reinterpret_cast<quintptr>(object));
}

// Copies the address in the machine's own byte order. The tree's format is built by
// VnTreeView::dragPayload instead, so the two kinds of payload are not interchangeable.
QByteArray windowPayload(quint64 address)
{
    QByteArray bytes(int(sizeof address), '\0');
    std::memcpy(bytes.data(), &address, sizeof address);
    return bytes;
}

// The drop source hook is static and so shared by all windows in the process. It is installed
// after the base set-up and removed before the base teardown, because the tree view it hands out
// dies with the fixture.
class WindowDrops : public OpenChannels
{
protected:
    void SetUp() override
    {
        OpenChannels::SetUp();
        g_treeSource = &tree;
        Widget_Playback_Video::setDropSourceFn(&treeSource);
    }
    void TearDown() override
    {
        Widget_Playback_Video::setDropSourceFn(nullptr);
        OpenChannels::TearDown();
    }
    // Drops data of one format on a window, as the tree view or another window would.
    bool drop(Widget_Playback_Video* target, const char* format, const QByteArray& bytes)
    {
        QMimeData data;
        data.setData(QLatin1String(format), bytes);
        // The drop goes to the widget that took the drag's entry.
        QDragEnterEvent enter(QPoint(20, 20), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent event(QPointF(20, 20), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Clears the accepted flag, so the value returned at the end comes from what the target
        // did with the drop.
        event.ignore();
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    // Turns the pointer into a number and never dereferences it, which lets tests pass null,
    // foreign objects and nodes of the wrong kind.
    bool dropNode(Widget_Playback_Video* target, qint32 kind, const void* node)
    {
        return drop(target, VnTreeView::kDragMimeType, VnTreeView::dragPayload(kind, addressOf(node)));
    }

    // Serves as the identity of the drag source. The nodes that are dropped come from the page's
    // world, not from this view.
    VnTreeView tree;
};

TEST_F(WindowDrops, AWindowDroppedOnAnotherSwapsThem)
{
    page->SetScreenLayout(1);
    // Both pointers are taken before the drop, because window(i) looks up by position and gives a
    // different window after the swap.
    Widget_Playback_Video* moved = window(2);
    Widget_Playback_Video* target = window(0);
    EXPECT_TRUE(drop(target, Widget_Playback_Video::kWindowDragMimeType, windowPayload(addressOf(moved))));
    EXPECT_EQ(window(0), moved);
    EXPECT_EQ(window(2), target);

    // Onto itself: accepted, nothing moves.
    QSignalSpy swaps(moved, &Widget_Playback_Video::changeFramPosition);
    EXPECT_TRUE(drop(moved, Widget_Playback_Video::kWindowDragMimeType, windowPayload(addressOf(moved))));
    EXPECT_EQ(swaps.count(), 0);
}

TEST_F(WindowDrops, AWindowAddressThatIsNotOneOfThePagesWindowsIsRefused)
{
    Widget_Playback_Video stranger(nullptr, nullptr);
    QSignalSpy swaps(window(0), &Widget_Playback_Video::changeFramPosition);
    // The cases are a real playback window of no page, the page object itself, a number that is no
    // object, an address one byte short and one with a byte too many. The last two hold a genuine
    // window's address, so their length alone must refuse them.
    const QByteArray forged[] = {windowPayload(addressOf(&stranger)), windowPayload(addressOf(page.get())),
                                 windowPayload(0x10), windowPayload(addressOf(window(1))).left(7),
                                 windowPayload(addressOf(window(1))) + 'x'};
    for (const QByteArray& bytes : forged) {
        drop(window(0), Widget_Playback_Video::kWindowDragMimeType, bytes);
    }
    EXPECT_EQ(swaps.count(), 0);
}

TEST_F(WindowDrops, AChannelDroppedOnAWindowReplacesItsChannel)
{
    recordAll();
    EXPECT_TRUE(dropNode(window(1), VnTreeView::kDragKindChannel, ch(0)));
    ASSERT_EQ(window(1)->getChannel(), ch(0));
    EXPECT_EQ(page->m_pCurSelWnd, window(1));
    // Makes the window idle while it still holds channel 0, so the next drop has a channel to
    // replace.
    window(1)->stop();
    EXPECT_TRUE(dropNode(window(1), VnTreeView::kDragKindChannel, ch(2)));
    EXPECT_EQ(window(1)->getChannel(), ch(2));
    EXPECT_TRUE(window(1)->m_bPlaying);
    // The replaced channel loses its tick as the new one gains it; a tick left behind would show a
    // channel that no window holds.
    EXPECT_EQ(windowTick(0), Qt::Unchecked);
    EXPECT_EQ(windowTick(2), Qt::Checked);
    EXPECT_EQ(log.daySearches.size(), 2u);
}

TEST_F(WindowDrops, AGroupDroppedOnAWindowOpensItsChannels)
{
    recordAll();
    // Dropped on window 3, yet the channels go in from window 0 on: for a group the target does
    // not choose the first position.
    EXPECT_TRUE(dropNode(window(3), VnTreeView::kDragKindDevice, group()));
    EXPECT_EQ(log.daySearches.size(), 4u);
    EXPECT_EQ(window(0)->getChannel(), ch(0));
}

TEST_F(WindowDrops, ANodeAddressIsUsedOnlyWhenTheTreeHoldsSuchANode)
{
    recordAll();
    vnChannelData stray;  // a channel object, but not one of the tree's
    QObject other;
    // Each pair breaks the match between kind and node: objects outside the tree, a device
    // announced as a channel or as a group, a channel announced as a device, and null. Checking
    // that an address is known is not enough; it must be known as that kind.
    const struct {
        qint32 kind;
        const void* node;
    } forged[] = {{VnTreeView::kDragKindChannel, &stray},       {VnTreeView::kDragKindChannel, &other},
                  {VnTreeView::kDragKindChannel, group()},      {VnTreeView::kDragKindDevice, ch(1)},
                  {VnTreeView::kDragKindDevice, &other},        {VnTreeView::kDragKindGroup, group()},
                  {VnTreeView::kDragKindChannel, nullptr}};
    for (const auto& c : forged) {
        dropNode(window(0), c.kind, c.node);
    }
    EXPECT_TRUE(log.daySearches.empty());
    EXPECT_EQ(window(0)->getChannel(), nullptr);
    // Bytes that hold no kind and address, and a channel dragged from anything but the tree.
    drop(window(0), VnTreeView::kDragMimeType, QByteArray("\x00\x00", 2));
    // The node below is a genuine channel with its proper kind, so the refusal rests on the source
    // alone.
    g_treeSource = nullptr;
    EXPECT_FALSE(dropNode(window(0), VnTreeView::kDragKindChannel, ch(1)));
    EXPECT_TRUE(log.daySearches.empty());
}

// ---- Record, capture and zoom of a playing window ----

class PlayingWindow : public OpenChannels
{
protected:
    void SetUp() override
    {
        OpenChannels::SetUp();
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        // Recordings and pictures are led into the temporary folder before the window can write
        // any, and the tests check the paths against it.
        settings->fileVideo.setValue(files.path() + "/video");
        settings->filePicture.setValue(files.path() + "/picture");
        recordToday(1, 1);
        page->searchResponseByDrag(ch(1), window(0));
        w = window(0);
        // A fatal failure here makes GoogleTest skip the test body, so the tests may take a
        // playing window for granted.
        ASSERT_TRUE(w->m_bPlaying);
        w->SetTitelTime();  // the title shows the play position the files are named after
        video = w->findChild<QWidget*>(QStringLiteral("video"));
        // All fractions expected below rest on this size: x = 40 becomes 40 / 400 and y = 20
        // becomes 20 / 300.
        video->resize(400, 300);
        MarkToasts();
    }
    // Follows Qt's convention for mouse events: a move names no button but reports the left one as
    // held, and a release names the left button but no longer reports it as held.
    void mouse(QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(video, &event);
    }
    void dragZoom(QPoint from, QPoint to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }
    // The four numbers are left, top, right and bottom, although QRectF calls the last two width
    // and height. They pass through float first, because 0.1 rounded to float differs from 0.1 as
    // a double by more than the comparison of QRectF forgives.
    static QRectF area(float x1, float y1, float x2, float y2) { return QRectF(x1, y1, x2, y2); }

    QTemporaryDir files;
    Widget_Playback_Video* w = nullptr;
    QWidget* video = nullptr;
};

TEST_F(PlayingWindow, ARecordingIsNamedAfterThePlayPositionWithItsPictureBesideIt)
{
    QSignalSpy states(w, &Widget_Playback_Video::updateVideoRecord);
    // The same call starts and stops: it begins a recording here, and the second call below ends
    // it.
    w->record();
    ASSERT_EQ(log.recordStarts.size(), 1u);
    EXPECT_TRUE(w->m_bRecording);
    EXPECT_EQ(LastToast(), LoadStringFromID(265));
    const QString file = log.recordStarts[0].value("file name").toString();
    const QString picture = log.recordStarts[0].value("picture name").toString();
    EXPECT_TRUE(file.startsWith(files.path() + "/video/")) << file.toStdString();
    // The day folder is the date part of the play time without its dashes: yyyy-MM-dd becomes
    // yyyyMMdd.
    EXPECT_TRUE(file.contains("/" + log.playTime.left(10).remove('-') + "/")) << file.toStdString();
    EXPECT_EQ(QFileInfo(picture).path(), QFileInfo(file).path());
    EXPECT_EQ(QFileInfo(picture).completeBaseName(), QFileInfo(file).completeBaseName());
    EXPECT_EQ(QFileInfo(picture).suffix(), "png");
    EXPECT_GT(log.recordStarts[0].value("max single file size").toInt(), 0);

    w->record();
    EXPECT_EQ(log.recordStops, 1);
    EXPECT_FALSE(w->m_bRecording);
    ASSERT_EQ(states.count(), 2);
    EXPECT_TRUE(states[0][0].toBool());
    EXPECT_FALSE(states[1][0].toBool());
}

TEST_F(PlayingWindow, ARefusedStopKeepsTheRecordingAndItsPicture)
{
    w->record();
    const QString file = log.recordStarts.at(0).value("file name").toString();
    const QString picture = log.recordStarts.at(0).value("picture name").toString();
    // The test writes both files itself, so finding them after the refused stop proves that the
    // window did not delete them.
    for (const QString& path : {file, picture}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("written");
    }
    log.recordStopResult = -1;
    w->record();
    EXPECT_EQ(LastToast(), LoadStringFromID(850));
    // The flag drops even though the stop was refused, so the window does not stay stuck in
    // recording.
    EXPECT_FALSE(w->m_bRecording);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(picture));
}

TEST_F(PlayingWindow, ARefusedStartLeavesTheWindowNotRecording)
{
    log.recordStartResult = -1;
    QSignalSpy states(w, &Widget_Playback_Video::updateVideoRecord);
    w->record();
    EXPECT_FALSE(w->m_bRecording);
    EXPECT_EQ(LastToast(), LoadStringFromID(264));
    // A refused start still sends one signal, with false, so a listener that already showed
    // recording can correct itself.
    ASSERT_EQ(states.count(), 1);
    EXPECT_FALSE(states[0][0].toBool());
    // Stopping the window closes a running recording first.
    log.recordStartResult = 0;
    w->record();
    w->stop();
    EXPECT_EQ(log.recordStops, 1);
}

TEST_F(PlayingWindow, ACaptureIsAPictureUnderTheCaptureFolderAndARefusalRemovesIt)
{
    w->capture();
    ASSERT_EQ(log.captures.size(), 1u);
    const QString picture = log.captures[0].value("picture name").toString();
    EXPECT_TRUE(picture.startsWith(files.path() + "/picture/")) << picture.toStdString();

    // The refused request still reaches the log, which is why two captures are counted while the
    // second picture must not exist.
    log.captureResult = -1;
    w->capture();
    ASSERT_EQ(log.captures.size(), 2u);
    const QString refused = log.captures[1].value("picture name").toString();
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_EQ(LastToast(), LoadStringFromID(851));

    // A stopped window captures nothing.
    w->stop();
    w->capture();
    EXPECT_EQ(log.captures.size(), 2u);
}

TEST_F(PlayingWindow, ZoomShowsTheDraggedPartAndAClickShowsAll)
{
    w->videoZoom();
    ASSERT_TRUE(w->m_bZoom);
    // Right-to-left and bottom-to-top gives the same part.
    dragZoom({140, 110}, {40, 20});
    ASSERT_FALSE(log.viewAreas.empty());
    // Columns 40 up to 140 make 100 pixels, the last of which is 139, and rows 20 up to 110 end at
    // 109. Edges are inclusive, hence the values one below the drag's corner.
    EXPECT_EQ(log.viewAreas.back(), area(40 / 400.f, 20 / 300.f, 139 / 400.f, 109 / 300.f));
    // Inside the part shown (100 x 90 of 400 x 300): the left half of the part.
    dragZoom({0, 0}, {200, 300});
    // The widget now shows a part 100 wide from x = 40, so a drag to 200 of 400 ends at 40 + 200 *
    // 100 / 400 = 90, whose last column is 89. The full height keeps rows 20 to 109.
    EXPECT_EQ(log.viewAreas.back(), area(40 / 400.f, 20 / 300.f, 89 / 400.f, 109 / 300.f));
    // A part that would be narrower than 10 pixels keeps the view.
    dragZoom({0, 0}, {40, 300});
    // The part shown is 50 wide, so 40 of 400 widget pixels cover 40 * 50 / 400 = 5 picture
    // pixels, below the limit of 10.
    EXPECT_EQ(log.viewAreas.back(), area(40 / 400.f, 20 / 300.f, 89 / 400.f, 109 / 300.f));
    // A click, and a drag of less than 4 pixels, show the whole picture.
    for (QPoint end : {QPoint(50, 50), QPoint(53, 90)}) {
        // Zooms in first, so that showing the whole picture afterwards is a change. The second end
        // point is 3 pixels across but 40 down, so one short side is enough to count as a click.
        dragZoom({40, 20}, {140, 110});
        dragZoom({50, 50}, end);
        EXPECT_EQ(log.viewAreas.back(), area(0, 0, 1, 1));
    }
    w->videoZoom();
    EXPECT_FALSE(w->m_bZoom);
    EXPECT_EQ(log.viewAreas.back(), area(0, 0, 1, 1));
}

TEST_F(PlayingWindow, TheDrawHookOutlinesTheDragInZoomModeOnly)
{
    SessionRecord record{};
    // The hook is static and finds its window through this pointer in the record.
    record.user = w;
    Widget_Playback_Video::drawCallback(nullptr, &record);
    EXPECT_TRUE(log.drawnRects.empty());
    w->videoZoom();
    Widget_Playback_Video::drawCallback(nullptr, &record);
    ASSERT_EQ(log.drawnRects.size(), 1u);
    // No drag has begun, so the rectangle is empty; an empty QRect at the origin has right and
    // bottom at -1.
    EXPECT_EQ(log.drawnRects[0], area(0, 0, -1 / 400.f, -1 / 300.f));
    mouse(QEvent::MouseButtonPress, {10, 10});
    mouse(QEvent::MouseMove, {50, 30});
    Widget_Playback_Video::drawCallback(nullptr, &record);
    EXPECT_EQ(log.drawnRects.back(), area(10 / 400.f, 10 / 300.f, 49 / 400.f, 29 / 300.f));
}

TEST_F(PlayingWindow, InFisheyeModeMouseActionsGoToTheDewarpingAtTheLastPosition)
{
    // Zoom is switched on first to show that entering fisheye mode ends it; the two modes read the
    // same mouse actions.
    w->videoZoom();
    w->openFisheyeMode();
    EXPECT_FALSE(w->m_bZoom);
    mouse(QEvent::MouseButtonPress, {100, 150});
    mouse(QEvent::MouseMove, {200, 75});
    // The release at (10, 10) and the wheel at (5, 5) are both expected at the position of the
    // last move: 200 / 400 = 0.5 and 75 / 300 = 0.25.
    mouse(QEvent::MouseButtonRelease, {10, 10});
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(video, &wheel);
    const struct {
        const char* flag;
        double x, y;
    } expected[] = {{"mouse lbutton down", 0.25, 0.5},
                    {"mouse move", 0.5, 0.25},
                    {"mouse lbutton up", 0.5, 0.25},
                    {"mouse wheel", 0.5, 0.25}};
    ASSERT_EQ(log.fisheyeMice.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(log.fisheyeMice[i].value("mouse flag").toString(), expected[i].flag) << i;
        EXPECT_DOUBLE_EQ(log.fisheyeMice[i].value("mouse x").toDouble(), expected[i].x) << i;
        EXPECT_DOUBLE_EQ(log.fisheyeMice[i].value("mouse y").toDouble(), expected[i].y) << i;
    }
    EXPECT_EQ(log.fisheyeMice[3].value("mouse delta").toInt(), 240);
    // Passes if no view was ever set or if the last one is the whole picture: the mouse actions
    // above must not have zoomed.
    EXPECT_TRUE(log.viewAreas.empty() || log.viewAreas.back() == area(0, 0, 1, 1));

    w->setFisheyeModeRsp(7);
    w->stop();
    // Sent after the stop, so mode 8 must not reach the log.
    w->setFisheyeModeRsp(8);
    EXPECT_EQ(log.fisheyeModes, QList<int>{7});
}

TEST_F(PlayingWindow, ZoomOnAStoppedWindowIsRefused)
{
    w->stop();
    w->videoZoom();
    EXPECT_FALSE(w->m_bZoom);
    EXPECT_EQ(LastToast(), LoadStringFromID(852));
}

}  // namespace
}  // namespace pbtest
