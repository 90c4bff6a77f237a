/*
 * Paints table cells without focus and flips the check state of column 0 on a left press. Painting
 * and hit testing both build their option through initStyleOption, so the rectangle tested is that
 * of the box as drawn. The new state goes to the model through setData; nothing is kept in the
 * delegate.
 */
#include "LocalRecDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {
// initStyleOption is protected; a delegate's own option building is reached through this.
struct OptionAccess : QStyledItemDelegate {
    // The member pointer named through OptionAccess has the type of the base class, so it applies
    // to any QStyledItemDelegate. The call stays virtual and reaches the override of d.
    static void init(const QStyledItemDelegate& d, QStyleOptionViewItem* o, const QModelIndex& i)
    {
        (d.*(&OptionAccess::initStyleOption))(o, i);
    }
};
}  // namespace

LocalRecDelegate::LocalRecDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void LocalRecDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid()) {
        return;
    }
    QStyleOptionViewItem plain(option);
    // The base paint fills in the option again through initStyleOption, but takes the state flags
    // from this copy, so the focus frame stays away.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

void LocalRecDelegate::addCheckIndicator(QStyleOptionViewItem* option, const QModelIndex& index)
{
    if (option != nullptr && option->version >= 4 && index.column() == 0) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        // An index without check data gives an invalid QVariant, whose toInt() is 0, that is
        // Qt::Unchecked: the box is then drawn empty.
        option->checkState = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    }
}

void LocalRecDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    addCheckIndicator(option, index);
    QStyledItemDelegate::initStyleOption(option, index);
}

bool LocalRecDelegate::toggleCheckOnPress(const QStyledItemDelegate& delegate, QEvent* event,
                                          QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                          const QModelIndex& index)
{
    const Qt::ItemFlags needed = Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    // The null tests must stay first, as later parts use model and event. The type test also makes
    // the cast to QMouseEvent below valid.
    if (event == nullptr || model == nullptr || !index.isValid() || index.column() != 0 ||
        (model->flags(index) & needed) != needed || event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    QStyleOptionViewItem drawn(option);
    OptionAccess::init(delegate, &drawn, index);
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &drawn, widget);
    if (!box.contains(mouse->localPos().toPoint())) {
        return false;
    }
    // A partly checked box becomes checked: 0 and 1 both lead to 2, and 2 leads to 0.
    const int next = index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    model->setData(index, next, Qt::CheckStateRole);
    return true;
}

bool LocalRecDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    // The base version is left out on purpose of the toggle: it flips the state on release and
    // would undo the press.
    return toggleCheckOnPress(*this, event, model, option, index);
}
