// The view editor's grid: which window receives a dropped channel or group, the toasts of
// denied channels and the layout it asks for, windows kept across layout changes, swaps by
// dragging one window onto another, the stream menu, and loading and reading a view.
#include "ViewEditorFixture.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

namespace gridtest {
namespace {

class ViewScreenTest : public ViewEditorTest
{
};

TEST_F(ViewScreenTest, AGroupWithOneDeniedChannelFillsTheWindowsNamesItAndAsksForALayout)
{
    QSignalSpy requests(screen.get(), &VNViewScreen::ChangeScreenLayoutRequest);
    // Starts on 2, so the 1 expected at the end can only come from the drop applying the default
    // stream set by the fixture.
    ch(10)->m_nStreamType = 2;
    markToast();
    dropNode(tree->getGroupByGrpID(kFive));
    // Asks for one window more than exists; windows() gives 0 for a missing one, and the size
    // check below shows that the denied channel made no fifth window.
    EXPECT_EQ(windows(5), (QList<quint64>{10, 11, 12, 13, 0}));
    EXPECT_EQ(screen->m_frames.size(), 4);
    EXPECT_EQ(toastText(), T(282) + ch(14)->itemName() + QLatin1Char(' ') + T(183));
    ASSERT_EQ(requests.size(), 1);
    // The request carries the number of watchable channels, 4, not the group's 5.
    EXPECT_EQ(requests.last().at(0).toInt(), 4);
    EXPECT_EQ(ch(10)->m_nStreamType, 1u) << "the maker's devices open on the sub stream by default";
    EXPECT_EQ(screen->m_pSelected, nullptr);
}

TEST_F(ViewScreenTest, SeveralDeniedChannelsGetOneToastWithoutNames)
{
    QSignalSpy requests(screen.get(), &VNViewScreen::ChangeScreenLayoutRequest);
    markToast();
    dropNode(tree->getGroupByGrpID(kDenied));
    // Two denied channels switch to the general text T(254); with a single one the toast names it.
    EXPECT_EQ(toastText(), T(254) + T(183));
    EXPECT_EQ(windows(4), (QList<quint64>{0, 0, 0, 0}));
    ASSERT_EQ(requests.size(), 1) << "asked also with nothing bound";
    EXPECT_EQ(requests.last().at(0).toInt(), 0);
}

TEST_F(ViewScreenTest, AGroupLargerThanTheLayoutMakesHiddenWindowsAndShowsThemInALargerOne)
{
    QSignalSpy requests(screen.get(), &VNViewScreen::ChangeScreenLayoutRequest);
    markToast();
    dropNode(tree->getGroupByGrpID(kSix));
    // Six channels in a four-window layout create windows 4 and 5 at once, but these stay hidden
    // until a larger layout is set.
    EXPECT_EQ(windows(6), (QList<quint64>{20, 21, 22, 23, 24, 25}));
    EXPECT_EQ(shownFrames(), (QList<int>{0, 1, 2, 3}));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.last().at(0).toInt(), 6);
    EXPECT_EQ(toastText(), QStringLiteral("no toast since the mark"));

    screen->setLayout(layoutAt(kSixWindows));
    EXPECT_EQ(shownFrames(), (QList<int>{0, 1, 2, 3, 4, 5}));

    // Dropping the same group again binds nothing twice, yet still sends a request with 6.
    dropNode(tree->getGroupByGrpID(kSix));
    EXPECT_EQ(screen->m_frames.size(), 6) << "every channel is shown already";
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.last().at(0).toInt(), 6);
}

TEST_F(ViewScreenTest, WindowsKeepTheirChannelsAcrossLayoutChanges)
{
    screen->setLayout(layoutAt(kSixteenWindows));
    QList<vnChannelData*> sixteen;
    for (quint64 id = 30; id <= 45; ++id) sixteen << ch(id);
    screen->openChannels(sixteen, -1, false);
    // A snapshot to compare with after the trip down to four windows and back.
    const QList<quint64> all = windows(16);

    screen->setLayout(layoutAt(kFourWindows));
    EXPECT_EQ(shownFrames(), (QList<int>{0, 1, 2, 3}));
    QMap<qint64, ViewChInfo> infos;
    // Key 20 lies outside the grid, which shows that getChInfos adds to the map it is given and
    // does not clear it.
    infos.insert(20, ViewChInfo{99, 2});
    screen->getChInfos(infos);
    EXPECT_EQ(infos.keys(), (QList<qint64>{0, 1, 2, 3, 20})) << "hidden windows are not reported";
    // Channels 30 to 45 were opened from window 0 on, so window 2 holds 30 + 2 = 32.
    EXPECT_EQ(infos.value(2).m_nChID, 32u);
    EXPECT_EQ(infos.value(20).m_nChID, 99u) << "other entries are left alone";

    screen->setLayout(layoutAt(kSixteenWindows));
    EXPECT_EQ(windows(16), all);
    EXPECT_EQ(shownFrames().size(), 16);
}

TEST_F(ViewScreenTest, ADroppedChannelGoesToTheWindowUnderTheCursorAndLeavesItsOldOne)
{
    screen->setChInofs({{ch(10), 1}});
    // Index 3 counts from 0, so this is the last of the four windows.
    VNViewFrame* third = screen->m_frames[3];
    // geometry() is in the grid's coordinates, the same ones the drop position uses.
    dropNode(ch(10), third->geometry().center());
    EXPECT_EQ(windows(4), (QList<quint64>{0, 0, 0, 10}));
    // The window the channel left goes back to the text of an empty one.
    EXPECT_EQ(screen->m_frames[1]->m_pLabel->text(), T(1134));
    EXPECT_EQ(screen->m_pSelected, third);

    // Without a window under the cursor the channel takes the first free window.
    screen->setSelectedFrame(nullptr);
    // The drop before this one had selected window 3; with that cleared and a point outside the
    // grid, window 0 is the first free one.
    dropNode(ch(11), QPoint(-5, -5));
    EXPECT_EQ(windows(4), (QList<quint64>{11, 0, 0, 10}));
    EXPECT_EQ(screen->m_pSelected, screen->m_frames[0]);
}

TEST_F(ViewScreenTest, DropsThatNameNoWatchableNodeChangeNothing)
{
    screen->setChInofs({{ch(10), 0}});
    const QByteArray good = PreviewTree::dragPayload(tree->indexFromObject(ch(11)));
    QByteArray offNode = good;
    // Flipping one bit keeps the payload's length valid, so it has to be turned down for its
    // content and not for its size.
    offNode[8] = char(offNode[8] ^ 0x08);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"zeros", QByteArray(PreviewTree::kDragPayloadSize, '\0')},
        {"one byte short", good.left(PreviewTree::kDragPayloadSize - 1)},
        {"one byte long", good + '\0'},
        {"a pointer off the node", offNode},
        {"a channel without its device", PreviewTree::dragPayload(tree->indexFromObject(ch(50)))},
        {"the top group's invisible root", PreviewTree::dragPayload(QModelIndex())},
    };
    QSignalSpy requests(screen.get(), &VNViewScreen::ChangeScreenLayoutRequest);
    for (const auto& c : cases) {
        // Aims at the empty window 2, where a payload taken by mistake would show up as a new
        // channel.
        dropTree(c.bytes, screen->m_frames[2]->geometry().center());
        EXPECT_EQ(windows(4), (QList<quint64>{10, 0, 0, 0})) << c.what;
        // Not even a request with 0 is sent, unlike the drop of a real group whose channels are
        // all denied.
        EXPECT_EQ(requests.size(), 0) << c.what;
    }
    markToast();
    screen->openChannel(ch(14));
    // A single denied channel opened directly gets T(183) alone, without its name.
    EXPECT_EQ(toastText(), T(183));
    EXPECT_EQ(windows(4), (QList<quint64>{10, 0, 0, 0}));
}

TEST_F(ViewScreenTest, DraggingAWindowOntoAnotherSwapsOnlyBetweenThisGridsWindows)
{
    screen->setChInofs({{ch(10), 0}, {ch(11), 2}});
    // Windows start as 10, 0, 11, 0. The swap gives 11, 0, 10, 0, and the next drag moves channel
    // 10 from window 2 to the empty window 3.
    dropWindow(screen->m_frames[0]->dragPayload(), 2);
    EXPECT_EQ(windows(4), (QList<quint64>{11, 0, 10, 0}));
    dropWindow(screen->m_frames[2]->dragPayload(), 3);
    EXPECT_EQ(windows(4), (QList<quint64>{11, 0, 0, 10})) << "an empty window takes the channel";
    dropWindow(screen->m_frames[3]->dragPayload(), 3);
    EXPECT_EQ(windows(4), (QList<quint64>{11, 0, 0, 10})) << "onto itself";

    VNViewScreen other;
    other.setLayout(layoutAt(kFourWindows));
    other.setChInofs({{ch(12), 0}});
    const QByteArray mine = screen->m_frames[0]->dragPayload();
    // The first payload is well formed but comes from another grid; the rest are empty, cut short,
    // one byte too long, or eight zero bytes.
    for (const QByteArray& bytes : {other.m_frames[0]->dragPayload(), QByteArray(), mine.left(7), mine + 'x',
                                    QByteArray(8, '\0')}) {
        // Window 1 is empty, so an accepted drag of window 0 would move channel 11 here.
        dropWindow(bytes, 1);
        EXPECT_EQ(windows(4), (QList<quint64>{11, 0, 0, 10})) << bytes.toHex().constData();
    }
    EXPECT_EQ(other.m_frames[0]->channel(), ch(12));
}

TEST_F(ViewScreenTest, TheMenuOffersTheStreamsTheSelectedChannelIsNotOn)
{
    screen->setChInofs({{ch(10), 1}});
    const struct {
        int window;
        quint64 stream; // ignored for the empty window
        bool main, sub, mobile;
    } cases[] = {
        {0, 0, false, false, false},
        {1, 0, false, true, true},
        {1, 1, true, false, true},
        {1, 2, true, true, false},
    };
    // Each case turns off the stream the channel is on: 0 main, 1 sub, 2 mobile. The empty window
    // 0 offers none of the three, while both unbind actions stay enabled even there.
    for (const auto& c : cases) {
        ch(10)->m_nStreamType = c.stream;
        VNViewFrame* frame = screen->m_frames[c.window];
        QTest::mouseClick(frame, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(screen->m_pSelected, frame);
        EXPECT_TRUE(screen->m_pMenu->isVisible());
        EXPECT_EQ(screen->m_pActMainStream->isEnabled(), c.main) << c.window << c.stream;
        EXPECT_EQ(screen->m_pActSubStream->isEnabled(), c.sub) << c.window << c.stream;
        EXPECT_EQ(screen->m_pActMobileStream->isEnabled(), c.mobile) << c.window << c.stream;
        EXPECT_TRUE(screen->m_pActUnbind->isEnabled());
        EXPECT_TRUE(screen->m_pActUnbindAll->isEnabled());
        // Hidden again so that the next case's visibility check proves a new opening.
        screen->m_pMenu->hide();
    }

    // The actions work on the selected window, so window 1 is selected again; its channel is on
    // stream 2 from the last case, and both triggers below are real changes.
    QTest::mouseClick(screen->m_frames[1], Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    screen->m_pMenu->hide();
    screen->m_pActSubStream->trigger();
    EXPECT_EQ(ch(10)->m_nStreamType, 1u);
    // The two-argument arg() fills both places in one pass, so a percent sign in a channel name is
    // not taken for a place marker.
    EXPECT_EQ(screen->m_frames[1]->m_pLabel->text(), T(563).arg(ch(10)->itemName(), T(565)));
    screen->m_pActMainStream->trigger();
    EXPECT_EQ(screen->m_frames[1]->m_pLabel->text(), T(563).arg(ch(10)->itemName(), T(564)));

    screen->setLayout(layoutAt(kSixWindows));
    // Window 5 is filled while six windows show, then hidden by the smaller layout. The single
    // unbind leaves it alone; unbinding all reaches it.
    screen->setChInofs({{ch(11), 5}});
    screen->setLayout(layoutAt(kFourWindows));
    screen->m_pActUnbind->trigger();
    EXPECT_EQ(windows(6), (QList<quint64>{0, 0, 0, 0, 0, 11}));
    screen->m_pActUnbindAll->trigger();
    EXPECT_EQ(windows(6), (QList<quint64>{0, 0, 0, 0, 0, 0})) << "hidden windows too";
}

TEST_F(ViewScreenTest, APressSelectsItsWindowAndTheBordersFollow)
{
    // The sheets are compared as exact text, so spacing and the leading dot count. There are three
    // states: selected, left for another window, and selection cleared with null.
    const QString selected = QStringLiteral(".VNViewFrame { border:1px solid rgb(255,210,55); }");
    const QString left = QStringLiteral(".VNViewFrame { border: 1px solid rgb(0, 0, 0); }");
    const QString none = QStringLiteral("VNViewFrame { border: 1px solid rgb(0, 0, 0);}");
    QTest::mouseClick(screen->m_frames[0], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(screen->m_pSelected, screen->m_frames[0]);
    QTest::mouseClick(screen->m_frames[1], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(screen->m_pSelected, screen->m_frames[1]);
    EXPECT_EQ(screen->m_frames[0]->styleSheet(), left);
    EXPECT_EQ(screen->m_frames[1]->styleSheet(), selected);
    screen->setSelectedFrame(nullptr);
    EXPECT_EQ(screen->m_frames[1]->styleSheet(), none);
    EXPECT_FALSE(screen->m_pMenu->isVisible()) << "only the right button opens the menu";
}

TEST_F(ViewScreenTest, LoadingAViewIgnoresWindowsOutsideTheGrid)
{
    // Valid windows are 0 to 3, and 4 must not make the grid grow. The last index would become 0
    // if cut to 32 bits, and channel 13 would then appear in window 0.
    screen->setChInofs({{ch(10), -1}, {ch(11), 3}, {ch(12), 4}, {ch(13), qint64(1) << 40}});
    EXPECT_EQ(windows(4), (QList<quint64>{0, 0, 0, 11}));
    EXPECT_EQ(screen->m_frames.size(), 4);
}

} // namespace
} // namespace gridtest
