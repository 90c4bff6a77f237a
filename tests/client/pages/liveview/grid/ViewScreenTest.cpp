// The view editor's grid: which window receives a dropped channel or group, the toasts of
// denied channels and the layout it asks for, windows kept across layout changes, swaps by
// dragging one window onto another, the stream menu, and loading and reading a view.
#include "GridTestSupport.h"

#include <QMimeData>
#include <QDropEvent>
#include <QMenu>
#include <QLabel>
#include <QTest>

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "VNAppSettings.h"
#include "VNUser.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNViewFrame.h"
#include "VNViewScreen.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"

namespace gridtest {
namespace {

constexpr quint64 kFive = 5, kSix = 6, kSixteen = 7, kGone = 8;
constexpr quint64 kDevGone = 300;
constexpr int kFourWindows = 1, kSixWindows = 2, kSixteenWindows = 10;

QString T(int id)
{
    return LoadStringFromID(id);
}

VNVideoScreenLayout& layoutAt(int index)
{
    return *VNVideoScreenLayoutManager::instance()->getLayout(index);
}

// The tree
//   Top(1) > Five(5): channels 10..13 of device 100 (watchable), 14 of device 200 (not)
//          > Six(6): channels 20..25 of device 100
//          > Sixteen(7): channels 30..45 of device 100
//          > Gone(8): channel 50 of a device that is not configured
// and an editor grid of four windows, shown.
class ViewScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_ServiceLocator::getSettings()->genLiveDefaultStream.setValue(1);
        auto* user = new VNUser;
        user->m_nID = 1;
        user->m_nType = VNUser::kTypeSuper;
        user->m_strName = QStringLiteral("admin");
        Model_ServiceLocator::setCurUser(user);
        Model_ServiceLocator::vn_equipmentModel = &devices;
        devA = MakeDevice(kDevA, true, &facadeA, &devices);
        devB = MakeDevice(kDevB, false, &facadeB, &devices);
        for (DeviceIteminfo* dev : {devA, devB}) {
            devices.m_devMap.insert(dev->ID, dev);
            devices.m_devList.append(dev);
        }
        QList<treetest::ChannelRow> rows;
        for (quint64 id = 10; id <= 13; ++id) rows.append({id, kFive, kDevA, id});
        rows.append({14, kFive, kDevB, 0});
        for (quint64 id = 20; id <= 25; ++id) rows.append({id, kSix, kDevA, id});
        for (quint64 id = 30; id <= 45; ++id) rows.append({id, kSixteen, kDevA, id});
        rows.append({50, kGone, kDevGone, 0});
        tree.load({{kTop, 0, "Top"}, {kFive, kTop, "Five"}, {kSix, kTop, "Six"}, {kSixteen, kTop, "Sixteen"},
                   {kGone, kTop, "Gone"}},
                  rows);
        screen = std::make_unique<VNViewScreen>();
        screen->resize(800, 600);
        screen->setLayout(layoutAt(kFourWindows));
        screen->show();
        Spin();
    }

    void TearDown() override
    {
        screen.reset();
        Spin();
        devA->m_dev = nullptr;
        devB->m_dev = nullptr;
        Model_ServiceLocator::vn_equipmentModel = nullptr;
        Model_ServiceLocator::setCurUser(nullptr);
    }

    vnChannelData* ch(quint64 id) { return tree->getChForID(id); }

    // The channel IDs of windows 0 .. n - 1 (0 for an empty window).
    QList<quint64> windows(int n)
    {
        QList<quint64> out;
        for (int i = 0; i < n; ++i) {
            vnChannelData* bound = i < screen->m_frames.size() ? screen->m_frames[i]->channel() : nullptr;
            out << (bound != nullptr ? bound->m_nID : 0);
        }
        return out;
    }

    QList<int> shownFrames()
    {
        QList<int> out;
        for (int i = 0; i < screen->m_frames.size(); ++i) {
            if (!screen->m_frames[i]->isHidden()) out << i;
        }
        return out;
    }

    // A drag that enters target and drops at pos. The events go straight to the widget: the
    // application's drop routing follows the platform's drag state, which synthetic events
    // do not have.
    static void deliver(QWidget* target, const QMimeData& data, QPoint pos)
    {
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(target)->event(&enter);
        QDropEvent drop(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(target)->event(&drop);
    }

    // Drops bytes as a channel tree's drag at pos of the grid.
    void dropTree(const QByteArray& bytes, QPoint pos = QPoint(1, 1))
    {
        QMimeData data;
        data.setData(QLatin1String(PreviewTree::kDragFormat), bytes);
        deliver(screen.get(), data, pos);
    }

    void dropNode(vnItemData* node, QPoint pos = QPoint(1, 1))
    {
        dropTree(PreviewTree::dragPayload(tree->indexFromObject(node)), pos);
    }

    // Drops "view-ch" bytes on window `to`.
    void dropWindow(const QByteArray& bytes, int to)
    {
        QMimeData data;
        data.setData(QLatin1String(VNViewFrame::kDragFormat), bytes);
        deliver(screen->m_frames[to], data, QPoint(2, 2));
    }

    void markToast() { *Msg() << QStringLiteral("no toast since the mark"); }
    QString toastText()
    {
        Widget_Popup* popup = Msg()->popup();
        return popup != nullptr && popup->isVisible() ? popup->text() : QString();
    }

    treetest::CheckedTree tree;
    VNEquipmentModel devices;
    FakeFacade facadeA;
    FakeFacade facadeB;
    DeviceIteminfo* devA = nullptr;
    DeviceIteminfo* devB = nullptr;
    std::unique_ptr<VNViewScreen> screen;
};

TEST_F(ViewScreenTest, AGroupWithOneDeniedChannelFillsTheWindowsNamesItAndAsksForALayout)
{
    QSignalSpy requests(screen.get(), &VNViewScreen::ChangeScreenLayoutRequest);
    ch(10)->m_nStreamType = 2;
    markToast();
    dropNode(tree->getGroupByGrpID(kFive));
    EXPECT_EQ(windows(5), (QList<quint64>{10, 11, 12, 13, 0}));
    EXPECT_EQ(screen->m_frames.size(), 4);
    EXPECT_EQ(toastText(), T(282) + ch(14)->itemName() + QLatin1Char(' ') + T(183));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.last().at(0).toInt(), 4);
    EXPECT_EQ(ch(10)->m_nStreamType, 1u) << "the maker's devices open on the sub stream by default";
    EXPECT_EQ(screen->m_pSelected, nullptr);
}

TEST_F(ViewScreenTest, AGroupLargerThanTheLayoutMakesHiddenWindowsAndShowsThemInALargerOne)
{
    QSignalSpy requests(screen.get(), &VNViewScreen::ChangeScreenLayoutRequest);
    markToast();
    dropNode(tree->getGroupByGrpID(kSix));
    EXPECT_EQ(windows(6), (QList<quint64>{20, 21, 22, 23, 24, 25}));
    EXPECT_EQ(shownFrames(), (QList<int>{0, 1, 2, 3}));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.last().at(0).toInt(), 6);
    EXPECT_EQ(toastText(), QStringLiteral("no toast since the mark"));

    screen->setLayout(layoutAt(kSixWindows));
    EXPECT_EQ(shownFrames(), (QList<int>{0, 1, 2, 3, 4, 5}));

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
    const QList<quint64> all = windows(16);

    screen->setLayout(layoutAt(kFourWindows));
    EXPECT_EQ(shownFrames(), (QList<int>{0, 1, 2, 3}));
    QMap<qint64, ViewChInfo> infos;
    infos.insert(20, ViewChInfo{99, 2});
    screen->getChInfos(infos);
    EXPECT_EQ(infos.keys(), (QList<qint64>{0, 1, 2, 3, 20})) << "hidden windows are not reported";
    EXPECT_EQ(infos.value(2).m_nChID, 32u);
    EXPECT_EQ(infos.value(20).m_nChID, 99u) << "other entries are left alone";

    screen->setLayout(layoutAt(kSixteenWindows));
    EXPECT_EQ(windows(16), all);
    EXPECT_EQ(shownFrames().size(), 16);
}

TEST_F(ViewScreenTest, ADroppedChannelGoesToTheWindowUnderTheCursorAndLeavesItsOldOne)
{
    screen->setChInofs({{ch(10), 1}});
    VNViewFrame* third = screen->m_frames[3];
    dropNode(ch(10), third->geometry().center());
    EXPECT_EQ(windows(4), (QList<quint64>{0, 0, 0, 10}));
    EXPECT_EQ(screen->m_frames[1]->m_pLabel->text(), T(1134));
    EXPECT_EQ(screen->m_pSelected, third);

    // Without a window under the cursor the channel takes the first free window.
    screen->setSelectedFrame(nullptr);
    dropNode(ch(11), QPoint(-5, -5));
    EXPECT_EQ(windows(4), (QList<quint64>{11, 0, 0, 10}));
    EXPECT_EQ(screen->m_pSelected, screen->m_frames[0]);
}

TEST_F(ViewScreenTest, DropsThatNameNoWatchableNodeChangeNothing)
{
    screen->setChInofs({{ch(10), 0}});
    const QByteArray good = PreviewTree::dragPayload(tree->indexFromObject(ch(11)));
    QByteArray offNode = good;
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
        dropTree(c.bytes, screen->m_frames[2]->geometry().center());
        EXPECT_EQ(windows(4), (QList<quint64>{10, 0, 0, 0})) << c.what;
        EXPECT_EQ(requests.size(), 0) << c.what;
    }
    markToast();
    screen->openChannel(ch(14));
    EXPECT_EQ(toastText(), T(183));
    EXPECT_EQ(windows(4), (QList<quint64>{10, 0, 0, 0}));
}

TEST_F(ViewScreenTest, DraggingAWindowOntoAnotherSwapsOnlyBetweenThisGridsWindows)
{
    screen->setChInofs({{ch(10), 0}, {ch(11), 2}});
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
    for (const QByteArray& bytes : {other.m_frames[0]->dragPayload(), QByteArray(), mine.left(7), mine + 'x',
                                    QByteArray(8, '\0')}) {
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
        screen->m_pMenu->hide();
    }

    QTest::mouseClick(screen->m_frames[1], Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    screen->m_pMenu->hide();
    screen->m_pActSubStream->trigger();
    EXPECT_EQ(ch(10)->m_nStreamType, 1u);
    EXPECT_EQ(screen->m_frames[1]->m_pLabel->text(), T(563).arg(ch(10)->itemName(), T(565)));
    screen->m_pActMainStream->trigger();
    EXPECT_EQ(screen->m_frames[1]->m_pLabel->text(), T(563).arg(ch(10)->itemName(), T(564)));

    screen->setLayout(layoutAt(kSixWindows));
    screen->setChInofs({{ch(11), 5}});
    screen->setLayout(layoutAt(kFourWindows));
    screen->m_pActUnbind->trigger();
    EXPECT_EQ(windows(6), (QList<quint64>{0, 0, 0, 0, 0, 11}));
    screen->m_pActUnbindAll->trigger();
    EXPECT_EQ(windows(6), (QList<quint64>{0, 0, 0, 0, 0, 0})) << "hidden windows too";
}

TEST_F(ViewScreenTest, LoadingAViewIgnoresWindowsOutsideTheGrid)
{
    screen->setChInofs({{ch(10), -1}, {ch(11), 3}, {ch(12), 4}, {ch(13), qint64(1) << 40}});
    EXPECT_EQ(windows(4), (QList<quint64>{0, 0, 0, 11}));
    EXPECT_EQ(screen->m_frames.size(), 4);
}

} // namespace
} // namespace gridtest
