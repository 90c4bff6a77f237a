#pragma once

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <QtXml/QDomDocument>
#include <QtXml/QDomNodeList>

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
class vnChannelData;
class vnGroupData;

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

    // The device list file: export writes every device, group and group channel to
    // "Device.xml" in the home folder (owner-only); import reads such a file and hands what
    // this installation does not have yet to the tree model, which stores it with new IDs.
    void exportGroup(QDomDocument& doc, QDomElement& tree);
    // Reads the children of a parsed file's root. While the tree model still stores an
    // earlier import, the file waits and is read once that import is in the tree, so its
    // duplicate checks see the devices the earlier one added.
    void analysis_xmlimportdev(QDomNodeList children);
    // Drops the imported groups below skipped groups (their whole subtrees, except groups
    // holding an imported device, which move below the top group) and collects their IDs.
    void impDelGroup(unsigned long long parentId, QList<unsigned long long>& dropped);
    // The base with a "(n)" suffix that taken refuses: n drawn at random from 0 to 9999,
    // drawn again while the name is taken, and counted up from 10000 when the draws keep
    // hitting taken names.
    static QString freeName(const QString& base, const std::function<bool(const QString&)>& taken);
    int waitingImports() const { return m_waitingImports.size(); }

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

    // Working state of an import: file device ID to device, file group ID to group, file
    // channel ID to channel; file group ID to the file device ID of a skipped device (0 for
    // a group dropped below one); file device ID to the name it was given.
    QMap<quint64, DeviceIteminfo*> m_importDevices;
    QMap<quint64, vnGroupData*> m_importGroups;
    QMap<quint64, vnChannelData*> m_importChannels;
    QMap<quint64, quint64> m_importSkipped;
    QMap<quint64, QString> m_importNewNames;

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
    void exportDevice();
    void importDevice();

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupUi();
    // The operations painted in each row (edit, remote settings, delete) as named actions of
    // the table: its context menu lists them and F2, F4 and Delete run them on the current row.
    void addRowActions();
    // Hands the prepared batch to the worker and keeps it until its answer.
    void storeBatch();
    void finishBatch();
    // Shows the add or modify dialog application-modal with the focus on its first field and
    // runs it; its result.
    static int runDeviceDialog(Dialog_Base& dialog, Widget_Device_Add* content);
    // Runs a yes-or-cancel question titled 610; true for yes.
    bool confirm(int textId);

    // The import steps after the file's children: drop what must not be imported and hand
    // the rest to the tree model.
    void finishImport();
    void readImportedDevice(const QDomElement& e);
    void readImportedGroup(const QDomElement& e, QList<unsigned long long>& dropped);
    void readImportedChannel(const QDomElement& e);
    void runWaitingImport();

    QList<QMap<unsigned int, vnDeviceInfos>> m_pendingBatches;
    // Files read while an earlier import is stored; the document keeps the nodes alive.
    struct WaitingImport
    {
        QDomDocument doc;
        QDomNodeList children;
    };
    QList<WaitingImport> m_waitingImports;
};
