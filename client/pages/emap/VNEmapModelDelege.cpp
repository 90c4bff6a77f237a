#include "VNEmapModelDelege.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

VNEmapModelDelege::VNEmapModelDelege(QObject* parent) : QStyledItemDelegate(parent)
{
}

void VNEmapModelDelege::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem noFocus(option);
    noFocus.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, noFocus, index);
}

void VNEmapModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option == nullptr) {
        return;
    }
    // The e-map icon takes the decoration's place, read the way the styled delegate reads the
    // decoration role.
    const QVariant value = index.data(kEmapDecorationRole);
    if (!value.isValid() || value.isNull()) {
        return;
    }
    option->features |= QStyleOptionViewItem::HasDecoration;
    switch (value.userType()) {
    case QMetaType::QIcon: {
        option->icon = qvariant_cast<QIcon>(value);
        const QIcon::Mode mode = !(option->state & QStyle::State_Enabled) ? QIcon::Disabled
                                 : (option->state & QStyle::State_Selected) ? QIcon::Selected
                                                                             : QIcon::Normal;
        const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        const QSize actual = option->icon.actualSize(option->decorationSize, mode, state);
        option->decorationSize = actual.boundedTo(option->decorationSize);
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
