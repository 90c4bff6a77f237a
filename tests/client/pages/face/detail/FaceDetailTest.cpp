// The face detail dialog in its four modes over a device whose face analytics answer from the
// simulator: the requests it sends, the fields it fills, its results and toasts, and the
// removal of extra pictures; the add-to-group choice and the channel check boxes.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QFile>

#include <algorithm>

#include "AddFaceToGrpWidget.h"
#include "AddOptionDialog.h"
#include "CreatChkBoxForDevWidget.h"
#include "DeviceIteminfo.h"
#include "FaceItemInfo.h"
#include "FaceOperateObj.h"
#include "FacePageDialogs.h"
#include "FacePageFixture.h"
#include "FaceWidgetsSupport.h"
#include "JsonInt64.h"
#include "VNComparePicWidget.h"
#include "VNFaceImageWidget.h"
#include "TestMedia.h"

namespace facepagetest {
namespace {

using facetest::FaceBase64;
using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;

// The results a dialog content ended with, in order.
struct Ends {
    // The lambda holds this object's address and the connection has no context object, so it lasts
    // until `content` is destroyed. An Ends must therefore stay where it was built and still exist
    // whenever `content` can emit doneRequest.
    explicit Ends(Widget_DialogBase* content)
    {
        QObject::connect(content, &Widget_DialogBase::doneRequest, [this](ResultType r, QObject*) { results << r; });
    }
    int count() const { return results.size(); }
    // Kept as int, so a test compares an entry with int(kResultFinished). The list grows over the
    // whole life of the dialog: counts read in a loop of cases are running totals.
    QList<int> results;
};

// A message without a "data" object gives an empty object, so a comparison with expected fields
// fails as a check and does not crash.
QJsonObject payload(const QJsonObject& message)
{
    return message.value(QStringLiteral("data")).toObject();
}

// 2024-05-17 08:00:00 UTC.
constexpr qint64 kStart = 1715932800;
// Ann's id in the simulator's plan, the "Id" of matched() and the owner of the three extra
// pictures. The three must agree, or the device would answer for someone else.
constexpr qint64 kPersonId = 2;

// Gives each test one device with a simulator behind it. Requests land in `sent` during the click
// or call that causes them, so they can be checked at once; fields, toasts and results that depend
// on an answer are checked after drain().
class FaceDetail : public FacePageFixture
{
protected:
    // The order matters: build(1) must come before sim() and dev(), which both read devices.at(0),
    // and the plan must stand before a dialog asks for anything.
    void SetUp() override
    {
        FacePageFixture::SetUp();
        build(1);
        devsim::SimFacePlan plan;
        plan.groups = {{1, "Staff", 0, 0}, {2, "Stranger", 1, 1}, {3, "Guards", 3, 0}};
        devsim::SimLibraryPerson ann{kPersonId, "Ann", 1, 2};
        ann.age = 41;
        ann.sex = 1;
        ann.details = {{"Phone", "555"}, {"Job", "cook"}};
        plan.persons = {ann};
        plan.extras = {{31, kPersonId, 3, {}}, {32, kPersonId, 4, {}}, {33, kPersonId, 5, {}}};
        sim().SetPlan(plan);
        // The dialogs take group names and policies from the device object: no group request is
        // among the messages the tests expect. The plan's groups are therefore copied here under
        // the same ids.
        for (const auto& g : plan.groups) {
            dev()->m_faceGroups.insert(g.id, QJsonObject{{"Id", qint64(g.id)}, {"Name", QString::fromStdString(g.name)},
                                                          {"Policy", g.policy}, {"DetectType", g.detectType}});
        }
        // Drops whatever was sent while the device was built, so that summary() in a test lists
        // the dialog's requests alone.
        sent.sent.clear();
    }

    // The simulator itself, not a snapshot: SetPlan() between two clicks changes what the next
    // request finds, and Plan() shows what an accepted request changed.
    devsim::CSimFaceAnalytics& sim() { return devices.at(0).facade->sim; }
    DeviceIteminfo* dev() { return devices.at(0).dev(); }

    // A snap that matched Ann. The tests expect it as "CH1" (Chn counts from 0), "87.50%" and
    // group "Staff" (GrpId 1). Image1 is the picture that goes out again in a save; Image2 is the
    // snap.
    static QJsonObject matched()
    {
        return QJsonObject{{"DeviceName", "Gate"}, {"Chn", 0},           {"StartTime", kStart},
                           {"Image2", FaceBase64(2)}, {"Image4", FaceBase64(6)}, {"Similarity", 87.5},
                           {"GrpId", 1},           {"Id", kPersonId},     {"Image1", FaceBase64(2)},
                           {"Feature", "feat"},    {"FtVersion", "1.0"}};
    }
    // A person found by a plain search (no picture to compare with): similarity 0.
    static QJsonObject plainMatched()
    {
        QJsonObject record = matched();
        record.insert("Similarity", 0);
        return record;
    }
    // A snap with no person: Id is -1, and GrpId, Similarity and Image1 are absent. Adding this
    // face to a group sends Image2 as the new person's Image1, together with "snapfeat".
    static QJsonObject unmatched()
    {
        return QJsonObject{{"DeviceName", "Gate"}, {"Chn", 1},    {"StartTime", kStart}, {"Image2", FaceBase64(1)},
                           {"Image4", FaceBase64(6)}, {"Id", -1}, {"Feature", "snapfeat"}, {"FtVersion", "1.0"}};
    }

    // Builds the dialog for an edit or an add, runs the set-up that belongs to the mode and shows
    // it; an add goes to group 1. Show modes need InitShowInfoWidget() from the caller. The dialog
    // gets the caller's pointer, so the record has to outlive it.
    std::unique_ptr<FaceItemInfo> open(int mode, QJsonObject* record)
    {
        auto dialog = std::make_unique<FaceItemInfo>(mode, dev(), record);
        if (mode == FaceItemInfo::kModify) dialog->InitModifyWidget();
        if (mode == FaceItemInfo::kAddTo) dialog->InitAddToWidget(1);
        dialog->show();
        return dialog;
    }

    static QString text(const QWidget* root, const char* name) { return TextOf(root, name); }
    // isVisible() is also false while a parent is hidden, so the dialog must be shown first. A
    // misspelt name fails the test here; otherwise it would pass for a hidden widget.
    static bool shown(const QWidget* root, const char* name)
    {
        auto* widget = root->findChild<QWidget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget != nullptr && widget->isVisible();
    }
    static QLineEdit* edit(const QWidget* root, const char* name)
    {
        return root->findChild<QLineEdit*>(QLatin1String(name));
    }
    // The data of the latest message of this type, or an empty object if none went out. Earlier
    // messages of the type are passed over, so no clearing is needed between two saves.
    QJsonObject last(const char* type) const
    {
        const QList<QJsonObject> messages = sent.of(QLatin1String(type));
        return messages.isEmpty() ? QJsonObject() : payload(messages.last());
    }

    // The record whose address the dialogs receive. As a member it outlives the dialogs a test
    // holds as locals; assigning to it changes what those dialogs point at.
    QJsonObject record;
};

// Each case runs the same steps on a dialog of its own, then the end of the test tries group ids
// and policies that have no text.
TEST_F(FaceDetail, ShowModesShowTheAlarmAndOnlyAMatchedOneAsksForThePerson)
{
    // `matched` goes to InitShowInfoWidget() and also decides whether the person is checked.
    // `sentTypes` is in sending order: a shown face asks for the extra pictures before the person,
    // while an edit asks the other way round.
    const struct {
        const char* name;
        int mode;
        bool matched;
        QJsonObject record;
        QString channel, similarity, group, policy;
        QStringList shownWidgets, hiddenWidgets, sentTypes;
    } cases[] = {
        {"matched face", FaceItemInfo::kShowFace, true, matched(), "CH1", "87.50%", "Staff", Text(1021),
         {"m_RightWidget", "m_BtnModify", "m_BtnExitModify", "m_SimilarityLab", "m_AlarmPolicyLab", "m_LabMatchedPic",
          "scrollArea"},
         {"m_BtnAddTo", "m_BtnExitAdd", "m_BtnOK", "m_BtnAddImg", "m_BtnRemove", "m_BtnBroswer", "m_AddImgLab"},
         {"100:AI_getExtraFaces", "100:AI_getAddedFacesById"}},
        {"person of a plain search", FaceItemInfo::kShowFace, true, plainMatched(), "CH1", "", "Staff", Text(1021),
         {"m_RightWidget", "m_SimilarityLab", "m_LabMatchedPic"}, {"m_BtnAddTo", "m_BtnAddImg"},
         {"100:AI_getExtraFaces", "100:AI_getAddedFacesById"}},
        {"face without a match", FaceItemInfo::kShowFace, false, unmatched(), "CH2", "", "", "",
         {"m_BtnAddTo", "m_BtnExitAdd", "m_LeftWidget"}, {"m_RightWidget", "m_SimilarityLab", "m_AlarmPolicyLab"}, {}},
        {"object", FaceItemInfo::kShowObject, false,
         QJsonObject{{"Chn", 0}, {"StartTime", 0}, {"ObjectImage", FaceBase64(3)}, {"Background", FaceBase64(6)}},
         "CH1", "", "", "", {"m_BtnAddTo"}, {"m_RightWidget"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `sent` is shared by all cases; without this the summary would still hold the previous
        // case's requests.
        sent.sent.clear();
        record = c.record;
        FaceItemInfo dialog(c.mode, dev(), &record);
        dialog.InitShowInfoWidget(c.matched);
        dialog.show();
        drain();
        EXPECT_EQ(text(&dialog, "m_LabSnapCh"), c.channel);
        // The expected text is kStart in UTC. The object case has StartTime 0 and so shows the
        // epoch. kStart, 1715932800, fits in an int, which toInt() needs to tell the two apart.
        EXPECT_EQ(text(&dialog, "m_LabSnapTime"),
                  c.record.value("StartTime").toInt() == 0 ? "1970-01-01 00:00:00" : "2024-05-17 08:00:00");
        EXPECT_EQ(text(&dialog, "m_LabSimilarity"), c.similarity);
        EXPECT_EQ(text(&dialog, "m_LabGroup"), c.group);
        EXPECT_EQ(text(&dialog, "m_LabAlarmPolicy"), c.policy);
        EXPECT_FALSE(dialog.findChild<QLabel*>("m_LabSnapPic")->pixmap()->isNull());
        EXPECT_FALSE(dialog.findChild<QLabel*>("m_LabBackPic")->pixmap()->isNull());
        for (const QString& name : c.shownWidgets) EXPECT_TRUE(shown(&dialog, qPrintable(name))) << name.toStdString();
        for (const QString& name : c.hiddenWidgets) EXPECT_FALSE(shown(&dialog, qPrintable(name))) << name.toStdString();
        EXPECT_EQ(sent.summary(), c.sentTypes);
        if (c.matched) {
            // Whole objects are compared, so an additional field in the request fails the check
            // just as a missing one does.
            EXPECT_EQ(last("AI_getAddedFacesById"),
                      (QJsonObject{{"MsgId", "getOneFace_VMS"}, {"FacesId", QJsonArray{kPersonId}}, {"SimpleInfo", 0},
                                   {"WithImage", 1}, {"WithFeature", 1}}));
            EXPECT_EQ(text(&dialog, "m_EdtName"), "Ann");
            EXPECT_FALSE(edit(&dialog, "m_EdtName")->isEnabled());
            // The plan's three extra pictures, 31, 32 and 33.
            EXPECT_EQ(dialog.findChild<VNComparePicWidget*>("m_WidgetImage")->picCount(), 3);
        }
    }

    // A group the device does not know and a policy beyond the three.
    record = matched();
    // Id 9 is not among the device's groups 1 to 3: the name stays empty, but the policy shows the
    // same text as policy 0 of "Staff".
    record.insert("GrpId", 9);
    FaceItemInfo unknown(FaceItemInfo::kShowFace, dev(), &record);
    unknown.InitShowInfoWidget(true);
    EXPECT_EQ(text(&unknown, "m_LabGroup"), "");
    EXPECT_EQ(text(&unknown, "m_LabAlarmPolicy"), Text(1021));
    // The opposite case: group 3 is known, so "Guards" appears, but its policy 3 has no text and
    // the label is empty.
    record.insert("GrpId", 3);
    FaceItemInfo guards(FaceItemInfo::kShowFace, dev(), &record);
    guards.InitShowInfoWidget(true);
    EXPECT_EQ(text(&guards, "m_LabGroup"), "Guards");
    EXPECT_EQ(text(&guards, "m_LabAlarmPolicy"), "");
    // Lets the answers to both dialogs' requests arrive while the dialogs still exist.
    drain();
}

// The person and the person's extra pictures are asked for with every digit of an id that a
// double does not hold.
TEST_F(FaceDetail, ModifyAsksForAPersonBeyondADoublesDigitsExactly)
{
    // This is 2^53 + 1. Doubles at this size are two apart, so a trip through one would give
    // 9007199254740992, and the device would be asked for another person.
    const qint64 far = 9007199254740993LL;
    record = vnjson::withInt64(matched(), "Id", far);
    auto dialog = open(FaceItemInfo::kModify, &record);
    // Read before drain(): the requests leave while the dialog opens. The plan has no person with
    // this id, so the check concerns the questions and not the answers.
    EXPECT_EQ(vnjson::int64Of(last("AI_getAddedFacesById").value("FacesId").toArray().at(0)), far);
    EXPECT_EQ(vnjson::int64Of(last("AI_getExtraFaces").value("FaceId")), far);
    drain();
}

// One dialog goes through the whole edit: load, refused save, accepted save, then the two name
// checks. Later steps rely on the state that earlier ones left.
TEST_F(FaceDetail, ModifyFetchesThePersonAndSendsTheFieldsAsText)
{
    record = matched();
    auto dialog = open(FaceItemInfo::kModify, &record);
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_getAddedFacesById", "100:AI_getExtraFaces"}));
    EXPECT_EQ(last("AI_getAddedFacesById").value("MsgId"), "getOneFace_VMS");
    EXPECT_EQ(last("AI_getExtraFaces"),
              (QJsonObject{{"MsgId", "VMS"}, {"FaceId", kPersonId}, {"WithImage", 1}, {"WithFeature", 0}}));
    drain();
    EXPECT_EQ(text(dialog.get(), "m_EdtName"), "Ann");
    EXPECT_EQ(text(dialog.get(), "m_EdtAge"), "41");
    EXPECT_EQ(text(dialog.get(), "m_EdtPhoneNum"), "555");
    EXPECT_EQ(text(dialog.get(), "m_EdtOccupation"), "cook");
    EXPECT_EQ(dialog->findChild<QComboBox*>("m_ComSex")->currentIndex(), 1);
    EXPECT_FALSE(shown(dialog.get(), "m_LeftWidget"));
    EXPECT_FALSE(shown(dialog.get(), "m_BtnModify"));
    EXPECT_TRUE(shown(dialog.get(), "m_BtnRemove")) << "the strip holds pictures";
    for (const char* offer : {"m_BtnBroswer", "m_AddImgLab", "m_BtnAddImg", "m_BtnOK"}) {
        EXPECT_TRUE(shown(dialog.get(), offer)) << offer << ": an edit offers new pictures";
    }
    EXPECT_EQ(dialog->findChild<QPushButton*>("m_BtnExitModify")->text(), Text(755));

    // Attached once the person has loaded and kept across both cases, so doneCount is a total: 0
    // after the refusal, 1 after the accepted save.
    Ends done(dialog.get());
    const struct {
        const char* name;
        const char* age;
        // 0 means the simulator is not told to fail. A toast of "marker toast" means that nothing
        // followed the one MarkToasts() left: the dialog itself is silent on success, and the
        // success text comes from the opener, as the RunModify test shows.
        int failWith;
        QString toast;
        int doneCount;
    } cases[] = {
        {"refused", "30", 5, Text(1020), 0},
        {"empty age", "", 0, QStringLiteral("marker toast"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MarkToasts();
        edit(dialog.get(), "m_EdtAge")->setText(QLatin1String(c.age));
        // Refuses the next AI_modifyFaces alone; the one after it is answered normally again.
        if (c.failWith != 0) sim().FailNext("AI_modifyFaces", c.failWith);
        ClickButton(dialog.get(), "m_BtnOK");
        QJsonObject person = matched();
        // Name, Phone and Job are the values loaded from the device, Age is the edited text sent
        // as a string, and Sex is the index in the combo box. The picture, Feature and FtVersion
        // equal those of the record; the snap's own fields, such as StartTime and Similarity, are
        // not sent.
        const QJsonObject expected{{"Name", "Ann"},   {"Age", QLatin1String(c.age)}, {"Sex", 1},
                                   {"Country", ""},   {"Nation", ""},  {"NativePlace", ""},
                                   {"Phone", "555"},  {"Email", ""},   {"IdCode", ""},
                                   {"Job", "cook"},   {"Domicile", ""}, {"Remark", ""},
                                   {"GrpId", 1},      {"Chn", 0},      {"Id", kPersonId},
                                   {"Image1", person.value("Image1")}, {"Feature", "feat"}, {"FtVersion", "1.0"}};
        EXPECT_EQ(last("AI_modifyFaces"),
                  (QJsonObject{{"MsgId", "VMS"}, {"FaceInfo", QJsonArray{expected}}, {"count", 1}}));
        drain();
        EXPECT_EQ(LastToast(), c.toast);
        EXPECT_EQ(done.count(), c.doneCount);
    }
    // Guards the at(0) below: an empty list would end the run there.
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.results.at(0), int(kResultFinished));
    // Ann's 41 is now 0: the refused "30" was not stored, and the accepted empty text was stored
    // as zero.
    EXPECT_EQ(sim().Plan().persons.at(0).age, 0);

    // An empty name sends nothing; a name of blanks is a name.
    sent.sent.clear();
    MarkToasts();
    edit(dialog.get(), "m_EdtName")->clear();
    ClickButton(dialog.get(), "m_BtnOK");
    EXPECT_EQ(LastToast(), Text(287));
    EXPECT_TRUE(sent.sent.empty());
    edit(dialog.get(), "m_EdtName")->setText("  ");
    ClickButton(dialog.get(), "m_BtnOK");
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_modifyFaces"}));
    drain();
}

// Keys are typed one by one because QLineEdit checks its validator on typed input, while setText()
// goes past it.
TEST_F(FaceDetail, AgeTakesOnlyWholeNumbersUpTo255)
{
    record = matched();
    auto dialog = open(FaceItemInfo::kModify, &record);
    // The person must have arrived before typing starts, or Ann's age of 41 could land in the
    // field during a case.
    drain();
    QLineEdit* age = edit(dialog.get(), "m_EdtAge");
    // A key that would make the text invalid is dropped and the rest stands. "256" gives 2, then
    // 25, and the 6 is refused. In "-1" the minus is refused and the 1 taken. In "007" the first 0
    // is taken, but neither "00" nor "07" is, so "0" remains.
    for (const auto& c : std::vector<std::pair<const char*, const char*>>{
             {"30", "30"}, {"255", "255"}, {"256", "25"}, {"300", "30"}, {"3a", "3"}, {"-1", "1"}, {"007", "0"}}) {
        age->clear();
        age->setFocus();
        QTest::keyClicks(age, QLatin1String(c.first));
        EXPECT_EQ(age->text(), QLatin1String(c.second)) << c.first;
    }
}

// Extra pictures and the person's picture from local files: the file is encoded again, a file
// that is no picture goes with a null picture, partial refusals give the count of failures.
TEST_F(FaceDetail, LocalPicturesBecomeExtraPicturesOrThePersonsPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The QFile closes when the lambda returns, so the bytes are on disk before a dialog opens the
    // returned path.
    const auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        QFile file(folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return file.fileName();
    };
    const QString face = write("five.jpg", vn::testmedia::FacePicture(5));
    // The name passes the dialog's filter, but the three bytes cannot be decoded as a picture.
    const QString junk = write("junk.png", {1, 2, 3});
    record = matched();
    auto dialog = open(FaceItemInfo::kModify, &record);
    drain();
    auto* strip = dialog->findChild<VNComparePicWidget*>("m_WidgetImage");
    ASSERT_EQ(strip->picCount(), 3);
    // Chooses "local" in the source dialog. It has to be handed to OnNextDialog before the click,
    // because the click runs that dialog and returns once the files are picked and the request is
    // sent.
    const auto local = [](Dialog_Base* frame) { ClickButton(frame->getMainWidget(), "m_pBtnLocal"); };

    {
        // The picks last for this block; each block below sets its own files.
        FilePicks picks({face, junk});
        OnNextDialog<AddOptionDialog>(local);
        MarkToasts();
        sent.sent.clear();
        ClickButton(dialog.get(), "m_BtnAddImg");
        EXPECT_EQ(picks.filters, QStringList({"*.jpg *.jpeg *.png"}));
        const QJsonObject added = last("AI_addExtraFaces");
        // The undecodable file is counted and sent too, with a null Image, so the device is the
        // one to refuse it.
        EXPECT_EQ(added.value("Count"), 2);
        const QJsonArray pictures = added.value("ExtFaceInfo").toArray();
        ASSERT_EQ(pictures.size(), 2);
        EXPECT_EQ(pictures.at(0).toObject().value("Id"), -1);
        EXPECT_EQ(pictures.at(0).toObject().value("FaceId"), kPersonId);
        EXPECT_TRUE(pictures.at(0).toObject().value("Image").isString());
        EXPECT_TRUE(pictures.at(1).toObject().value("Image").isNull());
        drain();
        // One of the two was stored. The strip still shows 3, so it is now one behind the device
        // until the next complete success.
        EXPECT_EQ(LastToast(), "Failed to add, 1 failed");
        EXPECT_EQ(strip->picCount(), 3) << "not refreshed after a partial failure";
    }
    {
        FilePicks picks({face});
        OnNextDialog<AddOptionDialog>(local);
        ClickButton(dialog.get(), "m_BtnAddImg");
        drain();
        // Three from the start, one taken in the partly failed request and one from this request:
        // the strip is loaded again from the device, not extended by the new picture.
        EXPECT_EQ(strip->picCount(), 5) << "both pictures the device took";
    }
    {
        // The source dialog closed without a choice: nothing to add, nothing sent.
        sent.sent.clear();
        OnNextDialog<AddOptionDialog>([](Dialog_Base* frame) { frame->reject(); });
        ClickButton(dialog.get(), "m_BtnAddImg");
        EXPECT_TRUE(sent.sent.empty());
    }
    {
        // Browse: the chosen picture replaces the person's, with no feature of its own.
        FilePicks picks({face});
        OnNextDialog<AddOptionDialog>(local);
        ClickButton(dialog.get(), "m_BtnBroswer");
        EXPECT_TRUE(sent.sent.empty());
        const QJsonObject person = dialog->personObject();
        EXPECT_TRUE(person.value("Image1").isString());
        // Also shows that Browse leaves the caller's record alone: if the new picture were written
        // there, the two values would be equal.
        EXPECT_NE(person.value("Image1"), record.value("Image1"));
        EXPECT_TRUE(person.value("Feature").isNull());
        EXPECT_TRUE(person.value("FtVersion").isNull());
        const QImage shown = dialog->findChild<QLabel*>("m_LabMatchedPic")->pixmap()->toImage();
        ASSERT_FALSE(shown.isNull());
        // The picture was encoded as JPEG and perhaps scaled, so its colour is close but not
        // exact. The differences of the three channels are added up, and a sum below 48 out of a
        // possible 765 counts as the same colour.
        const QColor corner = shown.pixelColor(3, 3);
        const QColor five(QRgb(vn::testmedia::FaceColour(5)));
        EXPECT_LT(std::abs(corner.red() - five.red()) + std::abs(corner.green() - five.green()) +
                      std::abs(corner.blue() - five.blue()), 48);
    }
}

// A dialog acts only on the answers to its own requests: a shown alarm underneath an edit of
// the same person stays open when the edit is accepted.
TEST_F(FaceDetail, OnlyTheDialogThatSentASaveTakesItsResult)
{
    // Both dialogs show the same person and ask for it with the same MsgId, so neither the id nor
    // the MsgId tells them apart. Each has a record of its own.
    record = matched();
    QJsonObject second = matched();
    FaceItemInfo below(FaceItemInfo::kShowFace, dev(), &record);
    below.InitShowInfoWidget(true);
    auto top = open(FaceItemInfo::kModify, &second);
    // Both dialogs finish loading before the Ends are attached, so what is counted comes from the
    // save.
    drain();
    Ends belowDone(&below);
    Ends topDone(top.get());
    ClickButton(top.get(), "m_BtnOK");
    drain();
    EXPECT_EQ(topDone.count(), 1);
    EXPECT_EQ(belowDone.count(), 0);
}

// RunModify() and RunAddTo() return only when their dialog is over. What the operator does is
// therefore set up beforehand, and what was seen is kept in locals and checked after the return.
TEST_F(FaceDetail, RunsOfTheOpenerCloseWithTheirToastsOrKeepTheDialog)
{
    // Edit: refused first (the dialog stays), then accepted.
    record = matched();
    MarkToasts();
    bool keptOpen = false;
    OnNextDialog<FaceItemInfo>([&](Dialog_Base* frame) {
        auto* content = frame->getMainWidget();
        // Put off until the dialog's event loop runs, so that the frame is on screen and can take
        // answers. `frame` and `content` are captured by value because the outer lambda has
        // returned when the timer fires.
        QTimer::singleShot(0, [&, frame, content] {
            drain();
            sim().FailNext("AI_modifyFaces", 5);
            ClickButton(content, "m_BtnOK");
            drain();
            keptOpen = frame->isVisible() && LastToast() == Text(1020);
            // FailNext covered one request, so this save is accepted and ends the run.
            ClickButton(content, "m_BtnOK");
        });
    });
    FaceItemInfo::RunModify(dev(), &record);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(LastToast(), Text(1013));

    // Add: the group choice leaves the "Stranger" group out; an empty name is refused.
    record = unmatched();
    sent.sent.clear();
    QStringList offered;
    // Adding runs two dialogs in turn: the group choice, then the face details. Both handlers are
    // set before RunAddTo(). Add is pressed with the first entry, "Staff", still selected, which
    // gives GrpId 1 below.
    OnNextDialog<AddFaceToGrpWidget>([&](Dialog_Base* frame) {
        auto* combo = frame->getMainWidget()->findChild<QComboBox*>("m_ComGrp");
        for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
        ClickButton(frame->getMainWidget(), "m_BtnAdd");
    });
    QString emptyNameToast;
    OnNextDialog<FaceItemInfo>([&](Dialog_Base* frame) {
        auto* content = frame->getMainWidget();
        MarkToasts();
        // The name is still empty here. The refusal leaves the dialog open, so the same run goes
        // on with "Cy".
        ClickButton(content, "m_BtnOK");
        emptyNameToast = LastToast();
        edit(content, "m_EdtName")->setText("Cy");
        edit(content, "m_EdtAge")->setText("30");
        ClickButton(content, "m_BtnOK");
    });
    FaceItemInfo::RunAddTo(dev(), &record);
    EXPECT_EQ(offered, QStringList({"Staff", "Guards"}));
    EXPECT_EQ(emptyNameToast, Text(287));
    EXPECT_EQ(LastToast(), Text(1014));
    const QJsonObject added = last("AI_addFaces");
    EXPECT_EQ(added.value("MsgId"), "VMS");
    const QJsonObject person = added.value("FaceInfo").toArray().at(0).toObject();
    EXPECT_EQ(person.value("GrpId"), 1);
    // A new person has no id yet and goes out with -1; the picture is the snap's Image2.
    EXPECT_EQ(person.value("Id"), -1);
    EXPECT_EQ(person.value("Age"), "30");
    EXPECT_EQ(person.value("Image1"), unmatched().value("Image2"));
    EXPECT_EQ(person.value("Feature"), "snapfeat");
    EXPECT_EQ(record.value("GrpId"), 1) << "the chosen group is written into the record";
    ASSERT_EQ(sim().Plan().persons.size(), 2u);
    EXPECT_EQ(sim().Plan().persons.at(1).name, "Cy");

    // A refused add keeps the dialog with the failure text.
    record = unmatched();
    // Opened directly with group 1, without the group choice, so the dialog can be examined after
    // the refusal.
    auto dialog = open(FaceItemInfo::kAddTo, &record);
    Ends done(dialog.get());
    edit(dialog.get(), "m_EdtName")->setText("Di");
    sim().FailNext("AI_addFaces", 4);
    MarkToasts();
    ClickButton(dialog.get(), "m_BtnOK");
    drain();
    EXPECT_EQ(LastToast(), Text(1019));
    EXPECT_EQ(done.count(), 0);
    EXPECT_FALSE(shown(dialog.get(), "m_LeftWidget"));
    EXPECT_FALSE(shown(dialog.get(), "scrollArea"));
    EXPECT_FALSE(dialog->findChild<QLabel*>("m_LabMatchedPic")->pixmap()->isNull());
}

// A removal takes out only the pictures the device deleted, and a second Remove waits for the
// first one's answer.
TEST_F(FaceDetail, RemovalTakesOutOnlyDeletedPicturesOneRemovalAtATime)
{
    record = matched();
    auto dialog = open(FaceItemInfo::kModify, &record);
    drain();
    auto* strip = dialog->findChild<VNComparePicWidget*>("m_WidgetImage");
    ASSERT_EQ(strip->picCount(), 3);
    const QList<VNFaceImageWidget*> tiles = strip->tiles();
    tiles.at(0)->setChkState(true);
    tiles.at(1)->setChkState(true);
    // The device lost picture 32 already: its deletion fails.
    devsim::SimFacePlan plan = sim().Plan();
    // The extras are 31, 32 and 33, so the second entry is picture 32. The strip still shows it,
    // ticked.
    plan.extras.erase(plan.extras.begin() + 1);
    sim().SetPlan(plan);
    sent.sent.clear();
    ClickButton(dialog.get(), "m_BtnRemove");
    // Pressed again before any answer was taken: the summary below has one request, not two.
    ClickButton(dialog.get(), "m_BtnRemove");
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_deleteExtraFaces"}));
    const QJsonObject removal = last("AI_deleteExtraFaces");
    EXPECT_EQ(removal.value("MsgId"), "VMS");
    EXPECT_EQ(removal.value("Count"), 2);
    QList<qint64> sentIds;
    for (const QJsonValue& entry : removal.value("ExtFaceInfo").toArray()) {
        EXPECT_EQ(entry.toObject().keys(), QStringList({"Id"}));
        sentIds << entry.toObject().value("Id").toVariant().toLongLong();
    }
    // Sorted because the order of the ids in the request is not what is tested.
    std::sort(sentIds.begin(), sentIds.end());
    EXPECT_EQ(sentIds, QList<qint64>({31, 32}));
    drain();
    QList<QJsonObject> left;
    strip->getAllPic(left);
    QList<qint64> ids;
    for (const QJsonObject& picture : left) ids << picture.value("Id").toVariant().toLongLong();
    std::sort(ids.begin(), ids.end());
    // 31 was deleted and is gone. 32 stays because its deletion failed, and 33 because it was not
    // ticked.
    EXPECT_EQ(ids, QList<qint64>({32, 33}));
    EXPECT_TRUE(shown(dialog.get(), "m_BtnRemove"));

    // The answer came: Remove sends again, and with the last picture gone the button hides.
    for (VNFaceImageWidget* tile : strip->tiles()) tile->setChkState(true);
    // The device now holds 33 alone: 31 was deleted and 32 taken away above. Putting 32 back lets
    // both deletions succeed, so the strip can become empty.
    sim().SetPlan([&] {
        devsim::SimFacePlan again = sim().Plan();
        again.extras.push_back({32, kPersonId, 4, {}});
        return again;
    }());
    ClickButton(dialog.get(), "m_BtnRemove");
    drain();
    // `sent` was not cleared after the first removal, so 2 means one request for each round.
    EXPECT_EQ(sent.of("AI_deleteExtraFaces").size(), 2);
    EXPECT_EQ(strip->picCount(), 0);
    EXPECT_FALSE(shown(dialog.get(), "m_BtnRemove"));
}

TEST_F(FaceDetail, AddToGroupOffersTheGroupsByIdWithoutStrangers)
{
    AddFaceToGrpWidget widget(dev());
    auto* combo = widget.findChild<QComboBox*>("m_ComGrp");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "Staff");
    EXPECT_EQ(widget.findChild<QPushButton*>("m_BtnAdd")->text(), Text(767));
    // -1 until Add is pressed; choosing an entry alone does not set the id.
    EXPECT_EQ(widget.getGrpId(), -1);
    combo->setCurrentIndex(1);
    Ends done(&widget);
    ClickButton(&widget, "m_BtnAdd");
    EXPECT_EQ(widget.getGrpId(), 3);
    EXPECT_EQ(done.count(), 1);

    // By name alone, case and all; two groups of one name are two entries, chosen by place.
    // An id beyond a double's 53 bits comes back with all its digits.
    const qint64 far = 9007199254740993LL;
    // The entries come in order of id, whatever the order here: 4, 5, 7, far. Index 1 is thus the
    // second "Staff", id 5. Group 7 stays in the list because "stranger" differs in case from the
    // name that is left out; its policy plays no part.
    dev()->m_faceGroups = {{7, QJsonObject{{"Id", 7}, {"Name", "stranger"}, {"Policy", 1}}},
                           {5, QJsonObject{{"Id", 5}, {"Name", "Staff"}}},
                           {4, QJsonObject{{"Id", 4}, {"Name", "Staff"}}},
                           {far, vnjson::withInt64(QJsonObject{{"Name", "Far"}}, "Id", far)}};
    AddFaceToGrpWidget same(dev());
    auto* sameCombo = same.findChild<QComboBox*>("m_ComGrp");
    ASSERT_EQ(sameCombo->count(), 4);
    EXPECT_EQ(sameCombo->itemText(2), "stranger");
    sameCombo->setCurrentIndex(1);
    ClickButton(&same, "m_BtnAdd");
    EXPECT_EQ(same.getGrpId(), 5);
    sameCombo->setCurrentIndex(3);
    ClickButton(&same, "m_BtnAdd");
    EXPECT_EQ(same.getGrpId(), far);

    dev()->m_faceGroups = {{2, QJsonObject{{"Id", 2}, {"Name", "Stranger"}}}};
    AddFaceToGrpWidget empty(dev());
    EXPECT_EQ(empty.findChild<QComboBox*>("m_ComGrp")->count(), 0);
    ClickButton(&empty, "m_BtnAdd");
    // Add with nothing to choose gives 0, which differs from the -1 of a widget where Add was not
    // pressed.
    EXPECT_EQ(empty.getGrpId(), 0);
}

// The select-all box sits at (0, 0). Up to 16 channels go below it in one column, so CH16 is at
// (16, 0). With more, channel n is at row n / 16, column n % 16: CH1 at (0, 1), CH16 at (1, 0),
// CH17 at (1, 1), CH32 at (2, 0).
TEST_F(FaceDetail, ChannelBoxesAreLaidOutInRowsOfSixteenAndFollowedByTheSelectAllBox)
{
    const struct {
        quint32 channels;
        int row16, col16, rowLast, colLast;
    } layouts[] = {{16, 16, 0, 16, 0}, {17, 1, 0, 1, 1}, {32, 1, 0, 2, 0}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.channels);
        // Set before setDev(), which builds the boxes from this number.
        dev()->ChannelNum = l.channels;
        CreatChkBoxForDevWidget widget;
        widget.setDev(dev());
        auto* grid = widget.findChild<QGridLayout*>("m_pGridLayout");
        // Finds a box by its text and gives its row and column, or (-1, -1) if no box has that
        // text. The two spans are fetched because getItemPosition() requires them, and are not
        // used.
        const auto place = [&](const QString& label) {
            for (QCheckBox* box : widget.findChildren<QCheckBox*>()) {
                if (box->text() != label) continue;
                int row = 0, col = 0, rs = 0, cs = 0;
                grid->getItemPosition(grid->indexOf(box), &row, &col, &rs, &cs);
                return std::make_pair(row, col);
            }
            return std::make_pair(-1, -1);
        };
        EXPECT_EQ(place(Text(230)), std::make_pair(0, 0));
        EXPECT_EQ(place("CH1"), std::make_pair(l.channels <= 16 ? 1 : 0, l.channels <= 16 ? 0 : 1));
        EXPECT_EQ(place("CH16"), std::make_pair(l.row16, l.col16));
        EXPECT_EQ(place(QStringLiteral("CH%1").arg(l.channels)), std::make_pair(l.rowLast, l.colLast));
    }

    dev()->ChannelNum = 3;
    CreatChkBoxForDevWidget widget;
    widget.setDev(dev());
    QCheckBox* all = nullptr;
    QList<QCheckBox*> boxes;
    for (QCheckBox* box : widget.findChildren<QCheckBox*>()) {
        // The select-all box is known by its text alone. The others are taken in the order
        // findChildren() gives; the check for {0, 2} below confirms that boxes.at(1) is channel 1.
        if (box->text() == Text(230)) all = box; else boxes << box;
    }
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(boxes.size(), 3);
    widget.show();
    all->click();
    EXPECT_EQ(all->checkState(), Qt::Checked);
    QList<int> ticked;
    widget.getChNo(ticked);
    EXPECT_EQ(ticked, QList<int>({0, 1, 2}));
    boxes.at(1)->setChecked(false);
    // Repeated on purpose: unticking a box that is already clear must not count twice. Two of
    // three are still ticked, so the select-all box stays partly checked.
    boxes.at(1)->setChecked(false);
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    // Emptied before each call, so the check does not depend on whether getChNo() clears the list
    // itself. The numbers count from 0, so CH1 is 0.
    ticked.clear();
    widget.getChNo(ticked);
    EXPECT_EQ(ticked, QList<int>({0, 2}));
    boxes.at(0)->setChecked(false);
    boxes.at(2)->setChecked(false);
    EXPECT_EQ(all->checkState(), Qt::Unchecked);
    ticked.clear();
    widget.getChNo(ticked);
    EXPECT_TRUE(ticked.isEmpty());
}

}  // namespace
}  // namespace facepagetest
