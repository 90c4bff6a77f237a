// The face picture strip without a device: chosen pictures, head pictures, the extra-picture
// tiles and the add tile as a host builds them, the scroll buttons and their highlight; and
// the visitor face tile on its own.

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "FaceOperateObj.h"
#include "FaceWidgetsSupport.h"
#include "VNFaceImageWidget.h"
#include "VNFacePicWidget.h"
#include "VNRepeatVisitorsFaceImage.h"
#include "vnPicSelwidget.h"

namespace {

using facetest::FaceBase64;
using facetest::SignalLog;

// The visitor tile takes raw picture bytes, while records carry the same picture as base64 text.
QByteArray faceBytes(int person)
{
    return QByteArray::fromBase64(FaceBase64(person).toLatin1());
}

QStringList titles(const vnPicSelwidget& strip)
{
    QStringList out;
    for (VNFaceImageWidget* tile : strip.faceTiles()) out << tile->getTitleText();
    return out;
}

// Identifies the picture each tile shows, which tells whether "FaceImage" or "Image1" of a record
// was used. Titles and ids could not show that.
QList<int> persons(const vnPicSelwidget& strip)
{
    QList<int> out;
    for (VNFaceImageWidget* tile : strip.faceTiles()) out << facetest::PersonShown(tile);
    return out;
}

// Goes through toLongLong because ids may exceed 32 bits, for which toInt would give 0. Sorted, so
// that callers compare which records came back and not their order.
QList<qlonglong> ids(const QList<QJsonObject>& records, const char* key = "Id")
{
    QList<qlonglong> out;
    for (const QJsonObject& r : records) out << r.value(QLatin1String(key)).toVariant().toLongLong();
    std::sort(out.begin(), out.end());
    return out;
}

// isVisibleTo asks whether the button would show if the tile did, so the answer does not depend on
// the tile being on screen.
bool deleteShown(VNRepeatVisitorsFaceImage* tile)
{
    return tile->findChild<QWidget*>(QStringLiteral("m_pBtnDel"))->isVisibleTo(tile);
}

QToolButton* arrow(vnPicSelwidget& strip, const char* name)
{
    return strip.findChild<QToolButton*>(QLatin1String(name));
}

// Which tile of the strip has the selected look: its position, or -1.
int highlighted(const vnPicSelwidget& strip)
{
    const QList<VNFaceImageWidget*> tiles = strip.faceTiles();
    int found = -1;
    for (int i = 0; i < tiles.size(); ++i) {
        if (tiles[i]->property("selected").toBool()) {
            // A second highlighted tile gives -2, which no test expects, so a highlight that was
            // not taken off the former tile fails the check.
            if (found != -1) return -2;
            found = i;
        }
    }
    return found;
}

// Resets the static engine type after each test. TearDown also runs when an assertion ends a test
// early; otherwise a value of 1 would reach later tests and change the type of their head tiles.
class HeadType : public ::testing::Test
{
protected:
    void TearDown() override { FaceOperateObj::s_EngineType = 0; }
};

TEST(VisitorFaceTile, ReportsItsIdOnLeftPressesAndItsDeleteButton)
{
    struct Case {
        const char* name;
        QByteArray picture;
        bool drawn;
    };
    // Bad bytes cost the tile its picture and nothing else: the presses, signals and buttons below
    // must work the same in all four cases.
    const Case cases[] = {
        {"face", faceBytes(2), true},
        {"empty", QByteArray(), false},
        {"not a picture", QByteArray("plain text, no picture"), false},
        {"forged huge header", QByteArray::fromBase64(facetest::ForgedHugeBase64().toLatin1()), false},
    };
    for (const Case& c : cases) {
        VNRepeatVisitorsFaceImage tile(c.picture);
        tile.m_nId = 7;
        tile.resize(154, 177);
        tile.show();
        SignalLog log;
        log.watch(&tile, &VNRepeatVisitorsFaceImage::RepeatPicIsClick, "click");
        log.watch(&tile, &VNRepeatVisitorsFaceImage::DelPicReq, "delete");
        EXPECT_EQ(tile.hasPicture(), c.drawn) << c.name;
        EXPECT_TRUE(deleteShown(&tile)) << c.name;

        QTest::mousePress(&tile, Qt::RightButton);
        EXPECT_FALSE(tile.property("pressed").toBool()) << c.name;
        EXPECT_TRUE(log.take().isEmpty()) << c.name << ": a right press reports nothing";
        // Press and release are sent apart, so the "pressed" look can be checked between them.
        QTest::mousePress(&tile, Qt::LeftButton);
        EXPECT_TRUE(tile.property("pressed").toBool()) << c.name;
        QTest::mouseRelease(&tile, Qt::LeftButton);
        EXPECT_FALSE(tile.property("pressed").toBool()) << c.name;
        tile.findChild<QToolButton*>(QStringLiteral("m_pBtnDel"))->click();
        // One "click" and one "delete": the release does not report a second click, and neither
        // does the delete button.
        EXPECT_EQ(log.take(), (QStringList{"click 7", "delete 7"})) << c.name;

        tile.ShowBtn(false);
        EXPECT_FALSE(deleteShown(&tile)) << c.name;
        // setSelectRes sets both what isSelectRes() returns and the "selected" property that
        // highlighted() reads.
        tile.setSelectRes(true);
        EXPECT_TRUE(tile.isSelectRes());
        tile.setSelectRes(false);
        EXPECT_FALSE(tile.property("selected").toBool());
    }
}

TEST(PicSelStrip, ChosenPicturesComeOnceNumberedAndTicked)
{
    vnPicSelwidget strip;
    strip.show();
    const QJsonObject image1{{"Id", 11}, {"Image1", FaceBase64(1)}};
    // "bFaceImage" chooses the snapped face over the library picture.
    const QJsonObject snapped{{"Id", 12}, {"bFaceImage", true}, {"FaceImage", FaceBase64(2)}, {"Image1", FaceBase64(3)}};
    const QJsonObject library{{"Id", 13}, {"bFaceImage", false}, {"FaceImage", FaceBase64(2)}, {"Image1", FaceBase64(3)}};
    // image1 comes twice within one call, and snapped comes again in the next call. The five
    // records given make three tiles.
    strip.AddPicWidget({image1, snapped, image1});
    strip.AddPicWidget({snapped, library});
    EXPECT_EQ(titles(strip), (QStringList{"1", "2", "3"}));
    // The snapped record shows person 2 from "FaceImage" and the library record person 3 from
    // "Image1". image1 has no "bFaceImage" at all and also uses "Image1".
    EXPECT_EQ(persons(strip), (QList<int>{1, 2, 3}));
    EXPECT_EQ(strip.m_picList, (QList<QJsonObject>{image1, snapped, library}));
    for (VNFaceImageWidget* tile : strip.faceTiles()) EXPECT_TRUE(tile->isSel());

    // Unticks id 12, the middle tile. It stays in the strip, and getSelPic leaves it out.
    strip.faceTiles().at(1)->setChkState(false);
    QList<QJsonObject> checked;
    strip.getSelPic(checked);
    EXPECT_EQ(ids(checked), (QList<qlonglong>{11, 13}));

    // delPicById goes by "Id" alone, as the different "Image1" shows. delSelPic with a record
    // removes that record even though its tile is unticked.
    strip.delPicById(QJsonObject{{"Id", 13}, {"Image1", "other"}});
    strip.delSelPic(snapped);
    EXPECT_EQ(strip.m_picList, QList<QJsonObject>{image1});
    EXPECT_EQ(strip.m_picWidgetMap.size(), 1);
    // Numbers go on from the count of tiles shown, so they may repeat after removals.
    strip.AddPicWidget({snapped});
    // One tile was left, so the next number is 1 + 1 = 2.
    EXPECT_EQ(titles(strip), (QStringList{"1", "2"}));

    // Without an argument delSelPic removes the ticked tiles, so everything is ticked first. The
    // tiles, the record list and the widget map must end up empty together.
    strip.selPic(true);
    strip.delSelPic();
    EXPECT_TRUE(strip.faceTiles().isEmpty());
    EXPECT_TRUE(strip.m_picList.isEmpty());
    EXPECT_TRUE(strip.m_picWidgetMap.isEmpty());
}

TEST_F(HeadType, HeadPicturesAreTitledByNumberAndNameAndReportClicks)
{
    vnPicSelwidget strip;
    strip.show();
    SignalLog log;
    log.watch(&strip, &vnPicSelwidget::HeadPicClickReq, "click");
    log.watch(&strip, &vnPicSelwidget::HeadPicSelReq, "sel");
    // 0x100000005 is 4294967301, that is 2^32 + 5. Cut to 32 bits it would become 5, and the click
    // below would report the wrong id.
    const QJsonObject ann{{"Id", 0x100000005LL}, {"Name", "Ann"}, {"Image1", FaceBase64(1)}};
    // Without "Name" the title is the bare number, and without "Image1" the picture comes from
    // "FaceImage". The next record shows that JSON nulls count as missing.
    const QJsonObject noName{{"Id", 6}, {"FaceImage", FaceBase64(2)}};
    const QJsonObject nulls{{"Id", 7}, {"Name", QJsonValue::Null}, {"Image1", QJsonValue::Null}, {"FaceImage", FaceBase64(3)}};
    // Puts a chosen picture in first, to show that AddHeadPicByMore clears the strip: the
    // numbering starts again at 1 and the chosen list is empty.
    strip.AddPicWidget({QJsonObject{{"Id", 1}, {"Image1", FaceBase64(4)}}});
    strip.AddHeadPicByMore({ann, noName, nulls});
    EXPECT_EQ(titles(strip), (QStringList{"1Ann", "2", "3"}));
    EXPECT_EQ(persons(strip), (QList<int>{1, 2, 3}));
    EXPECT_TRUE(strip.m_picList.isEmpty()) << "head pictures are not chosen pictures";
    const QList<VNFaceImageWidget*> tiles = strip.faceTiles();
    EXPECT_EQ(tiles[0]->m_id, 0x100000005LL);
    EXPECT_EQ(tiles[0]->tileType(), 1);
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    // Several-faces tiles report clicks, not their checks.
    tiles[1]->setChkState(false);
    // take() also empties the log, so later checks see new signals only.
    EXPECT_EQ(log.take(), QStringList{"click 4294967301"});

    // While a snapshot picker is open the tiles tick themselves on a press.
    FaceOperateObj::s_EngineType = 1;
    strip.AddHeadPicByMore({noName});
    EXPECT_EQ(titles(strip), QStringList{"1"});
    // The tile type follows the engine type at the time the tile is made: 1 for plain searches, 2
    // while it is 1. The call also replaced the three earlier tiles.
    EXPECT_EQ(strip.faceTiles().at(0)->tileType(), 2);

    FaceOperateObj::s_EngineType = 0;
    const QJsonObject bob{{"Id", 8}, {"Name", "Bob"}, {"Image1", FaceBase64(5)}};
    // The second of several records is the one added; an equal record is never added twice.
    strip.AddHeadPicBySingle({noName, bob, ann});
    strip.AddHeadPicBySingle({bob});
    strip.AddHeadPicBySingle({ann});
    // AddHeadPicBySingle adds to what is there: "1" is the tile from the picker step. Adding bob
    // again changed nothing, so ann gets the number 3.
    EXPECT_EQ(titles(strip), (QStringList{"1", "2Bob", "3Ann"}));
    strip.faceTiles().at(1)->setChkState(false);
    // Tiles added one by one do report a change of their check, here 0 for unticked, unlike those
    // from AddHeadPicByMore.
    EXPECT_EQ(log.take(), QStringList{"sel 0"});
    // An empty list is accepted and leaves the strip as it is.
    strip.AddHeadPicBySingle({});
    EXPECT_EQ(strip.faceTiles().size(), 3);
}

TEST(PicSelStrip, ArrowsWalkTheRowsAndHighlightOneTile)
{
    vnPicSelwidget strip;
    strip.show();
    strip.AddPicWidget({QJsonObject{{"Id", 1}, {"Image1", FaceBase64(1)}}, QJsonObject{{"Id", 2}, {"Image1", FaceBase64(2)}},
                        QJsonObject{{"Id", 3}, {"Image1", FaceBase64(3)}}});
    struct Step {
        const char* button;
        int expected;
    };
    // Nothing is current at first: back does nothing, forward starts at the first tile.
    const Step steps[] = {{"btn_forward", -1}, {"btn_backward", 0}, {"btn_backward", 1}, {"btn_backward", 2},
                          {"btn_backward", 2}, {"btn_forward", 1},  {"btn_forward", 0},  {"btn_forward", 0}};
    int n = 0;
    // The buttons work against their names: btn_backward goes to the next tile and btn_forward to
    // the previous one. The steps thus run 0, 1, 2, stay at 2, then go 1, 0 and stay at 0, with no
    // wrapping round.
    for (const Step& step : steps) {
        arrow(strip, step.button)->click();
        EXPECT_EQ(highlighted(strip), step.expected) << "step " << n << " " << step.button;
        ++n;
    }
    // A left click on a chosen picture highlights it the same way.
    QTest::mouseClick(strip.faceTiles().at(2), Qt::LeftButton);
    // The arrows had left the highlight on tile 0. The result 2 rather than -2 shows that the
    // click took it off there.
    EXPECT_EQ(highlighted(strip), 2);

    // The argument means "disable": true greys out both arrows, false gives them back.
    strip.setBtn(true);
    EXPECT_FALSE(arrow(strip, "btn_forward")->isEnabled());
    EXPECT_FALSE(arrow(strip, "btn_backward")->isEnabled());
    strip.setBtn(false);
    EXPECT_TRUE(arrow(strip, "btn_backward")->isEnabled());
}

TEST(PicSelStrip, ExtraPicturesShowDeleteButtonsAndTheAddTileOnlyWhenEditable)
{
    const QJsonObject first{{"Id", 21}, {"FaceId", 2}, {"Image", FaceBase64(2)}};
    const QJsonObject second{{"Id", 22}, {"FaceId", 2}, {"Image", FaceBase64(3)}};
    // A record whose picture cannot be read still gets its tile, without a picture, so the view
    // case expects 23 among the ids.
    const QJsonObject broken{{"Id", 23}, {"FaceId", 2}, {"Image", "not base64 of a picture"}};
    struct Case {
        const char* name;
        QList<QJsonObject> records;
        int mode;
        QList<int> tileIds;
        bool arrows;
    };
    // Mode 2 is editable and 1 is view only. The record given twice in the editable case makes one
    // tile, and the arrows are enabled when there is at least one record; the add tile alone does
    // not count.
    const Case cases[] = {
        {"empty, editable", {}, 2, {-1}, false},
        {"empty, view", {}, 1, {}, false},
        {"editable", {first, second, first}, 2, {21, 22, -1}, true},
        {"view", {first, second, broken}, 1, {21, 22, 23}, true},
    };
    for (const Case& c : cases) {
        vnPicSelwidget strip;
        strip.show();
        // A second fill replaces the first one's tiles.
        strip.RepeatAddPicWidget({second}, 2, nullptr, nullptr);
        strip.RepeatAddPicWidget(c.records, c.mode, nullptr, nullptr);
        QList<int> tileIds;
        for (VNRepeatVisitorsFaceImage* tile : strip.extraTiles()) {
            tileIds << tile->m_nId;
            // The add tile has no delete button even in the editable mode.
            EXPECT_EQ(deleteShown(tile), c.mode != 1 && tile->m_nId != -1) << c.name << " " << tile->m_nId;
            // Only the broken record lacks a picture; the add tile reports having one as well.
            EXPECT_EQ(tile->hasPicture(), tile->m_nId != 23) << c.name << " " << tile->m_nId;
        }
        EXPECT_EQ(tileIds, c.tileIds) << c.name;
        EXPECT_EQ(arrow(strip, "btn_forward")->isEnabled(), c.arrows) << c.name;
        EXPECT_EQ(arrow(strip, "btn_backward")->isEnabled(), c.arrows) << c.name;
        QList<QJsonObject> checked;
        strip.getSelPic(checked);
        EXPECT_TRUE(checked.isEmpty()) << c.name << ": extra pictures are never chosen pictures";

        // The add tile goes alone; the arrows reach the extra tiles too.
        strip.DelAddPic(false);
        // False removes the add tile alone: {21, 22, -1} goes from 3 tiles to 2, while in view
        // mode there is none to remove and the count stays. True, below, clears the extra tiles
        // too.
        EXPECT_EQ(strip.extraTiles().size(), c.tileIds.size() - c.tileIds.count(-1)) << c.name;
        strip.DelAddPic(true);
        EXPECT_TRUE(strip.extraTiles().isEmpty()) << c.name;
    }
}

TEST(PicSelStrip, FaceDatabasePersonIsTheOneWhosePicturesAreAdded)
{
    vnPicSelwidget strip;
    const QJsonObject person{{"Id", 2}, {"Name", "Bob"}, {"GrpId", 1}};
    // Here the person is handed over directly instead of through a visitor object. The -1 at the
    // end of the ids shows that this way of filling always gives the editable strip, as no mode is
    // passed.
    strip.FaceConfigAddEtrFace({QJsonObject{{"Id", 21}, {"Image", FaceBase64(2)}}}, nullptr, person);
    EXPECT_EQ(strip.person(), person);
    QList<int> tileIds;
    for (VNRepeatVisitorsFaceImage* tile : strip.extraTiles()) tileIds << tile->m_nId;
    EXPECT_EQ(tileIds, (QList<int>{21, -1}));
}

}  // namespace
