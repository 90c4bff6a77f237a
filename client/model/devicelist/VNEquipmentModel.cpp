#include "VNEquipmentModel.h"

#include <algorithm>

#include "DeviceIteminfo.h"

VNEquipmentModel::VNEquipmentModel(QObject* parent) : QObject(parent) {}

void VNEquipmentModel::sendDevConnectStatus(quint64 id)
{
    emit devConnectStatusChange(id);
}

DeviceIteminfo* VNEquipmentModel::getDevItemByID(quint64 id) const
{
    return m_devMap.value(id, nullptr);
}

void VNEquipmentModel::sort(int column, Qt::SortOrder order)
{
    constexpr int kFirstSortColumn = 2;
    constexpr int kLastSortColumn = 6;
    if (column < kFirstSortColumn || column > kLastSortColumn) {
        return;
    }
    DeviceIteminfo::Sortline = column;
    std::sort(m_devList.begin(), m_devList.end(),
              order == Qt::DescendingOrder ? DeviceIteminfo::DescendingtoData : DeviceIteminfo::AscendingtoData);
}
