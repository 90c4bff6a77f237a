#pragma once

#include <QList>
#include <QStringList>

#include "VnTableModel.h"

struct DevinceInfo;
class VNEquipment;

// The devices a LAN search found, one row each, with a check box per row not yet added to
// the configured devices. One instance per process (getOnlineDeviceModel()); it owns its
// rows. Rows added during a search appear at the next reset (updateModel()).
class VNOnlineDevicesModel : public VnTableModel
{
    Q_OBJECT
public:
    enum Column { kNumber, kName, kAddress, kPort, kChannels, kMac, kVersion, kP2P, kOperation, kCheck, kColumns };
    static constexpr int kAddedRole = Qt::UserRole + 1;
    static constexpr int kHasP2PRole = Qt::UserRole + 2;
    static constexpr int kProtocolRole = Qt::UserRole + 3;

    explicit VNOnlineDevicesModel(QObject* parent = nullptr);
    ~VNOnlineDevicesModel() override;

    static VNOnlineDevicesModel* getOnlineDeviceModel();

    void addDevice(DevinceInfo* info);
    void clearModel();
    void getCheckDevices(QList<VNEquipment*>& list) const;
    QList<VNEquipment*> toList() const { return m_rows; }
    QString getDeviceP2PID(int row) const;
    void updateModel();
    void afterAddOnlineDevice();
    int getCurrentSortColumn() const { return m_sortColumn; }
    int getCurrentSortOrder() const { return m_sortOrder; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order) override;

public slots:
    void onCheckStateChange(int state);

signals:
    void selectedCount(int count);
    void checkStateToHeaderView(int state);

private:
    void init();
    void analyseDataChange();

    QList<VNEquipment*> m_rows;
    QStringList m_headers;
    int m_sortColumn = kOperation;
    int m_sortOrder = Qt::AscendingOrder;
};
