// The local playback check rule, applied by the shared tree to its role 366 and by the local
// tree model to its own copies: the list in the order of checking, one signal per change
// with the node and the flag, and no more checks than play windows.

#include "LocalTreeSupport.h"

#include <functional>

#include "XmlLanguage.h"
#include "vnChannelData.h"

using namespace checktest;
using namespace localtreetest;

namespace {

// One of the two trees, seen the same way.
struct Side
{
    const char* name;
    std::function<void(quint64 id, int value)> set;
    std::function<QList<quint64>()> listed;
    std::function<int(quint64 id)> state;
    QStringList* heard;  // "<id>+" for a check, "<id>-" for an uncheck
};

}  // namespace

class LocalPlaybackCheckRule : public LocalTree
{
protected:
    void SetUp() override
    {
        LocalTree::SetUp();
        record({20, 41});
        local->setupModelData();
        ASSERT_EQ(local->rowCount(), 2);
        QObject::connect(tree.model.get(), &vnTreeModel::localPbMonthSearchReq,
                         [this](vnChannelData* ch, bool checked) { m_heardShared << heardAs(ch, checked); });
        QObject::connect(local.get(), &vnLocalTreeModel::localPbMonthSearchReq,
                         [this](vnItemData* node, bool checked) { m_heardLocal << heardAs(node, checked); });
    }

    QList<Side> sides()
    {
        const Side shared{"shared tree", [this](quint64 id, int value) { tree->setData(index(id), value, kLocalPbRole); },
                          [this] { return listed(kLocalPbRole); }, [this](quint64 id) { return state(id, kLocalPbRole); },
                          &m_heardShared};
        const Side own{"local model",
                       [this](quint64 id, int value) { local->setData(localIndex(id), value, Qt::EditRole); },
                       [this] {
                           QList<quint64> ids;
                           for (vnItemData* node : local->getChkItemLs()) {
                               ids << node->m_nID;
                           }
                           return ids;
                       },
                       [this](quint64 id) { return localIndex(id).data(Qt::CheckStateRole).toInt(); }, &m_heardLocal};
        return {shared, own};
    }

    QStringList m_heardShared;
    QStringList m_heardLocal;
};

TEST_F(LocalPlaybackCheckRule, TheListKeepsTheOrderOfChecking)
{
    struct Step
    {
        quint64 id;
        int value;
        QList<quint64> listed;
        const char* heard;
    } steps[] = {
        {22, 2, {22}, "22+"},
        {20, 2, {22, 20}, "20+"},
        {41, 2, {22, 20, 41}, "41+"},
        {20, 0, {22, 41}, "20-"},  // unchecking keeps the others in their order
        {21, 0, {22, 41}, "21-"},  // an unlisted channel is still reported
        {20, 2, {22, 41, 20}, "20+"},
        {22, 1, {41, 20}, "22-"},  // any value but 2 unchecks
        {41, 2, {41, 20}, "41+"},  // a listed channel takes no second entry
    };
    for (const Side& side : sides()) {
        SCOPED_TRACE(side.name);
        int count = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(QStringLiteral("%1 := %2").arg(step.id).arg(step.value).toStdString());
            side.set(step.id, step.value);
            EXPECT_EQ(side.listed(), step.listed);
            EXPECT_EQ(side.state(step.id), step.value);
            ASSERT_EQ(side.heard->size(), ++count);
            EXPECT_EQ(side.heard->last(), QLatin1String(step.heard));
        }
    }
}

TEST_F(LocalPlaybackCheckRule, TheCheckBeyondThePlayWindowsIsRefusedWithAToastAndNoSignal)
{
    for (const Side& side : sides()) {
        SCOPED_TRACE(side.name);
        QList<quint64> sixteen;
        for (quint64 id = kFirstA; id < kFirstA + kWindows; ++id) {
            side.set(id, Qt::Checked);
            sixteen << id;
        }
        ASSERT_EQ(side.listed(), sixteen);
        side.heard->clear();

        markToast();
        side.set(kLastA, Qt::Checked);
        EXPECT_EQ(toastText(), LoadStringFromID(kLimitTextId));
        EXPECT_EQ(side.state(kLastA), Qt::Unchecked);
        EXPECT_EQ(side.listed(), sixteen);
        EXPECT_TRUE(side.heard->isEmpty());

        // Unchecking one of the sixteen makes room.
        side.set(27, Qt::Unchecked);
        sixteen.removeOne(27);
        markToast();
        side.set(kLastA, Qt::Checked);
        EXPECT_NE(toastText(), LoadStringFromID(kLimitTextId));
        EXPECT_EQ(side.listed(), sixteen << kLastA);
        EXPECT_EQ(*side.heard, (QStringList{"27-", "36+"}));
        EXPECT_EQ(side.state(kLastA), Qt::Checked);
    }
}

TEST_F(LocalPlaybackCheckRule, ADeviceLeavingTheTreeLeavesBothLists)
{
    for (const Side& side : sides()) {
        for (quint64 id : {41, 20, 40}) {
            side.set(id, Qt::Checked);
        }
    }
    vnItemData* copyOf41 = static_cast<vnItemData*>(localIndex(41).internalPointer());
    m_heardLocal.clear();
    QList<quint64> deleted;
    tree->delChnByDevID(kDevB, deleted);
    ASSERT_EQ(tree->getChForID(41), nullptr);

    for (const Side& side : sides()) {
        SCOPED_TRACE(side.name);
        EXPECT_EQ(side.listed(), QList<quint64>{20});
    }
    // The copies stay in the local model, unchecked, and their month searches are withdrawn.
    EXPECT_EQ(copyOf41->m_nLocalPbCheck, Qt::Unchecked);
    EXPECT_EQ(m_heardLocal, (QStringList{"41-", "40-"}));
    EXPECT_EQ(localShape().count(QLatin1Char('#')), 17 + 3);
}
