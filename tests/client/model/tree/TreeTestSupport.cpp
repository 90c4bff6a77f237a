/*
 * Builds vnTreeModel trees from plain rows and prints them back as text for comparison. The row
 * helpers allocate nodes, load puts them into the model's maps, and the copy calls and initModel
 * then build the tree, groups before channels. CheckedTree keeps a fatal tester on the model from
 * construction on and publishes the model through a global pointer, so two instances at once would
 * disturb each other.
 */
#include "TreeTestSupport.h"

#include "Model_ServiceLocator.h"

namespace treetest {

vnGroupData* LoadedGroup(const GroupRow& row)
{
    auto* g = new vnGroupData(nullptr);
    g->m_nID = row.id;
    g->m_nParentID = row.parent;
    g->m_strName = QString::fromUtf8(row.name);
    return g;
}

vnChannelData* LoadedChannel(const ChannelRow& row)
{
    auto* ch = new vnChannelData(nullptr);
    ch->m_nID = row.id;
    ch->m_nGroupID = row.group;
    ch->m_nDeviceID = row.device;
    ch->m_nChannelNo = row.no;
    ch->m_nStreamType = 1;
    ch->m_strName = QStringLiteral("#%1").arg(row.id);
    return ch;
}

CheckedTree::CheckedTree()
    : model(new vnTreeModel),
      tester(new QAbstractItemModelTester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal))
{
    qRegisterMetaType<vnItemData*>();
    Model_ServiceLocator::vn_treeModel = model.get();
}

CheckedTree::~CheckedTree()
{
    // The tester goes first so that it does not watch the model being torn down; the global
    // pointer is cleared while the model still exists.
    tester.reset();
    Model_ServiceLocator::vn_treeModel = nullptr;
}

void CheckedTree::load(std::initializer_list<GroupRow> groups, std::initializer_list<ChannelRow> channels)
{
    load(QList<GroupRow>(groups), QList<ChannelRow>(channels));
}

void CheckedTree::load(const QList<GroupRow>& groups, const QList<ChannelRow>& channels)
{
    // The loaders fill the model's maps; the load events then copy them.
    for (const GroupRow& row : groups) {
        // insert() would just overwrite the pointer and leak the old node when an id is loaded
        // again; for a new id value() gives null, which delete accepts.
        delete model->m_groupMap.value(row.id);
        model->m_groupMap.insert(row.id, LoadedGroup(row));
    }
    model->copyGroupData(model->m_groupMap, true);
    for (const ChannelRow& row : channels) {
        delete model->m_channelMap.value(row.id);
        model->m_channelMap.insert(row.id, LoadedChannel(row));
    }
    model->copyChannelData();
    model->initModel();
}

QString Shape(const vnTreeModel& model, const QModelIndex& parent, bool withIds)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex idx = model.index(row, 0, parent);
        vnItemData* node = model.objectPointFromIndex(idx);
        QString text = model.data(idx, Qt::DisplayRole).toString();
        // Channel names already carry the id, so other nodes alone get the suffix, as in
        // "Top#1(b#5(#20 #21))".
        if (withIds && node && node->m_nTreeItemType != vnItemData::kTypeChannel) {
            text += QStringLiteral("#%1").arg(node->m_nID);
        }
        if (model.rowCount(idx) > 0) {
            text += QLatin1Char('(') + Shape(model, idx, withIds) + QLatin1Char(')');
        }
        rows << text;
    }
    return rows.join(QLatin1Char(' '));
}

}  // namespace treetest
