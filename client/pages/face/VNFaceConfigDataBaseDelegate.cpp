/*
 * Draws a device row's status icon and its two operation buttons directly into the table cells and
 * turns mouse events over those buttons into row signals. The view calls paint for a cell and
 * editorEvent for an event on it; both hand the cell rectangle to m_buttons. editorEvent filters
 * out other cells, then OperateEvent shows the tool tips and emits the request.
 */
#include "VNFaceConfigDataBaseDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include "FaceDbCell.h"
#include "SSPushButton.h"
#include "XmlLanguage.h"

VNFaceConfigDataBaseDelegate::VNFaceConfigDataBaseDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_offline(FaceDbCell::themedIcon("Equipmentmanagement/Offline")),
      m_online(FaceDbCell::themedIcon("Equipmentmanagement/Online")),
      m_pStatusLook(FaceDbCell::statusLook()),
      // An import sends a file up to the device, a backup brings its database down.
      m_buttons(FaceDbCell::buttonLook("faceID/Upload", kOperationSliceWidth),
                FaceDbCell::buttonLook("faceID/Download", kOperationSliceWidth))
{
}

VNFaceConfigDataBaseDelegate::~VNFaceConfigDataBaseDelegate() = default;

void VNFaceConfigDataBaseDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}

void VNFaceConfigDataBaseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    // The plain cell goes first because the icon and the buttons are drawn over it.
    FaceDbCell::paintPlainCell(this, painter, option, index);
    if (index.column() == kStatusColumn) {
        // Only the value 1 counts as online; 0, 2 or a missing value, which toInt reads as 0,
        // counts as offline.
        const bool online = index.data(Qt::DisplayRole).toInt() == 1;
        FaceDbCell::paintStatusIcon(painter, option.rect, online, m_online, m_offline, m_pStatusLook.get());
    } else if (index.column() == kButtonColumn) {
        m_buttons.paint(painter, option.rect);
    }
}

bool VNFaceConfigDataBaseDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                               const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (model == nullptr || !index.isValid() || !model->flags(index).testFlag(Qt::ItemIsEnabled) ||
        index.column() != kButtonColumn) {
        return false;
    }
    return OperateEvent(event, option, index);
}

bool VNFaceConfigDataBaseDelegate::OperateEvent(QEvent* event, const QStyleOptionViewItem& option,
                                                const QModelIndex& index)
{
    // Only the left button has a pressed look.
    const FaceDbButtonPair::Outcome outcome = m_buttons.handle(event, option.rect, true, false);
    if (outcome.hovered >= 0) {
        // The cast relies on handle reporting a hovered button for mouse events only.
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        QToolTip::showText(mouse->globalPos(), LoadStringFromID(outcome.hovered == kLeftButton ? kLeftTipId : kRightTipId),
                           nullptr, QRect(), kToolTipMs);
    }
    // The row belongs to the index's own model, so a receiver must look it up there. The outcome
    // is a local value, so the result returned below does not depend on what receivers do to the
    // table.
    if (outcome.released == kLeftButton) {
        emit uploadData(index.row());
    } else if (outcome.released == kRightButton) {
        emit downloadData(index.row());
    }
    return outcome.handled;
}
