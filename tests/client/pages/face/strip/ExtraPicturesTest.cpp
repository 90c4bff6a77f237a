// The extra pictures of a library person in the face picture strip, against the simulated
// device: the tiles the device's list gives, adding local files and snapshots through the add
// tile, deleting one, the device's refusals, and bad files. A small host plays the dialog that
// embeds the strip: it keeps the person's pictures and rebuilds the strip when told.

#include <QCheckBox>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "Dialog_Base.h"
#include "FaceOperateObj.h"
#include "Model_MsgHelper.h"
#include "WhenShown.h"
#include "StripFixture.h"
#include "ToastProbe.h"
#include "VNFaceImageWidget.h"
#include "VNRepeatSelSnapedFacePicDialog.h"
#include "VNRepeatVisitorsFaceImage.h"
#include "VNRepeatVisitorsObj.h"
#include "VNSearchPicWidget.h"
#include "XmlLanguage.h"
#include "vnPicSelwidget.h"

namespace striptest {
namespace {

// The person under test. In the plan below records 501 and 502 belong to this id, while 503
// belongs to person 1 and must stay out of the strip.
constexpr qint64 kBob = 2;

// Gives the text a request should carry for a file: its bytes as they lie on disk. A strip that
// decoded the picture and saved it again would fail the comparison.
QString base64Of(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromLatin1(file.readAll().toBase64());
}

// `pictures` is the host's copy of the records, changed in the two signal handlers, and refill()
// rebuilds the tiles from it. Tile ids seen after an add therefore show what the strip handed over
// with AddPicFinish, not what it drew for itself.
class ExtraPictures : public StripFixture
{
protected:
    void SetUp() override
    {
        StripFixture::SetUp();
        devsim::SimFacePlan plan = StaffPlan(6);
        // The first two numbers are the record's own id and the id of the person it belongs to.
        // The third record is the foreign one: it shows up in the device's totals but never among
        // the tiles.
        plan.extras = {{501, kBob, 2, {}}, {502, kBob, 4, {}}, {503, 1, 1, {}}};
        build(plan);
        // refill() passes this object to the strip, and the first test reads the "Id" back through
        // strip.person().
        visitor.m_libraryFace = QJsonObject{{"Id", kBob}, {"Name", "Bob"}, {"GrpId", 1},
                                            {"Image1", facetest::FaceBase64(2)}};
        strip.resize(900, 220);
        strip.show();
        // The host's side: it keeps the person's pictures and shows them again after each
        // change the strip reports.
        QObject::connect(&strip, &vnPicSelwidget::AddPicFinish, [this] {
            ++added;
            // Copied inside the handler because the list is empty again once the add is over. The
            // records already carry the ids the device gave.
            pictures.append(strip.m_addPicList);
            refill();
        });
        QObject::connect(&strip, &vnPicSelwidget::DelPicFinish, [this] {
            ++deleted;
            // removeAll compares whole JSON objects, so the strip must report the record exactly
            // as the host holds it. With one field different nothing would be removed, and
            // refill() would bring the deleted tile back.
            pictures.removeAll(strip.m_delPicObj);
            refill();
        });
        load();
    }

    // Asks the device for the person's pictures, as the host does when it opens.
    void load()
    {
        // The spy has to listen before the request goes out, or an early answer would not be
        // counted.
        QSignalSpy done(engine(), &FaceOperateObj::getExtraFinish);
        // In spite of its name this call sends a request: the first test finds it among the
        // messages sent to the device. The answer arrives during drain().
        engine()->OnOperateRsp(QJsonObject{{"msgType", "AI_getExtraFaces"},
                                           {"data", QJsonObject{{"MsgId", "On_RepeatSearch_VMS"}, {"FaceId", kBob},
                                                                {"WithImage", 1}, {"WithFeature", 0}}}},
                               dev());
        drain();
        // A failed ASSERT returns from load() alone, but as load() runs within SetUp, GoogleTest
        // then skips the test body.
        ASSERT_EQ(done.count(), 1);
        pictures = engine()->m_repeatExtraFaces;
        refill();
    }
    // Mode 2 is the editable strip, with delete buttons and the add tile at the end. Each call
    // replaces the tiles of the call before.
    void refill() { strip.RepeatAddPicWidget(pictures, 2, dev(), &visitor); }

    QList<int> tileIds() const
    {
        QList<int> out;
        for (VNRepeatVisitorsFaceImage* tile : strip.extraTiles()) out << tile->m_nId;
        return out;
    }
    // Searches afresh on every call, because refill() replaces the tiles and a kept pointer could
    // belong to one that is gone. The add tile has the id -1.
    VNRepeatVisitorsFaceImage* tile(int id) const
    {
        for (VNRepeatVisitorsFaceImage* t : strip.extraTiles()) {
            if (t->m_nId == id) return t;
        }
        return nullptr;
    }
    // The operator presses the add tile and takes the local files.
    void addLocal(const QStringList& files, QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        // The file choice, the answer to the question and the picture source must all be in place
        // before the click that opens them. The two local objects live to the end of the function,
        // so they cover drain() as well.
        FileChoice choice(files);
        QuestionAnswerer answerer(answer);
        chooseSource("m_pBtnLocal");
        QTest::mouseClick(tile(-1), Qt::LeftButton);
        drain();
        // Overwritten on each call, so a test reads what the latest press led to, not a running
        // total.
        asked = answerer.asked;
        chooserShown = choice.shown;
        chooserFilter = choice.filter;
    }
    // Unlike addLocal() this does not drain, so a test can look at the strip between the press and
    // the device's answer. Callers drain by themselves.
    void pressDelete(int id, QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        QuestionAnswerer answerer(answer);
        tile(id)->findChild<QToolButton*>(QStringLiteral("m_pBtnDel"))->click();
        asked = answerer.asked;
    }
    QList<QJsonObject> addRequests() const { return sentData(QStringLiteral("AI_addExtraFaces")); }
    QList<QJsonObject> deleteRequests() const { return sentData(QStringLiteral("AI_deleteExtraFaces")); }

    VNRepeatVisitorsObj visitor;
    vnPicSelwidget strip;
    QList<QJsonObject> pictures;
    QStringList asked;
    int chooserShown = 0;
    QString chooserFilter;
    int added = 0;
    int deleted = 0;
};

TEST_F(ExtraPictures, DeviceListFillsTilesThenTheAddTile)
{
    EXPECT_EQ(sentData(QStringLiteral("AI_getExtraFaces")).size(), 1);
    // 503 is missing since it belongs to person 1, and the -1 at the end is the add tile.
    EXPECT_EQ(tileIds(), (QList<int>{501, 502, -1}));
    for (VNRepeatVisitorsFaceImage* t : strip.extraTiles()) EXPECT_TRUE(t->hasPicture()) << t->m_nId;
    EXPECT_EQ(strip.person().value("Id").toInt(), kBob);
    EXPECT_EQ(strip.device(), dev());
}

TEST_F(ExtraPictures, LocalFilesAreAddedOnceAndTakeTheDevicesIds)
{
    const QString a = pictureFile(QStringLiteral("a.jpg"), 2);
    const QString b = pictureFile(QStringLiteral("b.jpeg"), 5);
    addLocal({a, b});
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(chooserFilter, QStringLiteral("*.jpg *.jpeg *.png "));
    // Two files, yet one question: the strip asks once for the whole choice.
    EXPECT_EQ(asked, QStringList{"image(s) will be added, sure to continue?"});
    ASSERT_EQ(addRequests().size(), 1);
    // New pictures go out with "Id" -1, as the device has yet to number them. The whole object is
    // compared, so an additional key would fail too, and the array keeps the order of the chosen
    // files.
    const QJsonObject want{
        {"MsgId", "On_RepeatAddExtr_VMS"},
        {"Count", 2},
        {"ExtFaceInfo", QJsonArray{QJsonObject{{"Id", -1}, {"FaceId", kBob}, {"Image", base64Of(a)}},
                                   QJsonObject{{"Id", -1}, {"FaceId", kBob}, {"Image", base64Of(b)}}}}};
    EXPECT_EQ(addRequests().at(0), want);
    EXPECT_EQ(vntest::LastToast(), QStringLiteral("Add face success"));
    EXPECT_EQ(added, 1);
    // The host shows them under the ids the device gave, never as a second add tile.
    const QList<int> ids = tileIds();
    // 501, 502, two new pictures and the add tile make five. ASSERT, because the positions up to 4
    // are read next.
    ASSERT_EQ(ids.size(), 5);
    EXPECT_GT(ids[2], 1000);
    EXPECT_GT(ids[3], ids[2]);
    EXPECT_EQ(ids[4], -1);
    // A leftover here would be appended to the host's pictures a second time with the next add.
    EXPECT_TRUE(strip.m_addPicList.isEmpty());

    // A second add sends its own picture only.
    const QString c = pictureFile(QStringLiteral("c.jpg"), 6);
    addLocal({c});
    ASSERT_EQ(addRequests().size(), 2);
    EXPECT_EQ(addRequests().at(1).value("Count").toInt(), 1);
    EXPECT_EQ(addRequests().at(1).value("ExtFaceInfo").toArray().size(), 1);
    EXPECT_EQ(tileIds().size(), 6);
    // Counts on the device's side, where a picture sent twice would show: 2 at the start, 2 from
    // the first add and 1 from the second make 5. The person check leaves out 503.
    std::vector<int64_t> held;
    for (const devsim::SimExtraFace& e : sim().Plan().extras) {
        if (e.faceId == kBob) held.push_back(e.id);
    }
    EXPECT_EQ(held.size(), 5u) << "each picture stored once";
}

TEST_F(ExtraPictures, FileCountOutsideOneToThirtySendsNothing)
{
    struct Case {
        const char* name;
        int files;
        bool sent;
    };
    const Case cases[] = {{"cancelled", 0, false}, {"31 files", 31, false}, {"30 files", 30, true}};
    QStringList all;
    // The number given to pictureFile repeats after eight files, so f8.jpg is made with the same
    // one as f0.jpg. "Count" must still be 30: equal pictures are not merged.
    for (int i = 0; i < 31; ++i) all << pictureFile(QStringLiteral("f%1.jpg").arg(i), i % 8);
    int requests = 0;
    // The refused cases come first, while no request has been sent yet. The marker toast keeps the
    // message of one case from passing for that of the next.
    for (const Case& c : cases) {
        *Msg() << ToastKind::Notice << QStringLiteral("marker");
        // mid(0, 0) is an empty list, which stands for a cancelled chooser.
        addLocal(all.mid(0, c.files));
        if (c.sent) {
            ++requests;
            ASSERT_EQ(addRequests().size(), requests) << c.name;
            EXPECT_EQ(addRequests().last().value("Count").toInt(), c.files) << c.name;
        } else {
            EXPECT_EQ(addRequests().size(), requests) << c.name;
            EXPECT_EQ(vntest::LastToast(), LoadStringFromID(1280)) << c.name;
            // The count is checked before the question, so a refused choice never gets as far as
            // asking.
            EXPECT_TRUE(asked.isEmpty()) << c.name;
        }
    }
}

TEST_F(ExtraPictures, RefusedAndBadPicturesAreReportedAndOnlyTakenOnesShown)
{
    const QString good = pictureFile(QStringLiteral("good.jpg"), 3);
    const QString empty = scratchFile(QStringLiteral("empty.jpg"), QByteArray());
    const QString text = scratchFile(QStringLiteral("notes.png"), QByteArray("not a picture at all"));
    // Made by resizing, so 17 MiB (17,825,792 bytes) need not be written. The inner block closes
    // the file before the strip reads it.
    const QString huge = scratch.filePath(QStringLiteral("huge.jpg"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(17) * 1024 * 1024));
    }
    const QString refused = pictureFile(QStringLiteral("refused.jpg"), 4);
    // The set holds places in the request, counted from 0: place 4 is refused.jpg. Further down
    // {0} refuses good.jpg, which is then the sole picture sent.
    sim().RejectExtra({4}, 5);
    addLocal({good, empty, text, huge, refused});
    ASSERT_EQ(addRequests().size(), 1);
    const QJsonArray sentPictures = addRequests().at(0).value("ExtFaceInfo").toArray();
    // Nothing is filtered out beforehand. All five go to the device, which decides which of them
    // it takes.
    ASSERT_EQ(sentPictures.size(), 5);
    // Unreadable and oversized files go as empty pictures; the rest as they are.
    EXPECT_EQ(sentPictures[1].toObject().value("Image").toString(), QString());
    EXPECT_EQ(sentPictures[2].toObject().value("Image").toString(), base64Of(text));
    EXPECT_EQ(sentPictures[3].toObject().value("Image").toString(), QString());
    // One refusal is enough for the failure message, though good.jpg was taken. The host is still
    // told, so the picture that got through appears.
    EXPECT_EQ(vntest::LastToast(), QStringLiteral("Add face faild"));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(tileIds().size(), 4) << "501, 502, the one taken, the add tile";
    EXPECT_EQ(pictures.last().value("Image").toString(), base64Of(good));

    // Everything refused: nothing changes.
    sim().RejectExtra({0}, 5);
    addLocal({good});
    EXPECT_EQ(added, 1);
    EXPECT_EQ(tileIds().size(), 4);
    EXPECT_NE(tile(-1), nullptr);

    // No to the question sends nothing.
    addLocal({good}, QMessageBox::No);
    // The two requests are the one with five pictures and the one refused as a whole.
    EXPECT_EQ(addRequests().size(), 2);
}

TEST_F(ExtraPictures, DeleteAsksSendsTheRecordAndARefusalPutsTheTileBack)
{
    // Copied now, because the host's list loses this record when the delete succeeds.
    const QJsonObject first = pictures.at(0);
    pressDelete(501, QMessageBox::No);
    EXPECT_EQ(asked, QStringList{"Sure to delete this face image"});
    EXPECT_TRUE(deleteRequests().isEmpty());
    EXPECT_EQ(tileIds(), (QList<int>{501, 502, -1}));

    sim().FailNext("AI_deleteExtraFaces", 7);
    pressDelete(501);
    // Gone at once, before the device answers.
    EXPECT_EQ(tileIds(), (QList<int>{502, -1}));
    drain();
    ASSERT_EQ(deleteRequests().size(), 1);
    EXPECT_EQ(deleteRequests().at(0),
              (QJsonObject{{"MsgId", "On_RepeatDelAddFace_VMS"}, {"ExtFaceInfo", QJsonArray{first}}}));
    EXPECT_EQ(vntest::LastToast(), QStringLiteral("Delete faild"));
    // The host hears nothing of a refused delete and does not refill. The strip itself puts the
    // tile back, in its old first place.
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(tileIds(), (QList<int>{501, 502, -1})) << "the device still holds it";
    EXPECT_TRUE(tile(501)->hasPicture());

    // FailNext covered one request, so the same delete now goes through.
    pressDelete(501);
    drain();
    EXPECT_EQ(vntest::LastToast(), QStringLiteral("Delete success"));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(strip.m_delPicObj, first);
    EXPECT_EQ(tileIds(), (QList<int>{502, -1}));
    // Three records less 501 leave 502 and the other person's 503.
    EXPECT_EQ(sim().Plan().extras.size(), 2u);
}

TEST_F(ExtraPictures, SnapshotsComeFromThePickerOfTheDevice)
{
    // Stays -1 if the picker never opens, which tells that apart from an engine type of 0.
    int engineInPicker = -1;
    bool chkShown = false;
    QStringList heads;
    whenPickerShown([&](VNRepeatSelSnapedFacePicDialog* picker) {
        engineInPicker = FaceOperateObj::s_EngineType;
        chkShown = picker->findChild<QCheckBox*>(QStringLiteral("m_pChkSelectAll"))->isVisibleTo(picker);
        auto* headStrip = picker->findChild<vnPicSelwidget*>(QStringLiteral("m_pHeadPic"));
        for (VNFaceImageWidget* t : headStrip->faceTiles()) heads << t->getTitleText();
        // Every snap of the day: the head picture unticked.
        picker->findChild<QCheckBox*>(QStringLiteral("m_pChkSelectAllHeadPic"))->click();
        picker->findChild<QPushButton*>(QStringLiteral("m_pBtnSearch"))->click();
        const QList<VNFaceImageWidget*> found = picker->findChild<VNSearchPicWidget*>(QStringLiteral("m_pWidSelPic"))->tiles();
        // With fewer than two results the picker is cancelled, so that it closes and the count of
        // requests below fails, instead of reading past the end of the list.
        if (found.size() < 2) return picker->findChild<QPushButton*>(QStringLiteral("m_pBtnCancel"))->click();
        QTest::mouseClick(found[0], Qt::LeftButton);
        QTest::mouseClick(found[1], Qt::LeftButton);
        picker->findChild<QPushButton*>(QStringLiteral("m_pBtnOk"))->click();
    });
    QuestionAnswerer answerer(QMessageBox::Yes);
    chooseSource("m_pBtnCaptrue");
    QTest::mouseClick(tile(-1), Qt::LeftButton);
    drain();
    EXPECT_EQ(engineInPicker, 1);
    // The engine type is static and shared by all searches: 1 while the picker is open, and 0
    // again once it has closed.
    EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    EXPECT_TRUE(chkShown);
    EXPECT_EQ(heads, QStringList{"1Bob"});
    ASSERT_EQ(addRequests().size(), 1);
    const QJsonArray sentPictures = addRequests().at(0).value("ExtFaceInfo").toArray();
    ASSERT_EQ(sentPictures.size(), 2);
    // The snaps of 08:00 and 08:01, their pictures as the device sent them.
    const devsim::SimFacePlan plan = sim().Plan();
    // Builds the expected text from the bytes in the simulated device's plan, so a picture changed
    // on its way through the picker would be noticed.
    const auto snapped = [&plan](size_t i) {
        const std::vector<uint8_t>& bytes = plan.faces.at(i).faceImage;
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())).toBase64());
    };
    EXPECT_EQ(sentPictures[0].toObject().value("Image").toString(), snapped(0));
    EXPECT_EQ(sentPictures[1].toObject().value("Image").toString(), snapped(1));
    // The snap is filed under the library person whose strip is open.
    EXPECT_EQ(sentPictures[1].toObject().value("FaceId").toInt(), kBob);
    EXPECT_EQ(added, 1);

    // Closed by its frame: nothing is added and the engine is back to plain searches.
    dialogtest::whenShown<VNRepeatSelSnapedFacePicDialog>(
        [](Dialog_Base* frame, VNRepeatSelSnapedFacePicDialog*) { frame->closeDialog(); });
    chooseSource("m_pBtnCaptrue");
    QTest::mouseClick(tile(-1), Qt::LeftButton);
    drain();
    EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
    EXPECT_EQ(addRequests().size(), 1);
}

}  // namespace
}  // namespace striptest
