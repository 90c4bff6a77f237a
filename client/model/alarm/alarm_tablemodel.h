#pragma once

#include <QAbstractTableModel>

class DeviceIteminfo;
class vnChannelData;

// The live alarm list shown by the alarm dock. One instance for the run, built on first use.
// The alarm handling fills it; until then it has no rows.
class alarm_tablemodel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static alarm_tablemodel* getATModel();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Removes every alarm row.
    void clearList();
    // A device is being deleted: drops the alarm-linkage state kept for its channels (this
    // build keeps none). A null device does nothing.
    void processDelRealDev(DeviceIteminfo* dev);
    // A channel leaves its group: stops the alarm linkage running for it. Rows stay. This
    // build runs no linkage yet, so there is nothing to stop.
    void processDelGroupChannel(vnChannelData* channel);
    // Stops the alarm picture worker; true once it has been asked to stop.
    void StopAlarmPic();
    bool isAlarmPicStopped() const { return m_bPicStopped; }

private:
    explicit alarm_tablemodel(QObject* parent = nullptr);

    int m_nRows = 0;
    bool m_bPicStopped = false;
};
