// The face search page's comparison over real face request objects whose devices answer from
// the simulator's face analytics: pictures added from files and from a device, the compare
// strip, the compare search, the manual and the quick compare, deletion and re-sending.

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "AddOptionDialog.h"
#include "Dialog_TitleBar.h"
#include "FaceComparison.h"
#include "FaceOperateObj.h"
#include "FacePageDialogs.h"
#include "FacePageFixture.h"
#include "FaceWidgetsSupport.h"
#include "SelDevFacePicDialog.h"
#include "TestMedia.h"
#include "VNComparePicWidget.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"

namespace facepagetest {
namespace {

using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;

QJsonObject payload(const QJsonObject& message)
{
    return message.value(QStringLiteral("data")).toObject();
}

QByteArray bytesOf(const std::vector<uint8_t>& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size()));
}

QString md5Of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

class FaceCompare : public FacePageFixture
{
protected:
    void SetUp() override
    {
        FacePageFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        firstUiId = VNFaceID::s_nUIid;
    }

    // A picture file of the person's face; its bytes in `bytes`.
    QString pictureFile(int person, QByteArray* bytes = nullptr)
    {
        return writeFile(QStringLiteral("person%1.jpg").arg(person), bytesOf(vn::testmedia::FacePicture(person)), bytes);
    }
    QString writeFile(const QString& name, const QByteArray& content, QByteArray* bytes = nullptr)
    {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        if (bytes != nullptr) *bytes = content;
        return file.fileName();
    }

    // Add, then the choice (a button of the source dialog, or "frame" to close it), then the
    // files the file dialog hands back.
    void add(const char* choice, const QStringList& paths = {})
    {
        FilePicks picks(paths);
        OnNextDialog<AddOptionDialog>([choice](Dialog_Base* frame) {
            if (QLatin1String(choice) == QLatin1String("frame")) {
                frame->getDialogTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton"))->click();
            } else {
                frame->getMainWidget()->findChild<QPushButton*>(QLatin1String(choice))->click();
            }
        });
        clickButton(addButton());
        fileDialogRuns = picks.runs;
        fileDialogMode = picks.mode;
    }
    void addLocal(const QStringList& paths) { add("m_pBtnLocal", paths); }

    // The strip's add and delete buttons: both carry the object name of their look,
    // "compareOPBtn", and stand in this order above the strip.
    QAbstractButton* stripButton(int i) const
    {
        const auto buttons =
            child<QFrame>("m_pFrameComparePic")->findChildren<QToolButton*>(QStringLiteral("compareOPBtn"));
        return buttons.value(i);
    }
    QAbstractButton* addButton() const { return stripButton(0); }
    QAbstractButton* delButton() const { return stripButton(1); }
    void clickButton(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        drain();
    }

    VNComparePicWidget* strip() const { return child<VNComparePicWidget>("m_pComparePic"); }
    QList<VNFaceImageWidget*> stripTiles() const { return strip()->tiles(); }
    // The strip as the operator sees it, in screen order: each tile's title, "!" when its
    // upload failed, "*" when it is checked.
    QStringList stripRow() const
    {
        QStringList out;
        for (VNFaceImageWidget* tile : stripTiles()) {
            out << tile->getTitleText() + (tile->property("upload").toBool() ? "" : "!") + (tile->isSel() ? "*" : "");
        }
        return out;
    }
    static void checkTile(VNFaceImageWidget* tile)
    {
        tile->findChild<QCheckBox*>(QStringLiteral("m_pChkSel"))->click();
    }
    // A right press on the tile, then the first entry of its owner's menu.
    void menuOn(QWidget* owner, VNFaceImageWidget* tile)
    {
        QTest::mousePress(tile, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        auto* menu = owner->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        menu->actions().first()->trigger();
        menu->hide();
        drain();
    }
    Qt::CheckState selectAll() const { return child<QCheckBox>("m_pChkAll")->checkState(); }
    QList<int> personsShown() const
    {
        QList<int> out;
        for (VNFaceImageWidget* tile : tiles()) out << facetest::PersonShown(tile);
        return out;
    }

    QTemporaryDir files;
    int firstUiId = 0;
    int fileDialogRuns = 0;
    QFileDialog::FileMode fileDialogMode = QFileDialog::AnyFile;
};

// A local picture goes to the device as a new compare face; the device's record of it comes
// back, fills the strip and, once checked, is what the compare search sends. The matched
// snaps come with their similarity: only the person of the picture is shown.
TEST_F(FaceCompare, LocalPictureIsUploadedAndSearchedFor)
{
    build(1);
    devices[0].facade->sim.SetPlan(TodayFaces(45));
    tick(0, 0);
    tick(0, 1);
    QByteArray bytes;
    addLocal({pictureFile(2, &bytes)});
    EXPECT_EQ(fileDialogRuns, 1);
    EXPECT_EQ(fileDialogMode, QFileDialog::ExistingFiles);

    const QList<QJsonObject> adds = sent.of(QStringLiteral("AI_addCompareFaces"));
    ASSERT_EQ(adds.size(), 1);
    const QJsonObject built{{"Id", -1}, {"GrpId", 1}, {"Image1", QString::fromLatin1(bytes.toBase64())}, {"UIid", firstUiId}};
    EXPECT_EQ(adds.at(0), (QJsonObject{{"msgType", "AI_addCompareFaces"},
                                      {"data", QJsonObject{{"MsgId", "Add_ComparePic_VMS"},
                                                           {"Count", 1},
                                                           {"WithImage", 1},
                                                           {"WithFeature", 1},
                                                           {"FaceInfo", QJsonArray{built}}}}}));
    EXPECT_EQ(VNFaceID::s_nUIid, firstUiId + 1);
    EXPECT_EQ(stripRow(), QStringList{"1"});
    EXPECT_EQ(facetest::PersonShown(stripTiles().at(0)), 2);
    EXPECT_EQ(selectAll(), Qt::Unchecked);
    EXPECT_FALSE(delButton()->isEnabled());
    EXPECT_FALSE(page->isWaiting());
    ASSERT_EQ(page->compareList().size(), 1);
    const QJsonObject stored = page->compareList().at(0);
    EXPECT_EQ(stored.value("MD5").toString(), md5Of(bytes));
    EXPECT_EQ(stored.value("UIid").toInt(), firstUiId);

    checkTile(stripTiles().at(0));
    EXPECT_EQ(selectAll(), Qt::Checked);
    EXPECT_TRUE(delButton()->isEnabled());
    click("m_pBtnSearch");

    const QJsonObject search = payload(sent.of(QStringLiteral("AI_searchSnapedFaces")).last());
    EXPECT_EQ(search.value("Similarity").toInt(), 70);
    EXPECT_EQ(search.value("count").toInt(), 1);
    EXPECT_EQ(search.value("Engine").toInt(), 0);
    EXPECT_EQ(search.value("WithRecord").toInt(), 1);
    EXPECT_EQ(search.value("Chn").toArray(), (QJsonArray{0, 1}));
    const QJsonArray faces = search.value("FaceInfo").toArray();
    ASSERT_EQ(faces.size(), 1);
    EXPECT_EQ(faces.at(0).toObject().value("MD5").toString(), md5Of(bytes));
    EXPECT_EQ(faces.at(0).toObject().value("Id"), stored.value("Id"));
    ASSERT_EQ(devices[0].engine()->m_comparePics.size(), 1);
    EXPECT_EQ(faces.at(0).toObject(), devices[0].engine()->m_comparePics.at(0));
    EXPECT_EQ(payload(sent.of(QStringLiteral("AI_getSnapedFaces")).last()).value("MatchedFaces").toInt(), 1);

    ASSERT_FALSE(tiles().isEmpty());
    for (int person : personsShown()) EXPECT_EQ(person, 2);
    for (VNFaceImageWidget* tile : tiles()) {
        const QString similarity = tile->findChild<QLabel*>(QStringLiteral("m_pLabSimilarity"))->text();
        EXPECT_TRUE(similarity.endsWith('%')) << similarity.toStdString();
        EXPECT_GE(similarity.chopped(1).toDouble(), 70.0) << similarity.toStdString();
    }
    EXPECT_FALSE(page->isWaiting());
}

// The device refuses the second of two pictures: its tile is marked, and its menu sends it
// again, alone; once stored it keeps its place and number.
TEST_F(FaceCompare, RefusedPictureIsMarkedAndSentAgainAlone)
{
    build(1);
    tick(0, 0);
    devices[0].facade->sim.RejectCompare({1}, 5);
    QByteArray second;
    addLocal({pictureFile(1), pictureFile(3, &second)});
    ASSERT_EQ(stripRow(), QStringList({"1", "2!"}));
    ASSERT_EQ(sent.of(QStringLiteral("AI_addCompareFaces")).size(), 1);

    // A tile whose upload succeeded offers no menu.
    QTest::mousePress(stripTiles().at(0), Qt::RightButton);
    EXPECT_FALSE(strip()->findChild<QMenu*>()->isVisible());
    menuOn(strip(), stripTiles().at(1));

    const QList<QJsonObject> adds = sent.of(QStringLiteral("AI_addCompareFaces"));
    ASSERT_EQ(adds.size(), 2);
    const QJsonObject again = payload(adds.at(1));
    EXPECT_EQ(again.value("MsgId").toString(), QStringLiteral("Add_ComparePic_VMS"));
    EXPECT_EQ(again.value("Count").toInt(), 1);
    const QJsonArray faces = again.value("FaceInfo").toArray();
    ASSERT_EQ(faces.size(), 1);
    EXPECT_EQ(faces.at(0).toObject().value("Image1").toString(), QString::fromLatin1(second.toBase64()));
    EXPECT_EQ(faces.at(0).toObject().value("UIid").toInt(), firstUiId + 1);
    EXPECT_FALSE(page->isWaiting());

    EXPECT_EQ(stripRow(), QStringList({"1", "2"}));
    EXPECT_EQ(facetest::PersonShown(stripTiles().at(1)), 3);
    ASSERT_EQ(page->compareList().size(), 2);
    EXPECT_EQ(page->compareList().at(1).value("UIid").toInt(), firstUiId + 1);
    EXPECT_EQ(devices[0].engine()->m_comparePics.size(), 2);
}

// Two results ticked in the grid become checked compare pictures, and the compare search for
// exactly those two starts by itself.
TEST_F(FaceCompare, ManualCompareUploadsTheTickedResultsAndSearchesForThem)
{
    build(1);
    devices[0].facade->sim.SetPlan(TodayFaces(9));
    tick(0, 0);
    tick(0, 1);
    click("m_pBtnSearch");
    ASSERT_EQ(tiles().size(), 9);
    EXPECT_FALSE(child<QWidget>("m_pBtnMCompare")->isEnabled());
    // The first snap of person 1 and the first of person 2, ticked.
    QList<QJsonObject> ticked;
    for (int person : {1, 2}) {
        for (VNFaceImageWidget* tile : tiles()) {
            if (facetest::PersonShown(tile) == person) {
                checkTile(tile);
                ticked << devices[0].engine()->getJsonObjForID(tile->m_id);
                break;
            }
        }
    }
    ASSERT_EQ(ticked.size(), 2);
    EXPECT_TRUE(child<QWidget>("m_pBtnMCompare")->isEnabled());
    const size_t searchesBefore = size_t(sent.of(QStringLiteral("AI_searchSnapedFaces")).size());
    click("m_pBtnMCompare");

    const QList<QJsonObject> adds = sent.of(QStringLiteral("AI_addCompareFaces"));
    ASSERT_EQ(adds.size(), 1);
    const QJsonObject upload = payload(adds.at(0));
    EXPECT_EQ(upload.value("MsgId").toString(), QStringLiteral("Manual_Compare_VMS"));
    EXPECT_EQ(upload.value("Count").toInt(), 2);
    const QJsonArray uploaded = upload.value("FaceInfo").toArray();
    ASSERT_EQ(uploaded.size(), 2);
    QList<QJsonObject> expected;
    for (const QJsonObject& record : ticked) expected << FaceComparison::resultRecord(record, 0);
    for (int i = 0; i < 2; ++i) {
        QJsonObject face = uploaded.at(i).toObject();
        EXPECT_EQ(face.value("UIid").toInt(), firstUiId + i);
        face.insert("UIid", 0);
        // The grid hands records in its own order: either ticked record may come first.
        EXPECT_TRUE(expected.contains(face)) << i;
    }

    EXPECT_EQ(stripRow(), QStringList({"1*", "2*"}));
    EXPECT_EQ(selectAll(), Qt::Checked);
    const QList<QJsonObject> searches = sent.of(QStringLiteral("AI_searchSnapedFaces"));
    ASSERT_EQ(size_t(searches.size()), searchesBefore + 1);
    const QJsonObject search = payload(searches.last());
    EXPECT_EQ(search.value("count").toInt(), 2);
    EXPECT_EQ(search.value("FaceInfo").toArray(),
              (QJsonArray{devices[0].engine()->m_comparePics.at(0), devices[0].engine()->m_comparePics.at(1)}));
    QList<int> persons = personsShown();
    std::sort(persons.begin(), persons.end());
    persons.erase(std::unique(persons.begin(), persons.end()), persons.end());
    EXPECT_EQ(persons, QList<int>({1, 2}));
    EXPECT_FALSE(page->isWaiting());
}

// The quick compare looks for the face of one result with the result's own record: nothing
// is uploaded and the strip keeps what it had.
TEST_F(FaceCompare, QuickCompareSearchesForOneResultAlone)
{
    build(1);
    devices[0].facade->sim.SetPlan(TodayFaces(9));
    tick(0, 0);
    tick(0, 1);
    addLocal({pictureFile(1)});
    ASSERT_EQ(stripRow(), QStringList{"1"});
    click("m_pBtnSearch");
    ASSERT_EQ(tiles().size(), 9);
    VNFaceImageWidget* third = nullptr;
    for (VNFaceImageWidget* tile : tiles()) {
        if (third == nullptr && facetest::PersonShown(tile) == 3) third = tile;
    }
    ASSERT_NE(third, nullptr);
    const QJsonObject result = devices[0].engine()->getJsonObjForID(third->m_id);
    menuOn(grid(), third);

    const QJsonObject search = payload(sent.of(QStringLiteral("AI_searchSnapedFaces")).last());
    EXPECT_EQ(search.value("count").toInt(), 1);
    EXPECT_EQ(search.value("FaceInfo").toArray(), QJsonArray{FaceComparison::quickRecord(result)});
    EXPECT_EQ(sent.of(QStringLiteral("AI_addCompareFaces")).size(), 1);
    EXPECT_EQ(stripRow(), QStringList{"1"});
    EXPECT_EQ(page->compareList().size(), 1);
    EXPECT_EQ(personsShown(), QList<int>({3, 3, 3}));

    // A result the device's object no longer holds has no face to look for.
    const size_t before = sent.sent.size();
    page->QuickCompareRsp(0x7fffffff);
    drain();
    EXPECT_EQ(sent.sent.size(), before);
    EXPECT_FALSE(page->isWaiting());
}

// Deleting the checked tiles renumbers the rest and forgets the pictures on the page and in
// every device's object, without a word to the devices.
TEST_F(FaceCompare, DeleteRenumbersAndSendsNothing)
{
    build(2);
    tick(0, 0);
    tick(1, 0);
    addLocal({pictureFile(1), pictureFile(2), pictureFile(3)});
    ASSERT_EQ(stripRow(), QStringList({"1", "2", "3"}));
    checkTile(stripTiles().at(0));
    checkTile(stripTiles().at(1));
    EXPECT_EQ(selectAll(), Qt::PartiallyChecked);
    ASSERT_EQ(devices[1].engine()->m_comparePics.size(), 3);
    const size_t before = sent.sent.size();
    clickButton(delButton());

    EXPECT_EQ(sent.sent.size(), before);
    EXPECT_EQ(stripRow(), QStringList{"1"});
    EXPECT_EQ(facetest::PersonShown(stripTiles().at(0)), 3);
    ASSERT_EQ(page->compareList().size(), 1);
    EXPECT_EQ(page->compareList().at(0).value("UIid").toInt(), firstUiId + 2);
    for (const FaceDevice& device : devices) {
        ASSERT_EQ(device.engine()->m_comparePics.size(), 1);
        EXPECT_EQ(device.engine()->m_comparePics.at(0).value("UIid").toInt(), firstUiId + 2);
    }
    EXPECT_EQ(selectAll(), Qt::Unchecked);
    EXPECT_FALSE(delButton()->isEnabled());
}

// Pictures go to every device of the ticked channels; a device ticked later receives the
// checked pictures it does not hold, and each device is searched with its own records.
TEST_F(FaceCompare, EveryDeviceGetsThePicturesAndIsSearchedWithItsOwnRecords)
{
    build(2);
    tick(0, 0);
    addLocal({pictureFile(1), pictureFile(2)});
    ASSERT_EQ(stripRow(), QStringList({"1", "2"}));
    checkTile(stripTiles().at(1));
    EXPECT_EQ(sent.summary(), QStringList{"100:AI_addCompareFaces"});

    tick(1, 1);
    ASSERT_EQ(tabRow().size(), 2);
    const QList<QJsonObject> adds = sent.of(QStringLiteral("AI_addCompareFaces"));
    ASSERT_EQ(sent.summary(), QStringList({"100:AI_addCompareFaces", "200:AI_addCompareFaces"}));
    const QJsonArray missing = payload(adds.at(1)).value("FaceInfo").toArray();
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing.at(0).toObject().value("UIid").toInt(), firstUiId + 1);
    // The other device's acknowledgement leaves the strip as it was.
    EXPECT_EQ(stripRow(), QStringList({"1", "2*"}));
    ASSERT_EQ(devices[1].engine()->m_comparePics.size(), 1);

    click("m_pBtnSearch");
    for (const FaceDevice& device : devices) {
        SCOPED_TRACE(device.dev()->ID);
        QJsonObject search;
        for (const SentLog::Sent& s : sent.sent) {
            if (s.device == device.dev()->ID && s.message.value("msgType") == "AI_searchSnapedFaces") {
                search = payload(s.message);
            }
        }
        const QJsonArray faces = search.value("FaceInfo").toArray();
        ASSERT_EQ(faces.size(), 1);
        EXPECT_EQ(faces.at(0).toObject().value("UIid").toInt(), firstUiId + 1);
        const QJsonObject own = device.engine()->getSelComparePic(QJsonObject{{"UIid", firstUiId + 1}});
        EXPECT_EQ(faces.at(0).toObject().value("Id"), own.value("Id"));
    }
}

// Refusals and odd files: the toast of the Part or an empty tile, never an upload of nothing
// and never a wait without a question out.
TEST_F(FaceCompare, RefusedAddsAndOddFiles)
{
    build(1);
    // Without a tab the button is off; the add itself refuses without a ticked channel.
    EXPECT_FALSE(addButton()->isEnabled());
    MarkToasts();
    page->OnAddBtnClick();
    drain();
    EXPECT_EQ(LastToast(), Text(626));
    tick(0, 0);
    EXPECT_TRUE(addButton()->isEnabled());

    QStringList thirtyOne;
    for (int i = 0; i < 31; ++i) {
        thirtyOne << writeFile(QStringLiteral("f%1.png").arg(i), QByteArray("x"));
    }
    struct Case {
        const char* name;
        const char* choice;
        QStringList paths;
        QString toast;
    } cases[] = {
        {"cancelled file dialog", "m_pBtnLocal", {}, Text(1280)},
        {"31 files", "m_pBtnLocal", thirtyOne, Text(1280)},
        {"source dialog closed", "frame", {}, QStringLiteral("marker toast")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkToasts();
        add(c.choice, c.paths);
        EXPECT_EQ(LastToast(), c.toast);
        EXPECT_TRUE(sent.sent.empty());
        EXPECT_FALSE(page->isWaiting());
        EXPECT_TRUE(stripTiles().isEmpty());
    }
    EXPECT_EQ(VNFaceID::s_nUIid, firstUiId);

    // Thirty files are fine; an empty file and one that is no picture go as they are and
    // show as empty tiles.
    QStringList thirty = thirtyOne.mid(0, 28);
    thirty << writeFile(QStringLiteral("empty.jpg"), QByteArray())
           << writeFile(QStringLiteral("text.png"), QByteArray("no picture at all"));
    addLocal(thirty);
    const QList<QJsonObject> adds = sent.of(QStringLiteral("AI_addCompareFaces"));
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(payload(adds.at(0)).value("Count").toInt(), 30);
    const QJsonArray faces = payload(adds.at(0)).value("FaceInfo").toArray();
    ASSERT_EQ(faces.size(), 30);
    EXPECT_EQ(faces.at(28).toObject().value("Image1").toString(), QString());
    EXPECT_EQ(stripTiles().size(), 30);
    for (VNFaceImageWidget* tile : stripTiles()) {
        EXPECT_EQ(facetest::PersonShown(tile), -1);
    }
    EXPECT_FALSE(page->isWaiting());
}

// The device face picker runs with engine 1 and the page sets it back however the picker
// ends; what is picked is uploaded with its feature and checksum.
TEST_F(FaceCompare, DevicePickerRunsWithEngineOneAndItsFacesAreUploaded)
{
    build(1);
    devices[0].facade->sim.SetPlan(TodayFaces(6));
    tick(0, 0);

    // Closed by its frame: nothing is uploaded.
    int engineSeen = -1;
    SelDevFacePicDialog::setDefaultWaitGuardMs(2000);
    const auto closeFrame = [&engineSeen] {
        OnNextDialog<SelDevFacePicDialog>([&engineSeen](Dialog_Base* frame) {
            engineSeen = FaceOperateObj::s_EngineType;
            frame->getDialogTitle()->findChild<QToolButton*>(QStringLiteral("toolbutton"))->click();
        });
    };
    closeFrame();
    add("m_pBtnCaptrue");
    EXPECT_EQ(engineSeen, 1);
    EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    EXPECT_TRUE(sent.of(QStringLiteral("AI_addCompareFaces")).isEmpty());
    EXPECT_FALSE(page->isWaiting());
    SelDevFacePicDialog::setDefaultWaitGuardMs(SelDevFacePicDialog::kWaitGuardMs);

    // A picker that hands back two faces, one snapped and one of the library.
    QByteArray two, three;
    two = bytesOf(vn::testmedia::FacePicture(2));
    three = bytesOf(vn::testmedia::FacePicture(3));
    const QJsonObject snapped{{"UUId", 5},         {"FaceImage", QString::fromLatin1(two.toBase64())},
                              {"Feature", "ZnQy"}, {"FtVersion", 2},
                              {"MD5", md5Of(two)}, {"bFaceImage", true}};
    const QJsonObject library{{"Id", 7},           {"Image1", QString::fromLatin1(three.toBase64())},
                              {"Feature", "ZnQz"}, {"FtVersion", 2},
                              {"MD5", md5Of(three)}, {"bFaceImage", false}};
    DeviceIteminfo* pickedFor = nullptr;
    const FaceComparison::DevicePicker previous =
        FaceComparison::setDevicePicker([&](DeviceIteminfo* device, QList<QJsonObject>& picked) {
            pickedFor = device;
            engineSeen = FaceOperateObj::s_EngineType;
            picked = {snapped, library};
            return true;
        });
    engineSeen = -1;
    add("m_pBtnCaptrue");
    FaceComparison::setDevicePicker(previous);
    EXPECT_EQ(pickedFor, devices[0].dev());
    EXPECT_EQ(engineSeen, 1);
    EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    const QList<QJsonObject> adds = sent.of(QStringLiteral("AI_addCompareFaces"));
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(payload(adds.at(0)).value("FaceInfo").toArray(),
              (QJsonArray{FaceComparison::pickedRecord(snapped, firstUiId), FaceComparison::pickedRecord(library, firstUiId + 1)}));
    EXPECT_EQ(stripRow(), QStringList({"1", "2"}));

    // The next plain search runs with engine 0 again.
    page->OnSearchReq();
    drain();
    EXPECT_EQ(payload(sent.of(QStringLiteral("AI_searchSnapedFaces")).last()).value("Engine").toInt(), 0);
}

}  // namespace
}  // namespace facepagetest
