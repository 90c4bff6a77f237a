#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include "ApplyToDevice.h"

// The target devices of the face database dialogs: one row per face-capable device with a
// check box, its name, whether it can be used now and the outcome text of the running
// operation. A service model kept for the whole run; the add/edit face dialog and the delete
// dialog share it, each with its own view. GUI thread only.
class VNApplyToDeviceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A row's check mark: reads as a bool, written as 2 (check) or any other int (uncheck).
    static constexpr int kCheckRole = Qt::UserRole + 1024;
    enum Column { kColNo = 0, kColDevice = 1, kColStatus = 2, kColResult = 3, kColumnCount = 4 };

    // Alignment of every cell and header section.
    static constexpr int kAlignCentre = Qt::AlignHCenter | Qt::AlignVCenter;

    explicit VNApplyToDeviceModel(QObject* parent = nullptr);
    ~VNApplyToDeviceModel() override;

    // Rebuilds the rows from the face-capable devices of the device list, ascending by id,
    // and checks the rows named like the current device. Checks already made stay.
    void init();
    // The name of the dialog's own device; set before init().
    void setCurrentDeviceName(const QString& name);
    QString currentDeviceName() const;

    // The checked rows in the order they were checked; rows no longer listed are left out.
    QList<int> getChkLs() const;
    // Empties the checked rows; no signal, no reset.
    void clearChk();
    // Empties the rows inside a model reset; the checked rows are left to clearChk().
    void clearRows();
    // Emits checkStateToHeaderView with the current header state.
    void updateHeaderView();

    // The row's record; an empty record outside the rows.
    ApplyToDevice rowAt(int row) const;
    // The row of the device, or -1.
    int rowOfDevice(quint64 devId) const;
    // The records of the checked rows that can be used now, in check order, each device once:
    // the targets of an operation.
    QList<ApplyToDevice> getChkUsableRows() const;
    // Writes the outcome text into the row of that device only and tells the views; false
    // when the device has no row.
    bool setResultByDevice(quint64 devId, const QString& text);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    // The header box changed: 2 checks every row, any other state unchecks every row.
    void headerViewStateToTable(int state);

signals:
    // 0 no row, 1 some rows, 2 every row checked.
    void checkStateToHeaderView(int state);

private:
    int headerState() const;

    QStringList m_headers;
    QList<ApplyToDevice> m_rows;
    QList<int> m_checked;
    QString m_curDevName;
};
