/*
 * Draws check boxes whose state comes from a role chosen by the subclass. The base paint calls the
 * virtual initStyleOption, which adds the indicator through addCheckIndicator before the base
 * fills in the rest. checkBoxRect runs the same filling, so its rectangle matches what is painted.
 */
#include "VNCheckBoxDelegate.h"

#include <QApplication>
#include <QStyle>

namespace {
const char kUnShowCheckBox[] = "UnShowCheckBox";
}  // namespace

VNCheckBoxDelegate::VNCheckBoxDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void VNCheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    // Cleared on a copy, because the option is const.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

void VNCheckBoxDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (option == nullptr || !index.isValid()) {
        return;
    }
    if (option->version >= 4) {
        option->index = index;
        addCheckIndicator(option, index);
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

QRect VNCheckBoxDelegate::checkBoxRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem drawn(option);
    // A virtual call, so what a subclass adds to the option also counts in the layout.
    initStyleOption(&drawn, index);
    if (!(drawn.features & QStyleOptionViewItem::HasCheckIndicator)) {
        return QRect();
    }
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &drawn, widget);
}

void VNCheckBoxDelegate::addCheckIndicator(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    const QVariant value = index.model()->data(index, checkRole());
    // Tested as text before toInt, which would turn the marker string into 0, an unchecked box.
    if (value.isValid() && !value.isNull() && value.toString() != QLatin1String(kUnShowCheckBox)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(value.toInt());
    }
}

bool VNCheckBoxDelegate::takesChecks(const QAbstractItemModel* model, const QModelIndex& index) const
{
    // The masked comparison demands both flags; a plain test for non-zero would accept either one.
    const Qt::ItemFlags needed = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return model != nullptr && index.isValid() && (model->flags(index) & needed) == needed &&
           index.data(checkRole()).isValid();
}
