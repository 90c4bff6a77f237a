// The comparison of the face search page in the whole client against the device simulator's
// face analytics. Besides the snapped faces the device keeps a library (persons 1 to 3 in group
// "Staff", Id 1; group "Stranger", Id 2) and each snap has a fixed similarity to a comparison
// face of its person, some below the page's 70. The operator adds compare pictures from local
// files (the source dialog, then the file chooser) or from the device (its face picker),
// checks them in the strip and searches, compares ticked results, quick-compares one result
// from its menu, sends a refused picture again and deletes strip pictures. Each test starts its
// own client, so each runs in a process of its own. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "AddOptionDialog.h"
#include "Dialog_Base.h"
#include "FaceClientSupport.h"
#include "FaceOperateObj.h"
#include "LiveClientSupport.h"
#include "SelDevFacePicDialog.h"
#include "TestMedia.h"
#include "VNComparePicWidget.h"
#include "VNFaceID.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"
#include "XmlLanguage.h"
#include "vnPicSelwidget.h"

namespace face_compare_client {

using namespace liveview_client;
using namespace faceclient;

constexpr int kStaffGroup = 1;
constexpr int kStrangerGroup = 2;
constexpr qint64 kLibraryIdBase = 100;
constexpr int kDefaultSimilarity = 70;
constexpr int kRefusedCode = 5;

// Face i's similarity to a comparison face of its person: spread over 55-99, so that the
// page's 70 leaves some of each person's snaps out.
int similarityOf(int i) { return 55 + (i * 7) % 45; }

devsim::SimFacePlan comparePlan()
{
    devsim::SimFacePlan plan = snapPlan();
    for (devsim::SimSnapedFace& face : plan.faces) face.similarity = similarityOf(int(face.uuid - kFaceIdBase));
    plan.groups = {{kStaffGroup, "Staff", 0, 0}, {kStrangerGroup, "Stranger", 0, 0}};
    for (int person = 1; person <= 3; ++person) {
        devsim::SimLibraryPerson member;
        member.id = kLibraryIdBase + person;
        member.name = "Person " + std::to_string(person);
        member.groupId = kStaffGroup;
        member.person = person;
        plan.persons.push_back(member);
    }
    return plan;
}

struct CompareRun {
    CompareRun() : run(options())
    {
        QString error;
        prepared = run.prepare(&error);
        EXPECT_TRUE(prepared) << error.toStdString();
    }
    static liveclient::Options options()
    {
        liveclient::Options options;
        options.faceDevice = true;
        options.facePlan = [](devsim::CSimFaceAnalytics& analytics) { analytics.SetPlan(comparePlan()); };
        return options;
    }
    liveclient::Run run;
    bool prepared = false;
};

// The faces of `persons` the compare search finds at the page's similarity, by time.
std::vector<int> matchingFaces(std::vector<int> persons)
{
    std::vector<int> out;
    for (int i = 0; i < kFaces; ++i) {
        if (std::count(persons.begin(), persons.end(), facePerson(i)) != 0 && similarityOf(i) >= kDefaultSimilarity) {
            out.push_back(i);
        }
    }
    return out;
}

// Every result tile shows its face's similarity as "N%".
::testing::AssertionResult similaritiesShown(VNSearchPicWidget* grid)
{
    for (VNFaceImageWidget* tile : grid->tiles()) {
        const int face = faceOfTile(tile);
        auto* label = tile->findChild<QLabel*>(QStringLiteral("m_pLabSimilarity"));
        const QString expected = QStringLiteral("%1%").arg(face >= 0 ? similarityOf(face) : -1);
        if (label == nullptr || label->text() != expected || !label->isVisible()) {
            return ::testing::AssertionFailure() << "face " << face << " shows "
                                                 << (label ? label->text().toStdString() : "no label") << ", not "
                                                 << expected.toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

QByteArray writePicture(const QTemporaryDir& folder, const QString& name, int person)
{
    const std::vector<uint8_t> bytes = vn::testmedia::FacePicture(person);
    const QByteArray data(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return data;
}

QList<QJsonObject> ofType(const QList<QJsonObject>& messages, const char* type)
{
    QList<QJsonObject> out;
    for (const QJsonObject& message : messages) {
        if (typeOf(message) == QLatin1String(type)) out << message;
    }
    return out;
}

QJsonArray faceInfo(const QJsonObject& message)
{
    return dataOf(message).value(QStringLiteral("FaceInfo")).toArray();
}

// The compare strip's operations: the add and delete buttons carry the style sheet's name
// "compareOPBtn" in place of their form names; add stands left of delete.
struct Strip {
    explicit Strip(const Form& form) : form(form) {}
    VNComparePicWidget* widget() const { return form.get<VNComparePicWidget>("m_pComparePic"); }
    QList<QAbstractButton*> buttons() const
    {
        auto* frame = form.get<QWidget>("m_pFrameComparePic");
        QList<QAbstractButton*> out = frame->findChildren<QAbstractButton*>(QStringLiteral("compareOPBtn"));
        std::sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        return out;
    }
    QAbstractButton* add() const { return buttons().value(0); }
    QAbstractButton* del() const { return buttons().value(1); }
    QCheckBox* all() const { return form.get<QCheckBox>("m_pChkAll"); }
    QList<VNFaceImageWidget*> tiles() const { return widget()->tiles(); }
    QStringList titles() const
    {
        QStringList out;
        for (VNFaceImageWidget* tile : tiles()) out << tile->getTitleText();
        return out;
    }
    static bool failed(VNFaceImageWidget* tile) { return !tile->property("upload").toBool(); }

    const Form& form;
};

// Saves a picture of the widget alone (a tile the scrolled strip may hide) when VN_SHOTS is set.
void shotOf(QWidget* widget, const char* name)
{
    const char* folder = std::getenv("VN_SHOTS");
    if (folder == nullptr || *folder == '\0' || widget == nullptr) return;
    widget->grab().save(QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(folder), QLatin1String(name)));
}

QCheckBox* boxOf(VNFaceImageWidget* tile)
{
    return tile->findChild<QCheckBox*>(QStringLiteral("m_pChkSel"));
}

// Sets a tile's check box by clicking it when it is not as wanted.
void setTicked(VNFaceImageWidget* tile, bool on)
{
    if (boxOf(tile)->isChecked() != on) click(boxOf(tile));
    EXPECT_EQ(tile->isSel(), on);
}

// Right-presses a tile and clicks the only item of the menu that opens, as the operator does.
::testing::AssertionResult chooseFromMenu(QWidget* owner, VNFaceImageWidget* tile, const char* shotName)
{
    QTest::mousePress(tile, Qt::RightButton, Qt::NoModifier, tile->rect().center());
    QTest::mouseRelease(tile, Qt::RightButton, Qt::NoModifier, tile->rect().center());
    QMenu* menu = nullptr;
    liveclient::WaitUntil(
        [&] {
            menu = owner->findChild<QMenu*>();
            return menu != nullptr && menu->isVisible();
        },
        5000);
    if (menu == nullptr || !menu->isVisible()) return ::testing::AssertionFailure() << "no menu opened";
    if (menu->actions().size() != 1) return ::testing::AssertionFailure() << menu->actions().size() << " menu items";
    QAction* action = menu->actions().at(0);
    shot(menu, shotName);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    QApplication::processEvents();
    return ::testing::AssertionSuccess() << action->text().toStdString();
}

// ---- modal windows, answered in turn while they run ----

// ModalSteps and contentOf come from the face client support.

// The picture source dialog: a click on "local" or "capture".
ModalSteps::Step chooseSource(const char* button)
{
    return [button](QWidget* modal) {
        auto* choice = contentOf<AddOptionDialog>(modal);
        if (choice == nullptr) return false;
        shot(modal, "face2-source-dialog");
        auto* chosen = choice->findChild<QPushButton*>(QLatin1String(button));
        if (chosen == nullptr) return false;
        // From the event loop: the click ends this modal loop and the next window opens.
        QTimer::singleShot(0, chosen, [chosen] { QTest::mouseClick(chosen, Qt::LeftButton); });
        return true;
    };
}

// The file chooser: the files' paths typed into its name field, each in quotes, then Open.
ModalSteps::Step chooseFiles(QStringList paths)
{
    return [paths](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (chooser == nullptr) return false;
        auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return false;
        QStringList quoted;
        for (const QString& path : paths) quoted << QLatin1Char('"') + path + QLatin1Char('"');
        name->setText(quoted.join(QLatin1Char(' ')));
        QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
        return true;
    };
}

// The device face picker, once shown: `body` acts in it (its clicks wait for their answers).
ModalSteps::Step inPicker(std::function<void(SelDevFacePicDialog*)> body)
{
    return [body](QWidget* modal) {
        auto* picker = contentOf<SelDevFacePicDialog>(modal);
        if (picker == nullptr || !picker->isVisible() || picker->isWaiting()) return false;
        body(picker);
        return true;
    };
}

// Opens the page, ticks channels 0 and 1 in its tree.
VNFaceID* openWithChannels(Live& live)
{
    VNFaceID* page = openFromHome("m_pBtnFaceID");
    if (page == nullptr) return nullptr;
    const Form form(page);
    EXPECT_TRUE(faceSessionOpen()) << "no face session was opened";
    tick(form.tree(), live.channels.at(0));
    tick(form.tree(), live.channels.at(1));
    return page;
}

// Runs `body` in a whole client whose face page is open with channels 0 and 1 ticked.
void onComparePage(const std::function<void(Live&, devsim::CDevSim&, VNFaceID*, const Form&, const Strip&)>& body)
{
    CompareRun compare;
    ASSERT_TRUE(compare.prepared);
    runClient(compare.run, [&](Live& live) {
        VNFaceID* page = openWithChannels(live);
        ASSERT_NE(page, nullptr);
        const Form form(page);
        const Strip strip(form);
        body(live, live.run.sim(), page, form, strip);
    });
}

QString base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// ---- the tests ----

// A local file of person 2: one upload of exactly its record, one tile "1" without the failed
// mark, the strip's check-all box unchecked. Checked, Search sends the device's stored record
// at similarity 70 and lists it matched: only person 2's snaps at or above 70, each showing its
// similarity. Two more files with the second refused: its tile has the failed mark, and its
// menu sends it again, alone. Deleting the checked tiles sends nothing and renumbers the rest.
TEST(FaceCompareClient, LocalPicturesAreUploadedSearchedForSentAgainAndDeleted)
{
    onComparePage([&](Live& live, devsim::CDevSim& sim, VNFaceID* page, const Form& form, const Strip& strip) {
        ASSERT_NE(strip.widget(), nullptr);
        ASSERT_EQ(strip.buttons().size(), 2);
        EXPECT_FALSE(strip.del()->isEnabled());

        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QByteArray second = writePicture(folder, QStringLiteral("person2.jpg"), 2);
        std::size_t mark = sim.Faces().Received().size();
        {
            ModalSteps steps({chooseSource("m_pBtnLocal"), chooseFiles({folder.filePath(QStringLiteral("person2.jpg"))})});
            click(strip.add());  // returns when the add has ended
            EXPECT_TRUE(steps.done());
            EXPECT_FALSE(steps.gaveUp);
        }
        ASSERT_TRUE(liveclient::WaitUntil([&] { return strip.widget()->picCount() == 1 && !waiting(); }, kWaitMs))
            << described(receivedSince(sim, mark));
        QList<QJsonObject> sent = receivedSince(sim, mark);
        ASSERT_EQ(typesOf(sent), QStringList({QStringLiteral("AI_addCompareFaces")})) << described(sent);
        const QJsonObject upload{
            {QStringLiteral("msgType"), QStringLiteral("AI_addCompareFaces")},
            {QStringLiteral("data"),
             QJsonObject{{QStringLiteral("MsgId"), QStringLiteral("Add_ComparePic_VMS")},
                         {QStringLiteral("Count"), 1},
                         {QStringLiteral("WithImage"), 1},
                         {QStringLiteral("WithFeature"), 1},
                         {QStringLiteral("FaceInfo"), QJsonArray{QJsonObject{{QStringLiteral("Id"), -1},
                                                                             {QStringLiteral("GrpId"), 1},
                                                                             {QStringLiteral("Image1"), base64(second)},
                                                                             {QStringLiteral("UIid"), 0}}}}}}};
        EXPECT_EQ(sent.at(0), upload) << described(sent);
        EXPECT_EQ(strip.titles(), QStringList({QStringLiteral("1")}));
        EXPECT_FALSE(Strip::failed(strip.tiles().at(0)));
        EXPECT_EQ(strip.all()->checkState(), Qt::Unchecked);
        EXPECT_TRUE(nearColour(shownColour(strip.tiles().at(0)->findChild<VNFacePicWidget*>(QStringLiteral("m_pWidgetPic"))),
                               vn::testmedia::FaceColour(2)));
        shot(page, "face2-01-local-added");

        // Checked and searched: the device's own record of it at 70, then the matched listing.
        const std::vector<devsim::SimCompareFace> stored = sim.Faces().CompareFaces();
        ASSERT_EQ(stored.size(), 1u);
        const QJsonObject storedRecord = parsed(stored.at(0).record);
        setTicked(strip.tiles().at(0), true);
        EXPECT_EQ(strip.all()->checkState(), Qt::Checked);
        EXPECT_TRUE(strip.del()->isEnabled());
        mark = sim.Faces().Received().size();
        click(form.button("m_pBtnSearch"));  // returns when the wait ends
        const std::vector<int> matched = matchingFaces({2});
        ASSERT_FALSE(matched.empty());
        ASSERT_LT(matched.size(), std::size_t(15)) << "the plan leaves none of person 2's snaps out";
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == int(matched.size()) && !waiting(); },
                                          kWaitMs))
            << form.grid()->picCount() << " tiles; received: " << described(receivedSince(sim, mark));
        sent = receivedSince(sim, mark);
        ASSERT_FALSE(sent.isEmpty());
        ASSERT_EQ(typeOf(sent.at(0)), QStringLiteral("AI_searchSnapedFaces")) << described(sent);
        const QJsonObject search = dataOf(sent.at(0));
        EXPECT_EQ(search.value(QStringLiteral("Similarity")).toInt(), kDefaultSimilarity);
        EXPECT_EQ(search.value(QStringLiteral("count")).toInt(), 1);
        EXPECT_EQ(search.value(QStringLiteral("Engine")).toInt(-1), 0);
        const QJsonArray faces = faceInfo(sent.at(0));
        ASSERT_EQ(faces.size(), 1) << described(sent);
        const QJsonObject searched = faces.at(0).toObject();
        EXPECT_EQ(searched.value(QStringLiteral("MD5")).toString(), QString::fromStdString(stored.at(0).md5));
        EXPECT_EQ(searched.value(QStringLiteral("Id")).toVariant().toLongLong(), stored.at(0).id);
        EXPECT_EQ(searched.value(QStringLiteral("MD5")), storedRecord.value(QStringLiteral("MD5")));
        const QList<QJsonObject> listings = ofType(sent, "AI_getSnapedFaces");
        ASSERT_FALSE(listings.isEmpty()) << described(sent);
        EXPECT_EQ(dataOf(listings.at(0)).value(QStringLiteral("MatchedFaces")).toInt(), 1);
        EXPECT_EQ(shownFaces(form.grid()), matched);
        EXPECT_TRUE(tilesShowTheirFaces(form.grid()));
        EXPECT_TRUE(similaritiesShown(form.grid()));
        shot(page, "face2-02-compare-results");

        // Two more files, the second refused: tiles 2 and 3, the third marked failed.
        const QByteArray first = writePicture(folder, QStringLiteral("person1.jpg"), 1);
        const QByteArray third = writePicture(folder, QStringLiteral("person3.jpg"), 3);
        sim.Faces().RejectCompare({1}, kRefusedCode);
        mark = sim.Faces().Received().size();
        {
            ModalSteps steps({chooseSource("m_pBtnLocal"),
                              chooseFiles({folder.filePath(QStringLiteral("person1.jpg")),
                                           folder.filePath(QStringLiteral("person3.jpg"))})});
            click(strip.add());
            EXPECT_TRUE(steps.done());
            EXPECT_FALSE(steps.gaveUp);
        }
        ASSERT_TRUE(liveclient::WaitUntil([&] { return strip.widget()->picCount() == 3 && !waiting(); }, kWaitMs))
            << strip.widget()->picCount() << " strip tiles; received: " << described(receivedSince(sim, mark));
        sent = receivedSince(sim, mark);
        ASSERT_EQ(typesOf(sent), QStringList({QStringLiteral("AI_addCompareFaces")})) << described(sent);
        EXPECT_EQ(dataOf(sent.at(0)).value(QStringLiteral("Count")).toInt(), 2);
        ASSERT_EQ(faceInfo(sent.at(0)).size(), 2);
        EXPECT_EQ(faceInfo(sent.at(0)).at(0).toObject().value(QStringLiteral("Image1")).toString(), base64(first));
        EXPECT_EQ(faceInfo(sent.at(0)).at(1).toObject().value(QStringLiteral("Image1")).toString(), base64(third));
        EXPECT_EQ(strip.titles(), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        QList<VNFaceImageWidget*> tiles = strip.tiles();
        EXPECT_FALSE(Strip::failed(tiles.at(0)));
        EXPECT_FALSE(Strip::failed(tiles.at(1)));
        EXPECT_TRUE(Strip::failed(tiles.at(2)));
        EXPECT_TRUE(nearColour(shownColour(tiles.at(2)->findChild<VNFacePicWidget*>(QStringLiteral("m_pWidgetPic"))),
                               vn::testmedia::FaceColour(3)));
        EXPECT_EQ(sim.Faces().CompareFaces().size(), 2u);
        shot(page, "face2-03-refused-marked");
        shotOf(tiles.at(2), "face2-03a-refused-tile");

        // The failed tile's menu: that picture alone, sent again; the device takes it now.
        const QJsonObject refused = faceInfo(sent.at(0)).at(1).toObject();
        mark = sim.Faces().Received().size();
        EXPECT_TRUE(chooseFromMenu(strip.widget(), tiles.at(2), "face2-04a-upload-menu"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return !receivedSince(sim, mark).isEmpty(); }, kWaitMs));
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] { return strip.widget()->picCount() == 3 && !Strip::failed(strip.tiles().at(2)); }, kWaitMs))
            << described(receivedSince(sim, mark));
        liveclient::Spin(300);
        sent = receivedSince(sim, mark);
        ASSERT_EQ(typesOf(sent), QStringList({QStringLiteral("AI_addCompareFaces")})) << described(sent);
        EXPECT_EQ(dataOf(sent.at(0)).value(QStringLiteral("Count")).toInt(), 1);
        ASSERT_EQ(faceInfo(sent.at(0)).size(), 1);
        const QJsonObject again = faceInfo(sent.at(0)).at(0).toObject();
        // The record as first sent (the strip's own marks may ride along).
        for (const QString& name : refused.keys()) EXPECT_EQ(again.value(name), refused.value(name)) << name.toStdString();
        EXPECT_EQ(sim.Faces().CompareFaces().size(), 3u);
        EXPECT_EQ(strip.titles(), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
        shot(page, "face2-04-sent-again");

        // Tiles 1 and 2 checked and deleted: nothing goes to the device, person 3's is "1".
        tiles = strip.tiles();
        setTicked(tiles.at(0), true);
        setTicked(tiles.at(1), true);
        setTicked(tiles.at(2), false);
        EXPECT_EQ(strip.all()->checkState(), Qt::PartiallyChecked);
        mark = sim.Faces().Received().size();
        click(strip.del());
        liveclient::Spin(300);
        EXPECT_TRUE(receivedSince(sim, mark).isEmpty()) << described(receivedSince(sim, mark));
        ASSERT_EQ(strip.titles(), QStringList({QStringLiteral("1")}));
        EXPECT_TRUE(nearColour(shownColour(strip.tiles().at(0)->findChild<VNFacePicWidget*>(QStringLiteral("m_pWidgetPic"))),
                               vn::testmedia::FaceColour(3)));
        EXPECT_EQ(strip.all()->checkState(), Qt::Unchecked);
        EXPECT_FALSE(strip.del()->isEnabled());
        shot(page, "face2-05-deleted");
    });
}

// The capture choice runs the device face picker: its search goes as engine 1 at similarity
// -1 and so do its pages; two ticked snaps go to its strip, and Save uploads both with their
// feature, its version and their picture's MD5. In group mode the node "Staff" lists that
// group's library faces by id, and the name box hides the others. The next plain search of
// the page goes as engine 0 again.
TEST(FaceCompareClient, DevicePickerChoosesSnapsAndLibraryFacesThroughEngineOne)
{
    onComparePage([&](Live& live, devsim::CDevSim& sim, VNFaceID* page, const Form& form, const Strip& strip) {
        ASSERT_EQ(strip.buttons().size(), 2);

        const std::size_t mark = sim.Faces().Received().size();
        std::size_t pickerMark = 0;
        std::vector<int> ticked;
        ModalSteps steps({chooseSource("m_pBtnCaptrue"), inPicker([&](SelDevFacePicDialog* picker) {
            EXPECT_EQ(FaceOperateObj::s_EngineType, 1);
            auto* grid = picker->findChild<VNSearchPicWidget*>(QStringLiteral("m_pSearchPic"));
            auto* chosen = picker->findChild<vnPicSelwidget*>(QStringLiteral("facePicWidget"));
            ASSERT_TRUE(grid != nullptr && chosen != nullptr);
            QList<QJsonObject> sent = receivedSince(sim, mark);
            ASSERT_FALSE(sent.isEmpty());
            EXPECT_EQ(typeOf(sent.at(0)), QStringLiteral("AI_searchSnapedFaces")) << described(sent);
            EXPECT_EQ(dataOf(sent.at(0)).value(QStringLiteral("Engine")).toInt(), 1);
            EXPECT_EQ(dataOf(sent.at(0)).value(QStringLiteral("Similarity")).toInt(), -1);
            for (const QJsonObject& message : sent) {
                EXPECT_EQ(dataOf(message).value(QStringLiteral("Engine")).toInt(), 1) << described({message});
            }
            EXPECT_EQ(grid->picCount(), kPageSize);
            EXPECT_EQ(picker->pageCount(), 2);
            shot(picker, "face2-06-picker");

            // The second page, through engine 1.
            pickerMark = sim.Faces().Received().size();
            click(picker->findChild<QAbstractButton*>(QStringLiteral("m_pBtnNext")));  // returns when shown
            EXPECT_TRUE(liveclient::WaitUntil([&] { return grid->picCount() == kFaces - kPageSize; }, kWaitMs));
            sent = receivedSince(sim, pickerMark);
            EXPECT_FALSE(sent.isEmpty());
            for (const QJsonObject& message : sent) {
                EXPECT_EQ(dataOf(message).value(QStringLiteral("Engine")).toInt(), 1) << described({message});
            }
            EXPECT_EQ(shownFaces(grid), faceRange(kPageSize, kFaces - 1));

            // Two ticked snaps (persons 1 and 2) go to the picker's strip.
            const QList<VNFaceImageWidget*> tiles = grid->tiles();
            for (int k : {0, 1}) {
                ticked.push_back(faceOfTile(tiles.at(k)));
                click(boxOf(tiles.at(k)));
            }
            EXPECT_EQ(chosen->m_picList.size(), 2);
            EXPECT_EQ(chosen->faceTiles().size(), 2);
            shot(picker, "face2-07-picker-ticked");

            // Group mode: the node "Staff" lists its faces by id for the picker.
            auto* tree = picker->findChild<QTreeView*>(QStringLiteral("faceTree"));
            ASSERT_NE(tree, nullptr);
            tree->expandAll();
            const QModelIndexList staff = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                               QStringLiteral("Staff"), 1,
                                                               Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(staff.size(), 1) << "no node \"Staff\" in the picker's tree";
            tree->scrollTo(staff.at(0));
            pickerMark = sim.Faces().Received().size();
            click(tree->viewport(), tree->visualRect(staff.at(0)).center());  // returns when shown
            EXPECT_TRUE(liveclient::WaitUntil([&] { return grid->picCount() == 3; }, kWaitMs)) << grid->picCount();
            sent = receivedSince(sim, pickerMark);
            ASSERT_EQ(typesOf(sent), QStringList({QStringLiteral("AI_searchAddedFaces"), QStringLiteral("AI_getAddedFaces"),
                                                  QStringLiteral("AI_getAddedFacesById")}))
                << described(sent);
            const QJsonArray staffFilter{QJsonObject{{QStringLiteral("GrpId"), kStaffGroup}}};
            EXPECT_EQ(faceInfo(sent.at(0)), staffFilter);
            EXPECT_EQ(dataOf(sent.at(2)).value(QStringLiteral("MsgId")).toString(), QStringLiteral("selDev_VMS"));
            auto* name = picker->findChild<QLineEdit*>(QStringLiteral("m_pEditName"));
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(name->isVisible());
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("Person 2"));
            int visible = 0;
            for (VNFaceImageWidget* tile : grid->tiles()) {
                if (!tile->isHidden()) {
                    ++visible;
                    EXPECT_EQ(tile->getTitleText(), QStringLiteral("Person 2"));
                }
            }
            EXPECT_EQ(visible, 1);
            shot(picker, "face2-08-picker-staff");
            EXPECT_EQ(chosen->m_picList.size(), 2) << "the group's listing changed the chosen pictures";

            pickerMark = sim.Faces().Received().size();
            click(picker->findChild<QAbstractButton*>(QStringLiteral("m_pBtnOK")));
        })});
        click(strip.add());  // returns when the add has ended
        EXPECT_TRUE(steps.done());
        EXPECT_FALSE(steps.gaveUp);
        EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
        ASSERT_EQ(ticked.size(), 2u);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return strip.widget()->picCount() == 2 && !waiting(); }, kWaitMs))
            << strip.widget()->picCount() << " strip tiles; received: " << described(receivedSince(sim, pickerMark));

        // Save: one upload of both snaps with their feature, its version and MD5.
        const QList<QJsonObject> uploads = ofType(receivedSince(sim, pickerMark), "AI_addCompareFaces");
        ASSERT_EQ(uploads.size(), 1) << described(receivedSince(sim, pickerMark));
        EXPECT_EQ(dataOf(uploads.at(0)).value(QStringLiteral("Count")).toInt(), 2);
        const QJsonArray faces = faceInfo(uploads.at(0));
        ASSERT_EQ(faces.size(), 2);
        const devsim::SimFacePlan plan = sim.Faces().Plan();
        for (int k = 0; k < 2; ++k) {
            const QJsonObject face = faces.at(k).toObject();
            const auto snap = std::find_if(plan.faces.begin(), plan.faces.end(), [&](const devsim::SimSnapedFace& f) {
                return f.uuid == kFaceIdBase + ticked.at(std::size_t(k));
            });
            ASSERT_NE(snap, plan.faces.end());
            EXPECT_EQ(face.value(QStringLiteral("Feature")).toString(), QString::fromStdString(snap->feature));
            EXPECT_TRUE(face.value(QStringLiteral("FtVersion")).isString()) << described({uploads.at(0)});
            EXPECT_FALSE(face.value(QStringLiteral("MD5")).toString().isEmpty()) << described({uploads.at(0)});
            EXPECT_EQ(face.value(QStringLiteral("Id")).toInt(), -1);
        }
        const std::vector<devsim::SimCompareFace> stored = sim.Faces().CompareFaces();
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_EQ(stored.at(0).person, facePerson(ticked.at(0)));
        EXPECT_EQ(stored.at(1).person, facePerson(ticked.at(1)));
        EXPECT_EQ(strip.titles(), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        for (VNFaceImageWidget* tile : strip.tiles()) EXPECT_FALSE(Strip::failed(tile));
        shot(page, "face2-09-picked-uploaded");

        // Nothing checked in the strip: the plain search, as engine 0.
        const std::size_t plain = sim.Faces().Received().size();
        click(form.button("m_pBtnSearch"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == kPageSize && !waiting(); }, kWaitMs));
        const QList<QJsonObject> sent = receivedSince(sim, plain);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(typeOf(sent.at(0)), QStringLiteral("AI_searchSnapedFaces"));
        EXPECT_EQ(dataOf(sent.at(0)).value(QStringLiteral("Engine")).toInt(-1), 0) << described(sent);
        EXPECT_EQ(dataOf(sent.at(0)).value(QStringLiteral("count")).toInt(-1), 0);
    });
}

// Manual compare of two ticked results: one upload tagged "Manual_Compare_VMS" with both, two
// checked strip tiles, and the compare search for both persons. Quick compare from a result's
// menu: the search for that face alone, its person's snaps only, and no new strip tile.
TEST(FaceCompareClient, ManualAndQuickCompareSearchForTheChosenResults)
{
    onComparePage([&](Live& live, devsim::CDevSim& sim, VNFaceID* page, const Form& form, const Strip& strip) {
        click(form.button("m_pBtnSearch"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == kPageSize && !waiting(); }, kWaitMs));
        ASSERT_EQ(shownFaces(form.grid()), faceRange(0, kPageSize - 1));

        // Faces 0 and 1: persons 1 and 2.
        for (int k : {0, 1}) click(boxOf(form.grid()->tiles().at(k)));
        EXPECT_TRUE(form.button("m_pBtnMCompare")->isEnabled());
        std::size_t mark = sim.Faces().Received().size();
        click(form.button("m_pBtnMCompare"));  // returns when the waits end
        const std::vector<int> matched = matchingFaces({1, 2});
        ASSERT_LE(matched.size(), std::size_t(kPageSize));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return shownFaces(form.grid()) == matched && !waiting(); }, kWaitMs))
            << form.grid()->picCount() << " tiles; received: " << described(receivedSince(sim, mark));
        QList<QJsonObject> sent = receivedSince(sim, mark);
        ASSERT_GE(sent.size(), 2) << described(sent);
        EXPECT_EQ(typeOf(sent.at(0)), QStringLiteral("AI_addCompareFaces"));
        EXPECT_EQ(dataOf(sent.at(0)).value(QStringLiteral("MsgId")).toString(), QStringLiteral("Manual_Compare_VMS"));
        EXPECT_EQ(dataOf(sent.at(0)).value(QStringLiteral("Count")).toInt(), 2);
        EXPECT_EQ(typeOf(sent.at(1)), QStringLiteral("AI_searchSnapedFaces"));
        EXPECT_EQ(dataOf(sent.at(1)).value(QStringLiteral("count")).toInt(), 2);
        const std::vector<devsim::SimCompareFace> stored = sim.Faces().CompareFaces();
        ASSERT_EQ(stored.size(), 2u);
        QStringList md5s;
        for (const QJsonValue& face : faceInfo(sent.at(1))) md5s << face.toObject().value(QStringLiteral("MD5")).toString();
        const QStringList storedMd5s{QString::fromStdString(stored.at(0).md5), QString::fromStdString(stored.at(1).md5)};
        EXPECT_EQ(md5s, storedMd5s);
        EXPECT_EQ(strip.titles(), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        for (VNFaceImageWidget* tile : strip.tiles()) {
            EXPECT_TRUE(tile->isSel());
            EXPECT_FALSE(Strip::failed(tile));
        }
        EXPECT_EQ(strip.all()->checkState(), Qt::Checked);
        EXPECT_TRUE(tilesShowTheirFaces(form.grid()));
        EXPECT_TRUE(similaritiesShown(form.grid()));
        shot(page, "face2-10-manual-compare");

        // Quick compare of a person 1 result: person 1's snaps only, the strip as it was.
        VNFaceImageWidget* chosen = nullptr;
        for (VNFaceImageWidget* tile : form.grid()->tiles()) {
            if (faceOfTile(tile) >= 0 && facePerson(faceOfTile(tile)) == 1) chosen = tile;
        }
        ASSERT_NE(chosen, nullptr);
        mark = sim.Faces().Received().size();
        const std::vector<int> person1 = matchingFaces({1});
        EXPECT_TRUE(chooseFromMenu(form.grid(), chosen, "face2-11a-quick-menu"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return shownFaces(form.grid()) == person1 && !waiting(); }, kWaitMs))
            << form.grid()->picCount() << " tiles; received: " << described(receivedSince(sim, mark));
        sent = receivedSince(sim, mark);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_EQ(typeOf(sent.at(0)), QStringLiteral("AI_searchSnapedFaces")) << described(sent);
        EXPECT_EQ(dataOf(sent.at(0)).value(QStringLiteral("count")).toInt(), 1);
        EXPECT_EQ(faceInfo(sent.at(0)).size(), 1);
        EXPECT_TRUE(ofType(sent, "AI_addCompareFaces").isEmpty()) << described(sent);
        EXPECT_EQ(strip.titles(), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
        EXPECT_TRUE(similaritiesShown(form.grid()));
        shot(page, "face2-11-quick-compare");
    });
}

}  // namespace face_compare_client
