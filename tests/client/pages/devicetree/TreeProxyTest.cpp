// The tree filter proxy in the modes the pages set, its cache after update(), the group tool
// tips it hides and the group page's order.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QStandardItemModel>

#include <memory>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "TreeFilterMode.h"
#include "TreeTestSupport.h"
#include "VNEquipmentModel.h"
#include "vnTreeModelProxy.h"

using namespace treetest;

namespace {

// The proxy's rows as text: groups by name, tree channels as "#<id>", device view channels
// as "d<device>.<number>".
QString ShapeText(const QAbstractProxyModel& proxy, const QModelIndex& parent)
{
    QStringList rows;
    for (int row = 0; row < proxy.rowCount(parent); ++row) {
        const QModelIndex idx = proxy.index(row, 0, parent);
        // A proxy index carries the proxy's own internal pointer, so the row is mapped to the
        // source first; only there does the pointer lead to a vnItemData.
        auto* node = static_cast<vnItemData*>(proxy.mapToSource(idx).internalPointer());
        QString text = node->m_strName;
        if (node->m_nTreeItemType == vnItemData::kTypeDeviceChannel) {
            auto* ch = static_cast<vnChannelData*>(node);
            text = QStringLiteral("d%1.%2").arg(ch->m_nDeviceID).arg(ch->m_nChannelNo);
        }
        // A row without visible children gets no brackets, so an emptied group reads "A", and B
        // holding only C reads "B(C)".
        if (proxy.rowCount(idx) > 0) {
            text += QLatin1Char('(') + ShapeText(proxy, idx) + QLatin1Char(')');
        }
        rows << text;
    }
    return rows.join(QLatin1Char(' '));
}

// The invalid index stands for the invisible root, so the text starts with the top-level rows.
std::string ProxyShape(const QAbstractProxyModel& proxy)
{
    return ShapeText(proxy, QModelIndex()).toStdString();
}

// Top(1) > A(5, a face device's group): #20 #21; B(6) > C(7) > #50; #40; and the device view
// of devices 100 (two channels) and 200 (one channel).
class TreeProxy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Model_ServiceLocator::vn_equipmentModel = &devices;
        addDevice(100, "dev100", 2);
        addDevice(200, "dev200", 1);
        // Groups are {id, parent, name}, channels {id, group, device, channel number}. #50 names
        // number 1 of device 200, which has only one channel, so the device view has no row for
        // it.
        tree.load({{1, 0, "Top"}, {5, 1, "A"}, {6, 1, "B"}, {7, 6, "C"}},
                  {{20, 5, 100, 0}, {21, 5, 100, 1}, {40, 6, 200, 0}, {50, 7, 200, 1}});
        tree->getGroupByGrpID(5)->m_bFaceDevice = true;
        tree->initDeviceModel();
        // The node of device 200 is dereferenced here, so initDeviceModel() must have run. Both
        // face flags are set before a proxy filters the tree.
        tree->m_devNodeMap.value(200)->m_bFaceDevice = true;
    }

    // The locator points at a fixture member, so it is cleared before the members are destroyed
    // and a later test finds no dangling pointer.
    void TearDown() override { Model_ServiceLocator::vn_equipmentModel = nullptr; }

    void addDevice(quint64 id, const char* name, quint32 channels)
    {
        auto* dev = new DeviceIteminfo(false, &devices);
        dev->ID = id;
        dev->Name = QString::fromLatin1(name);
        dev->ChannelNum = channels;
        devices.m_devMap.insert(id, dev);
        devices.m_devList.append(dev);
    }

    // A proxy in the mode, checked by a fatal model tester from its first row.
    std::unique_ptr<vnTreeModelProxy> proxyIn(int mode, bool showGroupTip = true)
    {
        auto proxy = std::make_unique<vnTreeModelProxy>(showGroupTip);
        // The mode is set before the source model, so the first rows the proxy builds already
        // follow it.
        proxy->setRexType(mode);
        proxy->setSourceModel(tree.model.get());
        // The tester checks the proxy now and again on its change signals; in Fatal mode a broken
        // rule aborts the program. The fixture keeps the testers, so they watch until the test
        // ends.
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            proxy.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        return proxy;
    }

    // Members are destroyed in reverse order: the testers go first, then the tree, and the devices
    // last.
    VNEquipmentModel devices;
    CheckedTree tree;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

}  // namespace

TEST_F(TreeProxy, EachPageModeShowsItsNodesAndFollowsChanges)
{
    // Groups-only has no channel rows, so its text stays the same through both changes. The face
    // group mode shows Top only as the parent of the flagged A and leaves out B. The new #22 names
    // channel 2 of device 100, but the device view keeps that device's two rows.
    struct Case {
        int mode;
        const char* shown;
        const char* afterChanges;  // a channel added under A, #40 deleted
    } const cases[] = {
        {TreeFilterMode::kChannelNameMatch, "Top(A(#20 #21) B(C(#50) #40))", "Top(A(#20 #21 #22) B(C(#50)))"},
        {TreeFilterMode::kGroupsOnly, "Top(A B(C))", "Top(A B(C))"},
        {TreeFilterMode::kDeviceView, "dev100(d100.0 d100.1) dev200(d200.0)",
         "dev100(d100.0 d100.1) dev200(d200.0)"},
        {TreeFilterMode::kFaceGroups, "dev200(d200.0) Top(A(#20 #21))", "dev200(d200.0) Top(A(#20 #21 #22))"},
        {TreeFilterMode::kFaceDevices, "dev200(d200.0)", "dev200(d200.0)"},
    };
    // The proxies are filled in table order and stay alive together, so one set of model changes
    // reaches all of them and index i pairs a proxy with its case.
    std::vector<std::unique_ptr<vnTreeModelProxy>> proxies;
    for (const Case& c : cases) {
        proxies.push_back(proxyIn(c.mode));
        EXPECT_EQ(ProxyShape(*proxies.back()), c.shown) << "mode " << c.mode;
    }

    // Every proxy lives through the same inserts and removals under its tester.
    ASSERT_TRUE(tree->addChannel(LoadedChannel({22, 5, 100, 2}), false));
    tree->delChild(tree->getChForID(40), true);
    for (size_t i = 0; i < proxies.size(); ++i) {
        EXPECT_EQ(ProxyShape(*proxies[i]), cases[i].afterChanges) << "mode " << cases[i].mode;
    }
}

TEST_F(TreeProxy, UpdateKeepsTheAncestorsOfAMatchAndForgetsDeletedNodes)
{
    auto groups = proxyIn(TreeFilterMode::kGroupsOnly);
    auto channels = proxyIn(TreeFilterMode::kChannelNameMatch);
    // Of Top, A, B and C only C contains a "c". Top and B stay because they lead to it, and A
    // goes.
    groups->setRegExp(QRegExp(QStringLiteral("c"), Qt::CaseInsensitive, QRegExp::FixedString));
    groups->update();
    EXPECT_EQ(ProxyShape(*groups), "Top(B(C))");
    channels->setRegExp(QRegExp(QStringLiteral("#50"), Qt::CaseSensitive, QRegExp::FixedString));
    channels->update();
    EXPECT_EQ(ProxyShape(*channels), "Top(A B(C(#50)))") << "every group shows in this mode";

    // The pointers are taken while the tree can still find the nodes. After the deletion they
    // serve only as values to look up and must not be dereferenced.
    vnItemData* c = tree->getGroupByGrpID(7);
    vnItemData* ch50 = tree->getChForID(50);
    vnItemData* ch40 = tree->getChForID(40);
    // Without this check the later "not cached" results could pass for nodes that never were in
    // the cache. The groups-only proxy must hold the channels too, although it shows none.
    for (vnTreeModelProxy* proxy : {groups.get(), channels.get()}) {
        ASSERT_TRUE(proxy->isCached(c) && proxy->isCached(ch50) && proxy->isCached(ch40));
    }
    tree->delChild(c, true);
    tree->delChild(ch40, true);
    for (vnTreeModelProxy* proxy : {groups.get(), channels.get()}) {
        EXPECT_FALSE(proxy->isCached(c));
        EXPECT_FALSE(proxy->isCached(ch50)) << "a channel deleted with its group";
        EXPECT_FALSE(proxy->isCached(ch40));
        // B was not deleted, so its entry must survive; emptying the whole cache would fail here.
        EXPECT_TRUE(proxy->isCached(tree->getGroupByGrpID(6)));
    }
    // The pattern is still "c" and B has lost its only match, yet B stays visible, as no further
    // update() has run.
    EXPECT_EQ(ProxyShape(*groups), "Top(B)");
}

TEST_F(TreeProxy, GroupToolTipsHideWhenThePageAsks)
{
    auto hidden = proxyIn(TreeFilterMode::kChannelNameMatch, false);
    auto shown = proxyIn(TreeFilterMode::kChannelNameMatch, true);
    for (vnTreeModelProxy* proxy : {hidden.get(), shown.get()}) {
        // Rows are counted in the proxy: under Top, A is row 0 and B row 1; under B, C is row 0
        // and #40 row 1.
        const QModelIndex top = proxy->index(0, 0);
        const QModelIndex groupB = proxy->index(1, 0, top);
        const QModelIndex ch40 = proxy->index(1, 0, groupB);
        const bool hides = proxy == hidden.get();
        EXPECT_EQ(proxy->data(groupB, Qt::ToolTipRole).toString(), hides ? QString() : QStringLiteral("B"));
        EXPECT_EQ(proxy->data(groupB, Qt::DisplayRole).toString(), QStringLiteral("B"));
        EXPECT_EQ(proxy->data(ch40, Qt::ToolTipRole).toString(), QStringLiteral("#40"));
        // The top group is no plain group: its tip stays.
        EXPECT_EQ(proxy->data(top, Qt::ToolTipRole).toString(), QStringLiteral("Top"));
    }
}

TEST(TreeProxyOrder, TheGroupPageSortsGreaterTextsFirstAndDatesAscending)
{
    struct OpenProxy : vnTreeModelProxy
    {
        // The using-declaration makes lessThan public, so the order can be asked for directly
        // without sorting a model.
        OpenProxy() : vnTreeModelProxy(true) {}
        using vnTreeModelProxy::lessThan;
    };
    const QDateTime early(QDate(2026, 1, 1), QTime(8, 0));
    // For texts "less" means greater: "b" before "a" gives true. Letter case counts, since "a"
    // (97) is above "B" (66). Equal texts give false both ways, as a sort needs a strict order.
    // Dates keep their natural order.
    struct Case {
        QVariant left, right;
        bool less;
    } const cases[] = {
        {QStringLiteral("b"), QStringLiteral("a"), true},  {QStringLiteral("a"), QStringLiteral("B"), true},
        {QStringLiteral("a"), QStringLiteral("b"), false}, {QStringLiteral("a"), QStringLiteral("a"), false},
        {early, early.addSecs(1), true},                   {early.addSecs(1), early, false},
    };
    for (const Case& c : cases) {
        QStandardItemModel source;
        auto* l = new QStandardItem;
        l->setData(c.left, Qt::DisplayRole);
        auto* r = new QStandardItem;
        r->setData(c.right, Qt::DisplayRole);
        source.appendRow(l);
        source.appendRow(r);
        OpenProxy proxy;
        proxy.setSourceModel(&source);
        // lessThan takes indexes of the source model, not of the proxy.
        EXPECT_EQ(proxy.lessThan(source.index(0, 0), source.index(1, 0)), c.less)
            << c.left.toString().toStdString() << " < " << c.right.toString().toStdString();
    }
}
