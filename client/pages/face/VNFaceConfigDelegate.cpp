#include "VNFaceConfigDelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include "FaceDbCell.h"
#include "ResFun.h"
#include "SSPushButton.h"
#include "VNFaceConfigModel.h"

VNFaceConfigDelegate::VNFaceConfigDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_pEditLook(FaceDbCell::buttonLook("Equipmentmanagement/Edit", FaceDbCell::kButtonWidth)),
      m_pDeleteLook(FaceDbCell::buttonLook("Equipmentmanagement/delete", FaceDbCell::kButtonWidth)),
      m_checked(FaceDbCell::themedIcon("playback/Checkbox_selected")),
      m_unchecked(FaceDbCell::themedIcon("playback/Checkbox_unselected"))
{
}

VNFaceConfigDelegate::~VNFaceConfigDelegate() = default;

void VNFaceConfigDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}

QRect VNFaceConfigDelegate::getCheckBoxRect(const QStyleOptionViewItem& option) const
{
    return FaceDbCell::checkBoxRect(option.rect, option.widget);
}

void VNFaceConfigDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    initStyleOption(&plain, index);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);

    if (index.column() == kButtonColumn) {
        for (int i = kEditButton; i <= kDeleteButton; ++i) {
            QStyleOptionButton button;
            button.rect = FaceDbCell::buttonRect(option.rect, i);
            button.state = QStyle::State_Enabled;
            if (button.rect.contains(m_mousePoint)) {
                if (m_nMouseState == kMouseHover) {
                    button.state |= QStyle::State_MouseOver;
                } else if (m_nMouseState == kMousePressed) {
                    button.state |= QStyle::State_Sunken;
                }
            }
            SSPushButton* look = i == kEditButton ? m_pEditLook.get() : m_pDeleteLook.get();
            look->style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
        }
    } else if (index.column() == kCheckColumn) {
        const bool checked = index.data(VNFaceConfigModel::kCheckRole).toBool();
        FaceDbCell::paintCheckAndNumber(painter, getCheckBoxRect(option), checked, index.row(), m_checked,
                                        m_unchecked);
    }
}

bool VNFaceConfigDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    if (model == nullptr || !index.isValid() || !model->flags(index).testFlag(Qt::ItemIsEnabled)) {
        return false;
    }
    if (index.column() == kCheckColumn) {
        if (event->type() != QEvent::MouseButtonPress) {
            return false;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !getCheckBoxRect(option).contains(mouse->localPos().toPoint())) {
            return false;
        }
        const bool checked = model->data(index, VNFaceConfigModel::kCheckRole).toBool();
        model->setData(index, checked ? Qt::Unchecked : Qt::Checked, VNFaceConfigModel::kCheckRole);
        return true;
    }
    if (index.column() == kButtonColumn) {
        return OperateEvent(event, option, index);
    }
    return false;
}

bool VNFaceConfigDelegate::OperateEvent(QEvent* event, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    if (!FaceDbCell::isMouseEvent(type)) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    m_mousePoint = mouse->localPos().toPoint();
    m_nMouseState = kMouseNone;
    m_bHandled = true;
    const bool leftButton = mouse->button() == Qt::LeftButton;
    for (int i = kEditButton; i <= kDeleteButton; ++i) {
        const bool inside = FaceDbCell::buttonRect(option.rect, i).contains(m_mousePoint);
        if (type == QEvent::MouseButtonPress) {
            m_bHandled = false;
            // The delete button takes the pressed look only from a model that allows it.
            if (i == kDeleteButton && !index.data(Qt::StatusTipRole).toBool()) {
                continue;
            }
            if (leftButton && inside) {
                m_nMouseState = kMousePressed;
            }
        } else if (type == QEvent::MouseButtonRelease) {
            if (leftButton && inside) {
                if (i == kEditButton) {
                    emit EditInfo(index.row());
                } else {
                    emit DelInfo(index.row());
                }
            }
        } else if (type == QEvent::MouseMove && inside) {
            m_nMouseState = kMouseHover;
        }
    }
    return m_bHandled;
}
