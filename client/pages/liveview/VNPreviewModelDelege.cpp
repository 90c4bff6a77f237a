#include "VNPreviewModelDelege.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyle>

VNPreviewModelDelege::VNPreviewModelDelege(QObject* parent) : QStyledItemDelegate(parent) {}

void VNPreviewModelDelege::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}

void VNPreviewModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->version < 4) {
        return;
    }
    option->index = index;
    const QVariant value = index.data(kLiveIconRole);
    if (!value.isValid() || value.isNull()) {
        return;
    }
    // The same conversion the standard delegate applies to the decoration role.
    option->features |= QStyleOptionViewItem::HasDecoration;
    switch (value.userType()) {
    case QMetaType::QIcon: {
        option->icon = qvariant_cast<QIcon>(value);
        QIcon::Mode mode;
        if (!(option->state & QStyle::State_Enabled)) {
            mode = QIcon::Disabled;
        } else if (option->state & QStyle::State_Selected) {
            mode = QIcon::Selected;
        } else {
            mode = QIcon::Normal;
        }
        const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        const QSize actual = option->icon.actualSize(option->decorationSize, mode, state);
        // The icon's size for the mode and state, never wider or taller than asked for.
        option->decorationSize = QSize(qMin(option->decorationSize.width(), actual.width()),
                                       qMin(option->decorationSize.height(), actual.height()));
        break;
    }
    case QMetaType::QColor: {
        QPixmap pixmap(option->decorationSize);
        pixmap.fill(qvariant_cast<QColor>(value));
        option->icon = QIcon(pixmap);
        break;
    }
    case QMetaType::QImage: {
        const QImage image = qvariant_cast<QImage>(value);
        option->icon = QIcon(QPixmap::fromImage(image));
        option->decorationSize = image.size() / image.devicePixelRatio();
        break;
    }
    case QMetaType::QPixmap: {
        const QPixmap pixmap = qvariant_cast<QPixmap>(value);
        option->icon = QIcon(pixmap);
        option->decorationSize = pixmap.size() / pixmap.devicePixelRatio();
        break;
    }
    default:
        break;
    }
}
