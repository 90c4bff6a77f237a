/*
 * Prepares a table as a device check list, translates between the list's check state and the
 * header box, and turns checked rows into devices. setUp() connects no signals, so the dialog has
 * to join the box, the delegate and the model itself. showHeaderState() carries the state from the
 * list to the box and clickedHeaderState() carries a click back. checkedDevices() looks the ids up
 * at the time of the call, so it sees the present online state.
 */
#include "FaceDbDeviceTable.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLayout>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <iterator>

#include "ApplyToDevice.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "VNApplyToDeviceDelegate.h"
#include "VNApplyToDeviceModel.h"
#include "VNEquipmentModel.h"
#include "XmlLanguage.h"

namespace FaceDbDeviceTable {

namespace {
// Column widths, columns 0 to 3.
constexpr int kColumnWidths[] = {100, 100, 300, 300};
constexpr int kHeaderHeight = 30;
constexpr int kSelectAllTextId = 795;
constexpr int kHeaderBoxSize = 20;
constexpr int kHeaderBoxOffset = 6;
}  // namespace

Parts setUp(QTableView* table, VNApplyToDeviceModel* model, const QString& ownDevice)
{
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setFixedHeight(kHeaderHeight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setModel(model);
    // Has to follow setModel(): the header has no sections to size before a model supplies the
    // columns.
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) {
        table->setColumnWidth(column, kColumnWidths[column]);
    }
    table->horizontalHeader()->setStretchLastSection(true);
    Parts parts;
    parts.delegate = new VNApplyToDeviceDelegate(table);
    table->setItemDelegate(parts.delegate);
    if (model != nullptr) model->setCurrentDeviceName(ownDevice);

    parts.headerBox = new QCheckBox(table->horizontalHeader()->viewport());
    parts.headerBox->setObjectName(QStringLiteral("m_pHeaderChk"));
    parts.headerBox->setAccessibleName(LoadStringFromID(kSelectAllTextId));
    parts.headerBox->setTristate(true);
    parts.headerBox->setCheckState(Qt::Unchecked);
    parts.headerBox->setMinimumSize(kHeaderBoxSize, kHeaderBoxSize);
    parts.headerBox->move(kHeaderBoxOffset, kHeaderBoxOffset);
    return parts;
}

int columnsWidth(const QTableView* table)
{
    // The columns make 100 + 100 + 300 + 300 = 800; the scroll bar's width is added whether or not
    // the bar shows.
    int width = 0;
    for (const int column : kColumnWidths) width += column;
    return width + 2 * table->frameWidth() + table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void widenToColumns(QWidget* dialog, const QTableView* table)
{
    const QMargins margins = dialog->layout() != nullptr ? dialog->layout()->contentsMargins() : QMargins();
    // A larger minimum set earlier stays, and a repeated call does not widen the dialog further.
    dialog->setMinimumWidth(
        std::max(dialog->minimumWidth(), columnsWidth(table) + margins.left() + margins.right()));
}

void showHeaderState(QCheckBox* box, int state)
{
    // setCheckState() would otherwise emit stateChanged, and a slot on it would take the list's
    // own update for a choice.
    const QSignalBlocker quiet(box);
    box->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}

int clickedHeaderState(QCheckBox* box)
{
    // A tri-state box steps from unchecked to partly checked to checked and back, so a click gives
    // 2 from the first two states and 0 from checked. setCheckState() does not emit clicked, so a
    // slot on that signal is not entered again.
    if (box->checkState() == Qt::PartiallyChecked) box->setCheckState(Qt::Checked);
    return box->checkState() == Qt::Checked ? 2 : 0;
}

QList<DeviceIteminfo*> checkedDevices(const VNApplyToDeviceModel* model)
{
    QList<DeviceIteminfo*> out;
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    if (model == nullptr || devices == nullptr) return out;
    QList<quint64> ids;
    for (const ApplyToDevice& row : model->getChkUsableRows()) ids.append(row.devId);
    std::sort(ids.begin(), ids.end());
    for (const quint64 id : qAsConst(ids)) {
        // An id that is no longer in the device model gives null and is skipped.
        DeviceIteminfo* device = devices->getDevItemByID(id);
        if (device != nullptr && device->m_isOnline && !out.contains(device)) out.append(device);
    }
    return out;
}

}  // namespace FaceDbDeviceTable
