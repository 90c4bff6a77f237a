#include "vnLocalTreeModel.h"

#include "vnChannelData.h"
#include "vnGroupData.h"

vnLocalTreeModel::vnLocalTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(new vnGroupData)
{
    m_root->setTreeItemType(vnItemData::kTypeRoot);
}

vnLocalTreeModel::~vnLocalTreeModel()
{
    delete m_root;
}

void vnLocalTreeModel::setupModelData() {}

void vnLocalTreeModel::addChildItem(vnGroupData* group)
{
    Q_UNUSED(group);
}

QModelIndex vnLocalTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    Q_UNUSED(parent);
    return QModelIndex();
}

QModelIndex vnLocalTreeModel::parent(const QModelIndex& index) const
{
    Q_UNUSED(index);
    return QModelIndex();
}

int vnLocalTreeModel::rowCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent);
    return 0;
}

int vnLocalTreeModel::columnCount(const QModelIndex& parent) const
{
    Q_UNUSED(parent);
    return 1;
}

QVariant vnLocalTreeModel::data(const QModelIndex& index, int role) const
{
    Q_UNUSED(index);
    Q_UNUSED(role);
    return QVariant();
}

bool vnLocalTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    return QAbstractItemModel::setData(index, value, role);
}

QVariant vnLocalTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    Q_UNUSED(section);
    Q_UNUSED(orientation);
    Q_UNUSED(role);
    return QVariant();
}

Qt::ItemFlags vnLocalTreeModel::flags(const QModelIndex& index) const
{
    Q_UNUSED(index);
    return Qt::NoItemFlags;
}

void vnLocalTreeModel::uncheckDeviceChannels(qulonglong deviceID)
{
    Q_UNUSED(deviceID);
}

vnItemData* vnLocalTreeModel::nodeOf(const QModelIndex& index) const
{
    Q_UNUSED(index);
    return nullptr;
}
