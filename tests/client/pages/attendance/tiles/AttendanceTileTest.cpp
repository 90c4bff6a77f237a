// The attendance face tile: what each kind hides and whether a press ticks it, its looks under
// the mouse, and the failed-upload and select looks.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "FaceWidgetsSupport.h"
#include "ResFun.h"
#include "vnAttendanceFaceImageWidget.h"

namespace {

// Decodes the picture because the tile's constructor takes raw image bytes, while face records
// carry them as base64 text.
QByteArray facePicture(int person)
{
    return QByteArray::fromBase64(facetest::FaceBase64(person).toLatin1());
}

// Finds a child by object name and type, and gives null if there is none. Callers use the result
// unchecked, so renaming a child widget means changing the name in these tests too.
template <typename T>
T* part(vnAttendanceFaceImageWidget& tile, const char* name)
{
    return tile.findChild<T*>(QString::fromLatin1(name));
}

// The person 0 to 7 whose background the tile's picture shows, or -1 for no picture.
int personShown(vnAttendanceFaceImageWidget& tile)
{
    return facetest::PersonIn(part<QWidget>(tile, "m_pWidgetPic"));
}

// Records the tile's signals as short strings.
QStringList* watch(vnAttendanceFaceImageWidget& tile, QObject* context)
{
    // The list belongs to the context object and is deleted with it, so the pointer is valid as
    // long as the context lives. The tests declare the context after the tile: it is destroyed
    // first, which also ends the connections before the tile goes.
    auto* lines = new QStringList;
    QObject::connect(context, &QObject::destroyed, [lines] { delete lines; });
    QObject::connect(&tile, &vnAttendanceFaceImageWidget::sendChkStatus, context,
                     [lines](int state) { lines->append(QStringLiteral("chk %1").arg(state)); });
    QObject::connect(&tile, &vnAttendanceFaceImageWidget::picIsClick, context,
                     [lines](qlonglong id) { lines->append(QStringLiteral("click %1").arg(id)); });
    QObject::connect(&tile, &vnAttendanceFaceImageWidget::LeftbtnClicked, context,
                     [lines] { lines->append(QStringLiteral("released")); });
    return lines;
}

// Runs one full click for each kind. Kinds 0 and 3 hide the bottom frame, 2 the similarity and 5
// the check box, while 1 and 4 report the click without ticking. Kind 9 hides none of these parts
// and ticks.
TEST(AttendanceTile, EachKindHidesItsPartAndTicksOnAPressOrNot)
{
    // The flags bottom, similarity and check mean that the part is shown, so the expectations
    // below negate them against isHidden().
    const struct {
        int kind;
        bool bottom, similarity, check, pressTicks;
    } cases[] = {
        {0, false, true, true, true}, {1, true, true, true, false}, {2, true, false, true, true},
        {3, false, true, true, true}, {4, true, true, true, false}, {5, true, true, false, true},
        {9, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        vnAttendanceFaceImageWidget tile(facePicture(c.kind), c.kind);
        // The id is larger than a signed 32-bit integer can hold, so the click signal must carry
        // all of its 64 bits to match.
        tile.m_id = 4000000000LL + c.kind;
        tile.resize(74, 116);
        // The tile is never shown here, so isVisible() would be false for every child. isHidden()
        // tells which parts were hidden explicitly.
        EXPECT_EQ(part<QFrame>(tile, "m_pFrameBottom")->isHidden(), !c.bottom);
        EXPECT_EQ(part<QLabel>(tile, "m_pLabSimilarity")->isHidden(), !c.similarity);
        EXPECT_FALSE(part<QLabel>(tile, "m_pLabCh")->isHidden());
        EXPECT_EQ(part<QCheckBox>(tile, "m_pChkSel")->isHidden(), !c.check);
        // The pictures repeat after eight persons, so kind 9 shows person 1.
        EXPECT_EQ(personShown(tile), c.kind % 8);

        QObject context;
        QStringList* log = watch(tile, &context);
        // A right click must neither send a signal nor tick the box.
        QTest::mousePress(&tile, Qt::RightButton);
        QTest::mouseRelease(&tile, Qt::RightButton);
        EXPECT_EQ(*log, QStringList());
        EXPECT_FALSE(tile.isSel());

        const QString click = QStringLiteral("click %1").arg(tile.m_id);
        // The press goes to the picture inside the tile, not to the tile itself, and must still
        // count as a press on the tile.
        QTest::mousePress(part<QWidget>(tile, "m_pWidgetPic"), Qt::LeftButton);
        EXPECT_TRUE(tile.property("pressed").toBool());
        QTest::mouseRelease(part<QWidget>(tile, "m_pWidgetPic"), Qt::LeftButton);
        EXPECT_FALSE(tile.property("pressed").toBool());
        EXPECT_EQ(tile.isSel(), c.pressTicks);
        // The tick is reported before the click, so a receiver of the click already finds the new
        // check state.
        const QStringList expected = c.pressTicks ? QStringList{"chk 2", click, "released"} : QStringList{click, "released"};
        EXPECT_EQ(*log, expected);
    }
}

// The id in the expected clicks is 0 because this test never sets m_id. The second release adds no
// further "released".
TEST(AttendanceTile, ASecondPressWhilePressedStartsNoSecondPressedLook)
{
    vnAttendanceFaceImageWidget tile(facePicture(1), 0);
    QObject context;
    QStringList* log = watch(tile, &context);
    QTest::mousePress(&tile, Qt::LeftButton);
    QTest::mousePress(&tile, Qt::LeftButton);
    QTest::mouseRelease(&tile, Qt::LeftButton);
    QTest::mouseRelease(&tile, Qt::LeftButton);
    // Both presses toggle the box; one release completes the click.
    EXPECT_EQ(*log, QStringList({"chk 2", "click 0", "chk 0", "click 0", "released"}));
    EXPECT_FALSE(tile.property("pressed").toBool());
}

TEST(AttendanceTile, TextsAndChecksGoToTheirParts)
{
    // Bytes that don't decode to an image leave the tile without a picture, and its texts and
    // check box work all the same.
    vnAttendanceFaceImageWidget tile(QByteArray("not a picture"), 1);
    EXPECT_EQ(personShown(tile), -1);
    tile.setTitleText(QStringLiteral("Alice"));
    tile.setChNameText(QStringLiteral("Ch2"));
    tile.setSimilarityText(QStringLiteral("88%"));
    EXPECT_EQ(tile.getTitleText(), QStringLiteral("Alice"));
    EXPECT_EQ(part<QLabel>(tile, "m_pLabCh")->text(), QStringLiteral("Ch2"));
    EXPECT_EQ(part<QLabel>(tile, "m_pLabSimilarity")->text(), QStringLiteral("88%"));

    QObject context;
    QStringList* log = watch(tile, &context);
    // Setting the state the box already has sends nothing, so three calls give two signals: 2 is
    // Qt::Checked and 0 is Qt::Unchecked.
    tile.setChkState(true);
    tile.setChkState(true);
    tile.setChkState(false);
    EXPECT_EQ(*log, QStringList({"chk 2", "chk 0"}));
}

// The limit to kind 0 concerns the upload look alone: after a failed upload kind 3 keeps "upload"
// true, while hover and select change on both kinds.
TEST(AttendanceTile, LooksFollowHoverSelectAndUploadOnlyOnKindZero)
{
    for (int kind : {0, 3}) {
        SCOPED_TRACE(kind);
        vnAttendanceFaceImageWidget tile(facePicture(2), kind);
        auto* title = part<QFrame>(tile, "m_pFrameTitle");
        EXPECT_TRUE(tile.property("upload").toBool());
        EXPECT_FALSE(tile.property("hover").toBool());
        EXPECT_FALSE(tile.property("selected").toBool());
        tile.setUploadSuccess(false);
        EXPECT_EQ(tile.property("upload").toBool(), kind != 0);
        // The title frame carries its own "upload" property beside the tile's, and the two must
        // change together.
        EXPECT_EQ(title->property("upload").toBool(), kind != 0);

        // Enter and leave are sent as events, so the test doesn't depend on where the real pointer
        // is.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&tile, &enter);
        EXPECT_TRUE(tile.property("hover").toBool());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&tile, &leave);
        EXPECT_FALSE(tile.property("hover").toBool());

        tile.setSelectRes(true);
        EXPECT_TRUE(tile.property("selected").toBool());
        EXPECT_TRUE(tile.selectRes());
    }
}

// Under the application's style sheet the select look alone decides the border (also while
// the pointer is over the tile or presses it), and a failed upload paints the title red.
TEST(AttendanceTile, ApplicationStyleSheetPaintsTheSelectBorderAndTheFailedTitle)
{
    // If the sheet can't be opened, the test ends here, before the application's style has been
    // changed.
    QFile sheet(ResFun::GetResUrlByName(QStringLiteral("Vantelis_gray1"), ResFun::kQss, true));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    {
        vnAttendanceFaceImageWidget tile(facePicture(3), 0);
        tile.resize(74, 116);
        tile.show();
        // Reads the middle pixel of the top row, (37, 0) for a tile 74 wide, which lies on the
        // border.
        const auto border = [&tile] { return tile.grab().toImage().pixelColor(tile.width() / 2, 0); };
        const QColor plain(0xEE, 0x79, 0x42);
        const QColor marked(0xFA, 0x46, 0x16);
        EXPECT_EQ(border(), plain);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&tile, &enter);
        EXPECT_EQ(border(), plain);
        // On kind 0 this press also ticks the box, so the unchanged colour shows that neither
        // pressing nor ticking marks the border.
        QTest::mousePress(&tile, Qt::LeftButton);
        EXPECT_EQ(border(), plain);
        QTest::mouseRelease(&tile, Qt::LeftButton);
        tile.setSelectRes(true);
        EXPECT_EQ(border(), marked);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&tile, &leave);
        EXPECT_EQ(border(), marked);

        auto* title = part<QFrame>(tile, "m_pFrameTitle");
        // Reads the pixel at the centre of the title frame, first in its normal colour and then
        // after the failed upload.
        const auto titleColour = [title] { return title->grab().toImage().pixelColor(title->width() / 2, title->height() / 2); };
        EXPECT_EQ(titleColour(), QColor(0xE0, 0xE0, 0xE0));
        tile.setUploadSuccess(false);
        EXPECT_EQ(titleColour(), QColor(0xE4, 0x33, 0x33));
    }
    // The style sheet belongs to the whole application, so it is cleared for the tests that
    // follow. The inner block has already destroyed the tile by then.
    qApp->setStyleSheet(QString());
}

}  // namespace
