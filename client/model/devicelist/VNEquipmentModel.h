#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class DeviceIteminfo;
class vnTreeModel;

// The one list of configured devices, owned by the service locator for the whole run. It owns
// the device objects, is where every part of the client looks a device up by id or group, and
// is the table model of the device management window: one row per device, a check column whose
// states live in the device objects, and five sortable columns.
//
// GUI thread only. Between InitData and the load event m_devList belongs to the device
// table's loader, which appends the loaded devices just before it posts the event; nothing
// may read or change the lists in that time.
class VNEquipmentModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Columns of the device table.
    enum Column {
        kColCheck = 0,
        kColNumber = 1,
        kColName = 2,
        kColAddress = 3,
        kColType = 4,
        kColProtocol = 5,
        kColStatus = 6,
        kColPort = 7,
        kColChannels = 8,
        kColP2p = 9,
        kColActions = 10,
        kColumnCount = 11,
    };
    // Per-row values for the delegates.
    enum Role {
        kRoleOnline = Qt::UserRole + 1,
        kRoleHasP2p = Qt::UserRole + 2,
        kRoleLoginStatus = Qt::UserRole + 3,
        kRoleUpgradeState = Qt::UserRole + 4,
        kRoleFactoryType = Qt::UserRole + 5,
    };
    // Header check states pushed by checkStateToHeaderView.
    enum HeaderState { kHeaderNone = 0, kHeaderSome = 1, kHeaderAll = 2 };
    // The device table's load event: type and operation.
    static constexpr int kDeviceLoadEvent = 1030;
    static constexpr int kOperationLoad = 3;

    explicit VNEquipmentModel(QObject* parent = nullptr);
    ~VNEquipmentModel() override;

    // The device table; the list has no rows or columns under a valid parent.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Columns 2 to 6 are sorted (stable: devices with equal keys keep their order); a request
    // for any other column changes nothing, not even the stored column and order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Shows m_devList from `from` on and pushes the header check state.
    void SetDeviceInfo(int from);
    // The device at `row` of m_devList; null (and logged) outside the list.
    DeviceIteminfo* getDeviceByRow(int row) const;
    DeviceIteminfo* getDevItemByID(quint64 id) const;
    // The last device of the list whose group is `id`; null when none.
    DeviceIteminfo* getDevItemByGrpID(quint64 id) const;
    int getCurrentSortColumn() const;
    int getCurrentSortOrder() const;

    // Starts loading the stored devices; `receiver` hears of the end (event 1030, operation 3).
    void InitData(QObject* receiver);
    // Takes over the loaded devices; the rows appear with the next SetDeviceInfo (InitModel).
    void InitListParam();
    // Sorts by the stored column and order; the device table calls it when it is set up.
    void InitModel();

    // Duplicate checks of the add and modify dialog over the shown rows: whether a device
    // other than the one with `id` has exactly this name, this address with this port, this
    // P2P ID. Texts compare exactly (case and spaces count).
    bool checkDevice(const qint64& id, const QString& name);
    bool checkDevice(const qint64& id, const QString& address, int port);
    bool checkP2PID(const qint64& id, const QString& p2pId);
    // Whether a found device is configured already: the same non-empty P2P ID, or the same
    // address with the same port.
    bool getDeviceAddStatus(QString p2pId, QString address, int port);
    // `name` when no device bears it and no batch reserved it, else the first free
    // "base(n)" counting n from 1; the answer is reserved at once (value 1 in m_devNameMap).
    QString getNewDevName(QString name, QString base);
    // Drops the reserved names that no configured device bears; the devices' names stay.
    void InitVerifyStringList();

    // Editing the list.
    // Takes over a device whose TDevice row is stored: logs it in (unless virtual), lists it
    // and re-sorts.
    void addDeviceInfo(DeviceIteminfo* dev);
    // Stores the changed settings of the device of `row` (the row's own object, filled by
    // the dialog): logs it out and in again and updates its TDevice row. When the update
    // fails the device gets its stored values back and logs in again with them; nothing is
    // deleted.
    void ModifyDeviceInfo(int row, DeviceIteminfo* dev);
    // The login and database part of a modify: 0 when the row was updated, -1 when not.
    int modifyDeviceSubFun(DeviceIteminfo* dev);
    // Deletes the device of `row` with its groups, channels and rows; a row outside the list
    // is refused. The caller refreshes the rows (SetDeviceInfo(0)).
    void deleteDeviceInfo(int row);
    // Deletes every checked device likewise in one database job that answers `receiver`
    // (event 1030, operation 2); with nothing checked nothing happens and nothing answers.
    void deletepartInfo(QObject* receiver);
    // Fills m_playingDevList with the checked devices that have an open preview or playback.
    bool hasDevPlaying();
    // Whether a checked device is open in the face-recognition window.
    bool hasDevOpenFaceIDOP();

    // Device-wide operations.
    // Starts the login of every device that is not virtual and has no device connection.
    void LoginAllDevice();
    // Logs every listed device out (the client stops after a failed start).
    void LogoutAllDevice();
    // Resets the P2P connection of every device that logs in by P2P.
    void resetP2PNet();
    // Called by a device whenever its connection status changes.
    void sendDevConnectStatus(quint64 id);
    // The devices with face operations, and those that allow remote log queries, in list order.
    QList<DeviceIteminfo*> getSupportFaceOPDev() const;
    QList<DeviceIteminfo*> getSupportRemoteLogOPDev() const;

    // Column and order of the last accepted sort (0 ascending, 1 descending).
    int m_nSortColumn = kColName;
    QStringList m_headerList;
    // The rows as the display role shows them: a copy of m_devList made by SetDeviceInfo.
    QList<DeviceIteminfo*> m_showDevList;
    int m_nSortOrder = 0;
    // Ids collected by the deletes of the device management window.
    QList<quint64> m_delDevIds;
    QList<quint64> m_delChnIds;
    QList<quint64> m_delGrpIds;
    // Device name to id; may hold names reserved for new devices too.
    QMap<QString, quint64> m_devNameMap;
    int m_nNameIndex = 0;
    // Checked devices found in use, read by the device management window.
    QList<DeviceIteminfo*> m_playingDevList;
    QMap<quint64, DeviceIteminfo*> m_devMap;
    // Every configured device in the current sort order; the model owns these objects.
    QList<DeviceIteminfo*> m_devList;

public slots:
    // Sets every device's check state (the header box was pressed); pushes nothing back.
    void onCheckStateChange(int state);

signals:
    void checkStateToHeaderView(int state);
    void delDevForVMSOpReq(qulonglong id);
    void devConnectStatusChange(qulonglong id);

private slots:
    // A login told the device its channel count and type.
    void onChannelNumAndDevType(DeviceIteminfo* dev, bool changed);
    void onUpgradeStateChanged(DeviceIteminfo* dev);

private:
    int headerCheckState() const;
    // What a delete does for one device before its database rows go: the pages, the alarm
    // caches, its timers, its login, its channels and nodes, the maps.
    void detachDevice(DeviceIteminfo* dev);
    // The deletes' last tree step: the channels of the collected groups (the devices' own
    // groups and every group below them), then the groups, into m_delChnIds and m_delGrpIds.
    void deleteCollectedGroups(vnTreeModel* tree);
    // The settings of a device's TDevice row that the add and modify dialog edits, as last
    // stored; a modify that cannot be stored puts them back.
    struct StoredValues {
        QString name;
        QString address;
        QString deviceId;
        QString user;
        QString password;
        QString agreementType;
        QString equipmentType;
        QString p2pId;
        QString ddnsServer;
        int idType = 0;
        int factoryType = 0;
        int loginType = 0;
        quint16 port = 0;
        bool hasP2pId = false;
    };
    void keepStoredValues(const DeviceIteminfo* dev);
    void restoreStoredValues(DeviceIteminfo* dev) const;
    QHash<const DeviceIteminfo*, StoredValues> m_storedValues;
    // Starts one device's login with the channel-count handler in place.
    void startLogin(DeviceIteminfo* dev);
};
