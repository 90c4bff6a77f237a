#pragma once

#include <QList>
#include <QMap>
#include <QObject>

class DeviceIteminfo;

// The list of configured devices, looked up by 64-bit id. This build holds the device map
// and what the device runtime calls; rows, columns and editing come with the device list.
class VNEquipmentModel : public QObject
{
    Q_OBJECT
public:
    explicit VNEquipmentModel(QObject* parent = nullptr);

    void sendDevConnectStatus(quint64 id);
    DeviceIteminfo* getDevItemByID(quint64 id) const;
    // Columns 2 to 6 set DeviceIteminfo::Sortline and sort m_devList; others are not sorted.
    void sort(int column, Qt::SortOrder order);

    QMap<quint64, DeviceIteminfo*> m_devMap;
    QList<DeviceIteminfo*> m_devList;

signals:
    void devConnectStatusChange(quint64 id);
};
