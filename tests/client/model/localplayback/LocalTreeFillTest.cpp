// The local tree model's copy of the group tree: which groups it takes, with which channels,
// in which order, and that it is made once.

#include "LocalTreeSupport.h"

#include "vnChannelData.h"

using namespace checktest;
using namespace localtreetest;

namespace {
const char kAllOfA[] = "#20 #21 #22 #23 #24 #25 #26 #27 #28 #29 #30 #31 #32 #33 #34 #35 #36";
}  // namespace

using LocalTreeFill = LocalTree;

TEST_F(LocalTreeFill, GroupsWithARecordedChannelComeWithAllTheirChannels)
{
    const QString a = QStringLiteral("A(%1)").arg(QLatin1String(kAllOfA));
    struct Case
    {
        QList<quint64> recorded;
        QString shape;
    } cases[] = {
        {{}, ""},
        // A sub-group is copied on its own channels, beside its parent group, not below it.
        {{50}, "C(#50)"},
        // B's own channels only; its sub-group C has none recorded.
        {{60}, "B(#40 #41 #60)"},
        {{36, 41}, a + " B(#40 #41 #60)"},
        {{41, 50, 20}, a + " B(#40 #41 #60) C(#50)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape.toStdString());
        forget();
        for (quint64 id : c.recorded) {
            record({id});
        }
        freshLocal();
        local->setupModelData();
        EXPECT_EQ(localShape(), c.shape);
    }
}

TEST_F(LocalTreeFill, TheTopGroupIsNeverCopied)
{
    // A channel hanging straight under the top group, recorded.
    auto* ch = treetest::LoadedChannel({70, kTop, kDevA, 20});
    ch->m_nLocalRecordStrategy = 1;
    ASSERT_TRUE(tree->addChannel(ch, false));
    ASSERT_EQ(tree->getChForID(70), ch);
    local->setupModelData();
    EXPECT_EQ(localShape(), "");
}

TEST_F(LocalTreeFill, ASecondFillAddsNothing)
{
    record({41});
    local->setupModelData();
    record({20, 50});
    local->setupModelData();
    EXPECT_EQ(localShape(), "B(#40 #41 #60)");
}

TEST_F(LocalTreeFill, CopiesAreCheckableRowsThatShowTheLocalPlaybackState)
{
    record({41});
    local->setupModelData();
    const QModelIndex group = localIndex(kGroupB);
    const QModelIndex channel = localIndex(41);
    ASSERT_TRUE(channel.isValid());
    auto* copy = static_cast<vnChannelData*>(channel.internalPointer());
    EXPECT_NE(copy, tree->getChForID(41));
    EXPECT_EQ(copy->m_nDeviceID, kDevB);
    EXPECT_EQ(copy->m_nGroupID, kGroupB);

    const Qt::ItemFlags checkable = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    EXPECT_EQ(local->flags(group), checkable);
    EXPECT_EQ(local->flags(channel), checkable);
    EXPECT_EQ(local->flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_EQ(local->columnCount(), 1);
    EXPECT_FALSE(local->headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());

    EXPECT_EQ(channel.data(Qt::CheckStateRole), QVariant(int(Qt::Unchecked)));
    EXPECT_FALSE(group.data(Qt::CheckStateRole).isValid()) << "groups show no check";
    EXPECT_EQ(channel.data(Qt::ToolTipRole).toString(), QStringLiteral("#41"));
    EXPECT_EQ(group.data(Qt::DisplayRole).toString(), QStringLiteral("B"));
    EXPECT_TRUE(channel.data(Qt::ForegroundRole).canConvert<QColor>());
    EXPECT_FALSE(channel.data(vnLocalTreeModel::kLocalPbCheckRole).isValid());
}
