/*
 * Draws items through the standard delegate but swaps in its own decoration. The base paint()
 * calls initStyleOption(), which lets the base fill the option from the model first and then
 * overlays the value found under kIconRole. Because of that order a usable value there wins over
 * the model's ordinary decoration, and a missing one leaves it in place.
 */
#include "VnItemDelegate.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

VnItemDelegate::VnItemDelegate()
    : QStyledItemDelegate(nullptr)
{
}

void VnItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    QStyleOptionViewItem copy(option);
    // The option is const, so the focus flag is cleared in a copy; the base then draws no focus
    // frame.
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}

void VnItemDelegate::initStyleOption(QStyleOptionViewItem *option,
                                     const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->type != QStyleOption::SO_ViewItem || option->version <= 3)
        return;
    option->index = index;
    setDecoration(option, index.data(kIconRole));
}

void VnItemDelegate::setDecoration(QStyleOptionViewItem *option, const QVariant &value)
{
    // Returning before HasDecoration is touched keeps whatever the base set up.
    if (!value.isValid() || value.isNull())
        return;

    switch (value.userType()) {
    case QMetaType::QPixmap: {
        const QPixmap pixmap = qvariant_cast<QPixmap>(value);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(pixmap);
        // Converts device pixels to logical ones: a 32x32 pixmap with ratio 2 is laid out as
        // 16x16.
        option->decorationSize = pixmap.size() / pixmap.devicePixelRatio();
        break;
    }
    case QMetaType::QColor: {
        // A colour has no size of its own, so the swatch takes the decoration size already in the
        // option.
        QPixmap pixmap(option->decorationSize);
        pixmap.fill(qvariant_cast<QColor>(value));
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(pixmap);
        break;
    }
    case QMetaType::QIcon: {
        const QIcon icon = qvariant_cast<QIcon>(value);
        // Mode and state serve only to measure the icon below; disabled is tested before selected,
        // so it wins when both apply.
        QIcon::Mode mode = QIcon::Normal;
        if (!(option->state & QStyle::State_Enabled))
            mode = QIcon::Disabled;
        else if (option->state & QStyle::State_Selected)
            mode = QIcon::Selected;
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
        option->decorationSize = image.size() / image.devicePixelRatio();
        break;
    }
    default:
        break;
    }
}
