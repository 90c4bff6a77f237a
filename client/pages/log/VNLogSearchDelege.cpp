/*
 * Draws a check box from the model's kRole value and flips that value when the left button is
 * pressed inside the box. The base class's paint calls initStyleOption to draw the box, and
 * editorEvent calls it to find where the box lies, so both work from the same layout. The check
 * state lives in the model; the delegate holds no copy.
 */
#include "VNLogSearchDelege.h"

#include "vnItemData.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {

constexpr int kRole = vnItemData::kRoleLogSearchCheck;

}  // namespace

VNLogSearchDelege::VNLogSearchDelege(QObject* parent) : QStyledItemDelegate(nullptr)
{
    Q_UNUSED(parent);
}

void VNLogSearchDelege::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    copy.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, copy, index);
}

void VNLogSearchDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (!index.isValid()) {
        return;
    }
    if (option->version >= 4) {
        option->index = index;
        const QVariant value = index.model()->data(index, kRole);
        // kNoCheckBox is text and has to be ruled out here, because toInt would turn it into 0 and
        // an unchecked box would be drawn.
        if (value.isValid() && !value.isNull() && value.toString() != QLatin1String(kNoCheckBox)) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            option->checkState = Qt::CheckState(value.toInt());
        }
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool VNLogSearchDelege::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const Qt::ItemFlags flags = model->flags(index);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !(option.state & QStyle::State_Enabled)) {
        return false;
    }
    const QVariant value = index.model()->data(index, kRole);
    if (!value.isValid()) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
        return true;
    }
    // The style can place the box only from an option filled for this item, with its indicator,
    // icon and text.
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &copy, option.widget);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    if (!box.contains(mouse->localPos().toPoint())) {
        return false;
    }
    // A press toggles and the release is just consumed, so one click counts once; a double-click
    // event toggles again. Checked (2) becomes 0, while 0 and the partial 1 become 2. Text such as
    // kNoCheckBox is not a number and is never overwritten.
    if (type != QEvent::MouseButtonRelease) {
        bool isNumber = false;
        const int state = value.toInt(&isNumber);
        if (isNumber && state >= Qt::Unchecked && state <= Qt::Checked) {
            model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, kRole);
        }
    }
    return true;
}
