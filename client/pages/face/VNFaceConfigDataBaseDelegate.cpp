#include "VNFaceConfigDataBaseDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>

#include "FaceDbCell.h"
#include "ResFun.h"
#include "SSPushButton.h"
#include "VNFaceConfigDateBaseModel.h"
#include "XmlLanguage.h"

VNFaceConfigDataBaseDelegate::VNFaceConfigDataBaseDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_offline(FaceDbCell::themedIcon("Equipmentmanagement/Offline")),
      m_online(FaceDbCell::themedIcon("Equipmentmanagement/Online")),
      m_pStatusLook(std::make_unique<QPushButton>()),
      m_pLeftLook(FaceDbCell::buttonLook("faceID/Download", kOperationSliceWidth)),
      m_pRightLook(FaceDbCell::buttonLook("faceID/Upload", kOperationSliceWidth))
{
    m_pStatusLook->setStyleSheet(QStringLiteral("background: transparent;"));
}

VNFaceConfigDataBaseDelegate::~VNFaceConfigDataBaseDelegate() = default;

void VNFaceConfigDataBaseDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
}

void VNFaceConfigDataBaseDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    initStyleOption(&plain, index);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);

    if (index.column() == kStatusColumn) {
        const bool online = index.data(Qt::DisplayRole).toInt() == 1;
        FaceDbCell::paintStatusIcon(painter, option.rect, online, m_online, m_offline, m_pStatusLook.get());
    } else if (index.column() == kButtonColumn) {
        for (int i = kLeftButton; i <= kRightButton; ++i) {
            QStyleOptionButton button;
            button.rect = FaceDbCell::buttonRect(option.rect, i);
            button.state = QStyle::State_Enabled;
            if (button.rect.contains(m_mousePoint)) {
                if (m_nMouseState == kMousePressed) {
                    button.state |= QStyle::State_Sunken;
                } else if (m_nMouseState == kMouseHover) {
                    button.state |= QStyle::State_MouseOver;
                }
            }
            SSPushButton* look = i == kLeftButton ? m_pLeftLook.get() : m_pRightLook.get();
            look->style()->drawControl(QStyle::CE_PushButton, &button, painter, look);
        }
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
    const QEvent::Type type = event->type();
    if (!FaceDbCell::isMouseEvent(type)) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    m_mousePoint = mouse->localPos().toPoint();
    m_nMouseState = kMouseNone;
    m_bHandled = true;
    const bool leftButton = mouse->button() == Qt::LeftButton;
    for (int i = kLeftButton; i <= kRightButton; ++i) {
        const bool inside = FaceDbCell::buttonRect(option.rect, i).contains(m_mousePoint);
        if (type == QEvent::MouseButtonPress) {
            m_bHandled = false;
            // Only the left button has a pressed look.
            if (i == kLeftButton && leftButton && inside) {
                m_nMouseState = kMousePressed;
            }
        } else if (type == QEvent::MouseButtonRelease) {
            if (leftButton && inside) {
                if (i == kLeftButton) {
                    emit uploadData(index.row());
                } else {
                    emit downloadData(index.row());
                }
            }
        } else if (type == QEvent::MouseMove && inside) {
            QToolTip::showText(mouse->globalPos(), LoadStringFromID(i == kLeftButton ? kLeftTipId : kRightTipId),
                               nullptr, QRect(), kToolTipMs);
            m_nMouseState = kMouseHover;
        }
    }
    return m_bHandled;
}
