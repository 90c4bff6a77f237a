#include "VNPlayBackModelDelege.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {
const char kUnShowCheckBox[] = "UnShowCheckBox";
}  // namespace

VNPlayBackModelDelege::VNPlayBackModelDelege(int kind, QObject* parent) : QStyledItemDelegate(parent), m_nKind(kind)
{
}

void VNPlayBackModelDelege::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

void VNPlayBackModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (option != nullptr && index.isValid()) {
        option->index = index;
        const QVariant value = index.model()->data(index, checkRole());
        if (value.isValid() && !value.isNull() && value.toString() != QLatin1String(kUnShowCheckBox)) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = Qt::CheckState(value.toInt());
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool VNPlayBackModelDelege::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    const Qt::ItemFlags needed = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    if (event == nullptr || model == nullptr || !index.isValid() || (model->flags(index) & needed) != needed) {
        return false;
    }
    const QVariant value = index.data(checkRole());
    if (!value.isValid()) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
        return true;
    }
    QStyleOptionViewItem drawn(option);
    initStyleOption(&drawn, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &drawn, widget);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !box.contains(mouse->localPos().toPoint())) {
        return true;
    }
    if (type != QEvent::MouseButtonRelease) {
        model->setData(index, value.toInt() == 0 ? 2 : 0, checkRole());
    }
    return true;
}
