// The face database's add and edit dialog over face devices whose analytics answer from the
// simulator: what Save refuses, which requests go to which device (the group created where
// it is missing, the face added, or modified by its id), and how each device's answer
// settles that device's row alone while the wait lasts until every device has answered.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "AddOptionDialog.h"
#include "DeviceIteminfo.h"
#include "FaceOperateObj.h"
#include "FaceDbDialogFixture.h"
#include "FacePageDialogs.h"
#include "FaceWidgetsSupport.h"
#include "Model_ServiceLocator.h"
#include "TestMedia.h"
#include "VNApplyToDeviceDelegate.h"
#include "VNApplyToDeviceModel.h"
#include "VNEquipmentModel.h"
#include "VNFaceConfigAddFaceDialog.h"
#include "VNRepeatSelSnapedFacePicDialog.h"
#include "VNFacePicWidget.h"
#include "vnPicSelwidget.h"

namespace facepagetest {
namespace {

using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;

// Both values go straight into the dialog's m_nMode in open(), and kEdit also makes open() load a
// face into the form before the dialog is shown.
constexpr int kAdd = 0;
constexpr int kEdit = 1;
// A person id above 32 bits, so that an id cut short shows.
constexpr qint64 kLongPersonId = 0x1234567890LL;

// Looks at the first entry of FaceInfo and ignores later ones. When the list is missing or empty
// the result is an empty object, not a crash, so a test checks how many requests were sent before
// it trusts the values read here.
QJsonObject firstFace(const QJsonObject& message)
{
    return payload(message).value(QStringLiteral("FaceInfo")).toArray().at(0).toObject();
}

// Builds an entry in the shape m_faceGroups holds. Policy and DetectType are fixed at 0, even for
// groups whose simulator plan has other numbers, so in the dialog's data only the id and the name
// tell "Staff" from "Stranger".
QJsonObject group(qint64 id, const char* name)
{
    return QJsonObject{{"Id", id}, {"Name", QLatin1String(name)}, {"Policy", 0}, {"DetectType", 0}};
}

// A test calls world() first, since open() hands dev(0) to the dialog, then opens the dialog,
// fills it and calls save(). The outcome is read from three places: the log of requests in sent,
// the row texts from rows(), and the persons left in each simulator's plan.
class FaceDbAdd : public FaceDbDialogFixture<VNFaceConfigAddFaceDialog>
{
protected:
    FaceDbAdd() : FaceDbDialogFixture("m_pTableDev") {}

    // Writes the picture that choosePicture() later picks. One test calls this again in its loop:
    // the directory stays the same and opening with WriteOnly truncates the file, so the second
    // write replaces the first. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        FaceDbDialogFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        picturePath = dir.filePath(QStringLiteral("head.jpg"));
        QFile file(picturePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::vector<uint8_t> jpeg = vn::testmedia::FacePicture(7);
        // The bytes reach the disk at the latest when file goes out of scope at the end of
        // SetUp(), before a test body reads the picture.
        file.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size()));
    }

    // Device A (100) holds "Staff" (1) and "Stranger" (2) with one person; the others
    // (200, 300) hold the groups given, none by default.
    void world(int count, const std::vector<std::vector<devsim::SimFaceGroup>>& others = {})
    {
        build(count);
        plans.clear();
        devsim::SimFacePlan planA;
        planA.groups = {{1, "Staff", 0, 0}, {2, "Stranger", 1, 1}};
        devsim::SimLibraryPerson ann{kLongPersonId, "Ann", 1, 2};
        ann.age = 41;
        ann.sex = 1;
        planA.persons = {ann};
        planA.extras = {{kLongPersonId + 1, kLongPersonId, 3, {}}};
        plans.push_back(planA);
        for (int i = 1; i < count; ++i) {
            devsim::SimFacePlan plan;
            // Entries in others start at device 1, so others[0] belongs to device 200 and
            // others[1] to 300. A device beyond the end of the list gets an empty plan, as with
            // world(2), where 200 holds no groups.
            if (size_t(i - 1) < others.size()) plan.groups = others.at(size_t(i - 1));
            plans.push_back(plan);
        }
        for (int i = 0; i < count; ++i) {
            sim(i).SetPlan(plans.at(size_t(i)));
            // The groups are stored twice: in the simulator's plan, which answers requests, and in
            // the device object's m_faceGroups, which the dialog reads. Filling both from one plan
            // keeps them in step; a test that changes only the map afterwards changes what the
            // dialog offers, not what the simulator holds.
            dev(i)->m_faceGroups.clear();
            for (const auto& g : plans.at(size_t(i)).groups) {
                dev(i)->m_faceGroups.insert(g.id, group(g.id, g.name.c_str()));
            }
            listDevice(i);
        }
        // Drops whatever was logged during set-up, so that tests can compare the whole log with an
        // exact list.
        sent.sent.clear();
    }

    // Requests caused by opening are already in the log on return, so a test that counts only what
    // Save sends clears sent afterwards. The new dialog is constructed before the assignment
    // destroys an earlier one; tests that open in a loop therefore reset dialog first.
    void open(int mode, const QJsonObject& face = QJsonObject())
    {
        dialog = std::make_unique<VNFaceConfigAddFaceDialog>(nullptr, dev(0));
        if (mode == kEdit) dialog->initDataByObj(face);
        dialog->m_nMode = mode;
        dialog->resize(762, 755);
        dialog->show();
        drain();
    }

    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }

    // The head picture from a local file, through the source question and the file dialog.
    void choosePicture()
    {
        // The picked file and the handler for the source question are both in place before the
        // click, because the click is what brings those dialogs up. picks stays in scope until
        // drain() is done.
        FilePicks picks({picturePath});
        OnNextDialog<AddOptionDialog>([](Dialog_Base* frame) { ClickButton(frame->getMainWidget(), "m_pBtnLocal"); });
        ClickButton(dialog.get(), "m_pBtnChangeHead");
        drain();
    }
    void type(const char* name, const QString& text)
    {
        // Clearing first makes the typed text replace the old one. The keys arrive one at a time,
        // as from a user, so the field's own filtering takes part: "4a2" ends as "42". An empty
        // text types nothing and leaves the field empty.
        QLineEdit* line = edit(name);
        line->clear();
        QTest::keyClicks(line, text);
    }
    // Leaves sex and group as the dialog preset them, which is why the add tests expect Sex 0 and
    // the group "Staff".
    void fillForm()
    {
        choosePicture();
        type("m_pLineNameEditPage", QStringLiteral("Bob"));
        type("m_pLineAgeEditPage", QStringLiteral("33"));
        type("m_pLinePhoneNumEditPage", QStringLiteral("5551234"));
    }

    // The add dialog with every device checked and a filled form, before Save.
    void addOnEveryDevice()
    {
        open(kAdd);
        // Needed because a dialog opened for adding starts with only the own device's row checked.
        checkAll();
        fillForm();
    }

    // Presses Save; returns once its wait (if any) is over.
    void save()
    {
        ClickButton(dialog.get(), "m_pBtnSaveEditPage");
        drain();
    }

    QTemporaryDir dir;
    QString picturePath;
    std::vector<devsim::SimFacePlan> plans;
};

TEST_F(FaceDbAdd, FormListsTheOwnDevicesGroupsAndItsRowChecked)
{
    world(2);
    // Differs from "Stranger" only in case. The map now holds ids 1, 2 and 3, and the box must
    // offer 1 and 3.
    dev(0)->m_faceGroups.insert(3, group(3, "stranger"));
    open(kAdd);
    auto* groups = child<QComboBox>("m_pComboxGroup");
    QStringList names;
    for (int i = 0; i < groups->count(); ++i) names << groups->itemText(i);
    // Only the exact name is the device's own group of unknown faces.
    EXPECT_EQ(names, QStringList({"Staff", "stranger"}));
    EXPECT_EQ(child<QComboBox>("m_pComboSexEditPage")->count(), 2);
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(model()->getChkLs(), QList<int>({0}));
    EXPECT_EQ(child<QCheckBox>("m_pHeaderChk")->checkState(), Qt::PartiallyChecked);
    // Add mode never fills the strip of extra pictures, nor asks for them.
    EXPECT_TRUE(sent.of("AI_getExtraFaces").isEmpty());
}

TEST_F(FaceDbAdd, ADeviceWithoutGroupsSaysSo)
{
    world(1);
    dev(0)->m_faceGroups.clear();
    // Sets a marker as the latest toast before the dialog opens. If opening said nothing,
    // LastToast() would return that marker and not an older toast with the expected text.
    MarkToasts();
    open(kAdd);
    EXPECT_EQ(LastToast(), Text(1314));
    EXPECT_EQ(child<QComboBox>("m_pComboxGroup")->count(), 0);
}

TEST_F(FaceDbAdd, HeaderBoxChecksAndUnchecksEveryRow)
{
    world(2);
    open(kAdd);
    auto* box = child<QCheckBox>("m_pHeaderChk");
    clickHeaderBoxToAllThenNone(box);
    // No row is checked at this point, so one click out of two rows gives the partial state and
    // the second click completes it.
    clickRowBox(1);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    clickRowBox(0);
    EXPECT_EQ(box->checkState(), Qt::Checked);
}

TEST_F(FaceDbAdd, TypedFieldsTakeDigitsOnly)
{
    world(1);
    open(kAdd);
    // The two age rows also run after each other in the same field: type() clears it, so "-7"
    // leaves "7" and not "427". Leading zeros survive, as "0042" shows, because the code is kept
    // as text.
    const struct {
        const char* field;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"m_pLineAgeEditPage", "4a2", "42"},
        {"m_pLineAgeEditPage", "-7", "7"},
        {"m_pLinePhoneNumEditPage", "55x5-1", "5551"},
        {"m_pLineIdCodeEditPage", "ID0042", "0042"},
    };
    for (const auto& c : cases) {
        type(c.field, QLatin1String(c.typed));
        EXPECT_EQ(edit(c.field)->text(), QLatin1String(c.kept)) << c.field << " " << c.typed;
    }
}

TEST_F(FaceDbAdd, SaveRefusesAnIncompleteFormAndSendsNothing)
{
    world(2);
    // The first row lacks everything and still expects 1315, so the picture is checked before the
    // name and the age. The last row shows that an age can be typed in full and still be refused:
    // 300 is over the limit of 255.
    const struct {
        const char* name;
        bool picture;
        const char* person;
        const char* age;
        int toast;
    } cases[] = {
        {"no picture, nothing typed", false, "", "", 1315},
        {"no picture", false, "Bob", "33", 1315},
        {"no name", true, "", "33", 1316},
        {"no age", true, "Bob", "", 1316},
        {"age above 255", true, "Bob", "300", 1316},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(kAdd);
        // With both rows checked there are devices to send to, so an empty log after Save can only
        // be due to the form.
        checkAll();
        if (c.picture) choosePicture();
        type("m_pLineNameEditPage", QLatin1String(c.person));
        type("m_pLineAgeEditPage", QLatin1String(c.age));
        sent.sent.clear();
        MarkToasts();
        save();
        EXPECT_EQ(LastToast(), Text(c.toast));
        EXPECT_TRUE(sent.sent.empty()) << sent.summary().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(rows(), QStringList({"", ""}));
        dialog.reset();
        // The checked rows live in a model that is still there after the dialog is gone, so they
        // are cleared by hand before the next case opens its own dialog.
        model()->clearChk();
    }
}

TEST_F(FaceDbAdd, HeadPictureTakesOneFileUnchangedOrNothing)
{
    world(1);
    const QString other = dir.filePath(QStringLiteral("other.png"));
    ASSERT_TRUE(QFile::copy(picturePath, other));
    open(kAdd);
    // Name and age are valid from the start, which leaves the missing picture as the only reason
    // for the refusal further down.
    type("m_pLineNameEditPage", QStringLiteral("Bob"));
    type("m_pLineAgeEditPage", QStringLiteral("30"));
    const auto chooseLocal = [](Dialog_Base* frame) { ClickButton(frame->getMainWidget(), "m_pBtnLocal"); };
    {
        // Two files: refused, and there is still no picture to save.
        FilePicks picks({picturePath, other});
        OnNextDialog<AddOptionDialog>(chooseLocal);
        MarkToasts();
        ClickButton(dialog.get(), "m_pBtnChangeHead");
        drain();
        EXPECT_EQ(picks.filters, QStringList({"*.jpg *.jpeg *.png"}));
        EXPECT_EQ(LastToast(), Text(1280));
        EXPECT_FALSE(child<VNFacePicWidget>("m_PicWidEditPage")->hasImage());
    }
    {
        // The snapshot picker closed by its frame: nothing chosen, the engine back to plain searches.
        int engineInPicker = -1;
        OnNextDialog<AddOptionDialog>([](Dialog_Base* frame) { ClickButton(frame->getMainWidget(), "m_pBtnCaptrue"); });
        // The engine type is a static shared by all users of FaceOperateObj, and it is read inside
        // the handler because it is back at 0 once the click is over. If the picker never opened,
        // engineInPicker would stay -1 and the check for 1 would fail.
        OnNextDialog<VNRepeatSelSnapedFacePicDialog>([&](Dialog_Base* frame) {
            engineInPicker = FaceOperateObj::s_EngineType;
            frame->closeDialog();
        });
        ClickButton(dialog.get(), "m_pBtnChangeHead");
        drain();
        EXPECT_EQ(engineInPicker, 1);
        EXPECT_EQ(FaceOperateObj::s_EngineType, 0);
        EXPECT_FALSE(child<VNFacePicWidget>("m_PicWidEditPage")->hasImage());
    }
    MarkToasts();
    save();
    EXPECT_EQ(LastToast(), Text(1315));
    EXPECT_TRUE(sent.of("AI_addFaces").isEmpty());

    // One file: its bytes go out Base64-encoded and otherwise unchanged.
    choosePicture();
    // The same dialog that was just refused now goes through, so a refusal leaves the typed fields
    // usable. Decoding and saving the picture anew would change its bytes and break the comparison
    // with the file.
    save();
    QFile file(picturePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(sent.of("AI_addFaces").size(), 1);
    EXPECT_EQ(firstFace(sent.of("AI_addFaces").at(0)).value("Image1").toString(),
              QString::fromLatin1(file.readAll().toBase64()));
}

TEST_F(FaceDbAdd, AgeZeroIsAnAge)
{
    world(1);
    open(kAdd);
    choosePicture();
    type("m_pLineNameEditPage", QStringLiteral("Baby"));
    type("m_pLineAgeEditPage", QStringLiteral("0"));
    save();
    ASSERT_EQ(sent.of("AI_addFaces").size(), 1);
    // Compares with the number 0, so a missing key or the text "0" would fail. An empty age field
    // is refused with 1316; a typed zero must not be mistaken for it.
    EXPECT_EQ(firstFace(sent.of("AI_addFaces").at(0)).value("Age"), QJsonValue(0));
    EXPECT_EQ(rows(), QStringList({"Adding complete"}));
}

TEST_F(FaceDbAdd, AddCreatesTheGroupOnlyWhereItIsMissingWithThatDevicesNewId)
{
    world(2);
    addOnEveryDevice();
    // The picture is shown as chosen.
    EXPECT_TRUE(child<VNFacePicWidget>("m_PicWidEditPage")->hasImage());
    save();
    EXPECT_FALSE(dialog->isWaiting());
    // Device 200 gets its face last because the request needs the group id that only its answer to
    // AI_addGroup supplies. Device 100 already has "Staff" and needs no such step.
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_addFaces", "200:AI_addGroup", "200:AI_addFaces"}));

    const QJsonObject groupReq = payload(sent.of("AI_addGroup").at(0));
    EXPECT_EQ(groupReq.value("MsgId").toString(), "Face_Config_VMS");
    // The id is sent as -1 since the device hands out the real one.
    EXPECT_EQ(groupReq.value("Group").toArray(),
              QJsonArray({QJsonObject{{"Name", "Staff"}, {"DetectType", 0}, {"Id", -1}}}));

    const QList<QJsonObject> adds = sent.of("AI_addFaces");
    // Device 200 started without groups, so the highest key in its map is the id it has just given
    // to "Staff". The next line confirms the name.
    const qint64 newGroup = dev(1)->m_faceGroups.lastKey();
    EXPECT_EQ(dev(1)->m_faceGroups.value(newGroup).value("Name").toString(), "Staff");
    // Group ids belong to a device: the same "Staff" is 1 on device 100 and newGroup on device
    // 200, and each face must carry the id of the device it goes to.
    EXPECT_EQ(firstFace(adds.at(0)).value("GrpId").toVariant().toLongLong(), 1);
    EXPECT_EQ(firstFace(adds.at(1)).value("GrpId").toVariant().toLongLong(), newGroup);
    for (const QJsonObject& add : adds) {
        EXPECT_EQ(payload(add).value("MsgId").toString(), "Face_Config_VMS");
        const QJsonObject face = firstFace(add);
        EXPECT_EQ(face.value("Name").toString(), "Bob");
        EXPECT_EQ(face.value("Age"), QJsonValue(33));
        EXPECT_EQ(face.value("Phone").toString(), "5551234");
        EXPECT_EQ(face.value("Sex"), QJsonValue(0));
        EXPECT_FALSE(face.contains("Id"));
        EXPECT_FALSE(face.value("Image1").toString().isEmpty());
        QStringList keys = face.keys();
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, QStringList({"Age", "Country", "Domicile", "Email", "GrpId", "IdCode", "Image1", "Job",
                                     "Name", "Nation", "NativePlace", "Phone", "Remark", "Sex"}));
    }
    EXPECT_EQ(rows(), QStringList({"Adding complete", "Adding complete"}));
    // Ann was there before, so Bob makes two; device 200 started empty and holds Bob alone.
    EXPECT_EQ(sim(0).Plan().persons.size(), 2u);
    EXPECT_EQ(sim(1).Plan().persons.size(), 1u);
}

TEST_F(FaceDbAdd, EachGroupCreationAnswersTheDeviceThatAsked)
{
    // B and C both lack "Staff"; their devices hand out different new ids.
    world(3, {{{7, "Guards", 0, 0}}, {{5000, "Guards", 0, 0}}});
    addOnEveryDevice();
    save();
    // Both creations are sent before either face that depends on them, so two answers are
    // outstanding at once and each has to be matched to its device.
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_addFaces", "200:AI_addGroup", "300:AI_addGroup",
                                           "200:AI_addFaces", "300:AI_addFaces"}));
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Found by name because each map also holds "Guards". If "Staff" never arrived, -1 remains
        // and the assertion below stops the test.
        qint64 staff = -1;
        for (auto it = dev(i)->m_faceGroups.cbegin(); it != dev(i)->m_faceGroups.cend(); ++it) {
            if (it.value().value("Name").toString() == "Staff") staff = it.key();
        }
        ASSERT_GT(staff, 0);
        QList<qint64> sentGroups;
        for (const SentLog::Sent& s : sent.sent) {
            // Filtering by device makes a swapped id visible: the right ids sent to the wrong
            // devices would pass a check over the whole log.
            if (s.device == dev(i)->ID && s.message.value("msgType").toString() == "AI_addFaces") {
                sentGroups << firstFace(s.message).value("GrpId").toVariant().toLongLong();
            }
        }
        EXPECT_EQ(sentGroups, QList<qint64>({staff}));
        EXPECT_EQ(sim(i).Plan().persons.size(), 1u);
    }
    EXPECT_EQ(rows(), QStringList({"Adding complete", "Adding complete", "Adding complete"}));
}

TEST_F(FaceDbAdd, ARefusalSettlesOnlyTheRowOfTheDeviceThatRefused)
{
    // A toast of 0 means that none is expected, and the marker must still be the latest one. A
    // refused face shows only in its row, while a refused group gives toast 1283 and leaves the
    // row empty.
    const struct {
        const char* name;
        int refusing;
        const char* type;
        QStringList rows;
        int toast;
    } cases[] = {
        {"B refuses the face", 1, "AI_addFaces", {"Adding complete", "Failed to add"}, 0},
        {"A refuses the face", 0, "AI_addFaces", {"Failed to add", "Adding complete"}, 0},
        // No face follows a refused group; the other device is still added.
        {"B refuses the group", 1, "AI_addGroup", {"Adding complete", ""}, 1283},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world(2);
        sim(c.refusing).FailNext(c.type, 9);
        addOnEveryDevice();
        MarkToasts();
        save();
        EXPECT_FALSE(dialog->isWaiting());
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(LastToast(), c.toast == 0 ? QStringLiteral("marker toast") : Text(c.toast));
        if (QLatin1String(c.type) == QLatin1String("AI_addGroup")) {
            EXPECT_EQ(sent.summary(), QStringList({"100:AI_addFaces", "200:AI_addGroup"}));
        }
        // The dialog was built on dev(0), so it goes before the devices are torn down. The SetUp()
        // that follows gives the next case fresh ones, and after the last case it leaves the
        // fixture ready for the framework's own TearDown().
        dialog.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(FaceDbAdd, TheWaitLastsUntilEveryDeviceHasAnswered)
{
    world(2);
    sim(1).Silent("AI_addGroup");
    dialog.reset();
    // Set before addOnEveryDevice() constructs the dialog. Device 200 never answers, so this limit
    // of 400 ms is what ends the wait.
    VNFaceConfigAddFaceDialog::setDefaultWaitGuardMs(400);
    addOnEveryDevice();
    // Looks at the dialog while its wait runs, once A's row is settled.
    QStringList seenWhileWaiting;
    bool waitingAfterA = false;
    // save() returns only after the wait, so the state in between can be seen only from a timer
    // that fires during it. The first tick that finds device 100 settled takes the record and
    // later ticks leave it alone; if none does, the list stays empty and the check fails.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (seenWhileWaiting.isEmpty() && rows().value(0) == "Adding complete") {
            seenWhileWaiting = rows();
            waitingAfterA = dialog->isWaiting();
        }
    });
    probe.start(5);
    save();
    probe.stop();
    EXPECT_EQ(seenWhileWaiting, QStringList({"Adding complete", ""}));
    EXPECT_TRUE(waitingAfterA);
    // The guard ended it; the silent device's row keeps its text.
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(rows(), QStringList({"Adding complete", ""}));
}

TEST_F(FaceDbAdd, AFailureReportEndsOnlyThatDevicesWait)
{
    // Device 200 has "Staff" already, so no group is created and its first request is the
    // AI_addFaces that fails.
    world(2, {{{1, "Staff", 0, 0}}});
    sim(1).StatusFail("AI_addFaces");
    addOnEveryDevice();
    MarkToasts();
    save();
    EXPECT_FALSE(dialog->isWaiting());
    // Here a toast appears as well as the row text, unlike a face refused through FailNext, which
    // leaves the marker toast in place.
    EXPECT_EQ(LastToast(), Text(229));
    EXPECT_EQ(rows(), QStringList({"Adding complete", "Failed to add"}));
}

TEST_F(FaceDbAdd, SaveWithoutTargetsSendsNothingAndDoesNotWait)
{
    world(2);
    open(kAdd);
    clickRowBox(0);  // the own device's row, unchecked
    // The form is complete, so the lack of a checked row is the only thing that keeps requests
    // from going out.
    fillForm();
    sent.sent.clear();
    save();
    EXPECT_TRUE(sent.sent.empty());
    EXPECT_FALSE(dialog->isWaiting());
}

TEST_F(FaceDbAdd, AnOfflineDeviceIsNoTargetAndItsRowSaysUnsupported)
{
    world(2);
    // Taken offline before the dialog opens. This device also lacks "Staff", so treating it as a
    // target would show up in the log as an AI_addGroup.
    dev(1)->m_isOnline = false;
    addOnEveryDevice();
    save();
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_addFaces"}));
    EXPECT_EQ(rows(), QStringList({"Adding complete", "Device unsupport"}));
}

TEST_F(FaceDbAdd, EditFillsTheFormAndModifiesTheFaceByItsIdOnEveryDevice)
{
    world(2, {{{1, "Staff", 0, 0}}});
    const QJsonObject face{{"Id", kLongPersonId},        {"Name", "Ann"},        {"GrpId", 1},
                           {"Age", 41},              {"Sex", 1},             {"Phone", "555"},
                           {"IdCode", "0042"},       {"Job", "cook"},        {"Country", "NZ"},
                           {"Nation", "Maori"},      {"NativePlace", "Nelson"}, {"Email", "ann@x"},
                           {"Domicile", "Wellington"}, {"Remark", "night"},  {"Image1", facetest::FaceBase64(2)},
                           {"MD5", "ABC"}};
    open(kEdit, face);
    EXPECT_EQ(edit("m_pLineNameEditPage")->text(), "Ann");
    EXPECT_EQ(edit("m_pLineAgeEditPage")->text(), "41");
    EXPECT_EQ(child<QComboBox>("m_pComboSexEditPage")->currentIndex(), 1);
    EXPECT_EQ(edit("m_pLineResidenceEditPage")->text(), "Wellington");
    EXPECT_EQ(edit("m_pLineNationalityEditPage")->text(), "Maori");
    EXPECT_TRUE(child<VNFacePicWidget>("m_PicWidEditPage")->hasImage());
    // The extra pictures of the face are asked for by its id and shown.
    const QList<QJsonObject> extras = sent.of("AI_getExtraFaces");
    ASSERT_EQ(extras.size(), 1);
    // Read as a 64-bit number because toInt() would give 0 for a value outside the int range. An
    // id cut to 32 bits would arrive as 878082192 instead of 78187493520.
    EXPECT_EQ(payload(extras.at(0)).value("FaceId").toVariant().toLongLong(), kLongPersonId);
    EXPECT_EQ(payload(extras.at(0)).value("MsgId").toString(), "Face_Config_VMS");
    EXPECT_EQ(child<vnPicSelwidget>("m_pAddPicEditPage")->extraTiles().size(), 2);  // one picture, the add tile

    checkAll();
    type("m_pLineNameEditPage", QStringLiteral("Annie"));
    // Removes the request for extra pictures made on opening, leaving only what Save sends.
    sent.sent.clear();
    save();
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_modifyFaces", "200:AI_modifyFaces"}));
    for (const QJsonObject& modify : sent.of("AI_modifyFaces")) {
        EXPECT_EQ(payload(modify).value("MsgId").toString(), "Face_Config_VMS");
        const QJsonObject sentFace = firstFace(modify);
        EXPECT_EQ(sentFace.value("Id").toVariant().toLongLong(), kLongPersonId);
        EXPECT_EQ(sentFace.value("Name").toString(), "Annie");
        EXPECT_EQ(sentFace.value("GrpId").toVariant().toLongLong(), 1);
        EXPECT_EQ(sentFace.value("Image1").toString(), face.value("Image1").toString());
        // MD5 came in with the face but must not go back out, even though the picture itself is
        // returned unchanged.
        EXPECT_FALSE(sentFace.contains("MD5"));
    }
    // A holds the same one person, renamed; B, which never held it, refuses.
    ASSERT_EQ(sim(0).Plan().persons.size(), 1u);
    EXPECT_EQ(sim(0).Plan().persons.at(0).name, "Annie");
    EXPECT_EQ(sim(1).Plan().persons.size(), 0u);
    EXPECT_EQ(rows(), QStringList({"Editing complete", "Failed to Edit"}));
    EXPECT_FALSE(dialog->isWaiting());
}

TEST_F(FaceDbAdd, EditOfAFaceWithoutAListedGroupKeepsTheFirstGroup)
{
    world(1);
    // Id 0 sorts before "Staff" with id 1, so "Guards" is the first item, and the test also shows
    // that 0 is accepted as a group id. Group 2 exists but is not offered, and 99 exists nowhere;
    // both must leave the box on that first item.
    dev(0)->m_faceGroups.insert(0, group(0, "Guards"));
    for (const qint64 grpId : {qint64(2), qint64(99)}) {  // "Stranger", and an id without a group
        SCOPED_TRACE(grpId);
        open(kEdit, QJsonObject{{"Id", kLongPersonId}, {"Name", "Ann"}, {"GrpId", grpId}, {"Image1", "x"}});
        EXPECT_EQ(child<QComboBox>("m_pComboxGroup")->currentText(), "Guards");
        dialog.reset();
        model()->clearChk();
    }
}

}  // namespace
}  // namespace facepagetest
