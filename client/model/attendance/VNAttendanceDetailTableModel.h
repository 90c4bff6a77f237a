#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

#include "FaceDbCheckTableModel.h"
#include "VNAttendanceDetailObj.h"

class DeviceIteminfo;
class VNAttendanceTableModel;

// The record table of the attendance detail dialog: the snaps of one person on one day, one
// row each, in the order the device sent them, with a check box (column 0), the channel, the
// start and end and a play button (column 4). Days without a snap of the person (placeholder
// records of the table model) give no rows. A service model kept for the whole run; the
// page and every detail dialog share it. Check marks belong to row positions and survive a
// change of day. GUI thread only.
class VNAttendanceDetailTableModel : public FaceDbCheckTableModel
{
    Q_OBJECT
public:
    // A row's check mark: reads as a bool, written as 2 (check) or any other int (uncheck).
    static constexpr int kCheckRole = Qt::UserRole + 1024;
    enum Column { kColIndex = 0, kColChannel = 1, kColStart = 2, kColEnd = 3, kColPlay = 4, kColumnCount = 5 };

    // Where the records come from; the start-up installs the locator's getter (the locator
    // lives above this layer's link line). None: every day is empty.
    using AttendModelSource = VNAttendanceTableModel* (*)();
    static void setAttendModelSource(AttendModelSource source);

    explicit VNAttendanceDetailTableModel(QObject* parent = nullptr);
    ~VNAttendanceDetailTableModel() override;

    // Replaces the rows by the snaps of the person on the date; channel names come from the
    // face request engine of the device. Check marks stay.
    void setInfo(qint64 personId, QDate date, DeviceIteminfo* device);
    // Emits checkStateToHeaderView with the current header state.
    void updateHeaderView();
    // The five header texts; called once by the constructor.
    void setHorizontalHeaderList();

    // The record of a row; null outside the rows.
    const VNAttendanceDetailObj* recordOfRow(int row) const;

    // Inherited: getChkLs(), clearChk(), flags(), rowCount(), columnCount(), index(),
    // headerData(), the slot headerViewStateToTable(int) and the signal
    // checkStateToHeaderView(int).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    int rows() const override;
    void* recordAt(int row) const override;

private:
    static AttendModelSource s_attendModelSource;

    std::vector<std::unique_ptr<VNAttendanceDetailObj>> m_lsDetailObj;
};
