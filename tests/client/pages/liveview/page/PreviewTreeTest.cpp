// The live channel tree: the drag payload and picture, the menus' entries by node and device,
// and the digital-channel predicates.

#include "PageTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <cstring>

#include "IsDigtalChannel.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VNPreviewModelDelege.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

using namespace pagetest;

namespace {

// A tree whose drags are recorded instead of run.
class RecordingTree : public PreviewTree
{
public:
    QByteArray payload;
    int pictureWidth = -1;
    int drags = 0;

protected:
    // Stands in for running the drag. The payload and the picture width are read before the
    // delete, because the drag owns both.
    void runDrag(QDrag* drag) override
    {
        ++drags;
        payload = drag->mimeData()->data(QString::fromLatin1(kDragFormat));
        pictureWidth = drag->pixmap().width();
        delete drag;
    }
};

// Fixture with three devices in account mode: a recorder with two channels, an ONVIF camera and a
// camera of the maker's protocol, each camera with one channel. The tree is shown through a filter
// proxy, and the helpers send mouse and menu events straight to its viewport, so their effects can
// be checked as soon as they return.
class TreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeviceSpec a;
        a.id = 1;
        a.caps.insert(QStringLiteral("DualtalkShowTag"), 1);
        devA = world.add(a);
        DeviceSpec onvif;
        onvif.id = 2;
        onvif.factoryType = 3;
        onvif.devType = 4;
        onvif.channels = 1;
        devOnvif = world.add(onvif);
        DeviceSpec cam;
        cam.id = 3;
        cam.devType = 4;
        cam.channels = 1;
        devCam = world.add(cam);
        // The rows must be loaded before the tree is expanded below, since expandAll() opens only
        // what the model holds at that moment.
        world.build();
        proxy.setRexType(1);
        proxy.setSourceModel(world.tree->model.get());
        tree.setModel(&proxy);
        // The view gets the proxy twice: as its model, and through this setter. Taking only the
        // second one away is enough to suppress the channel menu, as a later test shows.
        tree.setProxyModel(&proxy);
        // The tests that hit empty space rely on the rows ending above the bottom of this height.
        tree.resize(400, 600);
        tree.expandAll();
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }

    // The node's index belongs to the source model and has to be mapped to the proxy, because the
    // view knows only proxy indexes. Scrolling comes first, as the rectangle depends on the scroll
    // position; the point is therefore good only until the tree scrolls again.
    QPoint posOf(vnItemData* node)
    {
        const QModelIndex view = proxy.mapFromSource((*world.tree)->indexFromObject(node));
        tree.scrollTo(view);
        return tree.visualRect(view).center();
    }

    void rightClick(const QPoint& pos)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree.viewport()->mapToGlobal(pos));
        QApplication::sendEvent(tree.viewport(), &event);
    }

    void drag(const QPoint& from, const QPoint& to, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(tree.viewport(), button, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, button, button, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &move);
        // The release ends the gesture, so that the next press starts from a clean state.
        QTest::mouseRelease(tree.viewport(), button, Qt::NoModifier, to);
    }

    // The settings object is shared beyond this test, so the theme flag is put back. Open menus
    // are closed while the tree still exists.
    void TearDown() override
    {
        Model_ServiceLocator::getSettings()->m_bLiveGreyTheme = false;
        tree.m_pChMenu->hide();
        tree.m_pGroupMenu->hide();
    }

    // Declared first so that it is destroyed last: the proxy and the tree below still refer to its
    // model while they go.
    PageWorld world{0};
    TestDevice* devA = nullptr;
    TestDevice* devOnvif = nullptr;
    vnTreeModelProxy proxy{true};
    // The USB entry is in the menu only in the grey edition.
    bool grey = (Model_ServiceLocator::getSettings()->m_bLiveGreyTheme = true);
    // Must stay below the theme flag. Members are initialised in the order of declaration, so the
    // grey theme is already set when the tree's constructor runs.
    RecordingTree tree;
    TestDevice* devCam = nullptr;
};

// The layout is fixed: row at byte 0, column at 4, node address at 8, model address at 16, which
// makes 4 + 4 + 8 + 8 = 24 bytes.
TEST_F(TreeTest, DragCarriesTheModelIndexInTwentyFourBytesAndAPictureByNodeKind)
{
    const QPoint ch = posOf(devA->ch(1));
    drag(ch, ch + QPoint(QApplication::startDragDistance() + 1, 0));
    ASSERT_EQ(tree.drags, 1);
    ASSERT_EQ(tree.payload.size(), 24);
    // The payload holds the index of the source model, not the proxy's, whose rows may differ
    // under a filter.
    const QModelIndex index = (*world.tree)->indexFromObject(devA->ch(1));
    qint32 row = 0, column = 0;
    quint64 node = 0, model = 0;
    // Copied with memcpy because the byte array promises no alignment for wider integers.
    std::memcpy(&row, tree.payload.constData(), 4);
    std::memcpy(&column, tree.payload.constData() + 4, 4);
    std::memcpy(&node, tree.payload.constData() + 8, 8);
    std::memcpy(&model, tree.payload.constData() + 16, 8);
    EXPECT_EQ(row, index.row());
    EXPECT_EQ(column, index.column());
    EXPECT_EQ(node, quint64(quintptr(index.internalPointer())));
    EXPECT_EQ(model, quint64(quintptr(world.tree->model.get())));
    // The receiver finds the node through the model's lookup, not by trusting the address.
    EXPECT_EQ((*world.tree)->liveNodeFromAddress(quintptr(node)), devA->ch(1));
    EXPECT_EQ(tree.pictureWidth, 20);

    const QPoint group = posOf(world.group(devA));
    // A vertical move counts just as a horizontal one does. The group's picture is 30 pixels wide
    // against 20 for a channel.
    drag(group, group + QPoint(0, QApplication::startDragDistance() + 1));
    ASSERT_EQ(tree.drags, 2);
    EXPECT_EQ(tree.payload.size(), 24);
    EXPECT_EQ(tree.pictureWidth, 30);
}

TEST_F(TreeTest, ShortMovesRightButtonAndEmptySpaceStartNoDrag)
{
    const QPoint ch = posOf(devA->ch(0));
    // With a start distance of 10 the first move covers 5 pixels and is too short. The other two
    // cover 15, so only the wrong button and the missing node under the press hold them back.
    const int d = QApplication::startDragDistance();
    // Manhattan distance: two steps that each stay under the distance but add up to it drag.
    drag(ch, ch + QPoint(d / 2, 0));
    drag(ch, ch + QPoint(d + 5, 0), Qt::RightButton);
    drag(QPoint(5, tree.viewport()->height() - 5), QPoint(5 + d + 5, tree.viewport()->height() - 5));
    EXPECT_EQ(tree.drags, 0);
}

TEST_F(TreeTest, ChannelMenuFollowsTheStreamAndTheDevice)
{
    // A camera of the maker's protocol with a mobile stream: the entry is offered and the
    // current stream's entry is disabled.
    const struct {
        quint64 stream;
        bool main, sub, mobile;
    } cases[] = {{0, false, true, true}, {1, true, false, true}, {2, true, true, false}};
    for (const auto& c : cases) {
        // The stream is changed behind the menu's back, so the entries have to be worked out anew
        // at each opening.
        devCam->ch(0)->m_nStreamType = c.stream;
        rightClick(posOf(devCam->ch(0)));
        ASSERT_TRUE(tree.m_pChMenu->isVisible());
        // Visible tells whether the device offers the stream at all; enabled tells whether the
        // channel could switch to it now.
        EXPECT_TRUE(tree.m_pActMobileStream->isVisible());
        EXPECT_EQ(tree.m_pActMainStream->isEnabled(), c.main) << c.stream;
        EXPECT_EQ(tree.m_pActSubStream->isEnabled(), c.sub) << c.stream;
        EXPECT_EQ(tree.m_pActMobileStream->isEnabled(), c.mobile) << c.stream;
        // Closed before the next round, otherwise a menu left open would satisfy the visibility
        // check without a new opening.
        tree.m_pChMenu->hide();
    }

    // A recorder channel on the sub stream without a mobile stream.
    devA->ch(0)->m_nStreamType = 1;
    rightClick(posOf(devA->ch(0)));
    EXPECT_FALSE(tree.m_pActMobileStream->isVisible());
    EXPECT_TRUE(tree.m_pActMainStream->isEnabled());
    EXPECT_FALSE(tree.m_pActSubStream->isEnabled());
    tree.m_pChMenu->hide();

    // Another vendor's camera never offers the mobile stream, though it has one.
    ASSERT_TRUE(devOnvif->dev->m_paramWrap->isSupportMobileStream(0));
    // The capability was asserted just before, so the hidden entry can only follow from the
    // device's vendor and not from a missing stream.
    rightClick(posOf(devOnvif->ch(0)));
    EXPECT_FALSE(tree.m_pActMobileStream->isVisible());
}

TEST_F(TreeTest, GroupMenuStreamEntriesTalkAndUsbQuery)
{
    // One channel is on the main stream and one on the sub stream, so each group entry still has a
    // channel to switch. Once both are on stream 0, further down, the main entry is disabled and
    // the sub entry stays.
    devA->ch(0)->m_nStreamType = 0;
    devA->ch(1)->m_nStreamType = 1;
    rightClick(posOf(world.group(devA)));
    EXPECT_TRUE(tree.m_pGroupMenu->isVisible());
    EXPECT_TRUE(tree.m_pActMainStreamAll->isEnabled());
    EXPECT_TRUE(tree.m_pActSubStreamAll->isEnabled());
    EXPECT_TRUE(tree.m_pActDevTalk->isVisible());
    EXPECT_EQ(tree.m_pActDevTalk->text(), Text(266));
    EXPECT_TRUE(tree.m_pActRefreshChName->isVisible());
    // Opening the menu sends one query, and the entry stays disabled until the answer is in.
    EXPECT_FALSE(tree.m_pActUsb->isEnabled());
    ASSERT_EQ(world.log.queries.size(), 1);
    EXPECT_TRUE(world.log.queries.first().contains(QStringLiteral("\"msgType\": \"getMobileDevInfo\"")))
        << world.log.queries.first().toStdString();
    tree.m_pGroupMenu->hide();

    // The device's answer arrives from another thread.
    emit devA->dev->ParseUsbJsonData(true);
    // The entry is checked only after pending work has run, as the answer need not be handled
    // within the emit.
    Drain();
    EXPECT_TRUE(tree.m_pActUsb->isEnabled());
    EXPECT_TRUE(tree.m_bUsbOn);
    EXPECT_EQ(tree.m_pActUsb->text(), Text(1258));

    devA->ch(1)->m_nStreamType = 0;
    rightClick(posOf(world.group(devA)));
    EXPECT_FALSE(tree.m_pActMainStreamAll->isEnabled());
    EXPECT_TRUE(tree.m_pActSubStreamAll->isEnabled());
    EXPECT_FALSE(tree.m_pActUsb->isEnabled()) << "each opening asks again";
    tree.m_pGroupMenu->hide();

    // Repeated openings leave one handler: one answer, one text change.
    emit devA->dev->ParseUsbJsonData(false);
    Drain();
    // The answer false gives text 1257, where true gave 1258 above.
    EXPECT_EQ(tree.m_pActUsb->text(), Text(1257));
}

TEST_F(TreeTest, OfflineGroupOffersNoTalkNorRefreshAndAsksNothing)
{
    // Building the world sets the group's status to 0, which is online; 1 makes it offline while
    // the device itself stays logged in.
    world.group(devA)->m_nStatus = 1;
    rightClick(posOf(world.group(devA)));
    EXPECT_TRUE(tree.m_pGroupMenu->isVisible());
    EXPECT_FALSE(tree.m_pActDevTalk->isVisible());
    EXPECT_FALSE(tree.m_pActRefreshChName->isVisible());
    EXPECT_TRUE(world.log.queries.isEmpty());
}

TEST_F(TreeTest, RightClickOnEmptySpaceOrWithoutProxyShowsNoMenu)
{
    rightClick(QPoint(5, tree.viewport()->height() - 5));
    EXPECT_FALSE(tree.m_pChMenu->isVisible());
    EXPECT_FALSE(tree.m_pGroupMenu->isVisible());
    // The view keeps the proxy as its model, so the position of the channel is still right and the
    // click lands on a real node. Only the missing proxy reference stops the menu.
    tree.setProxyModel(nullptr);
    rightClick(posOf(devA->ch(0)));
    EXPECT_FALSE(tree.m_pChMenu->isVisible());
}

TEST_F(TreeTest, DelegateDecoratesWithTheLiveStateIcon)
{
    VNPreviewModelDelege delegate;
    // The method is protected; the using declaration makes it callable from the test.
    struct Probe : VNPreviewModelDelege {
        using VNPreviewModelDelege::initStyleOption;
    };
    QStyleOptionViewItem option;
    option.decorationSize = QSize(21, 21);
    const QModelIndex index = (*world.tree)->indexFromObject(devA->ch(0));
    static_cast<Probe&>(delegate).initStyleOption(&option, index);
    EXPECT_TRUE(option.features & QStyleOptionViewItem::HasDecoration);
    EXPECT_EQ(option.index, index);
    const QIcon live = qvariant_cast<QIcon>(index.data(VNPreviewModelDelege::kLiveIconRole));
    // QIcon has no equality operator. Copies of one icon share the cache key, so equal keys mean
    // the delegate took the icon of the live role.
    EXPECT_EQ(option.icon.cacheKey(), live.cacheKey());
}

TEST(DigitalChannelTest, Table)
{
    struct Case {
        int kind;
        unsigned channels, analog;
        // For kind 0 the counts decide: 16 channels with 8 analogue ones leave 8 digital, while 16
        // of 16 leave none. Kinds 3 and 4 are digital even when both counts are equal, and kind 6
        // with 4 of 4 is not.
        bool dev;
    } devs[] = {{0, 16, 16, false}, {0, 16, 8, true}, {4, 1, 1, true}, {3, 8, 8, true}, {6, 4, 4, false}};
    for (const Case& c : devs) {
        EXPECT_EQ(IsDigtalDev(c.kind, c.channels, c.analog), c.dev) << c.kind << " " << c.channels << " " << c.analog;
    }
    // Channel numbers start at 0 and the analogue ones come first, so with 8 of them 7 is the last
    // analogue channel and 8 the first digital one.
    EXPECT_FALSE(IsDigtalChannel(0, 16, 8, 7));
    EXPECT_TRUE(IsDigtalChannel(0, 16, 8, 8));
    EXPECT_FALSE(IsDigtalChannel(0, 16, 16, 20)) << "an analog device has no digital channel";
    // The cast gives the largest unsigned number, far beyond the 8 channels: for this kind the
    // channel number does not matter.
    EXPECT_TRUE(IsDigtalChannel(3, 8, 8, static_cast<unsigned long long>(-1)));
}

}  // namespace
