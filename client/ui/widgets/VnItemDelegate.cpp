#include "VnItemDelegate.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

// Views fill options of this version or later with an index and decoration fields.
const int kViewItemVersionWithIndex = 4;

}  // namespace

VnItemDelegate::VnItemDelegate() : QStyledItemDelegate(nullptr) {}

void VnItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

void VnItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->type != QStyleOption::SO_ViewItem || option->version < kViewItemVersionWithIndex) {
        return;
    }
    option->index = index;
    const QVariant value = index.data(kIconRole);
    if (!value.isValid() || value.isNull()) {
        return;
    }
    // Only the four picture types make an icon; anything else (text, numbers, lists) keeps
    // the icon of the base initialisation.
    switch (static_cast<int>(value.userType())) {
    case QMetaType::QPixmap: {
        const QPixmap pixmap = qvariant_cast<QPixmap>(value);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(pixmap);
        option->decorationSize = pixmap.size();
        break;
    }
    case QMetaType::QColor: {
        QPixmap pixmap(option->decorationSize);
        pixmap.fill(qvariant_cast<QColor>(value));
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(pixmap);
        break;
    }
    case QMetaType::QIcon: {
        const QIcon icon = qvariant_cast<QIcon>(value);
        const QIcon::Mode mode = !(option->state & QStyle::State_Enabled)
                                     ? QIcon::Disabled
                                     : (option->state & QStyle::State_Selected) ? QIcon::Selected
                                                                                : QIcon::Normal;
        const QIcon::State state = (option->state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = icon;
        option->decorationSize = icon.actualSize(option->decorationSize, mode, state);
        break;
    }
    case QMetaType::QImage: {
        const QImage image = qvariant_cast<QImage>(value);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(QPixmap::fromImage(image));
        option->decorationSize = image.size();
        break;
    }
    default:
        break;
    }
}
