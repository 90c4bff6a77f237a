// The device face picker's tree: library groups (search, pages, the name filter, faces
// already picked), nodes of other devices, device rows, and a device without a face node.

#include <QLineEdit>
#include <QJsonArray>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>

#include "FaceOperateObj.h"
#include "PickerFixture.h"
#include "PreviewDevList.h"
#include "SelChannelWidget.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"
#include "vnPicSelwidget.h"
#include "vnTreeModel.h"

namespace pickertest {
namespace {

using facepagetest::TodayFaces;
using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;

// Today's snapped faces with a library: Staff (1) holds `staff` persons named Person1 ...,
// Stranger (2) holds "Dave".
devsim::SimFacePlan LibraryPlan(int snapped, int staff)
{
    devsim::SimFacePlan plan = TodayFaces(snapped);
    plan.groups = {{1, "Staff"}, {2, "Stranger"}};
    const char* names[] = {"Alice", "Bob", "Carol"};
    for (int i = 0; i < staff; ++i) {
        devsim::SimLibraryPerson person;
        person.id = 10 + i;
        person.name = i < 3 ? names[i] : "Person" + std::to_string(i + 1);
        person.groupId = 1;
        person.person = 1 + i % 3;
        plan.persons.push_back(person);
    }
    plan.persons.push_back({90, "Dave", 2, 2});
    return plan;
}

class PickerTree : public PickerFixture
{
};

// The group node asks for the group's faces, their ids and their records (tagged for the
// picker), shows them by name on the group page; the name box hides the other tiles, also on
// the next page.
TEST_F(PickerTree, StaffNodeShowsTheGroupsFacesAndTheNameBoxFiltersThem)
{
    build(1, LibraryPlan(3, 33));
    open(0);
    sent.sent.clear();
    clickNode(0, "Staff");
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_searchAddedFaces", "100:AI_getAddedFaces", "100:AI_getAddedFacesById"}));
    EXPECT_EQ(last("AI_searchAddedFaces"),
              QJsonObject({{"msgType", "AI_searchAddedFaces"},
                           {"data", QJsonObject{{"MsgId", "VMS"}, {"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}}}}}}}));
    EXPECT_EQ(dataOf(last("AI_getAddedFacesById")).value("MsgId").toString(), QStringLiteral("selDev_VMS"));
    EXPECT_EQ(child<QStackedWidget>("m_pRightStack")->currentIndex(), 0);
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/2"));
    ASSERT_EQ(tiles().size(), 30);
    EXPECT_FALSE(dialog->isWaiting());

    child<QLineEdit>("m_pEditName")->setText(QStringLiteral("ali"));
    EXPECT_EQ(visibleTitles(), QStringList({"Alice"}));
    child<QLineEdit>("m_pEditName")->setText(QStringLiteral("person3"));
    EXPECT_EQ(visibleTitles(), QStringList({"Person30"}));
    click("m_pBtnNext");
    EXPECT_EQ(dataOf(last("AI_getAddedFacesById")).value("MsgId").toString(), QStringLiteral("selDev_VMS"));
    EXPECT_EQ(tiles().size(), 3);
    EXPECT_EQ(visibleTitles(), QStringList({"Person31", "Person32", "Person33"}));
    child<QLineEdit>("m_pEditName")->clear();
    EXPECT_EQ(visibleTitles().size(), 3);
}

// A face picked from a group stays ticked when its page comes again; unticking it takes it
// out of the strip by "Id"; Save hands back the library record with its feature.
TEST_F(PickerTree, PickedGroupFacesShowTickedAndLeaveByTheirId)
{
    build(1, LibraryPlan(0, 3));
    open(0);
    clickNode(0, "Staff");
    ASSERT_EQ(tiles().size(), 3);
    tickTile(1);
    tickTile(2);
    EXPECT_EQ(idsOf(strip()->m_picList), QList<qint64>({11, 12}));
    clickNode(0, "Staff");
    QList<bool> ticked;
    for (VNFaceImageWidget* tile : tiles()) ticked << tile->isSel();
    EXPECT_EQ(ticked, QList<bool>({false, true, true}));
    tickTile(1);
    EXPECT_EQ(idsOf(strip()->m_picList), QList<qint64>({12}));
    click("m_pBtnOK");
    QList<QJsonObject> chosen;
    bool flag = false;
    dialog->getSelPic(chosen, flag);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).value("Name").toString(), QStringLiteral("Carol"));
    for (const char* key : {"Feature", "FtVersion", "MD5", "Image1"}) {
        EXPECT_FALSE(chosen.at(0).value(QLatin1String(key)).toString().isEmpty()) << key;
    }
}

// A device row does nothing; a face node of another device moves the channel list and the
// engine to that device before it searches; the first device's engine no longer reaches the
// dialog.
TEST_F(PickerTree, NodesOfAnotherDeviceSwitchTheDevice)
{
    build(2, TodayFaces(12), 3);
    devices[1].facade->sim.SetPlan(TodayFaces(4, 3));
    open(0);
    ASSERT_EQ(tiles().size(), 12);
    const size_t before = sent.sent.size();
    clickNode(1, nullptr);
    EXPECT_EQ(sent.sent.size(), before);
    EXPECT_EQ(dialog->currentDevice(), devices[0].dev());

    clickNode(1, "Snapped faces");
    EXPECT_EQ(dialog->currentDevice(), devices[1].dev());
    ASSERT_GT(sent.sent.size(), before);
    EXPECT_EQ(sent.sent.at(before).device, 200u);
    EXPECT_EQ(dataOf(sent.sent.at(before).message).value("Chn").toArray(), QJsonArray({0, 1, 2}));
    EXPECT_EQ(tiles().size(), 4);
    EXPECT_TRUE(child<QPushButton>("m_pBtnSearch")->isEnabled());

    emit devices[0].engine()->updatePageCountReqEx(3000);
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/1"));
    emit devices[1].engine()->updatePageCountReqEx(31);
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/2"));
}

// A device with no node in the face tree: nothing is searched, the search button stays off,
// the page buttons do nothing and a typed page says there is no face node.
TEST_F(PickerTree, DeviceWithoutAFaceNode)
{
    build(2, TodayFaces(5), 2, false);
    open(1);
    EXPECT_TRUE(sent.sent.empty());
    EXPECT_EQ(dialog->currentFaceNode(), nullptr);
    EXPECT_FALSE(child<QPushButton>("m_pBtnSearch")->isEnabled());
    click("m_pBtnNext");
    click("m_pBtnLast");
    EXPECT_TRUE(sent.sent.empty());
    MarkToasts();
    enterPage(QStringLiteral("2"));
    EXPECT_EQ(LastToast(), Text(1303));
    EXPECT_TRUE(sent.sent.empty());
    EXPECT_FALSE(dialog->isWaiting());

    // Closing the dialog takes the face part out of the shared tree.
    vnTreeModel* tree = world->tree->model.get();
    EXPECT_FALSE(tree->m_faceDevNodeMap.isEmpty());
    dialog.reset();
    EXPECT_TRUE(tree->m_faceDevNodeMap.isEmpty());
    EXPECT_TRUE(tree->m_faceChnList.isEmpty());
}

}  // namespace
}  // namespace pickertest
