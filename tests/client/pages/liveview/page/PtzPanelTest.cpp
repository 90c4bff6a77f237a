// The PTZ panel and its direction disc on their own: where the disc reacts and what it
// reports, the look it shows, and the signals of the lens buttons, presets and cruise.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "PTZControlWidget.h"
#include "PTZPushButton.h"
#include "PageTestSupport.h"
#include "ui_PTZControlWidget.h"

namespace {

using Signal = QList<QVariant>;

// A 144-pixel disc outside any panel.
struct Disc {
    // Declared ahead of the spy because members are built in declaration order and the spy
    // connects to this button in its own initialiser. Destruction runs the other way round, so the
    // spy goes first.
    PTZPushButton disc;
    QSignalSpy spy{&disc, &PTZPushButton::posPtzCurise};
    // The coordinates in the disc tests assume this size: the centre is (72, 72) and the last
    // pixel is (143, 143). Another size would shift the points away from their expected codes.
    Disc() { disc.resize(144, 144); }
    void press(QPoint p) { QTest::mousePress(&disc, Qt::LeftButton, Qt::NoModifier, p); }
    void release(QPoint p) { QTest::mouseRelease(&disc, Qt::LeftButton, Qt::NoModifier, p); }
    // Removes the oldest recorded emission and returns it. With nothing recorded it gives an empty
    // list, so a missing signal shows up as a failed comparison instead of a takeFirst() on an
    // empty list.
    Signal take() { return spy.isEmpty() ? Signal() : spy.takeFirst(); }
};

// Puts the code first and the flag second, the order in which the spy records the arguments, so
// one comparison covers a whole emission.
Signal ptzSignal(int code, bool flag)
{
    return Signal{code, flag};
}

TEST(PtzDisc, EachPointOfTheDiscGivesItsCodeAndOthersNone)
{
    // Codes run clockwise from the top, 1 to 4 and 6 to 9, with 5 for the centre. Distance from
    // (72, 72) decides the rest: (80, 80) is about 11 pixels away and still centre, (102, 72) at
    // 30 falls in the gap, (130, 72) at 58 is in the ring, and (72, 0) at 72 is outside it.
    const struct {
        QPoint at;
        int code;
    } cases[] = {
        {{72, 10}, 1},   {{114, 30}, 2}, {{130, 72}, 3}, {{114, 114}, 4}, {{72, 72}, 5},  {{80, 80}, 5},
        {{72, 130}, 6},  {{30, 114}, 7}, {{10, 72}, 8},  {{30, 30}, 9},   {{102, 72}, 0}, {{72, 42}, 0},
        {{2, 2}, 0},     {{143, 143}, 0}, {{72, 0}, 0},
    };
    Disc d;
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("(%1, %2)").arg(c.at.x()).arg(c.at.y()).toStdString());
        EXPECT_EQ(d.disc.codeAt(c.at), c.code);
        // Code 0 has nothing to report, and a centre press toggles without a matching stop, so the
        // start and stop pair checked below does not apply to either. The centre has its own test.
        if (c.code == 0 || c.code == 5) {
            continue;
        }
        d.press(c.at);
        EXPECT_EQ(d.take(), ptzSignal(c.code, true));
        d.release(c.at);
        EXPECT_EQ(d.take(), ptzSignal(c.code, false));
    }
    // The loop took both signals of each direction it pressed, so the spy is empty here and
    // anything found afterwards comes from these two presses.
    d.press({102, 72});
    d.press({2, 2});
    EXPECT_TRUE(d.spy.isEmpty()) << "a press between the centre and the ring, or in a corner, does nothing";
}

TEST(PtzDisc, TheCentreTogglesAutoScanAndADirectionLeavesTheSequenceAlone)
{
    Disc d;
    const QPoint centre(72, 72);
    d.press(centre);
    const Signal first = d.take();
    ASSERT_EQ(first.value(0).toInt(), 5);
    // The starting value of the toggle is read from the first press rather than fixed, and the
    // later checks compare against it. If it is true, the centre presses report true, false, and
    // then true again after the direction press and release.
    const bool flag = first.value(1).toBool();
    d.release(centre);
    EXPECT_TRUE(d.spy.isEmpty()) << "a centre release emits nothing";
    d.press(centre);
    EXPECT_EQ(d.take(), ptzSignal(5, !flag));
    d.press({72, 10});
    d.release({72, 10});
    // The direction's own start and stop are not of interest here. They must be dropped, or take()
    // would return them instead of the next centre press.
    d.spy.clear();
    d.press(centre);
    EXPECT_EQ(d.take(), ptzSignal(5, flag)) << "a whole press and release inverts the toggle twice";
    d.release(centre);

    // A press in one sector and a release in another report the release's own code; a release
    // in the centre ends with no stop.
    d.press({72, 10});
    d.release({130, 72});
    EXPECT_EQ(d.take(), ptzSignal(1, true));
    EXPECT_EQ(d.take(), ptzSignal(3, false));
    d.press({72, 130});
    d.release(centre);
    EXPECT_EQ(d.take(), ptzSignal(6, true));
    EXPECT_TRUE(d.spy.isEmpty());
}

// A sprite whose pieces can be told apart: each has its own colour and, at its own spot, a
// mark of another colour, so a piece cut from the wrong place or turned shows.
QImage sprite(int columns, int rows, int piece)
{
    QImage image(columns * piece, rows * piece, QImage::Format_ARGB32);
    // Pieces are numbered row by row: in a 4 x 3 picture piece 9 sits at column 9 % 4 = 1, row 9 /
    // 4 = 2. The largest index used is 11, which keeps the colour values between 0 and 255 and
    // puts its mark at (92, 57), inside a 144-pixel piece.
    for (int i = 0; i < columns * rows; ++i) {
        const QRect at((i % columns) * piece, (i / columns) * piece, piece, piece);
        QPainter p(&image);
        p.fillRect(at, QColor(20 * i, 255 - 20 * i, 60 + 10 * i));
        p.fillRect(at.x() + 4 + 8 * i, at.y() + 2 + 5 * i, 12, 7, QColor(250, 250 - 15 * i, 10));
    }
    return image;
}

// What the window shows once pending paints are done: a state change that asks for no repaint
// leaves the old look on screen.
QImage seen(QWidget& w)
{
    // A window that is not yet exposed has no content to grab, so the first call shows it and
    // waits. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    if (!w.isVisible()) {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    QCoreApplication::processEvents();
    // QImage equality also compares the pixel format, so the grab is brought to ARGB32, the format
    // the expected pieces are converted to.
    return QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(PtzDisc, TheDiscShowsThePieceOfItsStateCutRowByRow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strip = dir.filePath(QStringLiteral("strip.png"));
    const QString grid = dir.filePath(QStringLiteral("grid.png"));
    const QString odd = dir.filePath(QStringLiteral("odd.png"));
    const QImage stripImage = sprite(10, 1, 144);
    const QImage gridImage = sprite(4, 3, 144);
    ASSERT_TRUE(stripImage.save(strip));
    ASSERT_TRUE(gridImage.save(grid));
    // 300 x 150: two whole pieces and a strip on the right and the bottom that is no piece.
    ASSERT_TRUE(sprite(3, 2, 100).copy(0, 0, 300, 150).save(odd));
    const QImage oddImage(odd);
    // Cuts the expected picture straight from the sprite by column and row, independent of how the
    // disc picks its piece.
    const auto piece = [](const QImage& image, int column, int row) {
        return image.copy(column * 144, row * 144, 144, 144).convertToFormat(QImage::Format_ARGB32);
    };

    Disc d;
    d.disc.setBorderImage(strip, 144);
    EXPECT_EQ(seen(d.disc), piece(stripImage, 0, 0)) << "idle";
    // The piece index equals the pressed code, with piece 0 for idle: code 1 shows column 1 of the
    // strip and code 9 its last column.
    d.press({72, 10});
    EXPECT_EQ(seen(d.disc), piece(stripImage, 1, 0)) << "up pressed";
    d.release({2, 2});
    EXPECT_EQ(seen(d.disc), piece(stripImage, 1, 0)) << "a release off the disc keeps the pressed look";
    // A centre release reports no stop, yet it does bring back the idle look that the release off
    // the disc left pressed.
    d.release({72, 72});
    EXPECT_EQ(seen(d.disc), piece(stripImage, 0, 0)) << "released";
    d.press({30, 30});
    EXPECT_EQ(seen(d.disc), piece(stripImage, 9, 0)) << "up-left pressed";
    d.release({30, 30});
    EXPECT_EQ(seen(d.disc), piece(stripImage, 0, 0));

    // Rows are read left to right, top row first.
    Disc g;
    g.disc.setBorderImage(grid, 144);
    // With four columns, code 4 wraps to the second row: 4 % 4 = 0 and 4 / 4 = 1. Code 9 below
    // lands at column 1, row 2.
    g.press({114, 114});
    EXPECT_EQ(seen(g.disc), piece(gridImage, 0, 1)) << "piece 4";
    g.release({114, 114});
    g.press({30, 30});
    EXPECT_EQ(seen(g.disc), piece(gridImage, 1, 2)) << "piece 9";
    g.release({30, 30});

    // The leftover strip of a picture whose sides are no multiple of the piece is never shown;
    // a code without a piece shows the disc without a look.
    PTZPushButton small;
    small.resize(144, 144);
    // Gets no border image, so its grab is the reference for a disc without a look.
    PTZPushButton bare;
    bare.resize(144, 144);
    small.setBorderImage(odd, 144);
    EXPECT_EQ(seen(small), piece(oddImage, 0, 0));
    // At 144 pixels a piece, the 300 x 150 picture holds 300 / 144 = 2 columns and 1 row. Code 1
    // is therefore the last code with a piece, and code 2, pressed further down, has none.
    QTest::mousePress(&small, Qt::LeftButton, Qt::NoModifier, {72, 10});
    EXPECT_EQ(seen(small), oddImage.copy(144, 0, 144, 144).convertToFormat(QImage::Format_ARGB32));
    QTest::mouseRelease(&small, Qt::LeftButton, Qt::NoModifier, {72, 10});
    QTest::mousePress(&small, Qt::LeftButton, Qt::NoModifier, {114, 30});
    EXPECT_EQ(seen(small), seen(bare)) << "no piece for the code: no look";
}

// A panel with spies on its three signals.
struct Panel {
    // Has to come before the form pointer and the spies, which are initialised from it.
    PTZControlWidget panel;
    Ui::PTZControlWidget* ui = panel.ui;
    QSignalSpy normal{&panel, &PTZControlWidget::ptzNormalCtrl};
    QSignalSpy preset{&panel, &PTZControlWidget::ptzPresetCtrlReq};
    QSignalSpy cruise{&panel, &PTZControlWidget::ptzCruiseCtrl};
    // Column 0 holds the preset number and column 1 the mark. The item is used without a null
    // check, so the panel must have filled both columns of the row.
    QString mark(int row) const { return ui->presettable->item(row, 1)->text(); }
    void selectRow(int row) { ui->presettable->setCurrentCell(row, 0); }
};

TEST(PtzPanel, StartsAtSpeed50Interval3WithUnmarkedNumberedPresets)
{
    Panel p;
    EXPECT_EQ(p.ui->ptzhorizontalSlider->value(), 50);
    EXPECT_EQ(p.ui->PTZ_Intervals->value(), 3);
    EXPECT_EQ(p.ui->PTZ_Intervals->minimum(), 1);
    EXPECT_EQ(p.ui->PTZ_Intervals->maximum(), 255);
    EXPECT_EQ(p.ui->presettable->rowCount(), 255);
    EXPECT_EQ(p.ui->presettable->currentRow(), 0);
    // Rows count from 0 and presets from 1, with at least two digits: row 8 reads "09", row 9 "10"
    // and row 254 "255".
    const struct {
        int row;
        const char* text;
    } numbers[] = {{0, "01"}, {8, "09"}, {9, "10"}, {254, "255"}};
    for (const auto& n : numbers) {
        EXPECT_EQ(p.ui->presettable->item(n.row, 0)->text(), QLatin1String(n.text));
        EXPECT_TRUE(p.mark(n.row).isEmpty());
    }
}

TEST(PtzPanel, LensButtonsStartOnAnyPressAndStopOnReleaseWithTheSpeedOfTheMoment)
{
    Panel p;
    // The lens codes 10 to 15 follow on from the disc's 1 to 9 and leave through the same signal,
    // here with the starting speed of 50.
    const struct {
        QPushButton* button;
        int op;
    } lens[] = {{p.ui->PTZZoomIn, 10},   {p.ui->PTZZoomOut, 11},   {p.ui->PTZFocusNear, 12},
                {p.ui->PTZFocusFar, 13}, {p.ui->PTZIRISOpen, 14}, {p.ui->PTZIRISClose, 15}};
    for (const auto& l : lens) {
        SCOPED_TRACE(l.op);
        QTest::mousePress(l.button, Qt::RightButton);
        QTest::mouseRelease(l.button, Qt::RightButton);
        ASSERT_EQ(p.normal.size(), 2);
        EXPECT_EQ(p.normal.takeFirst(), (Signal{l.op, true, 50}));
        EXPECT_EQ(p.normal.takeFirst(), (Signal{l.op, false, 50}));
    }
    // mouseDClick() sends ordinary presses and releases along with the double-click event. Their
    // signals are cleared, and a bare double-click event is then sent to see what it does by
    // itself.
    QTest::mouseDClick(p.ui->PTZZoomIn, Qt::LeftButton);
    p.normal.clear();
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(p.ui->PTZZoomIn, &twice);
    EXPECT_TRUE(p.normal.isEmpty()) << "a double-click event alone emits nothing";

    p.ui->ptzhorizontalSlider->setValue(0);
    // At the lower end a click on minus leaves the slider at 0, and the disc then sends 0 as a
    // speed like any other. One click on plus moves it by 1.
    p.ui->sliderminusButton->click();
    EXPECT_EQ(p.ui->ptzhorizontalSlider->value(), 0);
    QTest::mousePress(p.ui->PtzDisc, Qt::LeftButton, Qt::NoModifier, {72, 10});
    QTest::mouseRelease(p.ui->PtzDisc, Qt::LeftButton, Qt::NoModifier, {72, 10});
    EXPECT_EQ(p.normal.takeFirst(), (Signal{1, true, 0}));
    EXPECT_EQ(p.normal.takeFirst(), (Signal{1, false, 0}));
    p.ui->sliderplusButton->click();
    EXPECT_EQ(p.ui->ptzhorizontalSlider->value(), 1);
}

TEST(PtzPanel, APressOnTheSliderMovesItToThePressedSpot)
{
    Panel p;
    QSlider* slider = p.ui->ptzhorizontalSlider;
    // The width makes the expected value easy to work out: x = 150 of 200 is three quarters of the
    // way, hence 75. On the same scale the right-button press at x = 20 would have given about 10.
    slider->resize(200, 24);
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, {150, 12});
    EXPECT_EQ(slider->value(), 75);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, {150, 12});
    QTest::mousePress(slider, Qt::RightButton, Qt::NoModifier, {20, 12});
    EXPECT_EQ(slider->value(), 75) << "only the left button moves it";
}

TEST(PtzPanel, PresetsOfReservedRowsCanBeCalledButNeverSetAndOnlyMarkedRowsCleared)
{
    Panel p;
    // These rows are the edges of two reserved ranges, 32 to 33 and 91 to 98. Their neighbours 31,
    // 34, 90 and 99 are set successfully further down.
    for (const int row : {32, 33, 91, 98}) {
        p.selectRow(row);
        p.ui->m_preset_set->click();
        p.ui->m_preset_call->click();
        p.ui->m_preset_delete->click();  // no mark: no question, nothing sent
    }
    // Twelve clicks give four signals, one call (18) per row: the set clicks are refused and the
    // delete clicks find no mark.
    ASSERT_EQ(p.preset.size(), 4);
    EXPECT_EQ(p.preset.at(0), (Signal{32, 18}));
    EXPECT_EQ(p.preset.at(3), (Signal{98, 18}));
    p.preset.clear();

    for (const int row : {0, 31, 34, 90, 99, 254}) {
        p.selectRow(row);
        p.ui->m_preset_set->click();
        EXPECT_EQ(p.preset.takeFirst(), (Signal{row, 16}));
    }

    // The success slots take no row and act on the current one, row 4. A second edit success
    // leaves the mark as it is instead of adding to it.
    p.selectRow(4);
    p.panel.presetEditSuccess();
    EXPECT_EQ(p.mark(4), pagetest::Text(202));
    p.panel.presetEditSuccess();
    EXPECT_EQ(p.mark(4), pagetest::Text(202));
    p.panel.presetDeleteSuccess();
    EXPECT_TRUE(p.mark(4).isEmpty());
}

TEST(PtzPanel, CruiseCarriesIntervalAndSpeedAndHiddenTabsLeaveTheDisc)
{
    Panel p;
    p.ui->PTZ_Intervals->setValue(7);
    p.ui->ptzhorizontalSlider->setValue(20);
    p.ui->m_patrol_play->click();
    // The spin box clamps 300 to its maximum of 255, and the stop signal below carries that
    // clamped value.
    p.ui->PTZ_Intervals->setValue(300);
    p.ui->m_patrol_stop->click();
    ASSERT_EQ(p.cruise.size(), 2);
    EXPECT_EQ(p.cruise.at(0), (Signal{7, true, 20}));
    EXPECT_EQ(p.cruise.at(1), (Signal{255, false, 20}));

    // Children of a window that is not shown report isVisible() as false anyway, so the panel must
    // be shown before the check on the tabs says anything.
    p.panel.show();
    p.panel.hideTabWiget();
    EXPECT_FALSE(p.ui->PTZtabWidget->isVisible());
    QTest::mousePress(p.ui->PtzDisc, Qt::LeftButton, Qt::NoModifier, {130, 72});
    QTest::mousePress(p.ui->PTZIRISOpen, Qt::LeftButton);
    ASSERT_EQ(p.normal.size(), 2);
    EXPECT_EQ(p.normal.at(0), (Signal{3, true, 20}));
    EXPECT_EQ(p.normal.at(1), (Signal{14, true, 20}));
}

}  // namespace
