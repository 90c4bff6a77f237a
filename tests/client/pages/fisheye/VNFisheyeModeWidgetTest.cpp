// The fisheye mode panel: which combination each button announces, what a mounting change
// announces, and the two ways back to the defaults.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStackedWidget>

#include "ResFun.h"
#include "SSRadioButton.h"
#include "SSToolButton.h"
#include "VNFisheyeModeWidget.h"

namespace {

// Couples the panel with a spy on its one announcement signal. The tests click or check buttons
// taken straight from the panel's lists, then drain the spy with take(), so each expectation sees
// only what happened since the previous one. The state left behind is read through checked() and
// pageName(). Setup clicks announce as well, so a test drains them before the step it wants to
// judge.
struct Panel {
    // Must stay declared before the spy: members are built in this order, and the spy connects to
    // a finished panel.
    VNFisheyeModeWidget panel{nullptr};
    QSignalSpy spy{&panel, &VNFisheyeModeWidget::setFisheyeModeReq};

    // The combinations announced since the last call.
    QList<int> take()
    {
        QList<int> out;
        // qAsConst keeps the range loop from detaching the spy's shared list.
        for (const QList<QVariant>& signal : qAsConst(spy)) out << signal.value(0).toInt();
        spy.clear();
        return out;
    }
    // The stack is found by its object name; findChild gives null for a name it cannot find, so a
    // rename in the panel breaks every page check here.
    QWidget* page() const { return panel.findChild<QStackedWidget*>("stackedWidget")->currentWidget(); }
    QString pageName() const { return page()->objectName(); }
    // The index of each list's checked button (-1 none), in the saved order.
    QList<int> checked() const
    {
        // The auto parameter lets all five lists share the lambda, whatever button type they hold.
        auto at = [](const auto& list) {
            for (int i = 0; i < list.size(); ++i)
                if (list[i]->isChecked()) return i;
            return -1;
        };
        // The mounting comes first, and the pages follow in the order of the mounting buttons, so
        // the choice of mounting m stands at position m + 1. For example, {3, 1, 0, 0, 5} means
        // tilt is mounted, with the ceiling at button 1 and tilt at button 5.
        return {at(panel.m_listMountBtn), at(panel.m_listCeilBtn), at(panel.m_listWallBtn),
                at(panel.m_listDesktopBtn), at(panel.m_listTiltBtn)};
    }
};

const QList<int> kDefaults{0, 0, 0, 0, 0};

TEST(FisheyeModePanel, EveryButtonAnnouncesItsCombinationWithItsPicture)
{
    // The combinations form one block per mounting: ceiling 0 to 12, desktop 13 to 24, wall 25 to
    // 32 and tilt 33 to 40. Within a block they need not follow the button order: ceiling button 3
    // announces 5 and button 6 announces 3. A number therefore cannot be worked out from the
    // index, and each button needs its own row.
    const struct {
        const char* list;
        int index;
        const char* name;
        const char* icon;
        int combination;
    } cases[] = {
        {"ceil", 0, "m_pBtnCeil1", "fisheye/Fisheye", 0},       {"ceil", 1, "m_pBtnCeil2", "fisheye/VR", 1},
        {"ceil", 2, "m_pBtnCeil3", "fisheye/Cylinder", 2},      {"ceil", 3, "m_pBtnCeil4", "fisheye/2ptz", 5},
        {"ceil", 4, "m_pBtnCeil5", "fisheye/4ptz", 6},          {"ceil", 5, "m_pBtnCeil6", "fisheye/panorama180", 4},
        {"ceil", 6, "m_pBtnCeil7", "fisheye/panorama360", 3},   {"ceil", 7, "m_pBtnCeil8", "fisheye/360_ptz", 7},
        {"ceil", 8, "m_pBtnCeil9", "fisheye/360_3ptz", 8},      {"ceil", 9, "m_pBtnCeil10", "fisheye/360_6ptz", 9},
        {"ceil", 10, "m_pBtnCeil11", "fisheye/360_8ptz", 10},   {"ceil", 11, "m_pBtnCeil12", "fisheye/3ptz", 11},
        {"ceil", 12, "m_pBtnCeil13", "fisheye/8ptz", 12},
        {"desk", 0, "m_pBtnDesktop1", "fisheye/Fisheye", 13},   {"desk", 1, "m_pBtnDesktop2", "fisheye/VR", 14},
        {"desk", 2, "m_pBtnDesktop3", "fisheye/Cylinder", 15},  {"desk", 3, "m_pBtnDesktop4", "fisheye/4ptz", 18},
        {"desk", 4, "m_pBtnDesktop5", "fisheye/panorama180", 17}, {"desk", 5, "m_pBtnDesktop6", "fisheye/panorama360", 16},
        {"desk", 6, "m_pBtnDesktop7", "fisheye/360_ptz", 19},   {"desk", 7, "m_pBtnDesktop8", "fisheye/360_3ptz", 20},
        {"desk", 8, "m_pBtnDesktop9", "fisheye/360_6ptz", 21},  {"desk", 9, "m_pBtnDesktop10", "fisheye/360_8ptz", 22},
        {"desk", 10, "m_pBtnDesktop11", "fisheye/3ptz", 23},    {"desk", 11, "m_pBtnDesktop12", "fisheye/8ptz", 24},
        {"wall", 0, "m_pBtnWall1", "fisheye/Fisheye", 25},      {"wall", 1, "m_pBtnWall2", "fisheye/VR", 26},
        {"wall", 2, "m_pBtnWall3", "fisheye/panorama", 27},     {"wall", 3, "m_pBtnWall4", "fisheye/4ptz", 28},
        {"wall", 4, "m_pBtnWall5", "fisheye/panorama180_3ptz", 29},
        {"wall", 5, "m_pBtnWall6", "fisheye/panorama180_8ptz", 30},
        {"wall", 6, "m_pBtnWall7", "fisheye/3ptz", 31},         {"wall", 7, "m_pBtnWall8", "fisheye/8ptz", 32},
        {"tilt", 0, "m_pBtnTilt1", "fisheye/Fisheye", 33},      {"tilt", 1, "m_pBtnTilt2", "fisheye/VR", 34},
        {"tilt", 2, "m_pBtnTilt3", "fisheye/panorama", 35},     {"tilt", 3, "m_pBtnTilt4", "fisheye/4ptz", 36},
        {"tilt", 4, "m_pBtnTilt5", "fisheye/panorama180_3ptz", 37},
        {"tilt", 5, "m_pBtnTilt6", "fisheye/panorama180_8ptz", 38},
        {"tilt", 6, "m_pBtnTilt7", "fisheye/3ptz", 39},         {"tilt", 7, "m_pBtnTilt8", "fisheye/8ptz", 40},
    };
    Panel p;
    const QMap<QString, QList<SSToolButton*>> lists{{"ceil", p.panel.m_listCeilBtn},
                                                     {"desk", p.panel.m_listDesktopBtn},
                                                     {"wall", p.panel.m_listWallBtn},
                                                     {"tilt", p.panel.m_listTiltBtn}};
    int total = 0;
    for (const auto& list : lists) total += list.size();
    // Catches a button added to the panel without a row, which the loop over the table alone would
    // miss.
    EXPECT_EQ(total, int(std::size(cases))) << "every button is in the table once";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // value() gives null for an index past the end, so a missing button fails the assertion
        // below instead of reading outside the list.
        SSToolButton* button = lists[c.list].value(c.index);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), c.name);
        EXPECT_TRUE(button->styleSheet().contains(ResFun::GetPngResUrlByName(c.icon))) << button->styleSheet().toStdString();
        // No mounting is clicked in this test, so desktop, wall and tilt buttons are pressed while
        // their page is not the current one. The combination has to follow from the button itself.
        button->click();
        EXPECT_EQ(p.take(), QList<int>{c.combination});
        EXPECT_TRUE(button->isChecked());
        // This click leaves the checked state as it was, so an announcement tied only to a change
        // of that state would stay silent here.
        button->click();
        EXPECT_EQ(p.take(), QList<int>{c.combination}) << "the checked button announces again";
        EXPECT_TRUE(button->isChecked());
    }
}

TEST(FisheyeModePanel, BuildsOnTheCeilingPageWithTheFirstButtonsChecked)
{
    Panel p;
    EXPECT_EQ(p.checked(), kDefaults);
    EXPECT_EQ(p.pageName(), "m_pCeilWidget");
    // This order gives the mounting indexes their meaning in the other tests: 1 is the wall, 2 the
    // desktop, 3 tilt.
    const QStringList mounts{"m_pBtnCeil", "m_pBtnWall", "m_pBtnDesktop", "m_pBtnTilt"};
    for (int i = 0; i < mounts.size(); ++i) EXPECT_EQ(p.panel.m_listMountBtn[i]->objectName(), mounts[i]);
}

TEST(FisheyeModePanel, AMountingAnnouncesItsPagesChoiceAndEachPageKeepsItsOwn)
{
    Panel p;
    p.panel.m_listCeilBtn[1]->click();  // VR on the ceiling
    EXPECT_EQ(p.take(), QList<int>{1});
    p.panel.m_listMountBtn[1]->click();
    EXPECT_EQ(p.take(), QList<int>{25}) << "the wall page's untouched first button";
    EXPECT_EQ(p.pageName(), "m_pWallWidget");
    // Going back must announce the 1 chosen earlier, not the ceiling's default 0.
    p.panel.m_listMountBtn[0]->click();
    EXPECT_EQ(p.take(), QList<int>{1});
    EXPECT_EQ(p.pageName(), "m_pCeilWidget");
    p.panel.m_listMountBtn[0]->click();
    EXPECT_EQ(p.take(), QList<int>{1}) << "the checked mounting announces again";
    // setChecked() makes the choice without a click and must not announce: the next take() expects
    // only the 38 that belongs to tilt button 5.
    p.panel.m_listTiltBtn[5]->setChecked(true);
    p.panel.m_listMountBtn[3]->click();
    EXPECT_EQ(p.take(), QList<int>{38});
    EXPECT_EQ(p.checked(), (QList<int>{3, 1, 0, 0, 5}));
}

TEST(FisheyeModePanel, RestoreIsSilentAndKeepsThePageShown)
{
    Panel p;
    p.panel.m_listMountBtn[1]->click();
    p.panel.m_listWallBtn[4]->click();
    // Changes a page that is not shown, so the restore has to reach hidden pages as well.
    p.panel.m_listDesktopBtn[7]->setChecked(true);
    // Drops the announcements of the two setup clicks, so that the empty list below speaks for the
    // restore alone.
    p.take();
    p.panel.restoreFishMode();
    EXPECT_TRUE(p.take().isEmpty());
    EXPECT_EQ(p.checked(), kDefaults);
    // The checked mounting is back at index 0, the ceiling, yet the wall page stays in view.
    // Checked mounting and visible page may therefore differ after a restore.
    EXPECT_EQ(p.pageName(), "m_pWallWidget");
    p.panel.m_listWallBtn[2]->click();
    EXPECT_EQ(p.take(), QList<int>{27});
}

TEST(FisheyeModePanel, ResetAnnouncesTheCeilingFisheyeOnce)
{
    Panel p;
    p.panel.resetFishBtn();
    EXPECT_EQ(p.take(), QList<int>{0}) << "also when it is already the current combination";
    p.panel.m_listMountBtn[2]->click();
    p.panel.m_listDesktopBtn[9]->click();
    // Leaves three pages' worth of state to undo, with the desktop mounting, its button 9 and this
    // wall button all away from their defaults.
    p.panel.m_listWallBtn[3]->setChecked(true);
    p.take();
    p.panel.resetFishBtn();
    // Several buttons change back, but the list must hold a single 0: the steps in between are not
    // announced.
    EXPECT_EQ(p.take(), QList<int>{0});
    EXPECT_EQ(p.checked(), kDefaults);
    // Unlike the restore, the reset also switches the visible page.
    EXPECT_EQ(p.pageName(), "m_pCeilWidget");
}

}  // namespace
