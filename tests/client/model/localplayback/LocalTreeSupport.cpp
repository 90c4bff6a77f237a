/*
 * Keeps a local tree model beside the shared check tree and reads its rows back as text or by ID.
 * A test marks channels with record first and then calls setupModelData, which copies the groups
 * that have a marked channel. A filled model takes nothing more, so another set of recordings
 * needs freshLocal before the next fill.
 */
#include "LocalTreeSupport.h"

#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace localtreetest {

QString heardAs(const vnItemData* node, bool checked)
{
    return QStringLiteral("%1%2").arg(node->m_nID).arg(checked ? '+' : '-');
}

void LocalTree::SetUp()
{
    CheckTree::SetUp();
    freshLocal();
}

void LocalTree::freshLocal()
{
    // The tester watches the former model, so it goes before the assignment below destroys that
    // model.
    m_tester.reset();
    local = std::make_unique<vnLocalTreeModel>();
    m_tester = std::make_unique<QAbstractItemModelTester>(local.get(),
                                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
}

void LocalTree::TearDown()
{
    m_tester.reset();
    local.reset();
    CheckTree::TearDown();
}

void LocalTree::record(std::initializer_list<quint64> channelIds)
{
    for (quint64 id : channelIds) {
        node(id)->m_nLocalRecordStrategy = 1;
    }
}

void LocalTree::forget()
{
    for (vnChannelData* channel : tree->getmChannel()) {
        // With every channel at -1 the next fill copies no group.
        channel->m_nLocalRecordStrategy = -1;
    }
}

QString LocalTree::localShape(const QModelIndex& parent) const
{
    QStringList rows;
    for (int row = 0; row < local->rowCount(parent); ++row) {
        const QModelIndex index = local->index(row, 0, parent);
        QString text = index.data(Qt::DisplayRole).toString();
        if (local->rowCount(index) > 0) {
            text += QLatin1Char('(') + localShape(index) + QLatin1Char(')');
        }
        rows << text;
    }
    return rows.join(QLatin1Char(' '));
}

QModelIndex LocalTree::localIndex(quint64 id) const
{
    // Two levels are enough, because a sub-group is copied beside its parent group, not below it.
    // An ID without a copy gives an invalid index.
    for (int g = 0; g < local->rowCount(); ++g) {
        const QModelIndex group = local->index(g, 0);
        if (static_cast<vnItemData*>(group.internalPointer())->m_nID == id) {
            return group;
        }
        for (int c = 0; c < local->rowCount(group); ++c) {
            const QModelIndex channel = local->index(c, 0, group);
            if (static_cast<vnItemData*>(channel.internalPointer())->m_nID == id) {
                return channel;
            }
        }
    }
    return QModelIndex();
}

}  // namespace localtreetest
