/*
 * Shows the rights role as a check box and turns clicks on that box into model writes. Painting
 * and hit testing both go through initStyleOption(), so the area that reacts is the one where the
 * box is drawn. A press writes the new state with setData() and then emits UpdataRightTree(), so a
 * listener that repaints finds the model already changed.
 */
#include "VNChannelRightDelega.h"

#include <QApplication>
#include <QMouseEvent>

#include "vnItemData.h"

namespace {

constexpr int kRightsRole = vnItemData::kRoleRightsCheck;

// The node's state when it shows a box.
bool boxState(const QModelIndex& index, int* state)
{
    const QVariant value = index.data(kRightsRole);
    if (!value.isValid() || value.isNull() || value.toString() == QLatin1String("UnShowCheckBox")) {
        return false;
    }
    *state = value.toInt();
    return true;
}

}  // namespace

VNChannelRightDelega::VNChannelRightDelega(QObject* parent) : QStyledItemDelegate(parent) {}

void VNChannelRightDelega::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    // Without this flag the style draws no focus frame around the cell.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

void VNChannelRightDelega::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (!index.isValid()) {
        return;
    }
    int state = 0;
    if (boxState(index, &state)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = Qt::CheckState(state);
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool VNChannelRightDelega::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    const Qt::ItemFlags flags = index.flags();
    if (!flags.testFlag(Qt::ItemIsUserCheckable) || !flags.testFlag(Qt::ItemIsEnabled) ||
        !option.state.testFlag(QStyle::State_Enabled)) {
        return false;
    }
    const QVariant value = index.data(kRightsRole);
    if (!value.isValid()) {
        return false;
    }
    const QEvent::Type type = event->type();
    // Other events count as handled here, and the base class is not asked, so its own check
    // toggling does not run.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick) {
        return true;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QStyleOptionViewItem box(option);
    initStyleOption(&box, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, widget);
    if (mouse->button() != Qt::LeftButton || !indicator.contains(mouse->pos())) {
        return false;
    }
    // The press has already toggled. A double click arrives as press, release, double click,
    // release: an unchecked box (0) goes to 2 on the press and back to 0 on the double click,
    // while both releases change nothing.
    if (type == QEvent::MouseButtonRelease) {
        return true;
    }
    const int state = value.toInt();
    // Stays -1 for a value that is none of the three check states; such a node is not written.
    int next = -1;
    if (state == Qt::Unchecked || state == Qt::PartiallyChecked) {
        next = Qt::Checked;
    } else if (state == Qt::Checked) {
        next = Qt::Unchecked;
    }
    if (next != -1) {
        model->setData(index, next, kRightsRole);
        emit UpdataRightTree();
    }
    return true;
}
