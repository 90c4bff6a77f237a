#pragma once

#include <QList>
#include <QString>

class DeviceIteminfo;
class QCheckBox;
class QTableView;
class QWidget;
class VNApplyToDeviceDelegate;
class VNApplyToDeviceModel;

// The device check list as the face database's dialogs show it: the table set up over the
// shared list of target devices, the tri-state box in its header kept in step with the rows,
// and the devices the checked rows stand for. GUI thread only.
namespace FaceDbDeviceTable {

// What set-up made; both belong to the table.
struct Parts {
    VNApplyToDeviceDelegate* delegate = nullptr;
    QCheckBox* headerBox = nullptr;
};

// Sets the table up over `model` (may be null): no focus, whole-row single selection, no
// editing, no row header, the column widths, the row delegate and the header box; the model
// will check the rows named `ownDevice` when it is filled.
Parts setUp(QTableView* table, VNApplyToDeviceModel* model, const QString& ownDevice);

// The width the table needs to show every column whole.
int columnsWidth(const QTableView* table);

// Makes `dialog` at least as wide as the table's columns and its own margins: the result
// column is what the operator waits for, and a narrower form would hide it.
void widenToColumns(QWidget* dialog, const QTableView* table);

// Shows the list's header state (0 none, 2 all, else some) in the box, silently.
void showHeaderState(QCheckBox* box, int state);

// After a click on the box: the state for the list (0 or 2). A click on an unchecked
// tri-state box makes it partly checked; the operator means all.
int clickedHeaderState(QCheckBox* box);

// The logged-in devices of the checked usable rows, ascending by id, each once: the targets
// of an operation. A device that went offline after the list was filled is none.
QList<DeviceIteminfo*> checkedDevices(const VNApplyToDeviceModel* model);

}  // namespace FaceDbDeviceTable
