// The face database page in the whole client with devices A and B: the operator opens the
// page from its home tile, clicks A and pages through its 41 faces, and leaves the page; a
// device that went offline is refused. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QPointer>
#include <QScrollBar>

#include "FaceDbClientSupport.h"

namespace facedblistclient {

using namespace facedbclient;

// Page 18 lists A and B; a click on A asks for the ids of every group but "Stranger", then
// the first 20 of them with the face database's tag; "/3" pages; the last page asks for one
// id; the rows show name, ID code and phone. Leaving sends the stop once, to A alone.
TEST(FaceDbListClient, ListsAPageByPageAndStopsItOnLeaving)
{
    runWithPage({}, [&](liveclient::Run& run, QPointer<QWidget>& page, Form& form) {
        DeviceIteminfo* a = deviceOf(run.sim());
        DeviceIteminfo* b = deviceOf(run.twin());
        const QStringList names = a->ID < b->ID ? QStringList{a->Name, b->Name} : QStringList{b->Name, a->Name};
        EXPECT_EQ(form.deviceNames(), names);
        EXPECT_FALSE(form.addButton()->isEnabled());
        shot(page, "facedb-01-devices");

        const std::size_t fromA = receivedCount(run.sim());
        ASSERT_TRUE(listDevice(form, a->Name, kPageSize));
        const QList<QJsonObject> listing = receivedSince(run.sim(), fromA);
        EXPECT_EQ(typesOf(listing), (QStringList{"AI_getAddedFacesId", "AI_getAddedFacesById"})) << described(listing);
        const QList<QJsonObject> idAsks = ofType(listing, "AI_getAddedFacesId");
        ASSERT_EQ(idAsks.size(), 1);
        EXPECT_EQ(dataOf(idAsks[0]), (QJsonObject{{"MsgId", "Face_Config_VMS"}, {"GrpId", QJsonArray{kStaffGroup}}}));
        const QList<QJsonObject> pageAsks = ofType(listing, "AI_getAddedFacesById");
        ASSERT_EQ(pageAsks.size(), 1);
        EXPECT_EQ(dataOf(pageAsks[0]).value("MsgId").toString(), QStringLiteral("Add_GroupPic_VMS"));
        EXPECT_EQ(askedIds(pageAsks[0]), personIds(0, kPageSize));
        EXPECT_EQ(form.pageLabel(), QStringLiteral("/3"));
        EXPECT_EQ(form.pageText(), QStringLiteral("1"));
        QStringList expected;
        for (int i = 0; i < kPageSize; ++i) expected << personRow(i);
        EXPECT_EQ(shownRows(form), expected);
        EXPECT_TRUE(form.addButton()->isEnabled());
        EXPECT_TRUE(form.pagingShown());
        shot(page, "facedb-02-page1");
        // The phone column and the row buttons, scrolled into view as the operator does.
        QScrollBar* across = form.faces()->horizontalScrollBar();
        across->setValue(across->maximum());
        shot(page, "facedb-02-page1-right");
        across->setValue(0);

        const std::size_t beforeLast = receivedCount(run.sim());
        clickPaging(form, "m_pBtnLast");
        ASSERT_TRUE(liveclient::WaitUntil([&] { return faceRows(form) == 1; }, kWaitMs));
        const QList<QJsonObject> lastAsks = receivedSince(run.sim(), beforeLast);
        ASSERT_EQ(lastAsks.size(), 1) << described(lastAsks);
        EXPECT_EQ(askedIds(lastAsks[0]), personIds(40, 1));
        EXPECT_EQ(shownRows(form), QStringList{personRow(40)});
        EXPECT_EQ(form.pageText(), QStringLiteral("3"));
        shot(page, "facedb-03-page3");
        auto* databaseTab = form.get<QWidget>("m_pBtnDataPage");
        click(databaseTab);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return form.databases()->isVisible(); }, kWaitMs));
        EXPECT_EQ(form.databases()->model()->rowCount(), 2);
        shot(page, "facedb-05-databases");
        click(form.get<QWidget>("m_pBtnFacePage"));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return form.faces()->isVisible(); }, kWaitMs));

        const std::size_t beforeLeaveA = receivedCount(run.sim());
        const std::size_t beforeLeaveB = receivedCount(run.twin());
        closeFaceDbPage(page);
        ASSERT_TRUE(page.isNull()) << "the page was not closed";
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !receivedSince(run.sim(), beforeLeaveA).isEmpty(); }, kWaitMs));
        liveclient::Spin(300);
        const QList<QJsonObject> stops = receivedSince(run.sim(), beforeLeaveA);
        ASSERT_EQ(stops.size(), 1) << described(stops);
        EXPECT_EQ(stops[0], stopMessage());
        EXPECT_TRUE(receivedSince(run.twin(), beforeLeaveB).isEmpty()) << described(receivedSince(run.twin(), beforeLeaveB));
    });
}

// B's login is lost while the page is open: a click on B shows toast 1310, empties the face
// table and disables add, refresh and delete.
TEST(FaceDbListClient, AnOfflineDeviceIsRefusedWithItsToast)
{
    runWithPage({}, [&](liveclient::Run& run, QPointer<QWidget>& page, Form& form) {
        DeviceIteminfo* a = deviceOf(run.sim());
        DeviceIteminfo* b = deviceOf(run.twin());
        ASSERT_TRUE(listDevice(form, a->Name, kPageSize));

        run.twin().SetRefuseLinks(true);
        run.twin().DropLinks();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return !b->m_isOnline; }, kLoginWaitMs)) << "B stayed logged in";
        // The device list still names B: offline devices are listed too.
        EXPECT_TRUE(form.deviceNames().contains(b->Name));

        const std::size_t fromB = receivedCount(run.twin());
        markToast();
        clickDevice(form, b->Name);
        EXPECT_TRUE(toastShows(LoadStringFromID(1310))) << "last toast: " << lastToast().toStdString();
        EXPECT_EQ(faceRows(form), 0);
        EXPECT_FALSE(form.addButton()->isEnabled());
        EXPECT_FALSE(form.refreshButton()->isEnabled());
        EXPECT_FALSE(form.deleteButton()->isEnabled());
        EXPECT_FALSE(form.pagingShown());
        EXPECT_TRUE(receivedSince(run.twin(), fromB).isEmpty());
        shot(page, "facedb-04-offline");
    });
}

}  // namespace facedblistclient
