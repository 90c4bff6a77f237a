/*
 * Draws and hit-tests the cells of a device list through the shared FaceDbCell helpers. Painting
 * lays down the plain cell first and then adds what the column needs on top. The check state lives
 * only in the model: painting reads it from the role that the press handler passes on for
 * toggling.
 */
#include "VNApplyToDeviceDelegate.h"

#include <QPainter>
#include <QPushButton>

#include "FaceDbCell.h"
#include "VNApplyToDeviceModel.h"

VNApplyToDeviceDelegate::VNApplyToDeviceDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_online(FaceDbCell::themedIcon("Equipmentmanagement/Online")),
      m_offline(FaceDbCell::themedIcon("Equipmentmanagement/Offline")),
      m_checked(FaceDbCell::themedIcon("playback/Checkbox_selected")),
      m_unchecked(FaceDbCell::themedIcon("playback/Checkbox_unselected")),
      m_pStatusLook(FaceDbCell::statusLook())
{
}

// Defined here because the unique_ptr member needs the complete QPushButton, which the header only
// forward-declares.
VNApplyToDeviceDelegate::~VNApplyToDeviceDelegate() = default;

void VNApplyToDeviceDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}

// Painting and press handling both take the box from here, so the drawn box and the clickable one
// stay the same.
QRect VNApplyToDeviceDelegate::getCheckBoxRect(const QStyleOptionViewItem& option) const
{
    return FaceDbCell::checkBoxRect(option.rect, option.widget);
}

void VNApplyToDeviceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    FaceDbCell::paintPlainCell(this, painter, option, index);
    if (index.column() == VNApplyToDeviceModel::kColNo) {
        const bool checked = index.data(VNApplyToDeviceModel::kCheckRole).toBool();
        FaceDbCell::paintCheckAndNumber(painter, getCheckBoxRect(option), checked, index.row(), m_checked,
                                        m_unchecked);
    } else if (index.column() == VNApplyToDeviceModel::kColStatus) {
        // A missing or non-numeric value converts to 0 and so shows as offline.
        const bool usable = index.data(Qt::DisplayRole).toInt() != 0;
        FaceDbCell::paintStatusIcon(painter, option.rect, usable, m_online, m_offline, m_pStatusLook.get());
    }
}

bool VNApplyToDeviceDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The null and validity tests must come first, since flags() is called on the model.
    if (model == nullptr || !index.isValid() || !model->flags(index).testFlag(Qt::ItemIsEnabled) ||
        index.column() != VNApplyToDeviceModel::kColNo) {
        return false;
    }
    return FaceDbCell::toggleOnCheckBoxPress(event, model, index, getCheckBoxRect(option),
                                             VNApplyToDeviceModel::kCheckRole);
}
