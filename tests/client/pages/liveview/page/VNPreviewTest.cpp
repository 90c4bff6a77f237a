// The live page over the real grid and cells with a recording facade: its state after
// construction in both login modes, the handlers of the grid's requests, the page field, the
// tree's double click, the stream slots, closing a group, page changes and stop all.

#include "PageTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <iterator>
#include <memory>

#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNAppSettings.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNWindBase.h"
#include "QDevDataEvent.h"
#include "DeviceIteminfo.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutMenu.h"
#include "vnCustomScreen.h"
#include "vncustomcutwidget.h"
#include "VnVolumeWidget.h"
#include "previewtreelist.h"
#include "ui_VNPreview.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "vnTreeItem.h"

using namespace pagetest;

namespace {

// Tells whether the widget would be visible if the page were shown. Many tests here keep the page
// hidden, and isVisible() would then be false for every widget on it.
bool shown(QWidget* w, QWidget* page)
{
    return w->isVisibleTo(page);
}

// Returns the widget's own style sheet, in which callers search for the path of the picture it
// currently uses.
QString spriteOf(QWidget* w)
{
    return w->styleSheet();
}

// An account login with two 4-channel recorders in the tree.
class AccountPage : public ::testing::Test
{
protected:
    // Both recorders must be in the world before it is built, and the page comes last. The grid
    // pointer is a shortcut to a widget inside the page and is valid only as long as the page
    // exists.
    void SetUp() override
    {
        DeviceSpec a;
        a.id = 1;
        a.channels = 4;
        devA = world.add(a);
        DeviceSpec b;
        b.id = 2;
        b.channels = 4;
        devB = world.add(b);
        world.build();
        page = std::make_unique<VNPreview>();
        page->resize(1154, 754);
        grid = page->m_pVideoScreen;
    }
    // Destroys the page while the world is still there, then lets pending events run out before
    // the next test starts.
    void TearDown() override
    {
        page.reset();
        Drain();
    }

    // Translates a tree node into an index of the proxy model, which is what the page's tree view
    // uses for its current row and its double clicks.
    QModelIndex viewIndex(vnItemData* node)
    {
        return page->m_pGroupProxy->mapFromSource((*world.tree)->indexFromObject(node));
    }
    void press(const QString& text)
    {
        page->ui->m_pEditPage->setText(text);
        // The key goes to the page, not to the edit field. A QKeyEvent starts out accepted, so
        // finding it not accepted afterwards means that the page's handler called ignore().
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(page.get(), &key);
        EXPECT_FALSE(key.isAccepted()) << "the page leaves every key to its parents";
    }
    // Counts the playing cells over the whole grid, whether or not the present layout shows them.
    int playing() const
    {
        int n = 0;
        for (PreviewVideoFrame* cell : grid->m_videos) {
            n += cell->m_pVideo->m_bPreview ? 1 : 0;
        }
        return n;
    }

    // Stands before the page in the class so that it outlives it. The argument 0 gives an account
    // login, where the device login tests further down pass 1.
    PageWorld world{0};
    TestDevice* devA = nullptr;
    TestDevice* devB = nullptr;
    std::unique_ptr<VNPreview> page;
    VNVideoScreen* grid = nullptr;
};

TEST_F(AccountPage, StartsWithTheTreeTheSubStreamAndEveryLayout)
{
    Ui::VNPreview* ui = page->ui;
    QWidget* p = page.get();
    EXPECT_FALSE(shown(ui->frame, p));
    EXPECT_FALSE(shown(ui->m_pListCh, p));
    EXPECT_FALSE(shown(ui->m_pBtnOpenAll, p));
    EXPECT_TRUE(shown(ui->m_pGroupTree, p));
    EXPECT_TRUE(shown(ui->m_pBtnView, p));
    EXPECT_TRUE(shown(ui->m_pComSwitch, p));
    EXPECT_TRUE(shown(ui->m_pBtnSaveView, p));
    EXPECT_FALSE(shown(ui->m_pBtnLight, p));
    EXPECT_FALSE(shown(ui->m_pBtnBuzzer, p));
    EXPECT_FALSE(shown(ui->m_pBtnDevTalk, p));
    EXPECT_FALSE(shown(ui->m_volWid, p));
    EXPECT_FALSE(ui->m_pBtnVolume->isEnabled());
    EXPECT_TRUE(spriteOf(ui->m_pBtnStopAll).contains(QStringLiteral("preview/stop.png")));
    EXPECT_TRUE(spriteOf(ui->m_pBtnVolume).contains(QStringLiteral("preview/sound_off")));
    EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetGroup);
    EXPECT_EQ(ui->m_pGroupTree->model(), page->m_pGroupProxy);
    EXPECT_EQ(ui->m_pGroupTree->focusPolicy(), Qt::NoFocus);
    // 1 stands for the sub stream and 0 for the main stream. The value is static and so shared by
    // every page in the process; each construction has to set it afresh for its login mode.
    EXPECT_EQ(VNPreview::s_streamType, 1);
    EXPECT_TRUE(ui->m_pBtnSubStream->isChecked());
    EXPECT_EQ(page->m_nLayoutIndex, 1);
    EXPECT_EQ(grid->m_pLayout, VNVideoScreenLayoutManager::instance()->getLayout(1));
    // The indexes 0 to 17 are the built-in layouts, and the last of them has 128 windows. The page
    // starts on index 1.
    EXPECT_EQ(page->m_layoutChCounts.size(), 18);
    EXPECT_EQ(page->m_layoutChCounts.last(), 128);
    // Without stored groups of its own the box has a single entry whose data is -1, the same key
    // under which the tour state is kept in the stop-all test.
    ASSERT_EQ(ui->m_pComSwitch->count(), 1);
    EXPECT_EQ(ui->m_pComSwitch->itemData(0).toLongLong(), -1);
    EXPECT_EQ(ui->m_pComSwitchScale->count(), 4);
    EXPECT_EQ(ui->m_pComSwitchScale->itemText(0), Text(885));
    EXPECT_EQ(grid->parentWidget(), ui->m_pStackRight);
}

TEST_F(AccountPage, TheFacePanelPositionIsTheGridsPanelPosition)
{
    // The page has to be shown, since a position above 0 depends on the panel being laid out and
    // visible.
    page->show();
    EXPECT_EQ(page->getFaceWidgetXPos(), 0) << "hidden panel";
    grid->ShowOrHideFaceWidget(true);
    EXPECT_GT(page->getFaceWidgetXPos(), 0);
    EXPECT_EQ(page->getFaceWidgetXPos(), grid->getFaceAlarmWidgetxPos());
}

TEST_F(AccountPage, AFloodLightReportChangesTheButtonsOnlyForTheSelectedCellsChannel)
{
    // Channel 0: a "chn" that is no number must not read as 0.
    grid->m_videos[0]->setChannel(devA->ch(0), false);
    grid->setSelectedVideo(grid->m_videos[0]);
    struct Case {
        const char* report;
        bool light, siren; // the buttons afterwards; each case starts with both unchecked
    };
    // A report counts when its "chn" is the number 0. The string "0", null, 0.5 and a missing key
    // are all turned down rather than converted, and 1 belongs to another channel. The switches
    // are just as strict: in the second case the siren's "1" is a string and leaves that button
    // unchecked.
    const Case cases[] = {
        {R"({"chn":0,"FloodLightMode":1,"AudioAlarmSwitch":1})", true, true},
        {R"({"chn":0,"FloodLightMode":1,"AudioAlarmSwitch":"1"})", true, false},
        {R"({"chn":1,"FloodLightMode":1})", false, false},
        {R"({"chn":"0","FloodLightMode":1})", false, false},
        {R"({"chn":"x","FloodLightMode":1})", false, false},
        {R"({"chn":null,"AudioAlarmSwitch":1})", false, false},
        {R"({"chn":0.5,"FloodLightMode":1})", false, false},
        {R"({"FloodLightMode":1})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // Both buttons go back to unchecked so that a true result of one case cannot carry over
        // into the next.
        page->ui->m_pBtnLight->setChecked(false);
        page->ui->m_pBtnBuzzer->setChecked(false);
        page->OnUpdateFloodLightBtnStaus(QJsonDocument::fromJson(c.report).object());
        EXPECT_EQ(page->ui->m_pBtnLight->isChecked(), c.light);
        EXPECT_EQ(page->ui->m_pBtnBuzzer->isChecked(), c.siren);
    }
}

TEST_F(AccountPage, TheLightButtonsWriteTheirStatesIntoTheRecordTheDeviceSent)
{
    grid->m_videos[0]->setChannel(devA->ch(2), false);
    grid->setSelectedVideo(grid->m_videos[0]);
    const char* record = R"({"chn":2,"FloodLightMode":0,"AudioAlarmSwitch":0,"OperBtn":7,"LineOutVolume":5})";
    // Plays the device's part. Type 1027 carries the answer to a query and 1028 the answer to a
    // set. sendEvent() delivers before it returns and does not take ownership, so the event can
    // live on the stack.
    auto answer = [&](int type, int command, int result, const char* text) {
        QDevDataEvent event(QEvent::Type(type), command, result, text, nullptr);
        QCoreApplication::sendEvent(page.get(), &event);
    };

    // The light is switched on: the page asks for the record, then writes it back.
    page->ui->m_pBtnLight->click();
    // One click sends a query and no write yet. The write needs the device's current record, which
    // arrives with the answer.
    ASSERT_EQ(world.log.paramQueries.size(), 1u);
    const QJsonObject query = QJsonDocument::fromJson(world.log.paramQueries[0].message.toUtf8()).object();
    EXPECT_EQ(query.value("message").toInt(), 715);
    EXPECT_EQ(query.value("type").toInt(), 2);
    // Command 573 does not match the 715 that was asked for, so the page ignores the record,
    // although it is well formed, and goes on waiting.
    answer(1027, 573, 0, record); // another page's answer
    EXPECT_TRUE(world.log.paramSets.empty());
    answer(1027, 715, 0, record);
    // Against the record above, FloodLightMode goes from 0 to 1 and OperBtn from 7 to 2. The
    // siren's switch and LineOutVolume come back as they were read, so a write does not reset
    // settings the page does not show.
    ASSERT_EQ(world.log.paramSets.size(), 1u);
    const QJsonObject set = QJsonDocument::fromJson(world.log.paramSets[0].data.toUtf8()).object();
    EXPECT_EQ(set.value("FloodLightMode").toInt(), 1);
    EXPECT_EQ(set.value("OperBtn").toInt(), 2);
    EXPECT_EQ(set.value("AudioAlarmSwitch").toInt(), 0);
    EXPECT_EQ(set.value("LineOutVolume").toInt(), 5) << "the rest as read";

    // A refused set unchecks both; answers that are no object uncheck both as well.
    answer(1028, 715, -1, "");
    EXPECT_FALSE(page->ui->m_pBtnLight->isChecked());
    // setChecked() does not emit clicked(), so this only prepares the button for the next answer.
    // The count at the end confirms that no second record was written.
    page->ui->m_pBtnLight->setChecked(true);
    answer(1027, 715, 0, "[1,2]");
    EXPECT_FALSE(page->ui->m_pBtnLight->isChecked());
    EXPECT_EQ(world.log.paramSets.size(), 1u);
}

TEST_F(AccountPage, TheSirenAsksFirstAndSendsNothingWhenCancelled)
{
    grid->m_videos[0]->setChannel(devA->ch(1), false);
    grid->setSelectedVideo(grid->m_videos[0]);
    // The dialog result 0 means go on and -1 means cancelled. The question comes up in both
    // rounds, but the query count grows only in the round with 0.
    for (int confirm : {-1, 0}) {
        int asked = 0;
        // The runner takes the place of the modal dialog, which would otherwise block the test
        // waiting for a user.
        VNWindBase::setDialogRunner([&](QDialog&) {
            ++asked;
            return confirm;
        });
        page->ui->m_pBtnBuzzer->setChecked(false);
        const std::size_t before = world.log.paramQueries.size();
        page->ui->m_pBtnBuzzer->click();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(world.log.paramQueries.size(), before + (confirm == 0 ? 1 : 0));
    }
    // The runner is static and its lambda refers to variables of the loop that no longer exist, so
    // it has to be removed before another test opens a dialog.
    VNWindBase::setDialogRunner(nullptr);
}

TEST_F(AccountPage, ADeviceTalkRunsUntilItsDeviceReportsItBusyOrClosed)
{
    DeviceIteminfo* dev = devA->dev.get();
    // Sends the status text together with a user pointer that names the device concerned. A null
    // pointer names none.
    auto status = [&](int type, const char* text, void* user) {
        QDevDataEvent event(QEvent::Type(type), text, user);
        QCoreApplication::sendEvent(page.get(), &event);
    };
    struct Case {
        int type;
        const char* text;
        bool ends;
    };
    // "talk busy" and "talk close" end the talk. An "open" status and text that is not JSON leave
    // it running.
    const Case cases[] = {
        {1013, R"({"status":"talk busy"})", true},
        {1014, R"({"status":"talk close"})", true},
        {1013, R"({"status":"talk open"})", false},
        {1013, "not json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t started = world.log.talksToDev.size();
        page->openDevTalkForDev(dev);
        ASSERT_EQ(world.log.talksToDev.size(), started + 1);
        ASSERT_NE(dev->m_talkHandle, nullptr);
        EXPECT_TRUE(VNPreview::s_bOpenDevTalk);
        // The same text is sent first without a device and must not touch the running talk, even
        // if it says busy or closed.
        status(c.type, c.text, nullptr); // no device: nothing
        EXPECT_NE(dev->m_talkHandle, nullptr);
        status(c.type, c.text, dev);
        EXPECT_EQ(dev->m_talkHandle == nullptr, c.ends);
        EXPECT_EQ(VNPreview::s_bOpenDevTalk, !c.ends);
        // A talk that survived its status must be ended by hand, or the next round's call would
        // stop it instead of starting a new one. openDevTalkForDev() works as a toggle.
        if (!c.ends) {
            page->openDevTalkForDev(dev); // the button again: the talk stops
            EXPECT_EQ(dev->m_talkHandle, nullptr);
            EXPECT_FALSE(VNPreview::s_bOpenDevTalk);
        }
    }
    // Each of the four rounds ends in exactly one stop: two through the status event, two through
    // the second call.
    EXPECT_EQ(world.log.talkStops.size(), std::size(cases));

    // When the start is refused, neither a handle nor the open flag may remain, or the next press
    // would be taken for a stop.
    world.log.refuseTalk = true;
    page->openDevTalkForDev(dev);
    EXPECT_EQ(dev->m_talkHandle, nullptr);
    EXPECT_FALSE(VNPreview::s_bOpenDevTalk);
    world.log.refuseTalk = false;
}

TEST_F(AccountPage, CompactEditionOffersNo128WindowLayout)
{
    // The flag is put back right after construction because the settings object is shared. The
    // compact page must therefore read it in its constructor and keep the result: 17 layouts, the
    // largest with 64 windows.
    Model_ServiceLocator::getSettings()->m_bCompactLayout = true;
    VNPreview compact;
    Model_ServiceLocator::getSettings()->m_bCompactLayout = false;
    EXPECT_EQ(compact.m_layoutChCounts.size(), 17);
    EXPECT_EQ(compact.m_layoutChCounts.last(), 64);
}

TEST_F(AccountPage, LayoutRequestTakesTheFirstLayoutWithEnoughWindows)
{
    // The first layout with at least the requested number of windows wins. A request for 9 gives
    // index 4 and one for 11 gives index 7. Nothing holds 200 windows, so the last layout, index
    // 17, is taken.
    const struct {
        int windows;
        int index;
    } cases[] = {{0, 0}, {9, 4}, {11, 7}, {64, 16}, {128, 17}, {200, 17}};
    for (const auto& c : cases) {
        emit grid->ChangeScreenLayoutRequest(c.windows);
        EXPECT_EQ(page->m_nLayoutIndex, c.index) << c.windows << " windows";
        EXPECT_EQ(grid->m_pLayout, VNVideoScreenLayoutManager::instance()->getLayout(c.index));
    }
    // An index outside the built-in layouts changes nothing.
    page->switchScreenLayout(99);
    EXPECT_EQ(page->m_nLayoutIndex, 17);
    // This signal carries a layout index, not a number of windows: 3 selects layout 3 itself.
    emit grid->changeCurLayoutIndex(3);
    EXPECT_EQ(page->m_nLayoutIndex, 3);
}

TEST_F(AccountPage, LayoutButtonOpensTheWholeMenuOnTopOfTheButton)
{
    page->show();
    QCoreApplication::processEvents();  // the page's layouts settle
    page->ui->m_pBtnLayout->click();
    VNVideoScreenLayoutMenu* menu = page->layoutMenu();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->size(), QSize(290, 296));
    EXPECT_FALSE(menu->editButton()->isHidden());
    EXPECT_TRUE(menu->customButton(0)->isHidden());
    QToolButton* button = page->ui->m_pBtnLayout;
    // The button's position is relative to the control bar, so the bar does the mapping to screen
    // coordinates.
    const QPoint buttonTopLeft = page->ui->m_pControlBar->mapToGlobal(button->pos());
    // QRect::right() and bottom() give the last pixel inside, x + width - 1, hence the + 1. The
    // menu's right edge lines up with the button's right edge, and its lower edge touches the
    // button's upper edge.
    EXPECT_EQ(menu->geometry().right() + 1, buttonTopLeft.x() + button->width());
    EXPECT_EQ(menu->geometry().bottom() + 1, buttonTopLeft.y());
    menu->hide();
}

TEST_F(AccountPage, ACustomLayoutButtonLaysTheGridOutInItsShape)
{
    // A 3 x 3 layout with cells 0, 1, 3 and 4 merged into one window.
    auto* entry = new vnCustomScreen(nullptr);
    entry->initLayout();
    // Cells are numbered row by row, so the 2 x 2 span of cell 0 covers cells 1, 3 and 4. Their
    // value 0 takes them out, which leaves 9 - 3 = 6 windows.
    QVector<vnCustomScreen::ScreenInfo> cells(9);
    cells[0].rowSpan = 2;
    cells[0].columnSpan = 2;
    cells[1].value = 0;
    cells[3].value = 0;
    cells[4].value = 0;
    entry->loadLayout(cells, QStringLiteral("Big"), 3, 3, {});
    // The list is static, and the entry has to be in it before the layout button is clicked, as
    // the menu's first custom button takes its text from there.
    vncustomcutwidget::m_CustomWidgets.append(entry);

    page->show();
    page->ui->m_pBtnLayout->click();
    VNVideoScreenLayoutMenu* menu = page->layoutMenu();
    EXPECT_EQ(menu->customButton(0)->text(), QStringLiteral("Big"));
    menu->customButton(0)->click();
    menu->hide();
    // The list is emptied before the entry is deleted, so it does not keep a pointer to freed
    // memory. The checks below read the grid's layout after that, so the layout cannot depend on
    // the entry any more.
    vncustomcutwidget::m_CustomWidgets.clear();
    delete entry;

    // The first custom button leads to index 20, which lies beyond the built-in indexes 0 to 17.
    EXPECT_EQ(page->m_nLayoutIndex, 20);
    EXPECT_EQ(grid->m_pLayout, VNVideoScreenLayoutManager::instance()->getLayout(20));
    EXPECT_EQ(grid->m_pLayout->count(), 6);
    EXPECT_EQ(grid->m_pLayout->getScreenRowSize(0, 0), 2);
    EXPECT_EQ(grid->m_pLayout->getScreencolumnSize(0, 0), 2);
}

TEST_F(AccountPage, PageFieldShowsAndTurnsPages)
{
    // The request counts pages from 0 while the field counts from 1, so page 0 of 3 reads "1" and
    // "/3".
    emit grid->updatePageInfoRequest(0, 3);
    EXPECT_EQ(page->ui->m_pEditPage->text(), QStringLiteral("1"));
    EXPECT_EQ(page->ui->m_pLabPage->text(), QStringLiteral("/3"));

    // One window per page and channels in cells 0 to 2: three pages.
    page->switchScreenLayout(0);
    ASSERT_GE(grid->m_videos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // With false as second argument the channel is bound to the cell without starting to play.
        // Bound cells are enough to give the grid its pages.
        grid->m_videos[i]->setChannel(devA->ch(i), false);
    }
    press(QStringLiteral("3"));
    // With one window a page, page 3 begins at cell (3 - 1) * 1 = 2.
    EXPECT_EQ(grid->m_nFirstIndex, 2);
    // Zero, empty text and letters are refused with toast 195, and the grid stays on the page it
    // was on.
    for (const QString& bad : {QStringLiteral("0"), QString(), QStringLiteral("abc")}) {
        MarkToasts();
        press(bad);
        EXPECT_EQ(LastToast(), Text(195)) << bad.toStdString();
        EXPECT_EQ(grid->m_nFirstIndex, 2);
    }
    press(QStringLiteral("999"));
    EXPECT_EQ(grid->m_nFirstIndex, 2) << "a page beyond the last changes nothing";
    // An ordinary digit key must be passed on as well, just like Return.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QCoreApplication::sendEvent(page.get(), &other);
    EXPECT_FALSE(other.isAccepted());
}

TEST_F(AccountPage, DoubleClickOpensOnceThenMaximisesAndRestores)
{
    const QModelIndex index = viewIndex(devA->ch(1));
    // The same row is double-clicked three times in this test: the first opens the channel, the
    // second maximises its cell and the third restores the layout. The start count stays at 1
    // throughout.
    page->OnTreeItemDbClick(index);
    ASSERT_EQ(PreviewMap::getPreviewVideo(devA->ch(1)).size(), 1);
    EXPECT_EQ(world.log.startCount(), 1);
    EXPECT_EQ(grid->m_pCurVideo->m_pChannel, devA->ch(1));
    EXPECT_TRUE(page->ui->m_pBtnVolume->isEnabled()) << "the selected cell has a channel";

    page->OnTreeItemDbClick(index);
    EXPECT_EQ(PreviewMap::getPreviewVideo(devA->ch(1)).size(), 1) << "no second cell";
    EXPECT_EQ(world.log.startCount(), 1);
    EXPECT_EQ(grid->m_pCurLayout, grid->m_pOneLayout);
    page->OnTreeItemDbClick(index);
    EXPECT_EQ(grid->m_pCurLayout, grid->m_pLayout);

    // A group node opens nothing.
    page->OnTreeItemDbClick(viewIndex(world.group(devB)));
    EXPECT_EQ(world.log.startCount(), 1);
    EXPECT_TRUE(PreviewMap::getPreviewVideo(devB->ch(0)).isEmpty());
}

TEST_F(AccountPage, StreamSlotsStoreFirstAndChangeNothingWhenTheStoreFails)
{
    page->OnTreeItemDbClick(viewIndex(devA->ch(0)));
    vnChannelData* ch = devA->ch(0);
    ASSERT_EQ(PreviewVideo::s_mainStreamNum, PreviewVideo::s_mainStreamNum);
    // The stream slots work on the tree's current row, which is therefore set explicitly.
    page->ui->m_pGroupTree->setCurrentIndex(viewIndex(ch));
    const quint64 before = ch->m_nStreamType;
    // The target is whichever stream the channel does not use, so the test holds for either stored
    // value. Each branch below picks the slot that matches.
    const int target = before == 1 ? 0 : 1;
    world.log.switches.clear();

    // The same stream: nothing to do, nothing sent.
    if (before == 1) {
        page->subStream();
    } else {
        page->mainStream();
    }
    EXPECT_TRUE(world.log.switches.isEmpty());

    // The group-channel table is gone: the write fails.
    {
        // A separately named connection leaves the client's own one alone. The file is found
        // through HOME. The block ends the handle's life, which matters when the connection is
        // removed later.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pagetest"));
        db.setDatabaseName(QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/vnclient.db"));
        ASSERT_TRUE(db.open());
        // Renaming the table makes the client's next write fail with a real SQL error while its
        // contents are kept for the rename back.
        QSqlQuery(db).exec(QStringLiteral("ALTER TABLE TGroupChannel RENAME TO TGroupChannelAway"));
        db.close();
    }
    MarkToasts();
    if (target == 1) {
        page->subStream();
    } else {
        page->mainStream();
    }
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("pagetest"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("ALTER TABLE TGroupChannelAway RENAME TO TGroupChannel"));
        db.close();
    }
    // Qt expects no QSqlDatabase object to refer to a connection when it is removed. Both handles
    // went out of scope with their blocks.
    QSqlDatabase::removeDatabase(QStringLiteral("pagetest"));
    // Text 242 belongs to a failed change to the sub stream and 237 to one to the main stream. The
    // checks that follow look at the three places a change would reach: the channel node, the
    // device's switch log and the cell.
    EXPECT_EQ(LastToast(), Text(target == 1 ? 242 : 237));
    EXPECT_EQ(ch->m_nStreamType, before);
    EXPECT_TRUE(world.log.switches.isEmpty());
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch).first()->m_nStreamType, int(before));

    // With the table back the change is stored and the cell switches.
    if (target == 1) {
        page->subStream();
    } else {
        page->mainStream();
    }
    EXPECT_EQ(ch->m_nStreamType, quint64(target));
    EXPECT_EQ(world.log.switches.size(), 1);

    // The all-stream entries act on groups only.
    page->ui->m_pGroupTree->setCurrentIndex(viewIndex(devA->ch(1)));
    const quint64 other = devA->ch(1)->m_nStreamType;
    // The current row is a channel, not a group, so both calls leave its stream as it was.
    page->mainStreamAll();
    page->subStreamAll();
    EXPECT_EQ(devA->ch(1)->m_nStreamType, other);
}

TEST_F(AccountPage, CloseAllTurnsTheSoundButtonOffOnlyWhenTheGridIsEmpty)
{
    page->OnTreeItemDbClick(viewIndex(devA->ch(0)));
    // The selection is cleared so that the second channel opens in a cell of its own. The check
    // for two playing cells depends on it.
    grid->setSelectedVideo(nullptr);
    page->OnTreeItemDbClick(viewIndex(devB->ch(0)));
    ASSERT_EQ(playing(), 2);
    ASSERT_TRUE(page->ui->m_pBtnVolume->isEnabled());

    // closeAllChannel() closes the channels of the group that is current in the tree, so the group
    // has to be made current first.
    page->ui->m_pGroupTree->setCurrentIndex(viewIndex(world.group(devA)));
    page->closeAllChannel();
    EXPECT_EQ(playing(), 1);
    EXPECT_TRUE(PreviewMap::getPreviewVideo(devA->ch(0)).isEmpty());
    EXPECT_TRUE(page->ui->m_pBtnVolume->isEnabled()) << "another group still plays";

    page->ui->m_pGroupTree->setCurrentIndex(viewIndex(world.group(devB)));
    page->closeAllChannel();
    EXPECT_EQ(playing(), 0);
    EXPECT_FALSE(page->ui->m_pBtnVolume->isEnabled());
}

TEST_F(AccountPage, LeavingTheTabPausesThePlayingCellsAndComingBackRestartsThem)
{
    page->OnTreeItemDbClick(viewIndex(devA->ch(0)));
    grid->setSelectedVideo(nullptr);
    page->OnTreeItemDbClick(viewIndex(devA->ch(1)));
    // A third cell holds a channel but does not play.
    PreviewVideoFrame* stopped = grid->m_videos[2];
    // The first two channels must have taken cells 0 and 1. If cell 2 were in use, the binding
    // below would replace a channel instead of adding a stopped cell.
    ASSERT_EQ(stopped->m_pChannel, nullptr);
    stopped->setChannel(devA->ch(2), false);
    ASSERT_EQ(stopped->m_pVideo->m_pChannel, devA->ch(2));
    ASSERT_EQ(playing(), 2);
    // Starts and stops are compared with these counts, since opening the two channels has already
    // added to the log.
    const int starts = world.log.startCount();
    const int stops = world.log.stopCount();

    // True means that the tab is being left and false that it comes back. Leaving stops both
    // streams but marks the cells as paused, and that mark is what the way back goes by.
    page->openOrClosePreviewForPageChange(true);
    EXPECT_EQ(playing(), 0);
    EXPECT_EQ(world.log.stopCount() - stops, 2);
    int paused = 0;
    for (PreviewVideoFrame* cell : grid->m_videos) {
        paused += cell->m_pVideo->m_bPause ? 1 : 0;
    }
    // The third cell was not playing, so it gets no pause mark. This is why it stays still when
    // the tab returns.
    EXPECT_EQ(paused, 2);

    page->openOrClosePreviewForPageChange(false);
    EXPECT_EQ(world.log.startCount() - starts, 2);
    EXPECT_EQ(playing(), 2);
    EXPECT_FALSE(stopped->m_pVideo->m_bPreview);
}

// Coming back to the tab restarts only what leaving it paused: a cell that video loss paused
// before stays paused, and so does a paused cell whose device went away meanwhile; neither
// is shown as playing.
TEST_F(AccountPage, ComingBackRestartsOnlyWhatLeavingTheTabPaused)
{
    page->OnTreeItemDbClick(viewIndex(devA->ch(0)));
    grid->setSelectedVideo(nullptr);
    page->OnTreeItemDbClick(viewIndex(devB->ch(0)));
    ASSERT_EQ(playing(), 2);
    vnTreeModel* model = world.tree->model.get();
    // Device A goes away: its channel is marked lost and its cell pauses a second later.
    devA->dev->m_connState = DeviceIteminfo::kConnFailed;
    model->updateChStates(devA->dev.get(), -1, false, 0);
    QElapsedTimer clock;
    clock.start();
    // The cell pauses by a timer, so the loop keeps events running in steps of 20 ms until it has
    // happened, with 5 seconds as the limit.
    while (playing() != 1 && clock.elapsed() < 5000) {
        Drain();
        QTest::qWait(20);
    }
    ASSERT_EQ(playing(), 1);
    const int starts = world.log.startCount();

    page->openOrClosePreviewForPageChange(true);
    EXPECT_EQ(playing(), 0);
    // Device B goes away while the tab is hidden.
    devB->dev->m_connState = DeviceIteminfo::kConnFailed;
    model->updateChStates(devB->dev.get(), -1, false, 0);
    page->openOrClosePreviewForPageChange(false);

    // Neither cell may start. A was paused before the tab was left, and B's device has gone since,
    // although leaving the tab did pause its cell.
    EXPECT_EQ(world.log.startCount(), starts);
    EXPECT_EQ(playing(), 0);
    // The two states differ because A's cell was playing when the device was lost, while B's had
    // already been paused by the tab change.
    EXPECT_EQ(devA->ch(0)->m_nPreviewStatus, int(vnChannelData::kPreviewLostWhilePlaying));
    EXPECT_EQ(devB->ch(0)->m_nPreviewStatus, int(vnChannelData::kPreviewOffline));
    for (TestDevice* d : {devA, devB}) {
        const QList<PreviewVideo*> videos = PreviewMap::getPreviewVideo(d->ch(0));
        ASSERT_EQ(videos.size(), 1);
        EXPECT_TRUE(videos[0]->m_bPause) << "kept bound and paused for the device's return";
    }
}

// Leaving the tab while a bulk opening's starts still wait: nothing starts while the tab is
// away, and coming back starts the waiting cells with the paused ones, in cell order.
TEST_F(AccountPage, StartsThatWaitWhenTheTabIsLeftRunOnTheWayBack)
{
    // One start a turn, so that the tab is left with starts still waiting.
    VNVideoScreen::setStartSliceMsForTests(0);
    // A shared_ptr runs its custom deleter even for a null pointer. The slice therefore goes back
    // to 40 when the test ends, also when an ASSERT leaves it early.
    const std::shared_ptr<void> restoreSlice(nullptr, [](void*) { VNVideoScreen::setStartSliceMsForTests(40); });
    page->ui->m_pGroupTree->setCurrentIndex(viewIndex(world.group(devA)));
    page->openAllChannel();
    QCoreApplication::processEvents();
    ASSERT_EQ(world.log.startCount(), 1);
    page->openOrClosePreviewForPageChange(true);
    // With one start a turn, 32 turns would have been plenty for the three waiting cells, so an
    // unchanged count shows that they are held back.
    for (int turn = 0; turn < 32; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(world.log.startCount(), 1);
    EXPECT_EQ(playing(), 0);
    page->openOrClosePreviewForPageChange(false);
    // One start before the tab was left plus four on the way back: the paused first cell and the
    // three that were waiting.
    EXPECT_EQ(world.log.startCount(), 5);
    EXPECT_EQ(playing(), 4);
    QList<int> channels;
    for (const QJsonObject& request : world.log.starts) channels << request.value(QStringLiteral("channel")).toInt();
    EXPECT_EQ(channels, (QList<int>{0, 0, 1, 2, 3})) << "the first cell again, then the others in cell order";
}

// Channels the tree deletes while they are open (a device back with fewer channels) leave
// their cells: the cells empty, the grid and the sound button follow, and neither leaving and
// coming back to the tab nor a stop touches them again.
TEST_F(AccountPage, ChannelsDeletedByTheTreeLeaveTheirCells)
{
    page->ui->m_pGroupTree->setCurrentIndex(viewIndex(world.group(devA)));
    page->openAllChannel();
    // Starts are spread over several turns of the event loop. The loop runs until none is queued,
    // with 16 turns as a bound against hanging.
    for (int turn = 0; turn < 16 && grid->queuedStarts() > 0; ++turn) QCoreApplication::processEvents();
    ASSERT_EQ(playing(), 4);
    vnTreeModel* model = world.tree->model.get();
    // The device now reports 2 channels instead of 4, so channels 0 and 1 are kept and 2 and 3 are
    // deleted while they play.
    const QMap<int, bool> kept = model->updateChannels(devA->dev->ID, 2);
    EXPECT_EQ(kept.keys(), (QList<int>{0, 1}));
    Drain();
    EXPECT_EQ(playing(), 2);
    int bound = 0;
    // Looks at the cells' own channel pointers. A cell still holding one of the deleted channels
    // would carry a dangling pointer, and the check on the shared map below would not show that.
    for (PreviewVideoFrame* cell : grid->m_videos) bound += cell->m_pChannel != nullptr ? 1 : 0;
    EXPECT_EQ(bound, 2);
    EXPECT_EQ(PreviewMap::channelToVideo.size(), 2);
    EXPECT_EQ(world.log.stopCount(), 2);

    const int starts = world.log.startCount();
    page->openOrClosePreviewForPageChange(true);
    page->openOrClosePreviewForPageChange(false);
    // Only the two surviving channels are paused and started again, so the emptied cells left
    // nothing behind that could restart.
    EXPECT_EQ(world.log.startCount() - starts, 2);
    EXPECT_EQ(playing(), 2);

    page->doStopAllClicked();
    EXPECT_EQ(playing(), 0);
    EXPECT_FALSE(page->ui->m_pBtnVolume->isEnabled());
    EXPECT_TRUE(PreviewMap::channelToVideo.isEmpty());
}

TEST_F(AccountPage, StopAllEndsATourAndStopsEveryCell)
{
    page->OnTreeItemDbClick(viewIndex(devA->ch(0)));
    // The running tour is set up by hand: the flag, the locked selection box, the timer and the
    // strategy entry. The timer's 60 seconds keep it from firing during the test, so the button
    // alone can end the tour.
    page->m_bCruising = true;
    page->ui->m_pComSwitch->setEnabled(false);
    page->m_pCruiseTimer->start(60000);
    VNPreview::m_allCruiseStrategy.insert(-1, true);
    page->ui->m_pBtnStopAll->click();
    EXPECT_FALSE(page->m_bCruising);
    EXPECT_TRUE(page->ui->m_pComSwitch->isEnabled());
    EXPECT_FALSE(page->m_pCruiseTimer->isActive());
    EXPECT_FALSE(VNPreview::m_allCruiseStrategy.value(-1));
    EXPECT_EQ(playing(), 0);
    EXPECT_FALSE(page->ui->m_pBtnVolume->isEnabled());
    // The map is static and would otherwise hand this entry on to later tests.
    VNPreview::m_allCruiseStrategy.clear();
}

TEST_F(AccountPage, LeftPanelTabsAndHideButton)
{
    Ui::VNPreview* ui = page->ui;
    ui->m_pBtnPTZ->click();
    EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetPTZ);
    ui->m_pBtnView->click();
    EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetView);
    page->OnLeftCurWidgetChange();  // no sender
    EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetView);
    // The button works as a toggle: the first click hides the left pane and the second brings it
    // back.
    ui->m_pBtnShow->click();
    EXPECT_TRUE(ui->m_pLeftWidget->isHidden());
    ui->m_pBtnShow->click();
    EXPECT_FALSE(ui->m_pLeftWidget->isHidden());
}

// The View tab's tree reads the stored views when the tab first comes up: a view another
// panel saved while this page's tab was hidden is there, and the page's own save reaches
// the same tree.
TEST_F(AccountPage, TheViewTabFirstShownHoldsTheViewsSavedWhileItWasHidden)
{
    // Searches the tree at every depth for a row with exactly this text and returns the first hit,
    // or an invalid index if there is none. Callers use that to tell whether a view is present.
    const auto find = [](previewtreelist* tree, const char* name) {
        const QModelIndexList hits = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole,
                                                          QString::fromLatin1(name), 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? QModelIndex() : hits.first();
    };
    QStringList names{QStringLiteral("Lobby"), QStringLiteral("Gate")};
    // Answers the name dialog in place of a user. Names are used up in order, "Lobby" for the
    // other panel's save and "Gate" for the page's own, so an empty list at the end proves that
    // both dialogs came up. An unexpected dialog is rejected rather than left open.
    VNWindBase::setDialogRunner([&names](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>(QStringLiteral("tablebtn"));
        if (edit == nullptr || buttons.size() != 2 || names.isEmpty()) {
            ADD_FAILURE() << "an unexpected dialog";
            return int(QDialog::Rejected);
        }
        edit->setText(names.takeFirst());
        buttons.at(0)->click();
        return dialog.result();
    });
    {
        // The other panel lives only in this block. Once it is gone, its view can reach the page's
        // tree through the stored data alone.
        previewtreelist other(nullptr);
        // The "Views" row is clicked first because the new view is to be saved under it; the
        // parent check further down confirms the place.
        emit other.clicked(find(&other, "Views"));
        auto* node = new vnTreeItem(nullptr);
        node->m_nLayoutIndex = 4;
        other.addoralter(node, previewtreelist::kOpSaveGrid);
    }

    Ui::VNPreview* ui = page->ui;
    ui->m_pBtnView->click();
    // The tree is looked up by object name only after the tab has been clicked, since the test is
    // about what it holds when it first comes up.
    auto* tree = page->findChild<previewtreelist*>(QStringLiteral("m_pListView"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->parentWidget(), ui->m_pWidgetView);
    EXPECT_TRUE(tree->isVisibleTo(page.get()));
    const QModelIndex lobby = find(tree, "Lobby");
    ASSERT_TRUE(lobby.isValid());
    EXPECT_EQ(lobby.parent().data().toString(), QStringLiteral("Views"));

    emit tree->clicked(find(tree, "Views"));
    ui->m_pBtnSaveView->click();
    EXPECT_TRUE(find(tree, "Gate").isValid());
    EXPECT_EQ(page->viewTree(), tree);
    EXPECT_TRUE(names.isEmpty());
    // The runner captured the local list of names by reference and must not outlive this test.
    VNWindBase::setDialogRunner(nullptr);

    // The views go again, for the tests after this one.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("viewtab"));
    db.setDatabaseName(QString::fromLocal8Bit(qgetenv("HOME")) + QStringLiteral("/vnclient.db"));
    ASSERT_TRUE(db.open());
    // Channel rows go first, because the subquery finds them through the group rows that the next
    // statement deletes.
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM TTreeChannel WHERE GroupID IN "
                                      "(SELECT ID FROM TTreeGroup WHERE Name IN ('Lobby','Gate'))"));
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM TTreeGroup WHERE Name IN ('Lobby','Gate')"));
    db.close();
    // The local handle is replaced by an empty one because Qt wants no object to refer to the
    // connection when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("viewtab"));
}

// A login straight to an 8-channel recorder that talks.
TEST(DeviceLoginPage, StartsWithTheListTheStreamBarAndLayoutsUpToNine)
{
    PageWorld world(1);
    DeviceSpec spec;
    spec.channels = 8;
    // This capability brings up the device talk button, which the account page hides.
    spec.caps.insert(QStringLiteral("DualtalkShowTag"), 1);
    world.add(spec);
    VNPreview page;
    Ui::VNPreview* ui = page.ui;
    QWidget* p = &page;
    EXPECT_TRUE(shown(ui->frame, p));
    EXPECT_TRUE(shown(ui->m_pListCh, p));
    EXPECT_EQ(ui->m_pListCh->count(), 8);
    EXPECT_TRUE(shown(ui->m_pBtnOpenAll, p));
    EXPECT_FALSE(shown(ui->m_pGroupTree, p));
    EXPECT_FALSE(shown(ui->m_pBtnView, p));
    EXPECT_FALSE(shown(ui->m_pComSwitch, p));
    EXPECT_FALSE(shown(ui->m_pBtnAutoSwitchScreen, p));
    EXPECT_FALSE(shown(ui->m_pComSwitchScale, p));
    EXPECT_TRUE(shown(ui->m_pBtnDevTalk, p));
    EXPECT_TRUE(spriteOf(ui->m_pBtnStopAll).contains(QStringLiteral("preview/StopAll")));
    EXPECT_EQ(VNPreview::s_streamType, 1);
    EXPECT_TRUE(ui->m_pBtnSubStream->isChecked());
    EXPECT_EQ(ui->m_pBtnMainStream->text(), Text(839));
    EXPECT_EQ(page.m_layoutChCounts.size(), 17);
    for (int i = 0; i < VNVideoScreenLayoutMenu::kPickableLayouts; ++i) {
        const int windows = VNVideoScreenLayoutManager::instance()->getLayout(i)->count();
        // For this 8-channel recorder the menu offers layouts of up to 9 windows and hides the
        // buttons of larger ones. The page's own list of layouts still has 17 entries.
        EXPECT_EQ(!page.layoutMenu()->presetButton(i)->isHidden(), windows <= 9) << i;
    }

    // A list row follows the grid's selection; a row outside the list changes nothing.
    emit page.m_pVideoScreen->syncChannelReq(5);
    EXPECT_EQ(ui->m_pListCh->currentRow(), 5);
    emit page.m_pVideoScreen->syncChannelReq(8);
    EXPECT_EQ(ui->m_pListCh->currentRow(), 5);

    // The stream buttons set the stream of newly opened channels.
    ui->m_pBtnMainStream->click();
    EXPECT_EQ(VNPreview::s_streamType, 0);
    ui->m_pBtnSubStream->click();
    EXPECT_EQ(VNPreview::s_streamType, 1);
}

TEST(DeviceLoginPage, CameraWithoutPtzStartsOnTheMainStreamWithTheListCollapsed)
{
    PageWorld world(1);
    DeviceSpec spec;
    // This device type starts on the main stream, unlike the recorder above, which starts on the
    // sub stream.
    spec.devType = 4;
    spec.channels = 1;
    spec.caps.insert(QStringLiteral("PtzHiddenFlag"), true);
    world.add(spec);
    VNPreview page;
    Ui::VNPreview* ui = page.ui;
    EXPECT_EQ(VNPreview::s_streamType, 0);
    EXPECT_TRUE(ui->m_pBtnMainStream->isChecked());
    EXPECT_TRUE(ui->m_pBtnGroup->isHidden());
    EXPECT_TRUE(ui->m_pBtnPTZ->isHidden());
    EXPECT_TRUE(ui->m_pLeftWidget->isHidden());
    EXPECT_TRUE(ui->m_pBtnShow->isHidden());
    // The PTZ page stays current in the stack although its button and the whole left pane are
    // hidden, so the current page alone does not tell what the user sees.
    EXPECT_EQ(ui->m_pStackLeft->currentWidget(), ui->m_pWidgetPTZ);
}

TEST(DeviceLoginPage, MainStreamLimitFollowsTheLayoutAndTheListDoubleClickOpensOnce)
{
    PageWorld world(1);
    DeviceSpec spec;
    spec.channels = 4;
    TestDevice* d = world.add(spec);
    // The limit is set before the page is built. Layout 1 goes beyond the 2 allowed main streams
    // and disables the button, while layout 0 with its single window stays within the limit.
    d->dev->m_limitMainStream = true;
    d->dev->m_previewLimit = 2;
    VNPreview page;
    page.switchScreenLayout(1);
    EXPECT_FALSE(page.ui->m_pBtnMainStream->isEnabled());
    page.switchScreenLayout(0);
    EXPECT_TRUE(page.ui->m_pBtnMainStream->isEnabled());
    page.switchScreenLayout(1);

    // List rows and channels share their numbering here, so row 2 opens channel 2. The second
    // double click adds no start and maximises the cell instead.
    QListWidgetItem* row = page.ui->m_pListCh->item(2);
    page.OnChListItemDbClick(row);
    EXPECT_EQ(world.log.startCount(), 1);
    ASSERT_EQ(PreviewMap::getPreviewVideo(d->ch(2)).size(), 1);
    page.OnChListItemDbClick(row);
    EXPECT_EQ(world.log.startCount(), 1);
    EXPECT_EQ(page.m_pVideoScreen->m_pCurLayout, page.m_pVideoScreen->m_pOneLayout);
}

}  // namespace

namespace {

TEST_F(AccountPage, GridRequestsSyncTheTreeAndTheTalkButton)
{
    const QModelIndex model = (*world.tree)->indexFromObject(devB->ch(2));
    // The grid sends an index of the source model, and the page has to map it to the proxy before
    // it can select the row.
    emit grid->syncGroupTreeRequest(model);
    EXPECT_EQ(page->ui->m_pGroupTree->currentIndex(), viewIndex(devB->ch(2)));
    // Makes sure that something is selected. Otherwise the invalid index sent next would have
    // nothing to clear and the check would pass by itself.
    page->ui->m_pGroupTree->selectionModel()->select(viewIndex(devB->ch(2)), QItemSelectionModel::Select);
    emit grid->syncGroupTreeRequest(QModelIndex());
    EXPECT_FALSE(page->ui->m_pGroupTree->selectionModel()->hasSelection());

    // The value is static. While it is not 0 a channel talk is open and the device talk button
    // stays disabled; it goes back to 0 here, which also leaves later tests unaffected.
    PreviewVideo::m_nOpenTalk = 1;
    emit grid->updateDevStalkStatus();
    EXPECT_FALSE(page->ui->m_pBtnDevTalk->isEnabled());
    PreviewVideo::m_nOpenTalk = 0;
    emit grid->updateDevStalkStatus();
    EXPECT_TRUE(page->ui->m_pBtnDevTalk->isEnabled());

    // A maximised cell plays its main stream, a restored layout its sub stream.
    emit grid->updateStreamBtnStatusReq(true);
    EXPECT_TRUE(page->ui->m_pBtnMainStream->isChecked());
    emit grid->updateStreamBtnStatusReq(false);
    EXPECT_TRUE(page->ui->m_pBtnSubStream->isChecked());
}

TEST(DeviceLoginPage, WholeDeviceNoticeOpensTheChannelsOnlyWhileTheWindowIsShown)
{
    PageWorld world(1);
    DeviceSpec spec;
    spec.channels = 2;
    TestDevice* d = world.add(spec);
    VNPreview page;
    // The page exists but is not shown, so the notice may neither open channels nor set the flag.
    // With the flag set here, the second notice below could not be told from the first.
    emit d->dev->openPreviewForDevLogin(-1);
    EXPECT_FALSE(page.m_bDevChOpened);
    EXPECT_EQ(world.log.startCount(), 0);

    page.resize(1154, 754);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    emit d->dev->openPreviewForDevLogin(-1);
    EXPECT_TRUE(page.m_bDevChOpened);
    // Opening only queues the starts, so events have to run before the log can show one. The loop
    // stops after 16 turns at the latest.
    for (int turn = 0; turn < 16 && page.m_pVideoScreen->queuedStarts() > 0; ++turn) QCoreApplication::processEvents();
    EXPECT_GT(world.log.startCount(), 0);
}

}  // namespace

namespace {

TEST_F(AccountPage, VolumeBarFollowsTheSelectedCell)
{
    Ui::VNPreview* ui = page->ui;
    QWidget* p = page.get();
    // No selected channel: the sound button does nothing.
    page->doSoundButtonClicked();
    EXPECT_FALSE(shown(ui->m_volWid, p));

    page->OnTreeItemDbClick(viewIndex(devA->ch(0)));
    PreviewVideoFrame* cell = grid->m_pCurVideo;
    ASSERT_NE(cell, nullptr);
    ui->m_pBtnVolume->click();
    EXPECT_TRUE(shown(ui->m_volWid, p));
    EXPECT_TRUE(page->m_bVolBarWanted);

    // With the sound on, the button changes from the sound_off picture it starts with to
    // sound.png.
    page->setSoundResp(true);
    EXPECT_TRUE(spriteOf(ui->m_pBtnVolume).contains(QStringLiteral("preview/sound.png")));

    // Another cell without a channel is selected: the bar goes; back on the cell it returns.
    grid->setSelectedVideo(grid->m_videos[3]);
    // The slot is called directly after the selection changes. Cell 3 has no channel, so the bar
    // hides and the button is disabled, but the wish for the bar is remembered in m_bVolBarWanted,
    // which is why it returns with the first cell.
    page->doCurVideoStatusChanged(grid->m_videos[3]);
    EXPECT_FALSE(shown(ui->m_volWid, p));
    EXPECT_FALSE(ui->m_pBtnVolume->isEnabled());
    grid->setSelectedVideo(cell);
    page->doCurVideoStatusChanged(cell);
    EXPECT_TRUE(shown(ui->m_volWid, p));
    EXPECT_TRUE(ui->m_pBtnVolume->isEnabled());

    // Closing the bar with the button also drops the remembered wish, unlike hiding it through a
    // change of cell.
    ui->m_pBtnVolume->click();
    EXPECT_FALSE(shown(ui->m_volWid, p));
    EXPECT_FALSE(page->m_bVolBarWanted);
    page->doCurVideoStatusChanged(nullptr);
    EXPECT_FALSE(ui->m_pBtnVolume->isEnabled());
}

}  // namespace

namespace {

TEST_F(AccountPage, ControlBarButtonsShowTheirPictures)
{
    QFile sheet(QStringLiteral(":/qss/res/darkgreen/Vantelis_gray1.qss"));
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    // The sheet is applied to the whole application because its rules reach the buttons through
    // their parents.
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    page->show();
    QApplication::processEvents();
    // Each enabled button shows its normal picture, the disabled sound button its disabled one,
    // under the client's own style sheet: the middle of the button stands out from the bar.
    for (QWidget* button : {static_cast<QWidget*>(page->ui->m_pBtnStopAll), static_cast<QWidget*>(page->ui->m_pBtnNext),
                            static_cast<QWidget*>(page->ui->m_pBtnLayout), static_cast<QWidget*>(page->ui->m_pBtnVolume)}) {
        const QImage image = button->grab().toImage();
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        const QColor bar = page->ui->m_pControlBar->grab().toImage().pixelColor(2, 2);
        // qGray() reduces both colours to a brightness from 0 to 255, and they must differ by more
        // than 24. A middle that merely repeats the bar's colour would give 0.
        EXPECT_GT(std::abs(qGray(middle.rgb()) - qGray(bar.rgb())), 24)
            << button->objectName().toStdString() << " shows " << middle.name().toStdString() << " on "
            << bar.name().toStdString();
    }
}

}  // namespace
