// What the operator does to the grid with the mouse: channels and groups dropped from the
// channel tree or list, cells dropped on cells of the same or another grid, and the
// right-click menu of the selected cell.
#include "GridTestSupport.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "DeviceIteminfo.h"
#include "GridLastStatus.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNDevParamWrap.h"
#include "VNPreview.h"
#include "VNUser.h"
#include "VNVideoScreen.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNWidgetAction.h"
#include "VNWidgetActionWidget.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace gridtest {
namespace {

// Sends hand-made drags, drops and mouse presses to a preview grid, then checks which cell holds
// which channel and which menu entries are enabled. The payload helpers build the bytes a drag
// would carry, dropAt() delivers them as an enter followed by a drop, and dropCell() does the same
// for one cell dragged onto another. GridMenuTest builds on the drop fixture and reads the menu
// entries by their Act index. The tests look directly at the fields of the grid and its cells and
// at the facade's start and stop counts, so a needless restart of a preview shows up as well.
QByteArray treePayload(vnItemData* node)
{
    return PreviewTree::dragPayload(Model_ServiceLocator::getGroupModel()->indexFromObject(node));
}

// Works on its own copy of the payload, so one good payload can serve as the base of many bad
// ones. It overwrites eight bytes from the offset without a bounds check: offset 16 touches bytes
// 16 to 23 and needs a payload of at least 24 bytes.
QByteArray withBytes(QByteArray payload, int offset, quint64 value)
{
    std::memcpy(payload.data() + offset, &value, sizeof value);
    return payload;
}

// The caller owns the result and has to keep it alive through dropAt(), because the events hold
// only a plain pointer to it.
std::unique_ptr<QMimeData> treeData(const QByteArray& bytes, const QString& text = QString())
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(PreviewTree::kDragFormat), bytes);
    // A null string leaves the text format out altogether, which is not the same as an empty text.
    if (!text.isNull()) {
        data->setText(text);
    }
    return data;
}

QPoint centre(QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

struct Delivered {
    bool entered;
    bool dropped;
};

// A drag that enters `target` and drops there with the pointer at `global`. The events go
// straight to the widget: the application's drop routing follows the platform's drag state,
// which synthetic events do not have.
Delivered dropAt(QWidget* target, const QMimeData* data, const QPoint& global)
{
    // The real cursor and the events' local position are set to the same point, so a receiver
    // finds the same place whichever of the two it reads.
    QCursor::setPos(global);
    const QPoint local = target->mapFromGlobal(global);
    QDragEnterEvent enter(local, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event() is protected while QObject::event() is public; the cast makes the call
    // possible, and virtual dispatch still reaches the widget's own handler.
    static_cast<QObject*>(target)->event(&enter);
    // The drop is sent even when the enter was refused, so the two answers are independent of each
    // other.
    QDropEvent drop(local, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(target)->event(&drop);
    // Qt creates drag and drop events as ignored, so true here means that a handler accepted the
    // event.
    return {enter.isAccepted(), drop.isAccepted()};
}

// Drops cell `from` on cell `to` as the cell drag writes it.
void dropCell(PreviewVideoFrame* from, PreviewVideoFrame* to)
{
    QMimeData data;
    PreviewVideo* video = from->m_pVideo;
    // The payload is the value of the pointer, not the object behind it: sizeof video bytes, eight
    // on a 64-bit build. It means something only in this process and while the source cell's video
    // exists.
    data.setData(QLatin1String(PreviewVideoFrame::kDragFormat),
                 QByteArray(reinterpret_cast<const char*>(&video), int(sizeof video)));
    dropAt(to, &data, centre(to));
}

class GridDropTest : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        Spin();
    }
    // Counts the cells of the fixture's grid that have a channel, hidden cells included, since it
    // walks the list and not what is visible.
    int boundCells()
    {
        return int(std::count_if(grid->m_videos.cbegin(), grid->m_videos.cend(),
                                 [](PreviewVideoFrame* c) { return c->m_pChannel != nullptr; }));
    }
};

TEST_F(GridDropTest, AChannelOpensInTheCellUnderThePointerOrElseInTheSelectedCell)
{
    QSignalSpy status(grid.get(), &VNVideoScreen::curVideoStatusChanged);
    // With a minute to run, the timer cannot expire during the test, so finding it stopped
    // afterwards means that the drop stopped it.
    grid->m_pLastStatus->m_pRestoreTimer->start(60000);
    auto data = treeData(treePayload(ch(12)));
    const Delivered delivered = dropAt(grid.get(), data.get(), centre(cell(2)));
    EXPECT_TRUE(delivered.entered);
    EXPECT_TRUE(delivered.dropped);
    EXPECT_FALSE(grid->m_pLastStatus->m_pRestoreTimer->isActive()) << "a drop ends a pending restore";
    EXPECT_EQ(cellOf(ch(12)), 2);
    EXPECT_EQ(grid->m_pCurVideo, cell(2));
    EXPECT_EQ(facadeA.startCount(), 1);
    // Fatal on purpose, because last() on an empty list is not allowed.
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).value<PreviewVideoFrame*>(), cell(2));

    // Between cells or outside them the selected cell receives it.
    auto other = treeData(treePayload(ch(13)));
    // The first drop left cell 2 selected, so channel 13 lands there and pushes channel 12 out of
    // the grid.
    dropAt(grid.get(), other.get(), grid->mapToGlobal(QPoint(-40, -40)));
    EXPECT_EQ(cellOf(ch(13)), 2);
    EXPECT_EQ(cellOf(ch(12)), -1);

    // A hidden cell is never the target, even where its old place was.
    grid->maxmizeOrRestoreVideo();
    ASSERT_TRUE(cell(0)->isHidden());
    auto third = treeData(treePayload(ch(14)));
    // The point (5, 5) lies near the grid's top left corner, away from the middle of any cell; the
    // channel is still expected in cell 2, which stayed selected when it was maximised.
    dropAt(grid.get(), third.get(), grid->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(cellOf(ch(14)), 2);
}

TEST_F(GridDropTest, AGroupClearsTheSelectionAndFillsFreeCellsFromTheFirst)
{
    grid->setSelectedVideo(cell(1));
    // Occupies cell 1 beforehand so that the group has a taken cell to skip. Cell 3 is then
    // selected and also lies under the pointer, and neither may influence where the group starts.
    grid->openChannel(ch(20));
    grid->setSelectedVideo(cell(3));
    auto data = treeData(treePayload(group(kGroupA)));
    dropAt(grid.get(), data.get(), centre(cell(3)));
    EXPECT_EQ(grid->m_pCurVideo, nullptr);
    EXPECT_EQ(cellOf(ch(20)), 1);
    // Indexed by channel number minus 10: channel 10 goes to cell 0, channel 11 skips the taken
    // cell 1 and goes to cell 2, and so on up to channel 19 in cell 10.
    const int expected[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(cellOf(ch(10 + quint64(k))), expected[k]) << "channel " << 10 + k;
    }
}

TEST_F(GridDropTest, PayloadsThatNameNoLiveNodeOfTheGroupModelOpenNothing)
{
    vnTreeModel otherModel;
    vnChannelData foreign;
    // A valid device id leaves its absence from the model as the reason for refusing this channel.
    foreign.m_nDeviceID = kDevA;
    const QByteArray good = treePayload(ch(12));
    // Fatal, since the cases below patch this payload at fixed offsets and cut it relative to its
    // length.
    ASSERT_EQ(good.size(), PreviewTree::kDragPayloadSize);
    ch(19)->m_nDeviceID = 999;  // a device nobody knows

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The cases vary one thing at a time: the length, the model pointer at offset 16, or the node
    // pointer at offset 8. The pointer eight bytes into channel 12 points into live memory but is
    // not the start of a node, so it must be refused like a foreign one.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"one byte short", good.left(good.size() - 1)},
        {"one byte more", good + '\0'},
        {"another model", withBytes(good, 16, quint64(quintptr(&otherModel)))},
        {"no model", withBytes(good, 16, 0)},
        {"a channel outside the model", withBytes(good, 8, quint64(quintptr(&foreign)))},
        {"inside a live channel", withBytes(good, 8, quint64(quintptr(ch(12))) + 8)},
        {"null node", withBytes(good, 8, 0)},
        {"the top group", treePayload(group(kTop))},
        {"the invisible root", withBytes(good, 8, quint64(quintptr(Model_ServiceLocator::getGroupModel()->getRoot())))},
        {"a channel without device", treePayload(ch(19))},
        {"noise", QByteArray(24, '\xA5')},
    };
    grid->setSelectedVideo(cell(1));
    for (const Case& c : cases) {
        auto data = treeData(c.bytes);
        const Delivered delivered = dropAt(grid.get(), data.get(), centre(cell(2)));
        // The drop counts as accepted because the format is right; bad content only means that
        // nothing opens.
        EXPECT_TRUE(delivered.dropped) << c.what;
        EXPECT_EQ(boundCells(), 0) << c.what;
        // The pointer is over cell 2, so a selection still on cell 1 shows that a refused payload
        // does not even move the selection.
        EXPECT_EQ(grid->m_pCurVideo, cell(1)) << c.what;
    }
    EXPECT_EQ(facadeA.startCount(), 0);

    // Anything but the tree's format is refused by the grid.
    QMimeData text;
    // A text that would name a position in a device's own grid, but without the tree's format
    // beside it.
    text.setText(QStringLiteral("2"));
    QMimeData cellBytes;
    // The cell format is meant for the cells, as in dropCell(); here it is sent to the grid
    // itself.
    cellBytes.setData(QLatin1String(PreviewVideoFrame::kDragFormat), QByteArray(8, '\x11'));
    for (const QMimeData* data : {static_cast<const QMimeData*>(&text), static_cast<const QMimeData*>(&cellBytes)}) {
        const Delivered delivered = dropAt(grid.get(), data, centre(cell(2)));
        EXPECT_FALSE(delivered.entered);
        EXPECT_FALSE(delivered.dropped);
    }
    EXPECT_EQ(boundCells(), 0);
}

class DeviceGridDropTest : public DeviceGridTest
{
};

TEST_F(DeviceGridDropTest, TheTextNamesThePositionInTheDeviceList)
{
    makeChannels(4, 4);
    Spin();
    struct Case {
        QString text;
        int opened;  // position of the channel that opens, -1 for none
    };
    // Only "2" names a channel. The others are a number past the last position, a negative one, a
    // word, no text at all, and a number beyond the 2147483647 that a 32-bit int can hold.
    const Case cases[] = {
        {QStringLiteral("2"), 2},
        {QStringLiteral("4"), -1},
        {QStringLiteral("-1"), -1},
        {QStringLiteral("one"), -1},
        {QString(), -1},
        {QStringLiteral("99999999999"), -1},
    };
    for (const Case& c : cases) {
        // Empties the grid before each case, otherwise the channel opened by "2" would still be
        // there and fail the cases that expect no channel.
        for (PreviewVideoFrame* cell : grid->m_videos) {
            cell->stopPreview(true);
        }
        // The bytes are the same in every case, so only the text can make the outcome differ.
        auto data = treeData(QByteArray(24, '\0'), c.text);
        PreviewVideoFrame* target = grid->m_videos.at(3);
        dropAt(grid.get(), data.get(), centre(target));
        if (c.opened < 0) {
            EXPECT_TRUE(std::none_of(grid->m_videos.cbegin(), grid->m_videos.cend(),
                                     [](PreviewVideoFrame* cell) { return cell->m_pChannel != nullptr; }))
                << c.text.toStdString();
        } else {
            EXPECT_EQ(target->m_pChannel, channels.at(c.opened)) << c.text.toStdString();
        }
    }
    // One start over all the cases, the one for "2"; a refused text must not start a preview even
    // briefly.
    EXPECT_EQ(facade.startCount(), 1);
}

TEST_F(GridDropTest, ACellDroppedOnAnotherOfTheSameGridTradesPlacesAndKeepsPlaying)
{
    grid->openChannels(chs(10, 12), -1, false);
    DrainStarts(grid.get());
    Spin();
    // Held as pointers because cell(i) looks up a position, and the positions are what the drops
    // change.
    PreviewVideoFrame* a = cell(0);
    PreviewVideoFrame* b = cell(2);
    PreviewVideoFrame* empty = cell(3);
    const QRect placeA = a->geometry();
    const QRect placeB = b->geometry();
    // A preview that was stopped and started again could get another session, so the sessions are
    // compared besides the channels.
    void* sessionA = a->m_pVideo->m_pSession;
    void* sessionB = b->m_pVideo->m_pSession;
    ASSERT_NE(sessionA, nullptr);
    const int starts = facadeA.startCount();

    dropCell(a, b);
    Spin();
    // The frames themselves change position in the list and on screen, each taking its channel and
    // session along; no channel moves from one frame to another.
    EXPECT_EQ(cell(0), b);
    EXPECT_EQ(cell(2), a);
    EXPECT_EQ(a->geometry(), placeB);
    EXPECT_EQ(b->geometry(), placeA);
    EXPECT_EQ(a->m_pChannel, ch(10));
    EXPECT_EQ(b->m_pChannel, ch(12));
    EXPECT_EQ(a->m_pVideo->m_pSession, sessionA);
    EXPECT_EQ(b->m_pVideo->m_pSession, sessionB);

    // An empty cell trades places too.
    dropCell(a, empty);
    Spin();
    EXPECT_EQ(cell(3), a);
    EXPECT_EQ(cell(2), empty);
    EXPECT_EQ(a->m_pVideo->m_pSession, sessionA);

    // Full screen keeps every place.
    grid->showFullScreen();
    Spin();
    dropCell(a, b);
    EXPECT_EQ(cell(3), a);
    EXPECT_EQ(cell(0), b);
    grid->showNormal();

    // Covers all three drops: none of them may have started or stopped a preview.
    EXPECT_EQ(facadeA.startCount(), starts);
    EXPECT_EQ(facadeA.stopCount(), 0);
}

TEST_F(GridDropTest, ACellDroppedOnACellOfAnotherGridTradesChannels)
{
    VNVideoScreen other;
    other.resize(400, 300);
    other.setLayout(*VNVideoScreenLayoutManager::instance()->getLayout(1));
    other.show();
    grid->openChannel(ch(10));
    // A channel opens in the selected cell, so the selection has to come first.
    other.setSelectedVideo(other.m_videos[1]);
    other.openChannel(ch(11));
    Spin();

    // Between grids the frames stay where they are and only their channels change sides, unlike a
    // drop within one grid. Channel 10 goes to the other grid and channel 11 comes here, and both
    // must be playing afterwards.
    dropCell(cell(0), other.m_videos[1]);
    EXPECT_EQ(other.m_videos[1]->m_pChannel, ch(10));
    EXPECT_EQ(cell(0)->m_pChannel, ch(11));
    EXPECT_TRUE(other.m_videos[1]->m_pVideo->m_bPreview);
    EXPECT_TRUE(cell(0)->m_pVideo->m_bPreview);

    // Onto an empty cell the channel moves over and its old cell is left empty.
    dropCell(other.m_videos[1], cell(3));
    EXPECT_EQ(cell(3)->m_pChannel, ch(10));
    EXPECT_EQ(other.m_videos[1]->m_pChannel, nullptr);
    EXPECT_TRUE(cell(3)->m_pVideo->m_bPreview);
    // The second grid is a local object and is destroyed when the test returns, before the
    // fixture's TearDown().
    other.stopAllPreview();
}

// ---------------------------------------------------------------------------------------
// The right-click menu

enum Act { kStop, kCapture, kRecord, kTalk, kFisheye, kColor, kPrev, kNext, kFull, kActs };

class GridMenuTest : public GridDropTest
{
protected:
    // Each user gets the same id, so two of them differ only in their type.
    static VNUser* user(quint8 type)
    {
        auto* u = new VNUser;
        u->m_nID = 7;
        u->m_nType = type;
        return u;
    }
    // Asks for the menu first because it is built on demand, and the action pointers are read only
    // after that. The array follows the order of Act, so a new entry has to go to the same place
    // in both.
    VNWidgetAction* act(int which)
    {
        grid->cellMenu();
        VNWidgetAction* all[kActs] = {grid->m_pActStop,  grid->m_pActCapture,  grid->m_pActRecord,
                                      grid->m_pActTalk,  grid->m_pActFisheye,  grid->m_pActColor,
                                      grid->m_pActPrevPage, grid->m_pActNextPage, grid->m_pActFullScreen};
        return all[which];
    }
    // The caption is shown by a label inside the action's widget, so it is read there and not from
    // the action's own text. The label must exist, as the pointer is not checked.
    static QString text(VNWidgetAction* action)
    {
        return action->actionWidget()->findChild<QLabel*>()->text();
    }
    // The enabled actions as a string of their initials in menu order, e.g. "scr....pnf".
    QString enabledSet()
    {
        // One letter for each Act value, in the same order. Lower-case f is fisheye and capital F
        // is full screen; o stands for colour because c is taken by capture.
        const char letters[] = "scrtfopnF";
        QString out;
        for (int i = 0; i < kActs; ++i) {
            out += act(i)->isEnabled() ? QLatin1Char(letters[i]) : QLatin1Char('.');
        }
        return out;
    }
    void rightClick(QWidget* w, QPoint pos = QPoint())
    {
        // A menu left open by an earlier step is hidden first, so one that is visible afterwards
        // was shown by this click.
        grid->cellMenu()->hide();
        // A null position selects the widget's centre. QPoint(0, 0) is also null in Qt, so the
        // exact corner cannot be clicked through this helper.
        QTest::mousePress(w, Qt::RightButton, Qt::NoModifier, pos.isNull() ? w->rect().center() : pos);
        QTest::mouseRelease(w, Qt::RightButton, Qt::NoModifier, pos.isNull() ? w->rect().center() : pos);
    }
};

TEST_F(GridMenuTest, TheActionsAreThoseOfTheMenuTable)
{
    const QList<QAction*> actions = grid->cellMenu()->actions();
    ASSERT_EQ(actions.size(), 11);
    EXPECT_TRUE(actions[6]->isSeparator());
    EXPECT_TRUE(actions[9]->isSeparator());
    const int texts[kActs] = {271, 30, 207, 280, 88, 311, 118, 150, 99};
    for (int i = 0; i < kActs; ++i) {
        // Steps over the separators at 6 and 9: entries 0 to 5 keep their index, 6 and 7 become 7
        // and 8, and 8 becomes 10.
        EXPECT_EQ(actions[i < 6 ? i : i < 8 ? i + 1 : i + 2], act(i));
        EXPECT_EQ(text(act(i)), LoadStringFromID(texts[i]));
        EXPECT_EQ(act(i)->actionWidget()->size(), QSize(240, 40));
    }
}

TEST_F(GridMenuTest, EnablingFollowsTheCellItsChannelAndTheRights)
{
    grid->openChannel(ch(10));
    ASSERT_EQ(cellOf(ch(10)), 0);
    VNDevParamWrap* wrap = devA->m_paramWrap;
    QJsonObject talkAndFisheye{{QStringLiteral("DualtalkShowTag"), 1},
                               {QStringLiteral("FishEye"), QJsonObject{{QStringLiteral("isFishEye"), 1}}}};
    QJsonObject none;
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void()> reset;
        int clicked;
        const char* enabled;
        int recordText;
        int talkText;
        bool talkShown;
        bool fisheyeShown;
    };
    // The order of the rows matters. The reset of "talking here" leaves the talk and fisheye
    // parameters in place, and the two rows after it rely on them; the row without talk or fisheye
    // clears them, and the full-screen row relies on that. A record text of 0 skips the checks on
    // captions and visibility.
    const Case cases[] = {
        {"empty cell", [] {}, [] {}, 3, "......pnF", 0, 0, false, false},
        // Hidden actions are disabled as well.
        {"playing", [] {}, [] {}, 0, "scr..opnF", 263, 266, false, false},
        {"not playing", [&] { ch(10)->m_nPreviewStatus = vnChannelData::kPreviewOnline; },
         [&] { ch(10)->m_nPreviewStatus = vnChannelData::kPreviewPlaying; }, 0, "s....opnF", 263, 266, false, false},
        // An ordinary user whose rights grant nothing on the channel.
        {"no capture or record right", [] { Model_ServiceLocator::setCurUser(user(VNUser::kTypeOrdinary)); },
         [] { Model_ServiceLocator::setCurUser(user(VNUser::kTypeSuper)); }, 0, "s....opnF", 263, 266, false, false},
        {"recording", [&] { cell(0)->m_pVideo->m_bRecord = true; }, [&] { cell(0)->m_pVideo->m_bRecord = false; }, 0,
         "scr..opnF", 272, 266, false, false},
        // A talk in this cell, counted among the open talks.
        {"talking here",
         [&] {
             wrap->init(4, talkAndFisheye, 0);
             cell(0)->m_pVideo->m_bTalk = true;
             // The flag is set by hand, so the shared count has to be raised by hand too, or the
             // talk would look like nobody's.
             PreviewVideo::m_nOpenTalk = 1;
         },
         [&] {
             cell(0)->m_pVideo->m_bTalk = false;
             PreviewVideo::m_nOpenTalk = 0;
         },
         0, "scrtfopnF", 263, 273, true, true},
        {"another cell talks", [] { PreviewVideo::m_nOpenTalk = 1; }, [] { PreviewVideo::m_nOpenTalk = 0; }, 0,
         "scr.fopnF", 263, 266, true, true},
        {"the device talks", [] { VNPreview::s_bOpenDevTalk = true; }, [] { VNPreview::s_bOpenDevTalk = false; }, 0,
         "scr.fopnF", 263, 266, true, true},
        {"no talk or fisheye on the camera", [&] { wrap->init(0, none, 0); }, [] {}, 0, "scr..opnF", 263, 266, false,
         false},
        {"another maker's camera",
         [&] {
             // The camera still reports talk and fisheye, so both entries stay visible; with the
             // other factory type they are disabled, and colour with them.
             wrap->init(4, talkAndFisheye, 3);
             devA->FactoryType = Model_ServiceLocator::kFactoryOnvif;
         },
         [&] {
             wrap->init(0, none, 0);
             devA->FactoryType = Model_ServiceLocator::kFactoryOwn;
         },
         0, "scr...pnF", 263, 266, true, true},
        {"full screen", [&] { grid->showFullScreen(); }, [&] { grid->showNormal(); }, 0, "scr..opnF", 263, 266, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        Spin();
        rightClick(cell(c.clicked));
        EXPECT_EQ(grid->m_pCurVideo, cell(c.clicked));
        EXPECT_TRUE(grid->cellMenu()->isVisible());
        EXPECT_EQ(enabledSet(), QLatin1String(c.enabled));
        if (c.recordText != 0) {
            EXPECT_EQ(text(act(kRecord)), LoadStringFromID(c.recordText));
            EXPECT_EQ(text(act(kTalk)), LoadStringFromID(c.talkText));
            EXPECT_EQ(act(kTalk)->isVisible(), c.talkShown);
            EXPECT_EQ(act(kFisheye)->isVisible(), c.fisheyeShown);
        }
        EXPECT_EQ(text(act(kFull)), LoadStringFromID(grid->isFullScreen() ? 205 : 99));
        // The expectations above do not end the test when they fail, so the reset runs either way
        // and the next row starts from the state it expects.
        c.reset();
        grid->cellMenu()->hide();
    }
}

TEST_F(GridMenuTest, TheFirstRightPressBuildsTheMenuForTheCellAsItIsThen)
{
    grid->openChannel(ch(10));
    cell(0)->m_pVideo->m_bRecord = true;
    Spin();
    // Reads the field, because calling cellMenu() could build the menu that must not exist yet.
    // For the same reason the click below does not go through rightClick().
    ASSERT_EQ(grid->m_pMenu, nullptr) << "no menu before the first right press";
    QTest::mousePress(cell(0), Qt::RightButton, Qt::NoModifier, cell(0)->rect().center());
    QTest::mouseRelease(cell(0), Qt::RightButton, Qt::NoModifier, cell(0)->rect().center());
    ASSERT_NE(grid->m_pMenu, nullptr);
    EXPECT_TRUE(grid->m_pMenu->isVisible());
    EXPECT_EQ(enabledSet(), QLatin1String("scr..opnF"));
    EXPECT_EQ(text(act(kRecord)), LoadStringFromID(272));
    EXPECT_EQ(text(act(kTalk)), LoadStringFromID(266));
    EXPECT_EQ(text(act(kFull)), LoadStringFromID(99));
    grid->m_pMenu->hide();
    cell(0)->m_pVideo->m_bRecord = false;
}

TEST_F(GridMenuTest, NoMenuWhereTheSelectedChannelIsNotShown)
{
    grid->openChannel(ch(10));
    Spin();
    // The grid's own margin, outside every cell.
    ASSERT_FALSE(cell(0)->geometry().contains(QPoint(0, 5)));
    // The row 5 keeps the point from being null, which rightClick() would replace by the centre.
    rightClick(grid.get(), QPoint(0, 5));
    EXPECT_EQ(grid->m_pCurVideo, cell(0));
    EXPECT_FALSE(grid->cellMenu()->isVisible());
    // Left presses never show it.
    QTest::mousePress(cell(0), Qt::LeftButton, Qt::NoModifier, cell(0)->rect().center());
    QTest::mouseRelease(cell(0), Qt::LeftButton, Qt::NoModifier, cell(0)->rect().center());
    EXPECT_FALSE(grid->cellMenu()->isVisible());
}

TEST_F(GridMenuTest, StopEmptiesTheSelectedCell)
{
    grid->openChannel(ch(10));
    QSignalSpy status(grid.get(), &VNVideoScreen::curVideoStatusChanged);
    cell(0)->m_pVideo->m_bSound = true;
    act(kStop)->trigger();
    EXPECT_EQ(cell(0)->m_pChannel, nullptr);
    EXPECT_FALSE(cell(0)->m_pVideo->m_bSound);
    EXPECT_EQ(facadeA.stopCount(), 1);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).value<PreviewVideoFrame*>(), cell(0));

    // Without a selected cell the operations do nothing.
    grid->setSelectedVideo(nullptr);
    // The entries that act on the selected cell's picture or sound; colour, paging and full screen
    // are left out.
    for (int i : {kStop, kCapture, kRecord, kTalk, kFisheye}) {
        act(i)->trigger();
    }
    EXPECT_EQ(facadeA.stopCount(), 1);
}

TEST_F(GridMenuTest, AChannelTheTreeDeletedIsGoneForDropsSwapsAndTheMenu)
{
    grid->openChannels(chs(10, 11), -1, false);
    DrainStarts(grid.get());
    // Taken while the channel is still alive; after the deletion these bytes hold the address of a
    // node that is gone.
    const QByteArray stale = treePayload(ch(10));
    PreviewVideoFrame* emptied = cell(0);
    PreviewVideoFrame* kept = cell(1);
    tree->delChild(ch(10), true);
    Spin();
    ASSERT_EQ(emptied->m_pChannel, nullptr);

    auto data = treeData(stale);
    dropAt(grid.get(), data.get(), centre(cell(2)));
    // Only channel 11 is left, so the stale payload opened nothing.
    EXPECT_EQ(boundCells(), 1);

    dropCell(kept, emptied);
    EXPECT_EQ(cell(0), kept);
    EXPECT_EQ(cell(1), emptied);
    EXPECT_EQ(kept->m_pChannel, ch(11));

    rightClick(emptied);
    EXPECT_EQ(enabledSet(), QLatin1String("......pnF"));
    // The two starts are those from the beginning; neither the stale drop nor the swap added one.
    EXPECT_EQ(facadeA.startCount(), 2);
}

} // namespace
} // namespace gridtest
