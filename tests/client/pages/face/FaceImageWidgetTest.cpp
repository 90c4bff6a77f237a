// The face picture tile: what each type hides and whether a press ticks it, its titles, and
// its state properties and signals under the mouse.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "FaceWidgetsSupport.h"
#include "VNFaceImageWidget.h"

namespace {

using facetest::SignalLog;

QByteArray facePicture(int person)
{
    // The tile's constructor takes the picture's raw bytes, so the Base64 text that devices send
    // is decoded first.
    return QByteArray::fromBase64(facetest::FaceBase64(person).toLatin1());
}

// Finds a part by type and object name. The result is null when either does not match, and the
// tests use it unchecked, so a part renamed in the tile must be renamed here too.
template <typename T>
T* part(VNFaceImageWidget& tile, const char* name)
{
    return tile.findChild<T*>(QString::fromLatin1(name));
}

TEST(FaceImageWidget, EachTypeHidesItsPartAndTicksOnAPressOrNot)
{
    // The three flags after the type tell which parts stay visible. Types 1 and 4 alone are not
    // ticked by a press, and type 0 alone shows a failed upload. Type 9 hides none of the three
    // parts.
    const struct {
        int type;
        bool bottom, similarity, check, pressTicks, showsFailedUpload;
    } cases[] = {
        {0, false, true, true, true, true},   {1, true, true, true, false, false},
        {2, true, false, true, true, false},   {3, false, true, true, true, false},
        {4, true, true, true, false, false},  {5, true, true, false, true, false},
        {9, true, true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        VNFaceImageWidget tile(facePicture(c.type), c.type, nullptr, false);
        // Above the largest 32-bit signed value, 2147483647, so an id narrowed to int on its way
        // into a signal would show up as a wrong number in the log.
        tile.m_id = 4000000000LL + c.type;
        // The tile is never shown here, so isVisible() would be false for each part. isHidden()
        // tells whether the part itself was hidden.
        EXPECT_EQ(part<QFrame>(tile, "m_pFrameBottom")->isHidden(), !c.bottom);
        EXPECT_EQ(part<QLabel>(tile, "m_pLabSimilarity")->isHidden(), !c.similarity);
        EXPECT_EQ(part<QCheckBox>(tile, "m_pChkSel")->isHidden(), !c.check);
        EXPECT_TRUE(part<QToolButton>(tile, "m_pBtnInfo")->isHidden());
        // Only persons 0 to 7 have a colour to check, so type 9 is expected to show person 1.
        EXPECT_EQ(facetest::PersonShown(&tile), c.type % 8);

        SignalLog log;
        log.watch(&tile, &VNFaceImageWidget::sendChkStatus, "chk");
        log.watch(&tile, &VNFaceImageWidget::SendCurPicStatus, "cur");
        log.watch(&tile, &VNFaceImageWidget::picIsClick, "click");
        log.watch(&tile, &VNFaceImageWidget::LeftbtnClicked, "released");
        QTest::mousePress(&tile, Qt::RightButton);
        QTest::mouseRelease(&tile, Qt::RightButton);
        // A right press and release neither ticks the tile nor emits one of the watched signals.
        EXPECT_EQ(log.take(), QStringList());
        QTest::mouseClick(&tile, Qt::LeftButton);
        const QString id = QString::number(tile.m_id);
        // The order matters: the tick is reported before the click, and the release comes last.
        // The 2 is Qt::Checked.
        const QStringList ticked{"chk 2", "cur tile 2", "click " + id, "released"};
        EXPECT_EQ(log.take(), (c.pressTicks ? ticked : QStringList{"click " + id, "released"}));
        EXPECT_EQ(tile.isSel(), c.pressTicks);

        // setChkState ticks every type; the same state again says nothing.
        tile.setChkState(true);
        tile.setChkState(true);
        EXPECT_TRUE(tile.isSel());
        // Where the press has already ticked the tile, both calls are silent. For types 1 and 4
        // the first call reports the tick and the second adds nothing.
        EXPECT_EQ(log.take(), (c.pressTicks ? QStringList() : QStringList{"chk 2", "cur tile 2"}));

        tile.setUploadSuccess(false);
        // Type 0 alone turns its "upload" property to false; the other types keep it true even
        // after setUploadSuccess(false).
        EXPECT_EQ(tile.property("upload").toBool(), !c.showsFailedUpload);
        EXPECT_EQ(part<QFrame>(tile, "m_pFrameTitle")->property("upload").toBool(), !c.showsFailedUpload);
    }
}

TEST(FaceImageWidget, ALongTitleIsShortenedAndKeptWhole)
{
    VNFaceImageWidget tile(QByteArray(), 1, nullptr, false);
    const QString longTitle = QStringLiteral("A person whose name is far too long for a tile");
    tile.setTitleText(longTitle);
    auto* label = part<QLabel>(tile, "m_pLabTime");
    // getName() gives the text as shortened for the label, getTitleText() the whole title. The
    // tooltip carries the whole title too.
    EXPECT_NE(tile.getName(), longTitle);
    EXPECT_TRUE(tile.getName().endsWith(QChar(0x2026))) << tile.getName().toStdString();
    EXPECT_EQ(label->text(), tile.getName());
    EXPECT_EQ(tile.getTitleText(), longTitle);
    EXPECT_EQ(label->toolTip(), longTitle);

    // setLabText() replaces both texts, so nothing of the long title is left behind.
    tile.setLabText(QStringLiteral("Ann"));
    EXPECT_EQ(tile.getName(), QStringLiteral("Ann"));
    EXPECT_EQ(tile.getTitleText(), QStringLiteral("Ann"));

    QString text = QStringLiteral("fits");
    // The result tells whether the text had to be shortened. The text is passed by reference and
    // stays as it was when it fits the width, here 1000 pixels.
    EXPECT_FALSE(VNFaceImageWidget::geteElidedText(label->font(), text, 1000));
    EXPECT_EQ(text, QStringLiteral("fits"));
}

// A grid sets the titles before it lays its tiles out: a title shortened to the label's first
// width must come back whole once the label is as wide as the tile gives it.
TEST(FaceImageWidget, ATitleSetBeforeTheLayoutIsShortenedAgainForTheLaidOutLabel)
{
    // This tile serves only to measure the label's width before and after the layout, so that the
    // test depends on no fixed pixel sizes.
    VNFaceImageWidget probe(QByteArray(), 1, nullptr, false);
    auto* probeLabel = part<QLabel>(probe, "m_pLabTime");
    const int firstWidth = probeLabel->width();
    probe.show();
    probe.layout()->activate();
    const int laidOutWidth = probeLabel->width();
    // The title built below must be wider than the first width yet narrower than the laid-out one,
    // which needs a gap between the two.
    ASSERT_GT(laidOutWidth, firstWidth + 8);

    const QFontMetrics metrics(probeLabel->font());
    QString title = QStringLiteral("1");
    while (metrics.horizontalAdvance(title) <= firstWidth + 2) title += QLatin1Char('1');
    // The loop may overshoot by the width of one digit, so check that the title still fits the
    // laid-out label.
    ASSERT_LT(metrics.horizontalAdvance(title), laidOutWidth);

    VNFaceImageWidget tile(QByteArray(), 1, nullptr, false);
    tile.setTitleText(title);
    EXPECT_NE(tile.getName(), title);
    tile.show();
    // Lays the tile out at once, without waiting for the event loop. No title is set again, so the
    // tile itself has to go back to the whole text when the label grows.
    tile.layout()->activate();
    EXPECT_EQ(tile.getName(), title);
    EXPECT_EQ(tile.getTitleText(), title);
}

TEST(FaceImageWidget, StatePropertiesFollowTheMouseAndRestyleOnlyOnChange)
{
    VNFaceImageWidget tile(QByteArray(), 1, nullptr, true);
    tile.m_id = 77;
    // The last constructor argument, true here, brings up the info button. isVisibleTo() answers
    // for a tile that is not on the screen.
    EXPECT_TRUE(part<QToolButton>(tile, "m_pBtnInfo")->isVisibleTo(&tile));
    QSignalSpy info(&tile, &VNFaceImageWidget::OpenInfo);
    QSignalSpy doubled(&tile, &VNFaceImageWidget::DoubleClicked);
    part<QToolButton>(tile, "m_pBtnInfo")->click();
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info.at(0).at(0).toLongLong(), 77);

    QTest::mousePress(&tile, Qt::LeftButton);
    EXPECT_TRUE(tile.property("pressed").toBool());
    QTest::mouseRelease(&tile, Qt::LeftButton);
    EXPECT_FALSE(tile.property("pressed").toBool());
    QTest::mouseDClick(&tile, Qt::LeftButton);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toLongLong(), 77);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(tile.property("hover").toBool());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    EXPECT_FALSE(tile.property("hover").toBool());

    // A restyle re-polishes the tile: count the polishes its style is asked for.
    struct PolishCount : QProxyStyle {
        int polishes = 0;
        void polish(QWidget* widget) override
        {
            ++polishes;
            // Passes the call on, so that the widget is still styled as usual while it is counted.
            QProxyStyle::polish(widget);
        }
    };
    auto* counter = new PolishCount;  // the tile does not own its style
    tile.setStyle(counter);
    // Taken after setStyle(), which may polish the tile itself; only the growth from here on
    // counts.
    const int before = counter->polishes;
    tile.setSelectRes(true);
    const int afterFirst = counter->polishes;
    EXPECT_GT(afterFirst, before);
    tile.setSelectRes(true);
    EXPECT_TRUE(tile.property("selected").toBool());
    EXPECT_TRUE(tile.m_bSelectRes);
    EXPECT_EQ(counter->polishes, afterFirst);
    tile.setSelectRes(false);
    EXPECT_FALSE(tile.m_bSelectRes);
    EXPECT_FALSE(tile.property("selected").toBool());
    // The tile must let go of the style before it is deleted, or it would be left with a dangling
    // pointer.
    tile.setStyle(nullptr);
    delete counter;
}

}  // namespace
