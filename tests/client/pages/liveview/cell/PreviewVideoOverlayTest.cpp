// What a playing cell draws and asks of the player over its picture: the zoom drag on the
// video surface (rubber band threshold, view areas as fractions, nested zooms and their
// refusal, the double release that resets), the display proportion, the colour answers, the
// alarm and record marks with their rectangles, the Dravo row and the disk alarm.
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTime>

#include <cmath>

#include "CellTestSupport.h"
#include "DevMsgDistributor.h"
#include "FisheyeWidget.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "VideoScreen.h"

using namespace celltest;

namespace {

// Edges of an expected view area or mark, from 0 to 1 across the surface. Where an edge comes from
// a pixel rectangle, right and bottom are the last pixel inside it, not the one after.
struct Area {
    float left, top, right, bottom;
};

// A rectangle of whole pixels of a W x H cell as the fractions the player is given.
Area Fractions(int w, int h, int left, int top, int right, int bottom)
{
    // A drag from x 100 to 500 covers pixels 100 to 499, so on an 800 wide cell the expected edges
    // are 0.125 and 0.62375. Passing 500 here would put the expectation one pixel off.
    return {float(left) / float(w), float(top) / float(h), float(right) / float(w), float(bottom) / float(h)};
}

::testing::AssertionResult SameArea(const vn_rect& got, const Area& want)
{
    // One pixel of the widest cell used here, 1000, is 0.001, ten times this tolerance. An edge
    // that is off by a single pixel therefore still fails, while float rounding does not.
    const float eps = 1e-4f;
    if (std::fabs(got.left - want.left) < eps && std::fabs(got.top - want.top) < eps &&
        std::fabs(got.right - want.right) < eps && std::fabs(got.bottom - want.bottom) < eps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << got.left << ", " << got.top << ", " << got.right << ", "
                                         << got.bottom << " want " << want.left << ", " << want.top << ", "
                                         << want.right << ", " << want.bottom;
}

// On a release Qt reports the left button as the cause but no longer among the buttons held, so
// the two arguments differ for that type. sendEvent delivers before it returns, which lets callers
// check the cell's state on the next line.
void Mouse(QWidget* surface, QEvent::Type type, QPoint at)
{
    QMouseEvent event(type, QPointF(at), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(surface, &event);
}

class PreviewVideoOverlayTest : public CellFixture
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because AddDevice and the grid used by Cell
        // come from it.
        CellFixture::SetUp();
        device = AddDevice(40, Kind::Camera, 4);
    }

    // A playing cell of its own of w x h pixels (its surface the same), not shown, with a
    // clock the test steps.
    PreviewVideo* Cell(int w, int h, int channel = 1)
    {
        // Reads the member device at the time of the call, so a test that assigns another device
        // gets its cells on that one. The channel is set before startPreview, which opens the
        // session on it.
        auto* video = new PreviewVideo(nullptr, gridA.get());
        video->resize(w, h);
        // The surface is sized by hand because drags and marks are measured against it, and the
        // cell is not shown.
        video->m_pVideoWidget->resize(w, h);
        video->setPreviewChannel(device->ch(channel));
        video->startPreview();
        // The lambda reads the fixture's time whenever the cell asks, so a later step in Drag is
        // seen by cells that already exist.
        video->setZoomClock([this] { return now; });
        // EXPECT and not ASSERT, since a fatal gtest assertion can only stand in a function that
        // returns void.
        EXPECT_NE(video->m_pSession, nullptr);
        return video;
    }

    // A drag on the surface, its release `ms` after the previous one.
    void Drag(PreviewVideo* video, QPoint from, QPoint to, int ms = 1000)
    {
        QWidget* surface = video->m_pVideoWidget;
        Mouse(surface, QEvent::MouseButtonPress, from);
        Mouse(surface, QEvent::MouseMove, to);
        // The clock moves before the release because the double release is measured from one
        // release to the next. The default of 1000 ms is well past the 300 ms limit, so a plain
        // Drag counts as a drag of its own.
        now = now.addMSecs(ms);
        Mouse(surface, QEvent::MouseButtonRelease, to);
    }

    TestDevice* device = nullptr;
    QTime now = QTime(10, 0, 0);
};

TEST_F(PreviewVideoOverlayTest, ZoomToggleNeedsASessionAndLeavingShowsTheWholePicture)
{
    // No channel is set and no preview started, so this cell has no session and Zoom must leave
    // the mode off.
    auto* idle = new PreviewVideo(nullptr, gridA.get());
    idle->Zoom();
    EXPECT_FALSE(idle->m_bZoom);

    PreviewVideo* video = Cell(800, 600);
    video->Zoom();
    EXPECT_TRUE(video->m_bZoom);
    // Entering zoom mode only arms the drag. The player hears of it when the mode is left, which
    // sends the whole picture once.
    EXPECT_TRUE(log.viewAreas.empty());
    video->Zoom();
    EXPECT_FALSE(video->m_bZoom);
    ASSERT_EQ(log.viewAreas.size(), 1u);
    EXPECT_TRUE(SameArea(log.viewAreas[0], {0, 0, 1, 1}));
    // Outside zoom mode a drag asks nothing of the player.
    Drag(video, {10, 10}, {300, 300});
    EXPECT_EQ(log.viewAreas.size(), 1u);
}

struct DragCase {
    const char* name;
    QPoint from, to;
    bool band;     // a rubber band after the move
    // A release that counts as a click still sends an area, the whole picture, so each row expects
    // exactly one entry in the log.
    Area sent;     // the view area the release sends
};

TEST_F(PreviewVideoOverlayTest, DragSendsItsFractionsOfTheSurface)
{
    // The threshold looks at each direction by itself and ignores the sign: 100 to 97 is three
    // pixels although the other direction covers 200. A backwards drag gives the same area as the
    // forward one. A drag that ends outside is cut at the edge and sends exactly 1.0; the last
    // pixel, 799 of 800, would be 0.99875 and fail the comparison.
    const DragCase cases[] = {
        // Under four pixels in one direction: no band, and the release is a click.
        {"three pixels across", {100, 100}, {103, 300}, false, {0, 0, 1, 1}},
        {"three pixels down", {100, 100}, {300, 97}, false, {0, 0, 1, 1}},
        {"inside", {100, 150}, {500, 450}, true, Fractions(800, 600, 100, 150, 499, 449)},
        {"backwards", {500, 450}, {100, 150}, true, Fractions(800, 600, 100, 150, 499, 449)},
        {"past the surface", {400, 300}, {1200, 900}, true, {0.5f, 0.5f, 1.0f, 1.0f}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.viewAreas.clear();
        // Each row needs a fresh cell, since a zoom kept from the row before would make the next
        // drag a nested one.
        PreviewVideo* video = Cell(800, 600);
        video->Zoom();
        QWidget* surface = video->m_pVideoWidget;
        Mouse(surface, QEvent::MouseButtonPress, c.from);
        Mouse(surface, QEvent::MouseMove, c.to);
        // The band exists only between the move and the release, which clears it. That is why this
        // test sends the three events itself instead of calling Drag.
        EXPECT_EQ(!video->m_rect.isNull(), c.band);
        now = now.addSecs(1);
        Mouse(surface, QEvent::MouseButtonRelease, c.to);
        ASSERT_EQ(log.viewAreas.size(), 1u);
        EXPECT_TRUE(SameArea(log.viewAreas[0], c.sent));
        EXPECT_TRUE(video->m_rect.isNull());
        EXPECT_FALSE(video->m_bMousePress);
        delete video;
    }
}

TEST_F(PreviewVideoOverlayTest, ReleaseWithin299MsOfTheLastResetsAndAt300MsEndsADrag)
{
    PreviewVideo* video = Cell(800, 600);
    video->Zoom();
    // This release starts the interval that the next drag is measured against.
    Drag(video, {100, 100}, {500, 400});
    ASSERT_EQ(log.viewAreas.size(), 1u);

    // The pointer moves 200 pixels, far past the band threshold, yet 299 ms since the last release
    // decides: the drag is dropped and the whole picture is sent.
    Drag(video, {200, 200}, {400, 400}, 299);
    ASSERT_EQ(log.viewAreas.size(), 2u);
    EXPECT_TRUE(SameArea(log.viewAreas[1], {0, 0, 1, 1}));
    EXPECT_TRUE(video->m_RectLastZoom.isNull());

    // The 300 ms count from the release that did the reset. The expected fractions are those of
    // the full surface, which also proves that the reset forgot the first zoom: inside that 400
    // pixel wide area the 200 pixel drag would have come out 100 wide.
    Drag(video, {200, 200}, {400, 400}, 300);
    ASSERT_EQ(log.viewAreas.size(), 3u);
    EXPECT_TRUE(SameArea(log.viewAreas[2], Fractions(800, 600, 200, 200, 399, 399)));
}

TEST_F(PreviewVideoOverlayTest, ZoomInsideAZoomScalesAndRefusesAreasUnderTenPixels)
{
    // A square cell gives both directions the same scale. After the first zoom to 100 pixels, each
    // surface pixel stands for 100/800, or an eighth, of a pixel of the whole picture.
    PreviewVideo* video = Cell(800, 800);
    video->Zoom();
    Drag(video, {0, 0}, {100, 100});
    ASSERT_EQ(video->m_RectLastZoom, QRect(0, 0, 100, 100));

    // 79 pixels of the surface are 9 of the picture shown: refused, the zoom stays.
    Drag(video, {0, 0}, {79, 79});
    EXPECT_EQ(video->m_RectLastZoom, QRect(0, 0, 100, 100));
    EXPECT_EQ(log.viewAreas.size(), 1u);
    EXPECT_TRUE(video->m_rect.isNull());
    EXPECT_FALSE(video->m_bMousePress);

    // 400 pixels from 200 are 50 from 25 of the picture shown.
    Drag(video, {200, 200}, {600, 600});
    // The kept rectangle is in surface pixels of the whole picture, not of the zoomed part: 200 /
    // 8 = 25 and 400 / 8 = 50. Its last pixel is 25 + 50 - 1 = 74, which is why the area sent
    // below ends at 74 / 800.
    EXPECT_EQ(video->m_RectLastZoom, QRect(25, 25, 50, 50));
    ASSERT_EQ(log.viewAreas.size(), 2u);
    EXPECT_TRUE(SameArea(log.viewAreas[1], Fractions(800, 800, 25, 25, 74, 74)));
}

TEST_F(PreviewVideoOverlayTest, SurfaceWithoutAreaGetsNoZoomAndNoMarks)
{
    // With one side zero, a fraction of that side would be a division by zero. Each side is tried
    // by itself, as the other one is still valid.
    for (const QSize size : {QSize(0, 600), QSize(800, 0)}) {
        SCOPED_TRACE(size.width());
        log.viewAreas.clear();
        log.pictures.clear();
        PreviewVideo* video = Cell(size.width(), size.height());
        while (video->m_picList.size() < 12) video->m_picList << reinterpret_cast<void*>(0x9000 + video->m_picList.size());
        video->Zoom();
        Drag(video, {0, 0}, {300, 300});
        EXPECT_TRUE(log.viewAreas.empty());
        EXPECT_TRUE(video->m_RectLastZoom.isNull());

        // Record state, alarm and both picture lists are all filled in, so that the missing area
        // is the only thing left that can keep the marks from being drawn.
        device->ch(1)->m_nRecordState = 1;
        video->updatePreviewPic(191, 1);
        video->m_dravoPicList = video->m_picList;
        video->drawAlarmPicForCh();
        video->drawRecPicForCh();
        video->drawPicRect(0, 1);
        EXPECT_TRUE(log.pictures.empty());
        // The record state belongs to the channel, which outlives the cell and is shared by the
        // next pass.
        device->ch(1)->m_nRecordState = 0;
        delete video;
    }
}

TEST_F(PreviewVideoOverlayTest, DisplayProportionTexts)
{
    PreviewVideo* video = Cell(400, 300);
    // Kinds 0 to 3 have a text. The values on either side, -1 and 4, are still sent but with an
    // empty proportion, so six calls give six entries.
    for (int kind = -1; kind <= 4; ++kind) video->swtichDisplayScale(kind);
    EXPECT_EQ(log.scales, QStringList({R"({"proportion":""})", R"({"proportion":"full window"})",
                                       R"({"proportion":"picture proportion"})", R"({"proportion":"4:3 proportion"})",
                                       R"({"proportion":"16:9 proportion"})", R"({"proportion":""})"}));
}

struct ColourCase {
    const char* name;
    QByteArray answer;
    // In the order of m_rgb: Chroma, Brightness, contrast, saturation, Sharpness, ColorMode. The
    // keys' mixed capitals are part of the expected answer format.
    unsigned char want[6];
};

TEST_F(PreviewVideoOverlayTest, ColourAnswersAreReadWithCheckedTypes)
{
    // Numbers that fit an int keep their low byte: 300 - 256 = 44, and -1 becomes 255. ColorMode
    // is limited separately, 7 giving 3. A missing key, another JSON type, a number as large as
    // 1e300 or an answer that does not parse gives 0.
    const ColourCase cases[] = {
        {"values", R"({"Chroma":1,"Brightness":2,"contrast":3,"saturation":4,"Sharpness":5,"ColorMode":2,"x":9})",
         {1, 2, 3, 4, 5, 2}},
        {"low byte kept", R"({"Chroma":300,"Brightness":-1,"ColorMode":7})", {44, 255, 0, 0, 0, 3}},
        {"wrong types", R"({"Chroma":"12","Brightness":[1],"contrast":{},"saturation":null,"Sharpness":true})",
         {0, 0, 0, 0, 0, 0}},
        {"out of range", R"({"Chroma":1e300,"Brightness":-1e300})", {0, 0, 0, 0, 0, 0}},
        {"not JSON", "Chroma=5", {0, 0, 0, 0, 0, 0}},
        {"array", "[1,2,3]", {0, 0, 0, 0, 0, 0}},
        {"cut off", R"({"Chroma":5,"Bright)", {0, 0, 0, 0, 0, 0}},
        {"empty", "", {0, 0, 0, 0, 0, 0}},
    };
    PreviewVideo* video = Cell(400, 300);
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects 77, so a value the reader fails to overwrite shows up, even where the
        // expected result is zero.
        std::fill(std::begin(video->m_rgb), std::end(video->m_rgb), 77);
        video->readRgbAnswer(c.answer);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(video->m_rgb[i], c.want[i]) << i;
    }
    // Without a device that answers, the query leaves every value zero.
    uchar v[6] = {9, 9, 9, 9, 9, 9};
    // The values start at 9 for the same reason: the zeros below must have been written by the
    // call.
    EXPECT_EQ(video->getRgbInfo(v[0], v[1], v[2], v[3], v[4], v[5]), 0);
    for (uchar x : v) EXPECT_EQ(x, 0);
}

struct MarkCase {
    const char* name;
    int w, h;
    bool alarm;
    int recordState;
    QRect alarmMark;  // pixels (left, top)-(right, bottom); null when none
    QRect recordMark;
};

TEST_F(PreviewVideoOverlayTest, AlarmAndRecordMarksSitInTheTopRightCorner)
{
    // The QRect constructor with two points includes both corners, so 163 to 195 is 33 pixels
    // wide. The numbers in the table can thus be compared directly with left() and right().
    const auto px = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    // Marks span 32 pixels and end 5 short of the edge. Below 200 wide or 146 high each direction
    // shrinks by itself: at 150 x 100 the width is 32 * 150 / 200 = 24 and the height 32 * 100 /
    // 146, cut to 21. The record mark sits 34 further left, as in 963 to 929, but moves into the
    // corner when there is no alarm.
    const MarkCase cases[] = {
        {"small reference cell", 200, 146, true, 1, px(163, 5, 195, 37), px(129, 5, 161, 37)},
        {"smaller cell", 150, 100, true, 0, px(121, 5, 145, 26), QRect()},
        {"small cell record only", 150, 100, false, 1, QRect(), px(121, 5, 145, 26)},
        {"large cell", 1000, 600, true, 1, px(963, 5, 995, 37), px(929, 5, 961, 37)},
        {"large cell record only", 1000, 600, false, 5, QRect(), px(963, 5, 995, 37)},
        {"wide low cell", 1000, 100, true, 1, px(963, 5, 995, 26), px(929, 5, 961, 26)},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.pictures.clear();
        PreviewVideo* video = Cell(c.w, c.h);
        // Checked before the list is padded, as afterwards the size would say nothing about what
        // the cell loaded itself.
        ASSERT_GE(video->m_picList.size(), 2);
        // The full standard list: the record mark is its fifth picture.
        while (video->m_picList.size() < 12) video->m_picList << reinterpret_cast<void*>(0x9000 + video->m_picList.size());
        device->ch(1)->m_nRecordState = c.recordState;
        if (c.alarm) video->updatePreviewPic(191, 1);
        video->drawAlarmPicForCh();
        video->drawRecPicForCh();
        // Index of the next expected picture. The alarm mark is drawn first, so the record mark is
        // entry 1 with an alarm and entry 0 without; the final size check catches anything drawn
        // beyond that.
        size_t i = 0;
        if (c.alarm) {
            ASSERT_GT(log.pictures.size(), i);
            EXPECT_EQ(log.pictures[i].picture, video->m_picList.at(2));
            const QRect& r = c.alarmMark;
            EXPECT_TRUE(SameArea(log.pictures[i].area, Fractions(c.w, c.h, r.left(), r.top(), r.right(), r.bottom())));
            // Read after both marks are drawn, so the record mark must not overwrite the alarm's
            // rectangle.
            EXPECT_EQ(video->m_picRect, c.alarmMark);
            ++i;
        }
        if (!c.recordMark.isNull()) {
            ASSERT_GT(log.pictures.size(), i);
            EXPECT_EQ(log.pictures[i].picture, video->m_picList.at(4));
            const QRect& r = c.recordMark;
            EXPECT_TRUE(SameArea(log.pictures[i].area, Fractions(c.w, c.h, r.left(), r.top(), r.right(), r.bottom())));
            ++i;
        }
        EXPECT_EQ(log.pictures.size(), i);
        device->ch(1)->m_nRecordState = 0;
        delete video;
    }
}

struct AlarmStep {
    int code;
    int on;
};

struct AlarmCase {
    const char* name;
    std::vector<AlarmStep> steps;
    int shown;  // picture index of the mark shown; -1 for none
};

TEST_F(PreviewVideoOverlayTest, MarkFollowsTheMostRecentActiveAlarm)
{
    // Raising a code twice does not count twice: one clear removes it. In the row with three
    // alarms, 251, 191 and 192 are raised; clearing 192 and then 191 leaves 251, which shows
    // picture 1. Codes without a mark, including negative and very large ones, neither show
    // anything nor hide the mark already there.
    const AlarmCase cases[] = {
        {"raised twice, cleared once", {{191, 1}, {191, 1}, {191, 0}}, -1},
        {"motion then PIR", {{191, 1}, {187, 1}}, 3},
        {"motion then PIR, PIR cleared", {{191, 1}, {187, 1}, {187, 0}}, 2},
        {"motion then PIR, motion cleared", {{191, 1}, {187, 1}, {191, 0}}, 3},
        {"three, the last two cleared", {{251, 1}, {191, 1}, {192, 1}, {192, 0}, {191, 0}}, 1},
        {"re-raised after another", {{191, 1}, {187, 1}, {191, 1}, {191, 0}}, 3},
        {"repeated offs", {{191, 0}, {191, 0}, {187, 1}, {187, 0}, {187, 0}}, -1},
        {"codes without a mark", {{190, 1}, {0, 1}, {-1, 1}, {99999, 1}, {213, 1}}, -1},
        {"codes without a mark between", {{207, 1}, {190, 1}, {190, 0}, {189, 0}}, 0},
        {"all eleven", {{187, 1}, {191, 1}, {192, 1}, {207, 1}, {215, 1}, {216, 1}, {218, 1}, {248, 1}, {249, 1},
                        {250, 1}, {251, 1}}, 1},
    };
    for (const AlarmCase& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewVideo* video = Cell(400, 300);
        while (video->m_picList.size() < 12) video->m_picList << reinterpret_cast<void*>(0x9000 + video->m_picList.size());
        for (const AlarmStep& s : c.steps) video->updatePreviewPic(s.code, s.on);
        // The flag is checked for every row, the picture only when a mark is due, since a row with
        // -1 has no index to look up.
        EXPECT_EQ(video->m_bAlarmPic, c.shown >= 0);
        if (c.shown >= 0) EXPECT_EQ(video->m_pCurAlarmPic, video->m_picList.at(c.shown));
        delete video;
    }
    // A cell without a session keeps no alarm.
    auto* idle = new PreviewVideo(nullptr, gridA.get());
    idle->updatePreviewPic(191, 1);
    EXPECT_FALSE(idle->m_bAlarmPic);
    EXPECT_TRUE(idle->m_alarmMap.isEmpty());
}

struct DravoCase {
    const char* name;
    int recordState;
    int hddLevel;
    std::vector<int> drawn;  // Dravo picture indices in drawing order
};

// The record state selects a set of marks and the disk mark follows it: state 17 draws 1, 3, 5,
// while state 1 with disk level 2 draws 6, then 7. Disk level 1 draws nothing, and neither do the
// states 18, -1 and 1000.
TEST_F(PreviewVideoOverlayTest, DravoRowFollowsTheRecordStateAndTheDiskAlarm)
{
    // 0 green motion, 1 red motion, 3 red I/O, 5 red PIR, 6 continuous, 7 disk.
    const DravoCase cases[] = {
        {"none", 0, 0, {}},
        {"normal", 1, 0, {6}},
        {"motion", 3, 0, {1}},
        {"motion and I/O", 5, 0, {1, 3}},
        {"motion and PIR", 8, 0, {1, 5}},
        {"all three", 17, 0, {1, 3, 5}},
        {"disk level 1", 0, 1, {}},
        {"disk level 2", 1, 2, {6, 7}},
        {"state 18", 18, 0, {}},
        {"state -1", -1, 0, {}},
        {"state 1000", 1000, 0, {}},
    };
    for (const DravoCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.pictures.clear();
        // Channel 0 is needed here, because a cell of another channel does not keep the disk level
        // and the level 2 row would lose its last mark.
        PreviewVideo* video = Cell(1000, 600, 0);
        for (int i = 0; i < 8; ++i) video->m_dravoPicList << reinterpret_cast<void*>(0xA000 + i);
        device->ch(0)->m_nRecordState = c.recordState;
        // This call only stores the level; the row drawn by the next call reads it. Swapping the
        // two would leave the disk mark out.
        video->drawHddAlarmPic(c.hddLevel);
        video->drawDravoAlarmPicForCh();
        // Fatal on a mismatch, as the loop below indexes the log by the expected count.
        ASSERT_EQ(log.pictures.size(), c.drawn.size());
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            EXPECT_EQ(log.pictures[i].picture, video->m_dravoPicList.at(c.drawn[i])) << i;
        }
        device->ch(0)->m_nRecordState = 0;
        delete video;
    }
}

TEST_F(PreviewVideoOverlayTest, DiskAlarmStaysWithTheCellOfChannelZero)
{
    PreviewVideo* zero = Cell(400, 300, 0);
    PreviewVideo* three = Cell(400, 300, 3);
    for (PreviewVideo* video : {zero, three}) {
        for (int i = 0; i < 8; ++i) video->m_dravoPicList << reinterpret_cast<void*>(0xA000 + i);
        // Both cells are told of the alarm, so the difference checked below comes from the cell's
        // own channel and not from who was called.
        video->drawHddAlarmPic(2);
    }
    EXPECT_EQ(zero->m_nHddAlarm, 2);
    EXPECT_EQ(three->m_nHddAlarm, 0);
    three->drawDravoAlarmPicForCh();
    // Still empty after both cells stored or ignored the level, which also shows that
    // drawHddAlarmPic draws nothing by itself.
    EXPECT_TRUE(log.pictures.empty());
    zero->drawDravoAlarmPicForCh();
    ASSERT_EQ(log.pictures.size(), 1u);
    EXPECT_EQ(log.pictures[0].picture, zero->m_dravoPicList.at(7));
}

struct SlotCase {
    const char* name;
    int w, h, slot;
    QRect mark;
};

TEST_F(PreviewVideoOverlayTest, DravoMarksRunLeftwardsAlongTheBottom)
{
    const auto px = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    // Slot 0 ends 5 pixels from the right and bottom edges, and each further slot moves left by
    // one mark width without a gap: 963 - 2 * 32 = 899 for slot 2. On the 150 wide cell the width
    // is 24, so slot 1 runs from 97 to 121. Width and height shrink separately, as for the corner
    // marks.
    const SlotCase cases[] = {
        {"large slot 0", 1000, 600, 0, px(963, 563, 995, 595)},
        {"large slot 2", 1000, 600, 2, px(899, 563, 931, 595)},
        {"small reference slot 0", 200, 146, 0, px(163, 109, 195, 141)},
        {"small slot 1", 150, 100, 1, px(97, 74, 121, 95)},
        // Wider than the reference but low: marks keep their full width.
        {"wide low slot 1", 400, 100, 1, px(331, 74, 363, 95)},
    };
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.pictures.clear();
        PreviewVideo* video = Cell(c.w, c.h);
        for (int i = 0; i < 8; ++i) video->m_dravoPicList << reinterpret_cast<void*>(0xA000 + i);
        // Of these two calls only one may draw; the single log entry asserted below covers both.
        video->drawPicRect(c.slot, 2);
        video->drawPicRect(c.slot, 0);
        ASSERT_EQ(log.pictures.size(), 1u);
        const QRect& r = c.mark;
        EXPECT_TRUE(SameArea(log.pictures[0].area, Fractions(c.w, c.h, r.left(), r.top(), r.right(), r.bottom())));
        delete video;
    }
}

TEST_F(PreviewVideoOverlayTest, DistributorMarksTheNodeAndHandsTheAlarmToItsCells)
{
    UseServices(1);
    // Replaces the device from SetUp, so the cells created next belong to the one the distributor
    // is given.
    device = AddDevice(41, Kind::Camera, 4);
    PreviewVideo* shown = Cell(400, 300, 2);
    PreviewVideo* other = Cell(400, 300, 3);
    // Connects the distributor to the cells: it passes on the channel, and the map finds each cell
    // that plays it. The cell on channel 3 must therefore stay without an alarm.
    DevMsgDistributor::setPreviewPicHook([](vnChannelData* ch, int code, int state) {
        for (PreviewVideo* video : PreviewMap::getPreviewVideo(ch)) video->updatePreviewPic(code, state);
    });
    DevMsgDistributor* distributor = DevMsgDistributor::getmsgDistributor();
    distributor->updatePreviewDrawPic(device->dev.get(), 191, 2, 1, DateTime());
    // The code is recorded on the channel node as well as in the cell, and clearing it has to
    // remove both.
    EXPECT_EQ(device->ch(2)->m_alarmList, QList<int>({191}));
    EXPECT_TRUE(shown->m_bAlarmPic);
    EXPECT_FALSE(other->m_bAlarmPic);
    distributor->updatePreviewDrawPic(device->dev.get(), 191, 2, 0, DateTime());
    EXPECT_TRUE(device->ch(2)->m_alarmList.isEmpty());
    EXPECT_FALSE(shown->m_bAlarmPic);
    // A channel number the device lacks and a missing device reach nobody.
    distributor->updatePreviewDrawPic(device->dev.get(), 191, 99, 1, DateTime());
    distributor->updatePreviewDrawPic(nullptr, 191, 2, 1, DateTime());
    EXPECT_FALSE(shown->m_bAlarmPic);
    // The hook is static and would otherwise stay in place for the tests that run later.
    DevMsgDistributor::setPreviewPicHook(nullptr);
}

TEST_F(PreviewVideoOverlayTest, FisheyeRunsOnTheMainStreamWithTheCellPausedAndKeepsItsButtons)
{
    PreviewVideo* video = Cell(400, 300);
    vnChannelData* ch = device->ch(1);
    int runs = 0;
    PreviewVideo::setFisheyeHook([&](PreviewVideo* cell, vnChannelData* node, btnStatus_s& status) {
        ++runs;
        EXPECT_EQ(cell, video);
        EXPECT_EQ(node, ch);
        EXPECT_EQ(node->m_nStreamType, 0u);
        // The hook stops the cell itself, so playing again afterwards is up to openFisheye. That
        // gives three starts in all: one from Cell and one after each of the two runs.
        cell->stopVideo(true);
        // Each run writes a different slot. Finding both at the end shows that the second run was
        // handed the status the first one left, not an empty one.
        status.status[runs - 1] = runs;
    });
    video->openFisheye();
    video->openFisheye();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(video->m_btnStatus.status[0], 1);
    EXPECT_EQ(video->m_btnStatus.status[1], 2);
    // The cell plays again on its own stream type, which the channel keeps.
    EXPECT_NE(video->m_pSession, nullptr);
    EXPECT_EQ(log.startCount(), 3);
    EXPECT_EQ(ch->m_nStreamType, 1u);

    // Another vendor's device: the toast, no window.
    device->dev->FactoryType = 1;
    MarkToasts();
    video->openFisheye();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(LastToast(), Text(1147));
    device->dev->FactoryType = 0;
    // The hook captures locals of this test by reference, so it must be removed before they go out
    // of scope.
    PreviewVideo::setFisheyeHook(nullptr);
}

// Override cursors form a stack shared by the whole application. If every enter pushed another
// entry, the single restore at the end could not empty it after 50 rounds.
TEST_F(PreviewVideoOverlayTest, HoveringCellsKeepsOneOverrideCursor)
{
    PreviewVideo* a = Cell(400, 300, 1);
    PreviewVideo* b = Cell(400, 300, 2);
    // One cell is in zoom mode and the other is not, so the cursor has to change in place as the
    // pointer goes back and forth. Leaving either cell brings back the arrow.
    b->Zoom();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::sendEvent(i % 2 == 0 ? a : b, &enter);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        if (i % 2 == 0) EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        QCoreApplication::sendEvent(i % 2 == 0 ? a : b, &leave);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    }
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PreviewVideoOverlayTest, FisheyeWindowPlaysTheChannelsStoredStreamUntilStopped)
{
    vnChannelData* ch = device->ch(2);
    // Stream type 0 is what the start request must name as the main stream. No cell is created in
    // this test, so each start and stop in the log comes from a window.
    ch->m_nStreamType = 0;
    btnStatus_s in;
    for (int i = 0; i < 5; ++i) in.status[i] = i + 1;
    {
        FisheyeWidget window(ch, nullptr);
        ASSERT_EQ(log.startCount(), 1);
        EXPECT_EQ(log.starts[0].value("channel").toInt(-1), 2);
        EXPECT_EQ(log.starts[0].value("stream type").toString(), QStringLiteral("main stream"));
        window.setBtnStatus(in);
        btnStatus_s out;
        window.getBtnStatus(out);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(out.status[i], i + 1);
        window.stopPreview();
        // The second stop, and later the destructor, find nothing playing and must not send
        // another stop to the player.
        window.stopPreview();
        EXPECT_EQ(log.stopCount(), 1);
    }
    EXPECT_EQ(log.stopCount(), 1);
    // Ended without a stop, the window stops its stream itself; without a facade it opens none.
    { FisheyeWidget window(ch, nullptr); }
    EXPECT_EQ(log.stopCount(), 2);
    // With the device unlinked the third window starts nothing, so the count stays at the two
    // starts of the windows before it.
    device->unlink();
    { FisheyeWidget window(ch, nullptr); }
    EXPECT_EQ(log.startCount(), 2);
}

}  // namespace
