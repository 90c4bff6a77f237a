#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

#include "VNRepeatVisitorsBaseObj.h"

class DeviceIteminfo;
class vnChannelData;

// The visit table of the repeat-visitor page: one row per snapped face of the visitor the
// operator picked, with its number, channel, start and end time and a play-button column.
// The service locator keeps one for the whole run; the page fills it with setInfo and empties
// it with ClearModel. Read-only. GUI thread only.
class VNRepeatVisitorsTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    static constexpr int kPlayColumn = 4;
    static constexpr int kAlignment = Qt::AlignHCenter | Qt::AlignVCenter;  // 132

    explicit VNRepeatVisitorsTableModel(QObject* parent = nullptr);
    ~VNRepeatVisitorsTableModel() override;

    // Replaces every row by one visit per snapped-face record ("UUId", "Chn", "StartTime",
    // "EndTime") of `device`; the channel names come from that device's channels.
    void setInfo(QList<QJsonObject> records, DeviceIteminfo* device);
    void ClearModel();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;

    // The visit of a row; null outside the list.
    const VNRepeatVisitorsBaseObj* visitAt(int row) const;
    // The channel of `device` with number `chn` as the device tree lists it; null when none.
    static vnChannelData* channelOf(DeviceIteminfo* device, int chn);

private:
    void setHorizontalHeaderList();

    QStringList m_headers;
    std::vector<std::unique_ptr<VNRepeatVisitorsBaseObj>> m_visits;
};
