#include "VNApplyToDeviceDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "FaceDbCell.h"
#include "ResFun.h"
#include "VNApplyToDeviceModel.h"

VNApplyToDeviceDelegate::VNApplyToDeviceDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_online(FaceDbCell::themedIcon("Equipmentmanagement/Online")),
      m_offline(FaceDbCell::themedIcon("Equipmentmanagement/Offline")),
      m_checked(FaceDbCell::themedIcon("playback/Checkbox_selected")),
      m_unchecked(FaceDbCell::themedIcon("playback/Checkbox_unselected")),
      m_pStatusLook(std::make_unique<QPushButton>())
{
    m_pStatusLook->setStyleSheet(QStringLiteral("background: transparent;"));
}

VNApplyToDeviceDelegate::~VNApplyToDeviceDelegate() = default;

void VNApplyToDeviceDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}

QRect VNApplyToDeviceDelegate::getCheckBoxRect(const QStyleOptionViewItem& option) const
{
    return FaceDbCell::checkBoxRect(option.rect, option.widget);
}

void VNApplyToDeviceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    initStyleOption(&plain, index);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);

    if (index.column() == VNApplyToDeviceModel::kColNo) {
        const bool checked = index.data(VNApplyToDeviceModel::kCheckRole).toBool();
        FaceDbCell::paintCheckAndNumber(painter, getCheckBoxRect(option), checked, index.row(), m_checked,
                                        m_unchecked);
    } else if (index.column() == VNApplyToDeviceModel::kColStatus) {
        const bool usable = index.data(Qt::DisplayRole).toInt() != 0;
        FaceDbCell::paintStatusIcon(painter, option.rect, usable, m_online, m_offline, m_pStatusLook.get());
    }
}

bool VNApplyToDeviceDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (model == nullptr || !index.isValid() || !model->flags(index).testFlag(Qt::ItemIsEnabled) ||
        index.column() != VNApplyToDeviceModel::kColNo || event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !getCheckBoxRect(option).contains(mouse->localPos().toPoint())) {
        return false;
    }
    const bool checked = model->data(index, VNApplyToDeviceModel::kCheckRole).toBool();
    model->setData(index, checked ? Qt::Unchecked : Qt::Checked, VNApplyToDeviceModel::kCheckRole);
    return true;
}
