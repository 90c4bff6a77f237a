// The face database page lists a device's library faces: the device list, the two requests of
// a listing (ids of every group but "Stranger", then one page of records), paging, the wait,
// and the refusals of devices that cannot list.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTableView>

#include "FaceDbPageFixture.h"
#include "FaceOperateObj.h"
#include "LiveTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNFaceConfigDateBaseModel.h"
#include "VNFaceConfigModel.h"

namespace facedbpagetest {
namespace {

using livetest::LastToast;
using livetest::MarkToasts;
using livetest::Text;

QList<qint64> personIds(int first, int count)
{
    QList<qint64> out;
    for (int i = first; i < first + count; ++i) out << kFirstPersonId + i;
    return out;
}

QString personRow(int i)
{
    const QString number = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    return QStringLiteral("Person %1|ID%2|555-%2").arg(i + 1).arg(number);
}

QStringList personRows(int first, int count)
{
    QStringList out;
    for (int i = first; i < first + count; ++i) out << personRow(i);
    return out;
}

class FaceDbListingTest : public FaceDbPageFixture
{
};

TEST_F(FaceDbListingTest, ListsFaceDevicesByIdOfflineTooButNotOthers)
{
    DeviceSetup staff;
    staff.plan = StaffPlan(1);
    DeviceSetup offline;
    offline.loggedIn = false;
    DeviceSetup notFace;
    notFace.listed = false;
    DeviceSetup plain;
    build({staff, offline, notFace, plain});
    EXPECT_EQ(deviceNames(), (QStringList{"dev100", "dev200", "dev400"}));
    // Nothing chosen yet: no buttons, no paging, no request.
    EXPECT_EQ(buttons(), QStringLiteral("000"));
    EXPECT_FALSE(pagingShown());
    EXPECT_EQ(sentCount(), 0);
}

TEST_F(FaceDbListingTest, ClickListsIdsOfAllGroupsButStrangerThenTheFirstPage)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));

    const QList<QJsonObject> idRequests = sentTo(0, "AI_getAddedFacesId");
    ASSERT_EQ(idRequests.size(), 1);
    EXPECT_EQ(idRequests[0].value("data").toObject(),
              (QJsonObject{{"MsgId", "Face_Config_VMS"}, {"GrpId", QJsonArray{kStaffGroup}}}));
    const QList<QJsonObject> pageRequests = sentTo(0, "AI_getAddedFacesById");
    ASSERT_EQ(pageRequests.size(), 1);
    const QJsonObject data = pageRequests[0].value("data").toObject();
    EXPECT_EQ(data.value("MsgId").toString(), QStringLiteral("Add_GroupPic_VMS"));
    EXPECT_EQ(data.value("WithImage").toInt(), 1);
    EXPECT_EQ(lastPageIds(0), personIds(0, 20));

    EXPECT_EQ(pageLabel(), QStringLiteral("/3"));
    EXPECT_EQ(pageText(), QStringLiteral("1"));
    EXPECT_EQ(rows(), personRows(0, 20));
    EXPECT_EQ(buttons(), QStringLiteral("111"));
    EXPECT_TRUE(pagingShown());
    EXPECT_TRUE(faceTable()->showGrid());
    EXPECT_FALSE(page->isWaiting());
}

// Each step: the paging button (or a typed page with Return), the page box afterwards, and
// the ids asked for; none asked when the step leads nowhere.
TEST_F(FaceDbListingTest, PagingAsksForThePageItLeadsTo)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    struct Step {
        const char* button;   // null: type `typed` and press Return
        const char* typed;
        const char* pageAfter;
        int first;            // -1: nothing asked
        int count;
    };
    const Step steps[] = {
        {"m_pBtnPrev", nullptr, "1", -1, 0},   // before the first page
        {"m_pBtnNext", nullptr, "2", 20, 20},
        {"m_pBtnLast", nullptr, "3", 40, 1},   // the last page holds one face
        {"m_pBtnNext", nullptr, "3", -1, 0},   // past the last page
        {"m_pBtnLast", nullptr, "3", 40, 1},   // the last page again, though shown
        {"m_pBtnPrev", nullptr, "2", 20, 20},
        {"m_pBtnFirst", nullptr, "1", 0, 20},
        {nullptr, "3", "3", 40, 1},
        {nullptr, "4", "4", -1, 0},            // beyond the pages: refused
        {nullptr, "0", "0", -1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button != nullptr ? step.button : step.typed);
        const int before = sentTo(0, "AI_getAddedFacesById").size();
        if (step.button != nullptr) {
            clickButton(step.button);
        } else {
            typePage(QLatin1String(step.typed), true);
        }
        EXPECT_EQ(pageText(), QLatin1String(step.pageAfter));
        const int asked = sentTo(0, "AI_getAddedFacesById").size() - before;
        if (step.first < 0) {
            EXPECT_EQ(asked, 0);
            continue;
        }
        ASSERT_EQ(asked, 1);
        EXPECT_EQ(lastPageIds(0), personIds(step.first, step.count));
        EXPECT_EQ(rows(), personRows(step.first, step.count));
    }
}

TEST_F(FaceDbListingTest, APageOutsideThePagesIsRefusedWithItsToast)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    MarkToasts();
    typePage(QStringLiteral("9"), true);
    EXPECT_EQ(LastToast(), Text(195));
    EXPECT_EQ(rows(), personRows(0, 20));
    // Typing alone asks nothing; the next button works from the typed page.
    typePage(QStringLiteral("2"), false);
    EXPECT_EQ(sentTo(0, "AI_getAddedFacesById").size(), 1);
    clickButton("m_pBtnNext");
    EXPECT_EQ(lastPageIds(0), personIds(40, 1));
}

TEST_F(FaceDbListingTest, ADeviceOfStrangersOnlyAsksForNoGroupAndShowsNoFaces)
{
    devsim::SimFacePlan plan;
    plan.groups.push_back(devsim::SimFaceGroup{kStrangerGroup, "Stranger", 0, 0});
    DeviceSetup strangers;
    strangers.plan = plan;
    DeviceSetup staff;
    staff.plan = StaffPlan(3);
    build({staff, strangers});
    clickDevice(QStringLiteral("dev100"));
    ASSERT_EQ(rows().size(), 3);

    MarkToasts();
    clickDevice(QStringLiteral("dev200"));
    const QList<QJsonObject> asked = sentTo(1, "AI_getAddedFacesId");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].value("data").toObject().value("GrpId").toArray(), QJsonArray());
    EXPECT_EQ(LastToast(), Text(1278));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(faceTable()->showGrid());
    EXPECT_FALSE(page->isWaiting());
    EXPECT_TRUE(sentTo(1, "AI_getAddedFacesById").isEmpty());
}

// The device's "Count" says more than its "FaceInfo" holds: only the records sent become rows.
TEST_F(FaceDbListingTest, ACountAboveTheRecordsGivesTheRecordsOnly)
{
    DeviceSetup staff;
    staff.plan = StaffPlan(2);
    build({staff});
    sim(0).CountAbove("AI_getAddedFacesById", 1);
    clickDevice(QStringLiteral("dev100"));
    EXPECT_EQ(rows(), personRows(0, 2));
}

TEST_F(FaceDbListingTest, ASilentDeviceEndsTheWaitAtTheGuardWithoutAMessage)
{
    buildStaff();
    clickDevice(QStringLiteral("dev100"));
    ASSERT_EQ(rows().size(), 20);
    sim(0).Silent("AI_getAddedFacesId");
    MarkToasts();
    const QString marker = LastToast();
    QElapsedTimer clock;
    clock.start();
    clickButton("m_pBtnRefresh");
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(clock.elapsed(), kGuardMs * 9 / 10);
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(LastToast(), marker);
    // The table keeps what it showed.
    EXPECT_EQ(rows(), personRows(0, 20));
}

// Devices that cannot list: the toast, and the face sub-page cleared where the Part says so.
TEST_F(FaceDbListingTest, DevicesThatCannotListAreRefused)
{
    DeviceSetup staff;
    staff.plan = StaffPlan(3);
    DeviceSetup offline;
    offline.loggedIn = false;
    offline.plan = StaffPlan(3);
    DeviceSetup noFaceOperation;
    noFaceOperation.faceCapable = false;
    noFaceOperation.plan = StaffPlan(3);
    DeviceSetup noEngine;
    noEngine.engine = false;
    noEngine.plan = StaffPlan(3);
    build({staff, offline, noFaceOperation, noEngine});
    struct Case {
        const char* device;
        int index;
        int toast;
        bool cleared;
    };
    for (const Case& c : {Case{"dev200", 1, 1310, true}, Case{"dev300", 2, 1313, true}, Case{"dev400", 3, 1296, false}}) {
        SCOPED_TRACE(c.device);
        clickDevice(QStringLiteral("dev100"));
        ASSERT_EQ(rows().size(), 3);
        const int before = sentCount();
        for (int twice = 0; twice < 2; ++twice) {
            MarkToasts();
            clickDevice(QLatin1String(c.device));
            EXPECT_EQ(LastToast(), Text(c.toast));
        }
        EXPECT_EQ(sentCount(), before);
        EXPECT_EQ(page->currentDevice(), dev(c.index));
        if (c.cleared) {
            EXPECT_TRUE(rows().isEmpty());
            EXPECT_EQ(buttons(), QStringLiteral("000"));
            EXPECT_FALSE(pagingShown());
        } else {
            // Chosen, but its listing could not start: the previous rows stay.
            EXPECT_EQ(rows().size(), 3);
            EXPECT_EQ(buttons(), QStringLiteral("111"));
        }
    }
}

TEST_F(FaceDbListingTest, LeavingThePageStopsTheCurrentDevicesSearchOnce)
{
    DeviceSetup staff;
    staff.plan = StaffPlan(3);
    build({staff, staff});
    clickDevice(QStringLiteral("dev200"));
    clickDevice(QStringLiteral("dev100"));
    VNFaceConfigModel* faces = Model_ServiceLocator::getFaceConfigModel();
    VNFaceConfigDateBaseModel* databases = Model_ServiceLocator::getFaceConfigDataBaseModel();
    clickRowBox(1);
    ASSERT_EQ(faces->rowCount(), 3);
    ASSERT_EQ(faces->getChkLs(), QList<int>({1}));
    ASSERT_EQ(databases->rowCount(), 2);
    const int before = sentCount();
    page.reset();
    drain();
    ASSERT_EQ(sentCount(), before + 1);
    EXPECT_EQ(sent.sent.back().device, dev(0)->ID);
    EXPECT_EQ(sent.sent.back().message,
              (QJsonObject{{"msgType", "AI_stopSearchSnapedFaces"},
                           {"data", QJsonObject{{"MsgId", "VMS"}, {"Engine", QJsonArray{0, 1}}}}}));
    // The service models kept for the run hold no row or check of the page that went.
    EXPECT_EQ(faces->rowCount(), 0);
    EXPECT_TRUE(faces->getChkLs().isEmpty());
    EXPECT_EQ(databases->rowCount(), 0);
}

TEST_F(FaceDbListingTest, LeavingBeforeAnyDeviceWasChosenSendsNothing)
{
    buildStaff();
    page.reset();
    drain();
    EXPECT_EQ(sentCount(), 0);
}

}  // namespace
}  // namespace facedbpagetest
