#pragma once

#include <QList>
#include <QObject>

class DeviceIteminfo;

// Table object of TDevice. The loader fills device objects from the stored rows.
class VNEquipmentTable : public QObject
{
    Q_OBJECT
public:
    explicit VNEquipmentTable(QObject* parent = nullptr);

    // Reads the stored devices into `out`; the receiver hears of the end.
    void getDevices(QList<DeviceIteminfo*>& out, QObject* receiver);
};
