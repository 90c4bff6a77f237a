// The attendance person picker: the group list, the group's faces 20 to a page, paging by
// buttons and by Return (typed pages out of range included), picking across pages, the name
// filter, the strip's buttons, and the shared wait with its guard.

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>

#include "AttendancePickerFixture.h"
#include "FaceOperateObj.h"
#include "PageTestSupport.h"
#include "VNFaceImageWidget.h"
#include "VNSearchPicWidget.h"
#include "WaitingDialog.h"
#include "vnPicSelwidget.h"

namespace attpickertest {
namespace {

using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;

QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> out;
    for (qint64 id = first; id <= last; ++id) out << id;
    return out;
}

int waitingDialogs()
{
    int n = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<WaitingDialog*>(widget) != nullptr && widget->isVisible()) ++n;
    }
    return n;
}

class PersonPicker : public PickerFixture
{
};

// The list leaves out groups of policy 2 and the group named exactly "Stranger"; the first
// group's ids are asked for, then its first page of faces, both tagged for the picker.
TEST_F(PersonPicker, FirstGroupsFacesArriveAsPageOneOfTwenty)
{
    build(LibraryPlan(41));
    open();
    EXPECT_EQ(groupRows(), QStringList({"Staff", "stranger", "Empty"}));
    EXPECT_EQ(sent.summary(), QStringList({"100:AI_getAddedFacesId", "100:AI_getAddedFacesById"}));
    EXPECT_EQ(last("AI_getAddedFacesId"),
              QJsonObject({{"msgType", "AI_getAddedFacesId"},
                           {"data", QJsonObject{{"MsgId", "By_Person_VMS"}, {"GrpId", QJsonArray{1}}}}}));
    QJsonObject faces = dataOf(last("AI_getAddedFacesById"));
    faces.remove("FacesId");
    EXPECT_EQ(faces, QJsonObject({{"MsgId", "By_Person_VMS"}, {"SimpleInfo", 0}, {"WithImage", 1}, {"WithFeature", 0},
                                  {"NeedMD5", 0}}));
    EXPECT_EQ(lastPageIds(), range(10, 29));
    EXPECT_EQ(child<QStackedWidget>("m_pRightStack")->currentIndex(), 0);
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/3"));
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("1"));
    ASSERT_EQ(tiles().size(), 20);
    EXPECT_EQ(tiles().front()->getTitleText(), QStringLiteral("Anna"));
    // Picker mode: the tiles show the channel but no similarity.
    EXPECT_EQ(tiles().front()->tileType(), 2);
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_TRUE(child<QCheckBox>("m_pChkAll")->isHidden());
}

TEST_F(PersonPicker, EmptyGroupShowsNoPagesAndAnEmptyGrid)
{
    build(LibraryPlan(5));
    open();
    sent.sent.clear();
    chooseGroup("Empty");
    EXPECT_EQ(idsOf(dataOf(last("AI_getAddedFacesId")).value("GrpId").toArray()), QList<qint64>({5}));
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/0"));
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("1"));
    EXPECT_EQ(countOf("AI_getAddedFacesById"), 1);
    EXPECT_EQ(lastPageIds(), QList<qint64>());
    EXPECT_TRUE(tiles().isEmpty());
    EXPECT_FALSE(dialog->isWaiting());

    // With no pages, the buttons stay on page 1.
    click("m_pBtnNext");
    click("m_pBtnPrev");
    EXPECT_EQ(countOf("AI_getAddedFacesById"), 1);
    click("m_pBtnLast");
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("1"));
    EXPECT_EQ(countOf("AI_getAddedFacesById"), 2);
}

// Each button from the page shown; -1 for a click that sends nothing.
TEST_F(PersonPicker, PagingButtonsMoveWithinThePages)
{
    build(LibraryPlan(41));
    open();
    const struct {
        const char* button;
        int page;  // the page asked for, or 0 for none
        QList<qint64> ids;
    } steps[] = {
        {"m_pBtnPrev", 0, {}},
        {"m_pBtnNext", 2, range(30, 49)},
        {"m_pBtnLast", 3, {50}},
        {"m_pBtnNext", 0, {}},
        {"m_pBtnLast", 3, {50}},
        {"m_pBtnPrev", 2, range(30, 49)},
        {"m_pBtnFirst", 1, range(10, 29)},
        {"m_pBtnFirst", 1, range(10, 29)},
    };
    int expectedRequests = countOf("AI_getAddedFacesById");
    int shown = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        click(step.button);
        if (step.page != 0) {
            ++expectedRequests;
            shown = step.page;
            EXPECT_EQ(lastPageIds(), step.ids);
            EXPECT_EQ(tiles().size(), step.ids.size());
        }
        EXPECT_EQ(countOf("AI_getAddedFacesById"), expectedRequests);
        EXPECT_EQ(textOf("m_pEditPage"), QString::number(shown));
        EXPECT_FALSE(dialog->isWaiting());
    }
}

// A page typed without Return and out of range: the buttons move from the nearest page there
// is and never ask for positions outside the group's ids.
TEST_F(PersonPicker, PagingButtonsClampATypedPage)
{
    build(LibraryPlan(41));
    open();
    const struct {
        const char* typed;
        const char* button;
        const char* page;
        QList<qint64> ids;
    } cases[] = {
        {"99", "m_pBtnNext", "3", {50}},
        {"99", "m_pBtnPrev", "2", range(30, 49)},
        {"0", "m_pBtnPrev", "1", range(10, 29)},
        {"0", "m_pBtnNext", "2", range(30, 49)},
        {"666666666", "m_pBtnNext", "3", {50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.button);
        typePage(QLatin1String(c.typed));
        const int before = countOf("AI_getAddedFacesById");
        click(c.button);
        EXPECT_EQ(countOf("AI_getAddedFacesById"), before + 1);
        EXPECT_EQ(textOf("m_pEditPage"), QLatin1String(c.page));
        EXPECT_EQ(lastPageIds(), c.ids);
    }
}

TEST_F(PersonPicker, ReturnAsksForATypedPageInRangeAndRefusesOthers)
{
    build(LibraryPlan(41));
    open();
    for (const char* wrong : {"0", "4", "666666666"}) {
        SCOPED_TRACE(wrong);
        MarkToasts();
        const int before = countOf("AI_getAddedFacesById");
        enterPage(QLatin1String(wrong));
        EXPECT_EQ(LastToast(), Text(195));
        EXPECT_EQ(countOf("AI_getAddedFacesById"), before);
    }
    MarkToasts();
    enterPage(QStringLiteral("3"));
    EXPECT_NE(LastToast(), Text(195));
    EXPECT_EQ(lastPageIds(), QList<qint64>({50}));
    ASSERT_EQ(tiles().size(), 1);
    EXPECT_EQ(tiles().front()->getTitleText(), QStringLiteral("Person41"));
}

// A person picked on page 1 stays picked once over a trip to page 2 and back; unticking
// drops them from the strip and from the picks.
TEST_F(PersonPicker, PicksHoldAcrossPagesOnceEach)
{
    build(LibraryPlan(41));
    open();
    tickTile(0);
    tickTile(2);
    EXPECT_EQ(dialog->pickedIds(), QList<qint64>({10, 12}));
    EXPECT_EQ(idsOf(strip()->m_picList), QList<qint64>({10, 12}));
    click("m_pBtnNext");
    tickTile(0);
    click("m_pBtnFirst");
    ASSERT_EQ(tiles().size(), 20);
    EXPECT_TRUE(tiles().at(0)->isSel());
    EXPECT_FALSE(tiles().at(1)->isSel());
    EXPECT_TRUE(tiles().at(2)->isSel());
    EXPECT_EQ(dialog->pickedIds(), QList<qint64>({10, 12, 30}));
    EXPECT_EQ(idsOf(dialog->pickedRecords()), QList<qint64>({10, 12, 30}));
    EXPECT_EQ(strip()->faceTiles().size(), 3);
    for (const QJsonObject& record : dialog->pickedRecords()) {
        EXPECT_TRUE(record.contains("bFaceImage"));
        EXPECT_FALSE(record.value("bFaceImage").toBool());
    }

    tickTile(0);
    EXPECT_EQ(dialog->pickedIds(), QList<qint64>({12, 30}));
    EXPECT_EQ(idsOf(dialog->pickedRecords()), QList<qint64>({12, 30}));
    EXPECT_EQ(strip()->faceTiles().size(), 2);

    // Picks of another group add to these.
    chooseGroup("stranger");
    tickTile(0);
    EXPECT_EQ(dialog->pickedIds(), QList<qint64>({12, 30, 91}));
}

TEST_F(PersonPicker, NameFilterNarrowsThePageOnScreenOnly)
{
    build(LibraryPlan(41));
    open();
    const size_t before = sent.sent.size();
    child<QLineEdit>("m_pEditName")->setText(QStringLiteral("an"));
    EXPECT_EQ(visibleTitles(), QStringList({"Anna", "Jan"}));
    EXPECT_EQ(sent.sent.size(), before);
    // The next page shows all its tiles, whatever the name box holds.
    click("m_pBtnNext");
    EXPECT_EQ(visibleTitles().size(), 20);
    child<QLineEdit>("m_pEditName")->setText(QStringLiteral("PERSON4"));
    EXPECT_EQ(visibleTitles(), QStringList({"Person40"}));
}

TEST_F(PersonPicker, OkNeedsACheckedStripTileAndDeleteTakesCheckedOnesOff)
{
    build(LibraryPlan(5));
    open();
    QList<int> done;
    QObject::connect(dialog.get(), &Widget_DialogBase::doneRequest, dialog.get(),
                     [&done](ResultType result, QObject*) { done << int(result); });
    click("m_pBtnOK");
    EXPECT_TRUE(done.isEmpty());

    tickTile(0);
    tickTile(1);
    ASSERT_EQ(strip()->faceTiles().size(), 2);
    // The strip's select-all box unticks every strip tile; OK then does nothing.
    child<QCheckBox>("m_pChkSelAll")->click();
    if (child<QCheckBox>("m_pChkSelAll")->isChecked()) child<QCheckBox>("m_pChkSelAll")->click();
    click("m_pBtnOK");
    EXPECT_TRUE(done.isEmpty());
    click("m_pBtnCancel");
    EXPECT_EQ(strip()->faceTiles().size(), 2);

    child<QCheckBox>("m_pChkSelAll")->click();
    ASSERT_TRUE(child<QCheckBox>("m_pChkSelAll")->isChecked());
    click("m_pBtnOK");
    EXPECT_EQ(done, QList<int>({kResultFinished}));
    EXPECT_EQ(idsOf(dialog->pickedRecords()), QList<qint64>({10, 11}));

    // Delete takes the checked tiles off the strip only: the picks stay.
    strip()->faceTiles().at(1)->setChkState(false);
    click("m_pBtnCancel");
    EXPECT_EQ(strip()->faceTiles().size(), 1);
    EXPECT_FALSE(child<QCheckBox>("m_pChkSelAll")->isChecked());
    EXPECT_EQ(idsOf(dialog->pickedRecords()), QList<qint64>({10, 11}));
}

// The id request and the page request that follows it share one waiting dialog, which the
// page's tiles end.
TEST_F(PersonPicker, IdAndPageRequestsShareOneWait)
{
    build(LibraryPlan(25));
    QList<int> seen;
    QObject probe;
    QObject::connect(device.engine(), &FaceOperateObj::getIdsOKByPerson, &probe, [&seen] { seen << waitingDialogs(); });
    QObject::connect(device.engine(), &FaceOperateObj::sendAttendancePageReq, &probe, [&seen] { seen << waitingDialogs(); });
    open();
    EXPECT_EQ(seen, QList<int>({1, 1}));
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(waitingDialogs(), 0);
    EXPECT_EQ(tiles().size(), 20);
}

// A device that does not answer: the guard ends the wait silently and the grid stays empty;
// the answer that comes later is still shown.
TEST_F(PersonPicker, SilentDeviceEndsTheWaitAtTheGuard)
{
    build(LibraryPlan(5));
    device.facade->sim.Silent("AI_getAddedFacesId");
    SelAttendancePicDialog::setDefaultWaitGuardMs(300);
    MarkToasts();
    QList<int> seen;
    QObject probe;
    QObject::connect(device.engine(), &FaceOperateObj::getIdsOKByPerson, &probe, [&seen] { seen << waitingDialogs(); });
    open();
    // The constructor came back: the guard ended the wait, and no answer came.
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(dialog->waitGuardMs(), 300);
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_TRUE(tiles().isEmpty());
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/999999"));
    EXPECT_EQ(countOf("AI_getAddedFacesById"), 0);
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));

    device.facade->sim.Silent("AI_getAddedFacesId", false);
    chooseGroup("stranger");
    EXPECT_EQ(tiles().size(), 1);
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/1"));
}

TEST_F(PersonPicker, DeviceWithoutUsableGroupsAsksNothing)
{
    devsim::SimFacePlan plan = LibraryPlan(3);
    plan.groups = {{2, "Stranger"}, {4, "Hidden", 2}};
    build(plan);
    open();
    EXPECT_TRUE(groupRows().isEmpty());
    EXPECT_TRUE(sent.sent.empty());
    EXPECT_FALSE(dialog->isWaiting());
}

// Answers to requests of other pages that reach the picker through the device's engine: a
// person search's total sets the page label in pages of 30, and faces fetched by id for the
// device face picker fill the grid, ticked where the strip holds the person.
TEST_F(PersonPicker, OtherPagesAnswersOnTheEngineReachThePicker)
{
    build(LibraryPlan(41));
    open();
    tickTile(1);
    device.engine()->OnOperateRsp(
        QJsonObject{{"msgType", "AI_searchAddedFaces"},
                    {"data", QJsonObject{{"MsgId", "On_Attendance_VMS"}, {"FaceInfo", QJsonArray{QJsonObject{{"GrpId", 1}}}}}}},
        device.dev());
    drain();
    EXPECT_EQ(textOf("m_pLabPage"), QStringLiteral("/2"));
    EXPECT_EQ(textOf("m_pEditPage"), QStringLiteral("1"));

    device.engine()->OnOperateRsp(
        QJsonObject{{"msgType", "AI_getAddedFacesById"},
                    {"data", QJsonObject{{"MsgId", "selDev_VMS"}, {"FacesId", QJsonArray{11, 12}}, {"WithImage", 1}}}},
        device.dev());
    drain();
    ASSERT_EQ(tiles().size(), 2);
    EXPECT_EQ(tiles().at(0)->getTitleText(), QStringLiteral("Bob"));
    EXPECT_TRUE(tiles().at(0)->isSel());
    EXPECT_FALSE(tiles().at(1)->isSel());
    EXPECT_EQ(dialog->pickedIds(), QList<qint64>({11}));
}

}  // namespace
}  // namespace attpickertest
