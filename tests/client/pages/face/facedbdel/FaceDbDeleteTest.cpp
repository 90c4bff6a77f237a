// The face database's delete dialog over face devices whose analytics answer from the
// simulator: which devices are asked to delete, what the request names, and how each
// device's answer settles that device's row alone while the wait lasts until every device
// has answered, failed or run out of time.

#include <QCheckBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "DeviceIteminfo.h"
#include "FaceOperateObj.h"
#include "FaceDbDialogFixture.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNApplyToDeviceDelegate.h"
#include "VNApplyToDeviceModel.h"
#include "VNEquipmentModel.h"
#include "VNEventTypes.h"
#include "VNFaceConfigDeviceDialog.h"
#include "XmlLanguage.h"

namespace facepagetest {
namespace {

using pagetest::LastToast;
using pagetest::MarkToasts;

constexpr int kShortGuardMs = 400;
constexpr int kPersons = 4;
// Person ids above 32 bits, so that an id cut short shows.
constexpr qint64 kFirstPersonId = 0x1234567800LL;

const QString kDeleting = QStringLiteral("Deleting face");
const QString kDeleted = QStringLiteral("Delete complete");
const QString kFailed = QStringLiteral("Delete Face failed");
const QString kUnsupported = QStringLiteral("Device not supported");

class FaceDbDelete : public FaceDbDialogFixture<VNFaceConfigDeviceDialog>
{
protected:
    FaceDbDelete() : FaceDbDialogFixture("m_pViewDev") {}

    // `count` devices (100, 200, ...), each holding the same persons (same pictures, so the
    // same MD5s) in group 1.
    void world(int count)
    {
        build(count);
        for (int i = 0; i < count; ++i) {
            devsim::SimFacePlan plan;
            plan.groups = {{1, "Staff", 0, 0}};
            devsim::SimAddLibraryPersons(plan, 1, kPersons, kFirstPersonId, 10);
            sim(i).SetPlan(plan);
            listDevice(i);
        }
        sent.sent.clear();
    }

    // The face records the page hands over: as the device listed them, "MD5" among them.
    QList<QJsonObject> faces(std::initializer_list<int> persons)
    {
        QList<QJsonObject> out;
        const auto all = sim(0).Plan().persons;
        for (const int i : persons) {
            const auto& person = all.at(size_t(i));
            out << QJsonObject{{"Id", qint64(person.id)},
                               {"Name", QString::fromStdString(person.name)},
                               {"GrpId", 1},
                               {"Image1", "AAAA"},
                               {"MD5", QString::fromStdString(devsim::SimMd5Hex(person.image))}};
        }
        return out;
    }
    size_t personsOn(int i) { return sim(i).Plan().persons.size(); }

    void open(const QList<QJsonObject>& toDelete)
    {
        dialog = std::make_unique<VNFaceConfigDeviceDialog>(nullptr, dev(0));
        dialog->m_lsFaceInfo = toDelete;
        dialog->resize(600, 254);
        dialog->show();
        drain();
    }

    // Presses OK; returns once its wait (if any) is over. `whileWaiting` runs once inside
    // the wait, before any answer has come.
    void pressOk(std::function<void()> whileWaiting = {})
    {
        if (whileWaiting) QTimer::singleShot(0, dialog.get(), whileWaiting);
        auto* ok = child<QPushButton>("m_pBtnOk");
        ASSERT_TRUE(ok->isEnabled());
        ok->click();
        drain();
    }
};

TEST_F(FaceDbDelete, OpensWithTheOwnDevicesRowCheckedAndOkNamed)
{
    world(2);
    open(faces({0}));
    EXPECT_EQ(child<QPushButton>("m_pBtnOk")->text(), LoadStringFromID(754));
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(model()->getChkLs(), QList<int>({0}));
    EXPECT_EQ(child<QCheckBox>("m_pHeaderChk")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(rows(), QStringList({"", ""}));
    EXPECT_TRUE(sent.sent.empty());
    // The result column shows whole without scrolling.
    QHeaderView* header = table()->horizontalHeader();
    EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), table()->viewport()->width());
    EXPECT_GE(header->sectionSize(3), 300);
}

TEST_F(FaceDbDelete, HeaderBoxFollowsTheRowsAndDrivesThem)
{
    world(2);
    open(faces({0}));
    auto* box = child<QCheckBox>("m_pHeaderChk");
    QSignalSpy told(dialog.get(), &VNFaceConfigDeviceDialog::headerViewStateChange);
    // A click on the partly checked box means all.
    clickHeaderBoxToAllThenNone(box);
    ASSERT_EQ(told.count(), 2);
    EXPECT_EQ(told.at(0).at(0).toInt(), 2);
    EXPECT_EQ(told.at(1).at(0).toInt(), 0);
    // The rows' own checks show in the box without it speaking.
    clickRowBox(1);
    EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
    clickRowBox(0);
    EXPECT_EQ(box->checkState(), Qt::Checked);
    EXPECT_EQ(told.count(), 2);
}

TEST_F(FaceDbDelete, EveryCheckedDeviceIsAskedToDeleteTheFacesByTheirMd5)
{
    world(3);
    const QList<QJsonObject> chosen = faces({1, 3});
    open(chosen);
    clickRowBox(2);  // A (opened checked) and C, not B
    pressOk();
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_deleteFaces", "300:AI_deleteFaces"}));
    const QJsonArray expected{QJsonObject{{"MD5", chosen.at(0).value("MD5")}},
                              QJsonObject{{"MD5", chosen.at(1).value("MD5")}}};
    for (const QJsonObject& message : sent.of("AI_deleteFaces")) {
        EXPECT_EQ(payload(message), (QJsonObject{{"MsgId", "Face_Config_VMS"}, {"Count", 2}, {"FaceInfo", expected}}));
    }
    EXPECT_EQ(rows(), QStringList({kDeleted, "", kDeleted}));
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(personsOn(0), size_t(kPersons - 2));
    EXPECT_EQ(personsOn(1), size_t(kPersons));
    EXPECT_EQ(personsOn(2), size_t(kPersons - 2));
}

// Each device's own answer settles its own row: a refusal, a failure report or a silence
// of one device never shows on another's row, and the wait lasts until the last device has
// answered or the guard ran out.
TEST_F(FaceDbDelete, EachDevicesAnswerSettlesOnlyItsOwnRow)
{
    enum Answer { Ok, Refuse, FailReport, Silent };
    const struct {
        const char* name;
        std::vector<Answer> answers;
        QStringList rows;
        bool failureToast;
        bool guardRanOut;
    } cases[] = {
        {"all delete", {Ok, Ok, Ok}, {kDeleted, kDeleted, kDeleted}, false, false},
        {"the first refuses", {Refuse, Ok, Ok}, {kFailed, kDeleted, kDeleted}, true, false},
        {"one refuses, one is silent", {Ok, Refuse, Silent}, {kDeleted, kFailed, kDeleting}, true, true},
        {"the first is silent", {Silent, Ok, Ok}, {kDeleting, kDeleted, kDeleted}, false, true},
        {"one reports a failure", {Ok, FailReport, Ok}, {kDeleted, kFailed, kDeleted}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world(3);
        for (int i = 0; i < 3; ++i) {
            switch (c.answers.at(size_t(i))) {
            case Refuse: sim(i).FailNext("AI_deleteFaces", 9); break;
            case FailReport: sim(i).StatusFail("AI_deleteFaces"); break;
            case Silent: sim(i).Silent("AI_deleteFaces"); break;
            case Ok: break;
            }
        }
        VNFaceConfigDeviceDialog::setDefaultWaitGuardMs(c.guardRanOut ? kShortGuardMs : kGuardMs);
        open(faces({0, 2}));
        checkAll();
        MarkToasts();
        // Looks at the dialog while its wait runs, once every device that answers has.
        bool waitingAfterAnswers = false;
        bool seen = false;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (seen) return;
            for (int i = 0; i < 3; ++i) {
                if (c.answers.at(size_t(i)) != Silent && rows().value(i) == kDeleting) return;
            }
            seen = true;
            waitingAfterAnswers = dialog->isWaiting();
        });
        probe.start(5);
        pressOk();
        probe.stop();
        EXPECT_FALSE(dialog->isWaiting());
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(LastToast(), c.failureToast ? kFailed : QStringLiteral("marker toast"));
        // A silent device holds the wait until the guard; answers alone end it.
        EXPECT_EQ(waitingAfterAnswers, c.guardRanOut);
        dialog.reset();
        TearDown();
        SetUp();
    }
}

TEST_F(FaceDbDelete, AnswersOfDevicesNotAskedAndOtherRepliesSettleNothing)
{
    world(3);
    sim(0).Silent("AI_deleteFaces");
    VNFaceConfigDeviceDialog::setDefaultWaitGuardMs(kShortGuardMs);
    open(faces({0}));
    clickRowBox(1);  // A and B checked; C not
    sim(1).Silent("AI_deleteFaces");
    QStringList seen;
    pressOk([&] {
        // C deletes on its own (not for this dialog), and A answers a listing on the same
        // signal: neither may settle a row or end the wait.
        const QJsonArray named{QJsonObject{{"MD5", faces({1}).at(0).value("MD5")}}};
        const QJsonObject del{
            {"msgType", "AI_deleteFaces"},
            {"data", QJsonObject{{"MsgId", "Face_Config_VMS"}, {"Count", 1}, {"FaceInfo", named}}}};
        dev(2)->m_faceOperate->OnOperateRsp(del, dev(2));
        const QJsonObject listing{{"msgType", "AI_getAddedFacesId"},
                                  {"data", QJsonObject{{"MsgId", "Face_Config_VMS"}, {"GrpId", QJsonArray{1}}}}};
        dev(0)->m_faceOperate->OnOperateRsp(listing, dev(0));
        QTimer::singleShot(100, dialog.get(), [&] { seen = rows(); });
    });
    EXPECT_EQ(personsOn(2), size_t(kPersons - 1));
    EXPECT_EQ(seen, QStringList({kDeleting, kDeleting, ""}));
    EXPECT_EQ(rows(), QStringList({kDeleting, kDeleting, ""}));
}

TEST_F(FaceDbDelete, AnAnswerAfterTheGuardRanOutStillSettlesItsRow)
{
    world(2);
    sim(1).Silent("AI_deleteFaces");
    VNFaceConfigDeviceDialog::setDefaultWaitGuardMs(kShortGuardMs);
    open(faces({0}));
    checkAll();
    pressOk();
    ASSERT_EQ(rows(), QStringList({kDeleted, kDeleting}));
    // B answers the request it kept, late, the way its face session delivers answers.
    sim(1).Silent("AI_deleteFaces", false);
    const QList<QJsonObject> toB = sent.of("AI_deleteFaces");
    ASSERT_EQ(toB.size(), 2);
    std::string answer;
    ASSERT_EQ(sim(1).Take(QJsonDocument(toB.at(1)).toJson(QJsonDocument::Compact).toStdString(), answer),
              devsim::CSimFaceAnalytics::Outcome::Answer);
    QCoreApplication::postEvent(dev(1), new QDevDataEvent(VNEvent::FaceRequest, answer.data(), int(answer.size()), dev(1)));
    drain();
    EXPECT_EQ(rows(), QStringList({kDeleted, kDeleted}));
    EXPECT_FALSE(dialog->isWaiting());
}

TEST_F(FaceDbDelete, AnOfflineDeviceIsNoTargetAndItsRowSaysUnsupported)
{
    world(2);
    dev(1)->m_isOnline = false;
    open(faces({0}));
    checkAll();
    pressOk();
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_deleteFaces"}));
    EXPECT_EQ(rows(), QStringList({kDeleted, kUnsupported}));
    EXPECT_EQ(personsOn(1), size_t(kPersons));
}

TEST_F(FaceDbDelete, ADeviceGoneOfflineAfterTheListWasFilledIsSentNothing)
{
    world(2);
    open(faces({0}));
    checkAll();
    dev(1)->m_isOnline = false;
    pressOk();
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_deleteFaces"}));
    EXPECT_EQ(rows(), QStringList({kDeleted, ""}));
}

TEST_F(FaceDbDelete, OkWithNoDeviceCheckedSendsNothingAndDoesNotWait)
{
    world(2);
    open(faces({0}));
    clickRowBox(0);  // the own device's row, unchecked
    bool waited = false;
    pressOk([&] { waited = dialog->isWaiting(); });
    EXPECT_FALSE(waited);
    EXPECT_TRUE(sent.sent.empty());
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(rows(), QStringList({"", ""}));
}

TEST_F(FaceDbDelete, OkAgainDeletesAgainAndALateRefusalStillShows)
{
    world(2);
    open(faces({0}));
    checkAll();
    pressOk();
    EXPECT_EQ(rows(), QStringList({kDeleted, kDeleted}));
    sim(1).FailNext("AI_deleteFaces", 5);
    MarkToasts();
    pressOk();
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_deleteFaces", "200:AI_deleteFaces", "100:AI_deleteFaces",
                                           "200:AI_deleteFaces"}));
    EXPECT_EQ(LastToast(), kFailed);
    EXPECT_EQ(rows(), QStringList({kDeleted, kFailed}));
}

}  // namespace
}  // namespace facepagetest
