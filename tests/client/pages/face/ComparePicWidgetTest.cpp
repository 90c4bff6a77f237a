// The compare strip: numbering, pre-ticked and failed pictures, the cap of 200, collecting and
// deleting ticked pictures, the re-send menu on failed pictures, and which key gives the
// picture.

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "FaceWidgetsSupport.h"
#include "ToastProbe.h"
#include "VNComparePicWidget.h"
#include "VNFaceImageWidget.h"
#include "VNFacePicWidget.h"

namespace {

using facetest::SignalLog;

// The picture shows person uiId % 8, since the support code tells only persons 0 to 7 apart by
// colour: id 9 would show person 1. `key` names the field that holds the picture.
QJsonObject comparePicture(int uiId, bool uploaded, bool ticked, const QString& key = QStringLiteral("FaceImage"))
{
    return QJsonObject{{key, facetest::FaceBase64(uiId % 8)}, {"UIid", uiId}, {"bUpload", uploaded},
                       {"bSelOnUi", ticked}, {"MD5", QString::number(uiId)}};
}

// Connect before the fill whose signals are to be checked, since the log holds only what is
// emitted after this call. The log is also the receiver of the connections, so they end when it is
// destroyed.
void watchStrip(SignalLog& log, VNComparePicWidget& strip)
{
    log.watch(&strip, &VNComparePicWidget::picSelReq, "picSelReq");
    log.watch(&strip, &VNComparePicWidget::addPicFinish, "addPicFinish");
    log.watch(&strip, &VNComparePicWidget::uploadPicReq, "uploadPicReq");
    log.watch(&strip, &VNComparePicWidget::updataCurPicStatus, "updataCurPicStatus");
}

QStringList titles(const VNComparePicWidget& strip)
{
    QStringList out;
    for (VNFaceImageWidget* tile : strip.tiles()) out.append(tile->getTitleText());
    return out;
}

// Sorted, so that the tests compare which records came back and not the order they came in.
QList<int> recordIds(const QList<QJsonObject>& records)
{
    QList<int> out;
    for (const QJsonObject& r : records) out.append(r.value("UIid").toInt());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ComparePicWidget, FillsNumberTicksAndDeletesPictures)
{
    VNComparePicWidget strip;
    SignalLog log;
    watchStrip(log, strip);
    // The last argument decides what happens to the pictures already there: true replaces them,
    // false adds behind them and goes on numbering, as the next fill shows with 4 and 5.
    strip.AddPicWidget({comparePicture(1, true, false), comparePicture(2, false, true), comparePicture(3, true, true)},
                       true);
    // A pre-ticked picture says nothing of its own; only the closing pair follows.
    EXPECT_EQ(log.take(), (QStringList{"picSelReq 0", "addPicFinish"}));
    EXPECT_EQ(titles(strip), (QStringList{"1", "2", "3"}));
    QList<VNFaceImageWidget*> tiles = strip.tiles();
    EXPECT_EQ(facetest::PersonShown(tiles[2]), 3);
    EXPECT_TRUE(tiles[0]->property("upload").toBool());
    EXPECT_FALSE(tiles[1]->property("upload").toBool());

    strip.AddPicWidget({comparePicture(4, true, false), comparePicture(5, true, false)}, false);
    EXPECT_EQ(titles(strip), (QStringList{"1", "2", "3", "4", "5"}));
    // Drops the signals of the second fill, so that the check after the tick sees the tick's own
    // signals alone.
    log.take();

    QList<QJsonObject> out;
    strip.getSelPic(out, true);
    EXPECT_EQ(recordIds(out), (QList<int>{2, 3}));
    out.clear();
    strip.getAllPic(out);
    EXPECT_EQ(recordIds(out), (QList<int>{1, 2, 3, 4, 5}));

    // A tick reports the record with its new state; the kept record stays as it was added.
    QList<QJsonObject> reported;
    // The log writes a record down only by its id. This second connection keeps the whole record,
    // so that its "bSelOnUi" can be checked.
    QObject::connect(&strip, &VNComparePicWidget::updataCurPicStatus, [&](QJsonObject r) { reported.append(r); });
    // Index 3 is the picture with id 4, which was added unticked. The 2 in the expected "picSelReq
    // 2" is Qt::Checked.
    strip.tiles()[3]->setChkState(true);
    EXPECT_EQ(log.take(), (QStringList{"picSelReq 2", "updataCurPicStatus 4"}));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].value("bSelOnUi").toBool());
    out.clear();
    strip.getAllPic(out);
    for (const QJsonObject& r : out) {
        if (r.value("UIid").toInt() == 4) {
            EXPECT_FALSE(r.value("bSelOnUi").toBool());
        }
    }

    out.clear();
    // The call hands back the records it removes: 2 and 3 came ticked and 4 was ticked above. The
    // tiles left keep their old numbers, "1" and "5", until SortPic() numbers them anew.
    strip.delSelPic(out);
    EXPECT_EQ(recordIds(out), (QList<int>{2, 3, 4}));
    EXPECT_EQ(titles(strip), (QStringList{"1", "5"}));
    strip.SortPic();
    EXPECT_EQ(titles(strip), (QStringList{"1", "2"}));
    out.clear();
    // With nothing ticked the call returns no record and leaves both tiles in place.
    strip.delSelPic(out);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(strip.picCount(), 2);

    strip.setAllPicChkStates(true);
    // Both remaining tiles were unticked, so each of them reports its own change.
    EXPECT_EQ(log.count("picSelReq 2"), 2);
    log.take();
    // An empty list with true empties the strip and still ends with the closing pair of signals.
    strip.AddPicWidget({}, true);
    EXPECT_EQ(strip.picCount(), 0);
    EXPECT_EQ(log.take(), (QStringList{"picSelReq 0", "addPicFinish"}));
}

TEST(ComparePicWidget, HoldsAtMostTwoHundredPictures)
{
    QList<QJsonObject> many;
    for (int i = 0; i < 250; ++i) many.append(comparePicture(i, true, false));
    VNComparePicWidget strip;
    SignalLog log;
    watchStrip(log, strip);
    strip.AddPicWidget(many, true);
    EXPECT_EQ(strip.picCount(), VNComparePicWidget::kMaxPictures);
    EXPECT_EQ(vntest::LastToast(), QStringLiteral("Add image to cap, please delete some and add!"));
    EXPECT_EQ(log.take(), (QStringList{"picSelReq 0", "addPicFinish"}));
    QList<QJsonObject> out;
    strip.getAllPic(out);
    // The ids run from 0 to 249 and the first 200 are kept, so the highest id left is 199.
    // recordIds() sorts, which makes last() the highest.
    EXPECT_EQ(recordIds(out).last(), 199);
}

TEST(ComparePicWidget, AFailedPictureOffersToSendItAgain)
{
    VNComparePicWidget strip;
    strip.resize(800, 400);
    strip.show();
    // The menu is there before any picture is added, and the same menu object is used again after
    // the refill below.
    auto* menu = strip.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QJsonObject notSent = comparePicture(7, false, false);
    notSent.remove("bUpload");  // counts as not sent
    strip.AddPicWidget({comparePicture(6, true, false), notSent}, true);
    SignalLog log;
    // Watched only after the fill, so the fill's closing signals do not get into the log.
    watchStrip(log, strip);
    const QList<VNFaceImageWidget*> tiles = strip.tiles();

    QTest::mousePress(tiles[0], Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());
    QTest::mousePress(tiles[1], Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(menu->isVisible());
    // The menu opens two pixels right of and below the press: (10, 10) gives (12, 12), in the
    // tile's coordinates.
    EXPECT_EQ(menu->pos(), tiles[1]->mapToGlobal(QPoint(12, 12)));
    menu->actions().at(0)->trigger();
    menu->hide();
    EXPECT_EQ(log.take(), QStringList{"uploadPicReq 7"});

    // The picture is gone once the strip is refilled: nothing to send.
    strip.AddPicWidget({}, true);
    log.take();
    menu->actions().at(0)->trigger();
    EXPECT_EQ(log.take(), QStringList());
}

TEST(ComparePicWidget, ThePictureComesFromTheKeyThatHoldsOne)
{
    // Three different persons, so that the colour shown tells which of the keys the picture was
    // taken from.
    const QString face = facetest::FaceBase64(1);
    const QString library = facetest::FaceBase64(2);
    const QString file = facetest::FaceBase64(3);
    // The rows fix the order of the keys: "FaceImage" goes before "Image1", and "Image1" before
    // "Image". A null "FaceImage" is passed over. Person -1 stands for a tile without a picture.
    const struct {
        const char* name;
        QJsonObject record;
        int person;
    } cases[] = {
        {"captured face", {{"FaceImage", face}, {"Image1", library}, {"Image", file}}, 1},
        {"library face", {{"Image1", library}, {"FaceImage", QJsonValue()}}, 2},
        {"local file", {{"Image", file}}, 3},
        {"library face with a file beside it", {{"Image1", library}, {"Image", file}}, 2},
        {"no picture", {{"Name", "x"}}, -1},
        {"huge picture", {{"Image", facetest::ForgedHugeBase64()}}, -1},
        {"no Base64 picture", {{"FaceImage", "%%%"}}, -1},
    };
    VNComparePicWidget strip;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        strip.AddPicWidget({c.record}, true);
        // A record without a usable picture still gets its tile; the assertion also guards the
        // index 0 used next.
        ASSERT_EQ(strip.picCount(), 1);
        EXPECT_EQ(facetest::PersonShown(strip.tiles()[0]), c.person);
        // PersonShown() also gives -1 for a picture of an unknown colour, so hasImage() checks
        // separately that nothing was loaded.
        EXPECT_EQ(dynamic_cast<VNFacePicWidget*>(facetest::PictureArea(strip.tiles()[0]))->hasImage(), c.person >= 0);
    }
}

}  // namespace
