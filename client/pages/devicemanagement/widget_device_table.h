#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPoint>
#include <QWidget>

#include "VNEquipmentTable.h"

class Dialog_Base;
class DeviceIteminfo;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QTableView;
class QVBoxLayout;
class VNEquipment;
class VNEquipmentDelegate;
class VNEquipmentHeadView;
class VNEquipmentModel;
class Widget_Device_Add;

// The first tab of the device management window: the table of configured devices. From here
// the operator adds a device by hand, modifies, deletes or upgrades one, opens its web
// settings, shows the QR code of its P2P ID and deletes every checked device; the window
// hands it the devices found on the LAN to store.
//
// Adding works in batches: each new device becomes an entry (the device, a group named after
// it and its channels), the database worker inserts the batch, and only its answer (event
// 1030, operation 4) puts the objects into the group tree and the device list. Every request
// hands over a batch of its own; the worker answers in the order the batches were queued, so
// each answer settles the oldest batch still pending.
class widget_device_table : public QWidget
{
    Q_OBJECT
public:
    explicit widget_device_table(QWidget* parent = nullptr);
    ~widget_device_table() override;

    // Stores the found devices as one batch and asks for the busy dialog at centre.
    void addOnlineDevice(QList<VNEquipment*> list, QPoint centre);
    // Turns a device into an entry of the batch being prepared.
    void addDeviceItem(DeviceIteminfo* device);
    // Centre of the table view in global coordinates.
    QPoint getCenterPos() const;
    // Batches handed to the worker whose answer has not arrived, oldest first.
    int pendingBatches() const { return m_pendingBatches.size(); }

    static int s_devSeq;

    QTableView* tableView = nullptr;
    QPushButton* m_pbtnExportDevice = nullptr;
    QPushButton* m_pbtnImportDevice = nullptr;
    QPushButton* m_pbtnAddDevice = nullptr;
    QPushButton* m_pdeleteDevice = nullptr;
    VNEquipmentHeadView* m_pHeaderView = nullptr;
    VNEquipmentDelegate* m_pDelegate = nullptr;
    VNEquipmentModel* m_pDevModel = nullptr;
    // The batch being prepared.
    QMap<unsigned int, vnDeviceInfos> m_addDevMap;

signals:
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();
    void UpdataChannelTable(QModelIndex index);

public slots:
    void addDevice();
    void deleteSelectedInfo();
    void ModifyInfo(int row);
    void deleteInfo(int row);
    void RemoteSetting(int row);
    void getP2PID(int row);
    void upgradeDevSlot(int row);
    void sortByColumnRes(int column);

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUi();
    // Hands the prepared batch to the worker and keeps it until its answer.
    void storeBatch();
    void finishBatch();
    // Shows the add or modify dialog application-modal with the focus on its first field and
    // runs it; its result.
    static int runDeviceDialog(Dialog_Base& dialog, Widget_Device_Add* content);
    // Runs a yes-or-cancel question titled 610; true for yes.
    bool confirm(int textId);

    QList<QMap<unsigned int, vnDeviceInfos>> m_pendingBatches;
};
