/*
 * Shows a check box whose state lives in a custom model role and toggles that role on mouse
 * presses. Painting and hit testing both go through initStyleOption(), so the area that reacts
 * matches the box drawn. A toggle is written to the model before the mode's signal goes out, so
 * directly connected slots run after the write.
 */
#include "VNAlarmConfigDelege.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {
const char kUnShowCheckBox[] = "UnShowCheckBox";

// An invalid or null value means no box, so such a node is drawn without one and ignores presses.
bool showsBox(const QVariant& value)
{
    return value.isValid() && !value.isNull() && value.toString() != QLatin1String(kUnShowCheckBox);
}
}  // namespace

VNAlarmConfigDelege::VNAlarmConfigDelege(int mode, QObject* parent) : QStyledItemDelegate(parent), m_nMode(mode)
{
}

void VNAlarmConfigDelege::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

void VNAlarmConfigDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (option != nullptr && index.isValid()) {
        const QVariant value = index.model()->data(index, checkRole());
        if (showsBox(value)) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = Qt::CheckState(value.toInt());
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool VNAlarmConfigDelege::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    const Qt::ItemFlags needed = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    if (event == nullptr || model == nullptr || !index.isValid() || (model->flags(index) & needed) != needed) {
        return false;
    }
    // Qt reports the second press of a quick pair as a double click; accepting both makes two fast
    // clicks toggle twice, 0 to 2 and back to 0.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) {
        return false;
    }
    const QVariant value = index.data(checkRole());
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (!showsBox(value) || mouse->button() != Qt::LeftButton) {
        return false;
    }
    // The style can place the box only once the item's check indicator, text and icon are filled
    // in, as for painting.
    QStyleOptionViewItem drawn(option);
    initStyleOption(&drawn, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &drawn, widget);
    if (!box.contains(mouse->localPos().toPoint())) {
        return false;
    }
    model->setData(index, value.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked, checkRole());
    if (m_nMode == 0) {
        emit UpDatascheduleView();
    } else {
        emit UpDateConfigView();
    }
    return true;
}
