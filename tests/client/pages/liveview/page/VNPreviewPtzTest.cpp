// The live page's PTZ requests: the JSON each panel signal sends to the selected cell's
// device, the rights check, the device's refusal and the preset marks that follow its answer.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTableWidget>
#include <QTest>

#include "PTZControlWidget.h"
#include "PageTestSupport.h"
#include "PreviewVideoFrame.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "ui_PTZControlWidget.h"
#include "ui_VNPreview.h"
#include "DeviceIteminfo.h"
#include "DevicePtzQueue.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

using pagetest::DeviceSpec;
using pagetest::PageWorld;
using pagetest::TestDevice;

// Both the sent text and the expected text pass through here, so key order and spacing play no
// part in the comparison. Text that does not parse gives an empty object.
QJsonObject ptzJson(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QJsonObject ptzRights(bool allowed)
{
    // The cast to qint64 keeps the value at 4294967295, all 32 low bits set, and picks a
    // constructor that QJsonValue has. The value is the same for both users, so they differ in
    // UserPtzControl alone.
    return QJsonObject{{QStringLiteral("UserPtzControl"), allowed},
                       {QStringLiteral("PtzControlChannel"), qint64(0xFFFFFFFFu)}};
}

// An account login with a recorder whose user may steer every channel, and one whose user
// may steer none.
class PtzPage : public ::testing::Test
{
protected:
    // The devices are registered before world.build(), and the page is created last, on top of the
    // finished world. Steer and locked point to entries that stay owned by the world.
    void SetUp() override
    {
        DeviceSpec a;
        a.id = 1;
        a.channels = 4;
        a.caps = ptzRights(true);
        steer = world.add(a);
        DeviceSpec b;
        b.id = 2;
        b.channels = 2;
        b.caps = ptzRights(false);
        locked = world.add(b);
        world.build();
        page = std::make_unique<VNPreview>();
        page->resize(1154, 754);
        panel = page->ui->m_pPtzControl;
    }
    // The page goes first, while the world it works on still stands, and Drain() then runs with no
    // page left to receive anything.
    void TearDown() override
    {
        page.reset();
        pagetest::Drain();
    }
    void open(vnChannelData* ch)
    {
        // The tree view shows the proxy model, so the channel's index in the source model has to
        // be mapped before it is passed on as a double-clicked row. A failed ASSERT here leaves
        // this helper only, not the calling test.
        page->OnTreeItemDbClick(page->m_pGroupProxy->mapFromSource((*world.tree)->indexFromObject(ch)));
        ASSERT_NE(page->m_pVideoScreen->m_pCurVideo, nullptr);
    }
    // The answers of every PTZ request sent so far have reached the page (the requests run on
    // the devices' PTZ workers).
    void answered()
    {
        // Both queues are polled, for up to 5 seconds each, whichever device the test used.
        // qWaitFor() keeps processing events meanwhile, so answers posted to the page get
        // delivered.
        for (TestDevice* d : {steer, locked}) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return d->dev->m_ptzQueue->pending() == 0; }, 5000));
        }
    }
    // Waits first and then returns the log itself, not a copy. That is why sent().clear() empties
    // the real log, and why a request still in a queue cannot slip in after the clearing.
    QStringList& sent()
    {
        answered();
        return world.log.ptz;
    }
    QString mark(int row) const { return panel->ui->presettable->item(row, 1)->text(); }

    // Declared before the page so that it would also be destroyed after it. The argument 0 gives
    // an account login.
    PageWorld world{0};
    TestDevice* steer = nullptr;
    TestDevice* locked = nullptr;
    std::unique_ptr<VNPreview> page;
    PTZControlWidget* panel = nullptr;
};

TEST_F(PtzPage, PanelSignalsSendTheirJsonForTheSelectedChannel)
{
    open(steer->ch(2));
    const struct {
        // The signals are emitted directly, without going through the panel's buttons. What is
        // checked is the page's translation of codes into words: 1 becomes "up", 9 "up left", 15
        // "iris close", and presets 16, 17 and 18 become "set", "clear" and "call".
        std::function<void(PTZControlWidget*)> signal;
        const char* json;
    } cases[] = {
        {[](PTZControlWidget* w) { emit w->ptzNormalCtrl(1, true, 50); },
         R"({"ptz type":"normal","channel":2,"operation":"up","flag":"start","speed":50})"},
        {[](PTZControlWidget* w) { emit w->ptzNormalCtrl(9, false, 0); },
         R"({"ptz type":"normal","channel":2,"operation":"up left","flag":"stop","speed":0})"},
        {[](PTZControlWidget* w) { emit w->ptzNormalCtrl(5, true, 7); },
         R"({"ptz type":"normal","channel":2,"operation":"auto scan","flag":"start","speed":7})"},
        {[](PTZControlWidget* w) { emit w->ptzNormalCtrl(10, true, 100); },
         R"({"ptz type":"normal","channel":2,"operation":"zoom in","flag":"start","speed":100})"},
        {[](PTZControlWidget* w) { emit w->ptzNormalCtrl(15, false, 3); },
         R"({"ptz type":"normal","channel":2,"operation":"iris close","flag":"stop","speed":3})"},
        {[](PTZControlWidget* w) { emit w->ptzCruiseCtrl(3, true, 50); },
         R"({"ptz type":"cruise","channel":2,"flag":"start","line speed":50,"time":3,"no":1})"},
        {[](PTZControlWidget* w) { emit w->ptzCruiseCtrl(9, false, 4); },
         R"({"ptz type":"cruise","channel":2,"flag":"stop","line speed":4,"time":9,"no":1})"},
        {[](PTZControlWidget* w) { emit w->ptzPresetCtrlReq(0, 16); },
         R"({"ptz type":"preset","channel":2,"operation":"set","index":0})"},
        {[](PTZControlWidget* w) { emit w->ptzPresetCtrlReq(254, 18); },
         R"({"ptz type":"preset","channel":2,"operation":"call","index":254})"},
        {[](PTZControlWidget* w) { emit w->ptzPresetCtrlReq(3, 17); },
         R"({"ptz type":"preset","channel":2,"operation":"clear","index":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        sent().clear();
        c.signal(panel);
        ASSERT_EQ(sent().size(), 1);
        EXPECT_EQ(ptzJson(sent().front()), ptzJson(QString::fromLatin1(c.json)));
    }

    sent().clear();
    // The four values sit just outside the valid ranges: 0 and 16 around the operations 1 to 15,
    // and 15 and 19 around the preset types 16 to 18.
    emit panel->ptzNormalCtrl(0, true, 5);
    emit panel->ptzNormalCtrl(16, true, 5);
    emit panel->ptzPresetCtrlReq(0, 15);
    emit panel->ptzPresetCtrlReq(0, 19);
    EXPECT_TRUE(sent().isEmpty()) << "codes outside the tables send nothing";
}

TEST_F(PtzPage, NoChannelNoRightOrARefusingDeviceGiveNothingOrTheRightsToast)
{
    // MarkToasts() sets a baseline. If LastToast() still returns it after an action, that action
    // raised no toast.
    pagetest::MarkToasts();
    const QString marker = pagetest::LastToast();
    emit panel->ptzNormalCtrl(1, true, 50);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(pagetest::LastToast(), marker) << "no selected cell: no toast";

    open(locked->ch(1));
    // Start and stop are both refused. The toasts are marked again before each, so the message of
    // the first round cannot satisfy the check of the second.
    for (const bool flag : {true, false}) {
        pagetest::MarkToasts();
        emit panel->ptzNormalCtrl(1, flag, 50);
        EXPECT_EQ(pagetest::LastToast(), pagetest::Text(183));
    }
    pagetest::MarkToasts();
    emit panel->ptzPresetCtrlReq(0, 16);
    EXPECT_EQ(pagetest::LastToast(), pagetest::Text(183));
    EXPECT_TRUE(sent().isEmpty()) << "nothing is sent without the right";

    open(steer->ch(0));
    // The user has the right this time and the device itself answers -18. That leads to the same
    // toast 183, but only after the answer is back, hence the wait before each check.
    world.log.ptzResult = -18;
    for (const auto& send : std::vector<std::function<void()>>{[&] { emit panel->ptzNormalCtrl(3, true, 50); },
                                                               [&] { emit panel->ptzCruiseCtrl(3, true, 50); }}) {
        pagetest::MarkToasts();
        send();
        answered();
        EXPECT_EQ(pagetest::LastToast(), pagetest::Text(183));
    }
    world.log.ptzResult = -1;
    pagetest::MarkToasts();
    const QString quiet = pagetest::LastToast();
    emit panel->ptzNormalCtrl(3, false, 50);
    answered();
    EXPECT_EQ(pagetest::LastToast(), quiet) << "other failures are silent";
    // Two requests refused with -18 and one failed with -1 make three. The presses on the locked
    // device were stopped before sending and add nothing.
    EXPECT_EQ(sent().size(), 3);
}

TEST_F(PtzPage, PresetMarksFollowTheDevicesAnswer)
{
    open(steer->ch(1));
    panel->ui->presettable->setCurrentCell(0, 0);
    // The steps share one row and build on each other: failed sets leave it unmarked, the set with
    // result 0 marks it, failed clears and a failed call keep the mark, the clear with result 0
    // removes it, and a successful call does not bring it back.
    const struct {
        int type;
        int result;
        bool marked;
    } steps[] = {
        {16, -18, false}, {16, -1, false}, {16, 0, true}, {17, -1, true}, {17, -18, true}, {18, -1, true},
        {17, 0, false},   {18, 0, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(QStringLiteral("type %1 result %2").arg(s.type).arg(s.result).toStdString());
        world.log.ptzResult = s.result;
        emit panel->ptzPresetCtrlReq(0, s.type);
        answered();
        EXPECT_EQ(mark(0), s.marked ? pagetest::Text(202) : QString());
    }
    EXPECT_EQ(sent().size(), int(std::size(steps)));
}

// The answer comes after the operator moved on in the table: the row the request named gets
// the mark, not the current one.
TEST_F(PtzPage, APresetAnswerMarksTheRowItsRequestNamed)
{
    open(steer->ch(1));
    world.log.ptzResult = 0;
    panel->ui->presettable->setCurrentCell(3, 0);
    emit panel->ptzPresetCtrlReq(3, 16);
    // The current row changes before answered() processes events, so the answer for row 3 finds
    // row 5 selected.
    panel->ui->presettable->setCurrentCell(5, 0);
    answered();
    EXPECT_EQ(mark(3), pagetest::Text(202));
    EXPECT_EQ(mark(5), QString());
}

// At the main window's first size the left pane is as narrow as it gets: the PTZ panel and the
// views list still lie whole inside it (their right-hand buttons and scroll bars not cut off).
TEST_F(PtzPage, TheLeftPanesPagesLieWholeInsideThePaneAtTheWindowsFirstSize)
{
    page->resize(1054, 634);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    const struct {
        QAbstractButton* tab;
        QWidget* content;
    } pages[] = {{page->ui->m_pBtnPTZ, panel}, {page->ui->m_pBtnView, page->viewTree()}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.content->objectName().toStdString());
        p.tab->click();
        QCoreApplication::processEvents();
        QWidget* pane = page->ui->m_pStackLeft->currentWidget();
        // A widget's geometry is relative to its parent. Only when the pane is the direct parent
        // are the two rectangles below in the same coordinates.
        ASSERT_EQ(p.content->parentWidget(), pane);
        EXPECT_TRUE(pane->rect().contains(p.content->geometry()))
            << "pane width " << pane->width() << ", content from " << p.content->x() << " to "
            << p.content->geometry().right();
    }
}

}  // namespace
