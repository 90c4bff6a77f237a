/*
 * Paints the check box, row number and operation buttons of the face table and handles the mouse
 * on them without any cell widgets. The check state lives in the model under
 * VNFaceConfigModel::kCheckRole: editorEvent has it toggled there and paint reads it back. Button
 * events go through OperateEvent to the shared m_buttons, and a release there leaves as a signal
 * carrying the row.
 */
#include "VNFaceConfigDelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "FaceDbCell.h"
#include "SSPushButton.h"
#include "VNFaceConfigModel.h"

VNFaceConfigDelegate::VNFaceConfigDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_buttons(FaceDbCell::buttonLook("Equipmentmanagement/Edit", kOperationSliceWidth),
                FaceDbCell::buttonLook("Equipmentmanagement/delete", kOperationSliceWidth)),
      m_checked(FaceDbCell::themedIcon("playback/Checkbox_selected")),
      m_unchecked(FaceDbCell::themedIcon("playback/Checkbox_unselected"))
{
}

VNFaceConfigDelegate::~VNFaceConfigDelegate() = default;

void VNFaceConfigDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}

// Painting and press handling both take the box from here, so the drawn box and the clickable area
// stay the same; a change of geometry belongs in this one place.
QRect VNFaceConfigDelegate::getCheckBoxRect(const QStyleOptionViewItem& option) const
{
    return FaceDbCell::checkBoxRect(option.rect, option.widget);
}

void VNFaceConfigDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    FaceDbCell::paintPlainCell(this, painter, option, index);
    if (index.column() == kButtonColumn) {
        m_buttons.paint(painter, option.rect);
    } else if (index.column() == kCheckColumn) {
        const bool checked = index.data(VNFaceConfigModel::kCheckRole).toBool();
        FaceDbCell::paintCheckAndNumber(painter, getCheckBoxRect(option), checked, index.row(), m_checked,
                                        m_unchecked);
    }
}

bool VNFaceConfigDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    // A disabled row neither toggles its check nor reacts on its buttons; false leaves the event
    // to the view.
    if (model == nullptr || !index.isValid() || !model->flags(index).testFlag(Qt::ItemIsEnabled)) {
        return false;
    }
    if (index.column() == kCheckColumn) {
        return FaceDbCell::toggleOnCheckBoxPress(event, model, index, getCheckBoxRect(option),
                                                 VNFaceConfigModel::kCheckRole);
    }
    if (index.column() == kButtonColumn) {
        return OperateEvent(event, option, index);
    }
    return false;
}

// Qt::StatusTipRole serves here as a yes/no flag, not as text. A missing value reads as false, and
// so does a string "0" or "false". The flag goes only into handle; the signals below follow
// outcome.released alone.
bool VNFaceConfigDelegate::OperateEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // The delete button takes the pressed look only from a model that allows it.
    const FaceDbButtonPair::Outcome outcome =
        m_buttons.handle(event, option.rect, true, index.data(Qt::StatusTipRole).toBool());
    if (outcome.released == kEditButton) {
        emit EditInfo(index.row());
    } else if (outcome.released == kDeleteButton) {
        emit DelInfo(index.row());
    }
    return outcome.handled;
}
