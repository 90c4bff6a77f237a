// The e-map editor's small widgets on their own, offscreen: the thumbnail's view frame, the pan
// and zoom panel's repeats, a map object's name text, colours and alarm lights, and the style
// and hot region dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <limits>

#include "VNEmap.h"
#include "VNEmapObject.h"
#include "SSToolButton.h"
#include "VNLabelForAlarm.h"
#include "Widget_emap_Object.h"
#include "Widget_emap_addHotRegion.h"
#include "Widget_emap_modify_object.h"
#include "Widget_emap_movePanel.h"
#include "XmlLanguage.h"
#include "widget_emap_thumbnails_preview.h"

namespace {

// Comparing frames as text makes a failure print both rectangles readably. `arg` writes a double
// with six significant digits by default, so a tiny rounding error in the frame arithmetic does
// not fail a case.
QString rectText(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Frame requests of the editor: (w, h, dx, dy) applied to a frame, and the frame after.
struct FrameCase {
    // Printed with a failed check, since the cases share one loop and the line number alone would
    // not tell them apart.
    const char* what;
    QRectF before;
    // The requested size comes first, then the shift of the top-left corner. A zoom passes a shift
    // of 0, a panel step repeats the current size.
    double w, h, dx, dy;
    QRectF after;
};

TEST(EmapThumbnail, FrameRequestsKeepTheFrameInsideThePictureArea)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The far edges for a request are 209 and 179, one less than the area's size. Width 100 at x
    // 150 would end at 250, so x becomes 209 - 100 = 109. A step of 30 from x 150 with width 50
    // would end at 230, so x becomes 159. A size of 0, or a width beyond the area, gives the full
    // 210 or 180 from position 0.
    const FrameCase cases[] = {
        {"size 0: the whole area", {10, 10, 50, 50}, 0, 0, 0, 0, {0, 0, 210, 180}},
        {"width of the area or more: x 0", {30, 10, 50, 50}, 300, 50, 0, 0, {0, 10, 210, 50}},
        {"width 100 at x 150: right edge at 209", {150, 0, 50, 50}, 100, 50, 0, 0, {109, 0, 100, 50}},
        {"a zoom keeps the top-left corner", {20, 30, 100, 80}, 60, 40, 0, 0, {20, 30, 60, 40}},
        {"panel step right stops at 209", {150, 0, 50, 50}, 50, 50, 30, 0, {159, 0, 50, 50}},
        {"panel step down stops at 179", {0, 120, 50, 50}, 50, 50, 0, 30, {0, 129, 50, 50}},
        {"panel step left stops at 0", {2, 0, 50, 50}, 50, 50, -3, 0, {0, 0, 50, 50}},
        {"panel step up stops at 0", {0, 2, 50, 50}, 50, 50, 0, -3, {0, 0, 50, 50}},
        {"no number: nothing changes", {10, 10, 50, 50}, nan, 50, 0, 0, {10, 10, 50, 50}},
        {"negative size: nothing changes", {10, 10, 50, 50}, -5, -5, 0, 0, {10, 10, 50, 50}},
    };
    for (const FrameCase& c : cases) {
        widget_emap_thumbnails_preview thumb;
        thumb.setFrame(c.before);
        // Attached after `setFrame`, so that the count covers the request alone.
        QSignalSpy announced(&thumb, &widget_emap_thumbnails_preview::updateEditEmapRequest);
        thumb.setInputParam(c.w, c.h, c.dx, c.dy);
        EXPECT_EQ(rectText(thumb.frame()), rectText(c.after)) << c.what;
        // Announcing is separate from changing: the request of -5 by -5 leaves the frame as it was
        // yet is still announced once, while a NaN width is dropped without a signal.
        EXPECT_EQ(announced.count(), qIsFinite(c.w) ? 1 : 0) << c.what;
    }
}

// Unlike a request, a stored frame may touch the full 210 x 180 edge. x 190 with width 50 would
// end at 240 and moves to 160, y 170 with height 60 moves to 120, and x 1e300 with width 10 ends
// up at 200. A usable size is kept and only the position moves; a frame with no usable size
// becomes the whole area.
TEST(EmapThumbnail, StoredFramesOutsideTheAreaOrWithoutSizeAreBroughtInside)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        QRectF stored;
        QRectF shown;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0, 210, 180}},
        {{-40, -10, 50, 60}, {0, 0, 50, 60}},
        {{190, 170, 50, 60}, {160, 120, 50, 60}},
        {{nan, nan, nan, nan}, {0, 0, 210, 180}},
        {{5, 5, -20, 1e9}, {0, 0, 210, 180}},
        {{1e300, 3, 10, 10}, {200, 3, 10, 10}},
    };
    for (const auto& c : cases) {
        widget_emap_thumbnails_preview thumb;
        thumb.setFrame(c.stored);
        EXPECT_EQ(rectText(thumb.frame()), rectText(c.shown)) << rectText(c.stored).toStdString();
    }
}

TEST(EmapThumbnail, DraggingTheFrameMovesItUpToTheEdgeAndCollapsedAreaIgnoresDrags)
{
    widget_emap_thumbnails_preview thumb;
    thumb.show();
    // The bottom edge is at 178, two short of the area's 180, while the right edge at 200 has ten
    // to spare. One diagonal drag of 5 therefore fits in x but not in y.
    thumb.setFrame(QRectF(100, 108, 100, 70));
    QWidget* area = thumb.getFullWidgetWidget();
    QSignalSpy announced(&thumb, &widget_emap_thumbnails_preview::updateEditEmapRequest);
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    // Built by hand so that the event itself says the left button is still held. The y axis
    // refuses the whole step: 108 + 5 + 70 = 183 is too far, and y stays at 108 instead of sliding
    // on to 110.
    QMouseEvent move(QEvent::MouseMove, QPointF(155, 155), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &move);
    // x follows; y would pass the area's bottom (180) and stays.
    EXPECT_EQ(rectText(thumb.frame()), rectText(QRectF(105, 108, 100, 70)));
    EXPECT_EQ(announced.count(), 1);

    thumb.hideShowButton()->click();
    EXPECT_TRUE(area->isHidden());
    // No release was sent, so the drag is still open, and a move back to 150 would fit inside the
    // area. The unchanged frame thus comes from the collapsed state and not from an edge.
    QMouseEvent again(QEvent::MouseMove, QPointF(150, 150), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &again);
    EXPECT_EQ(rectText(thumb.frame()), rectText(QRectF(105, 108, 100, 70)));
}

TEST(EmapMovePanel, AClickEmitsOnceAHoldRepeatsUntilReleaseAndTheSliderClamps)
{
    Widget_emap_movePanel panel;
    // A short interval keeps the test quick; the waits below are chosen as multiples of it.
    panel.setRepeatMs(20);
    QSignalSpy up(&panel, &Widget_emap_movePanel::forwordToUp);
    QSignalSpy fit(&panel, &Widget_emap_movePanel::fullScreen);
    QSignalSpy values(&panel, &Widget_emap_movePanel::valueChangedReq);
    QTest::mouseClick(panel.m_pButtonTop, Qt::LeftButton);
    EXPECT_EQ(up.count(), 1);

    QTest::mousePress(panel.m_pButtonTop, Qt::LeftButton);
    QTest::qWait(130);
    QTest::mouseRelease(panel.m_pButtonTop, Qt::LeftButton);
    const int held = up.count();
    // One from the click above, one from this press and at least three repeats. 130 ms has room
    // for six intervals of 20 ms, which leaves slack for a slow machine.
    EXPECT_GE(held, 1 + 1 + 3);
    // Four intervals long, so a repeat timer still running would show up in the count.
    QTest::qWait(80);
    EXPECT_EQ(up.count(), held) << "the repeat goes on after the release";

    QTest::mouseClick(panel.m_pButtonFull, Qt::LeftButton);
    QTest::qWait(60);
    EXPECT_EQ(fit.count(), 1);

    // The slider holds hundredths of the zoom rate and cuts off the rest: 1.239 gives 123, not
    // 124. 9.0 would be 900 and stops at the upper end, 330.
    panel.setSliderValue(1.239);
    EXPECT_EQ(panel.getSlider()->value(), 123);
    panel.setSliderValue(9.0);
    EXPECT_EQ(panel.getSlider()->value(), 330);
    // Forgets the reports from the two settings above, so that the final count starts with the
    // slider at 330.
    values.clear();
    QSignalSpy larger(&panel, &Widget_emap_movePanel::larger);
    QTest::mouseClick(panel.m_pSliderBarAdd, Qt::LeftButton);
    EXPECT_EQ(larger.count(), 1);
    panel.setSliderValue(std::numeric_limits<double>::quiet_NaN());
    panel.setSliderValue(-4.0);
    EXPECT_EQ(panel.getSlider()->value(), 33);
    // The click on the add button, the NaN and the -4.0 together produce a single report, for the
    // one change from 330 to the lower end, 33.
    EXPECT_EQ(values.count(), 1);
}

// Type 0 makes the record a hot spot; a test that needs a hot region sets Type to 1 afterwards.
// The widgets take the record by pointer, so each test keeps it in a local declared before them
// and thus destroyed after them.
VNEmapObject spotRecord(const QString& name)
{
    VNEmapObject record(nullptr);
    record.Type = 0;
    record.Name = name;
    return record;
}

TEST(EmapObject, NamesLongerThanEightCharactersAreCutAndEmptyColourMeansBlackOnWhite)
{
    EXPECT_EQ(Widget_emap_Object::drawTextFor(QStringLiteral("12345678")), QStringLiteral("12345678"));
    // The ninth character triggers the cut, which keeps five characters and adds three dots, so a
    // cut name is again eight long.
    EXPECT_EQ(Widget_emap_Object::drawTextFor(QStringLiteral("123456789")), QStringLiteral("12345..."));
    EXPECT_EQ(Widget_emap_Object::drawTextFor(QString(1000, QLatin1Char('x'))), QStringLiteral("xxxxx..."));

    VNEmapObject record = spotRecord(QStringLiteral("Door"));
    record.ColorName.clear();
    record.Reserve4 = QStringLiteral("blue");
    Widget_emap_Object plain(&record);
    EXPECT_EQ(plain.paintColor(), QColor(Qt::black));
    // An empty text colour overrides the background as well: the stored blue is not used.
    EXPECT_EQ(plain.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(plain.size(), QSize(60, 74));

    record.ColorName = QStringLiteral("Red");
    record.Reserve4 = QStringLiteral("#zz not a colour");
    Widget_emap_Object coloured(&record);
    EXPECT_EQ(coloured.paintColor(), QColor(Qt::red));
    // With a text colour set, the stored background is looked at, and a name that is no colour
    // falls back to white. The text colour beside it still applies, whatever its letter case.
    EXPECT_EQ(coloured.backgroundColor(), QColor(Qt::white));
}

TEST(EmapObject, AlarmLightsBlinkWhileOnStayEmptyWhenEndedAndClear)
{
    // The interval is static and so shared by every light in the process. It is set before the
    // object exists and put back at the end for the tests that follow.
    VNLabelForAlarm::setBlinkMsForTests(20);
    VNEmapObject record = spotRecord(QStringLiteral("Gate"));
    Widget_emap_Object object(&record);
    // `isVisible` is true only for a child whose parents are shown, so the checks on the lights
    // need the object on screen.
    object.show();
    auto* motion = object.findChild<VNLabelForAlarm*>(QStringLiteral("m_motion"));
    auto* intelligent = object.findChild<VNLabelForAlarm*>(QStringLiteral("m_intelligent"));
    ASSERT_NE(motion, nullptr);
    ASSERT_NE(intelligent, nullptr);

    object.setHotSpotWithLight(0, true);
    EXPECT_EQ(object.width(), 108);
    EXPECT_TRUE(motion->isVisible());
    EXPECT_TRUE(motion->isBlinking());
    EXPECT_FALSE(motion->pixmap()->isNull()) << "a light starts visible";
    // Watched until both states were seen: a loaded machine may skip a blink or two.
    QList<bool> shown;
    QElapsedTimer watched;
    watched.start();
    while (!(shown.contains(true) && shown.contains(false)) && watched.elapsed() < 5000) {
        QTest::qWait(5);
        // A null pixmap is the dark half of a blink; the label itself stays visible throughout.
        shown << !motion->pixmap()->isNull();
    }
    EXPECT_TRUE(shown.contains(true) && shown.contains(false)) << "the light alternates";

    // An ended alarm keeps its place in the widened object but shows nothing and stops blinking,
    // unlike `clearAlarmLight`, which is checked further down on a hidden light.
    object.setHotSpotWithLight(0, false);
    EXPECT_TRUE(motion->isVisible());
    EXPECT_TRUE(motion->pixmap()->isNull());
    EXPECT_FALSE(motion->isBlinking());

    object.setHotSpotWithLight(5, true);
    object.setHotSpotWithLight(12, true);
    // Types 5 and 12 share one light, and the later one replaces the earlier.
    EXPECT_EQ(intelligent->alarmType(), 12);
    object.setHotSpotWithLight(2, true);  // video loss: no light, still wide
    EXPECT_EQ(object.width(), 108);

    object.setEmapObjectOnly();
    EXPECT_EQ(object.width(), 60);
    EXPECT_FALSE(intelligent->isVisible());
    EXPECT_TRUE(intelligent->isBlinking()) << "hiding leaves the timers";
    object.clearAlarmLight();
    EXPECT_FALSE(intelligent->isBlinking());
    EXPECT_TRUE(intelligent->pixmap()->isNull());
    VNLabelForAlarm::setBlinkMsForTests(VNLabelForAlarm::kBlinkMs);
    EXPECT_EQ(VNLabelForAlarm::blinkMs(), 500);
}

TEST(EmapStyleDialog, OpensAtTheStoredColoursAndReportsStoredNames)
{
    VNEmapObject record = spotRecord(QStringLiteral("Lift"));
    record.ColorName = QStringLiteral("BLUE");
    record.Reserve4 = QStringLiteral("#123456");
    record.picType = 1;
    Widget_emap_modify_object dialog(&record);
    auto* text = dialog.findChild<QComboBox*>(QStringLiteral("m_comboBox"));
    auto* back = dialog.findChild<QComboBox*>(QStringLiteral("m_comboBoxBackGround"));
    auto* pic = dialog.findChild<QComboBox*>(QStringLiteral("m_picComBox"));
    ASSERT_TRUE(text && back && pic);
    // The stored name is matched without regard to case, and the dialog reports its own lower-case
    // spelling, whatever the record held.
    EXPECT_EQ(text->currentIndex(), 5);
    EXPECT_EQ(back->currentIndex(), 0);
    EXPECT_EQ(pic->currentIndex(), 1);
    EXPECT_FALSE(pic->isHidden());
    EXPECT_EQ(dialog.getColorName(), QStringLiteral("blue"));
    EXPECT_EQ(dialog.getBackGroundName(), QStringLiteral("red")) << "an unlisted colour is stored as entry 0";

    // Created after the dialog, so choosing the initial entries while it is built does not count.
    QSignalSpy backChanged(&dialog, &Widget_emap_modify_object::backGroundColorChange);
    QList<int> results;
    QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&results](ResultType r, QObject*) { results << int(r); });
    back->setCurrentIndex(3);
    // An assertion that ends the test here, because `at(0)` on an empty spy would read past its
    // end.
    ASSERT_EQ(backChanged.count(), 1);
    EXPECT_EQ(backChanged.at(0).at(0).toString(), QStringLiteral("Black"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("pushButton")), Qt::LeftButton);
    EXPECT_EQ(results, QList<int>{int(kResultConfirmed)});

    VNEmapObject region = spotRecord(QStringLiteral("Up"));
    region.Type = 1;
    Widget_emap_modify_object regionDialog(&region);
    // The dialog is never shown, so `isVisible` would be false for any of its children. `isHidden`
    // tells whether this box was hidden explicitly.
    EXPECT_TRUE(regionDialog.findChild<QComboBox*>(QStringLiteral("m_picComBox"))->isHidden());
}

TEST(EmapHotRegionDialog, RowsOfferEveryCandidateAndEditsReachTheCells)
{
    VNEmap shown(nullptr);
    shown.ID = 1;
    VNEmap a(QStringLiteral("Floor(1)"), QStringLiteral("/x/a.png"), nullptr);
    a.ID = 2;
    VNEmap b(QStringLiteral("Yard"), QStringLiteral("/x/b.png"), nullptr);
    b.ID = 3;
    // One row per candidate map, in the order given; the map being shown is passed separately and
    // gets no row. Column 0 holds the check box, column 1 the name and column 2 the colour's text.
    Widget_emap_addHotRegion dialog(&shown, {&a, &b});
    dialog.show();  // an editor is committed only while it is visible
    QTableWidget* table = dialog.getTableWidget();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("Yard"));
    EXPECT_EQ(table->item(0, 2)->text(), LoadStringFromID(1206));

    // A name typed while its editor is still open is in the cell at once.
    table->setCurrentItem(table->item(0, 1));
    // Emitted directly, which opens the cell's editor without needing the cell's position for a
    // mouse click.
    emit table->itemClicked(table->item(0, 1));
    auto* edit = qobject_cast<QLineEdit*>(table->cellWidget(0, 1));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("X"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Floor(1)X"));

    // Entry 3 of the colour list is yellow; moving on commits it.
    table->setCurrentItem(table->item(0, 2));
    emit table->itemClicked(table->item(0, 2));
    auto* colours = qobject_cast<QComboBox*>(table->cellWidget(0, 2));
    ASSERT_NE(colours, nullptr);
    colours->show();
    colours->setCurrentIndex(3);
    // Leaving the cell writes the chosen text into it and removes the combo box. String 1209 is
    // entry 3 counted from 1206, the colour a new row starts with.
    table->setCurrentItem(table->item(1, 0));
    EXPECT_EQ(table->item(0, 2)->text(), LoadStringFromID(1209));
    EXPECT_EQ(table->cellWidget(0, 2), nullptr);
    // The cell shows text from the language table, so it is mapped back to a fixed colour name
    // that does not depend on the language.
    EXPECT_EQ(Widget_emap_addHotRegion::colourNameForText(LoadStringFromID(1209)), QStringLiteral("yellow"));

    QList<int> results;
    QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&results](ResultType r, QObject*) { results << int(r); });
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("m_pYes")), Qt::LeftButton);
    // This dialog ends with `kResultFinished`, while the style dialog's button gives
    // `kResultConfirmed`; a handler of `doneRequest` has to expect the right one.
    EXPECT_EQ(results, QList<int>{int(kResultFinished)});
}

}  // namespace
