/*
 * Lists channels as table rows and works out each cell when a view asks for it, from the channel
 * object and from LocalRecOperatModel, so no cell text is stored here. Rows follow the ID order of
 * the channel map, and an index carries its channel's pointer, which data reads back. When the
 * operating model resets, only the state column is announced as changed.
 */
#include "LocalRecShowModel.h"

#include "LocalRecOperatModel.h"
#include "vnChannelData.h"
#include "XmlLanguage.h"

LocalRecShowModel::LocalRecShowModel(QObject* parent) : QAbstractTableModel(parent)
{
    for (int id : {157, 491, 490, 1082, 1085, 1084}) m_headers << LoadStringFromID(id);
    // The channel model resets on every state change (engine reports, start, stop).
    connect(LocalRecOperatModel::getLocalReModel(), &QAbstractItemModel::modelReset, this,
            &LocalRecShowModel::stateChanged);
}

// The guard matters on an empty table, where the last row would come out as -1.
void LocalRecShowModel::stateChanged()
{
    if (!m_channels.isEmpty()) emit dataChanged(index(0, kStateColumn), index(rowCount() - 1, kStateColumn));
}

LocalRecShowModel* LocalRecShowModel::getRecShowModel()
{
    static LocalRecShowModel* s_model = new LocalRecShowModel(nullptr);
    return s_model;
}

int LocalRecShowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_channels.size();
}

int LocalRecShowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex LocalRecShowModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || !hasIndex(row, column, parent)) return {};
    // The row is an offset into the ID-ordered map, so a new channel with a smaller ID moves the
    // later rows down. hasIndex has bounded the row before the iterator is advanced.
    return createIndex(row, column, (m_channels.constBegin() + row).value());
}

QVariant LocalRecShowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    auto* ch = static_cast<vnChannelData*>(index.internalPointer());
    if (role != Qt::DisplayRole || ch == nullptr || index.row() >= m_channels.size()) return {};
    switch (index.column()) {
    case 0: return index.row() + 1;
    case 1: return ch->getDeviceName();
    case 2: return ch->itemName();
    case 3: return LocalRecOperatModel::strategyTexts(ch).first;
    case 4: return LocalRecOperatModel::strategyTexts(ch).second;
    case kStateColumn: {
        const QMap<vnChannelData*, int>& states = LocalRecOperatModel::getLocalReModel()->m_recordStatus;
        const auto state = states.constFind(ch);
        // A channel the operating model holds no state for gets an empty cell; constFind adds no
        // entry for it.
        return state == states.constEnd() ? QString() : LoadStringFromID(LocalRecOperatModel::stateTextId(*state));
    }
    default: return {};
    }
}

Qt::ItemFlags LocalRecShowModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QVariant LocalRecShowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size()) return {};
    return m_headers.at(section);
}

void LocalRecShowModel::Initdata()
{
    // insertNewRow skips channels already listed, so a repeated call adds only new ones, and one
    // reset covers the batch.
    for (vnChannelData* ch : LocalRecOperatModel::scheduledChannels()) insertNewRow(ch);
    beginResetModel();
    endResetModel();
}

// Sends no model signal itself; Initdata and InsertRecChnInfo reset the model afterwards.
void LocalRecShowModel::insertNewRow(vnChannelData* channel)
{
    if (channel != nullptr && !m_channels.contains(channel->m_nID)) m_channels.insert(channel->m_nID, channel);
}

void LocalRecShowModel::removeitem(vnChannelData* channel)
{
    if (channel == nullptr || !m_channels.contains(channel->m_nID)) return;
    m_channels.remove(channel->m_nID);
    beginResetModel();
    endResetModel();
}

void LocalRecShowModel::InsertRecChnInfo(vnChannelData* channel)
{
    insertNewRow(channel);
    beginResetModel();
    endResetModel();
}
