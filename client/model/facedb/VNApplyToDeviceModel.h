#pragma once

#include <QList>
#include <QString>

#include "ApplyToDevice.h"
#include "FaceDbCheckTableModel.h"

// The target devices of the face database dialogs: one row per face-capable device with a
// check box, its name, whether it can be used now and the outcome text of the running
// operation. A service model kept for the whole run; the add/edit face dialog and the delete
// dialog share it, each with its own view. GUI thread only.
class VNApplyToDeviceModel : public FaceDbCheckTableModel
{
    Q_OBJECT
public:
    // A row's check mark: reads as a bool, written as 2 (check) or any other int (uncheck).
    static constexpr int kCheckRole = Qt::UserRole + 1024;
    enum Column { kColNo = 0, kColDevice = 1, kColStatus = 2, kColResult = 3, kColumnCount = 4 };

    explicit VNApplyToDeviceModel(QObject* parent = nullptr);
    ~VNApplyToDeviceModel() override;

    // Rebuilds the rows from the face-capable devices of the device list, ascending by id,
    // and checks the rows named like the current device. Checks already made stay.
    void init();
    // The name of the dialog's own device; set before init().
    void setCurrentDeviceName(const QString& name);
    QString currentDeviceName() const;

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

    // Inherited: getChkLs(), clearChk(), setData() (false for a write it does not take),
    // flags(), rowCount(), columnCount(), index(), headerData(), the slot
    // headerViewStateToTable(int) and the signal checkStateToHeaderView(int).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    int rows() const override;
    void* recordAt(int row) const override;

private:
    QList<ApplyToDevice> m_rows;
    QString m_curDevName;
};
