/*
 * Adds a check box to channel rows and flips the value under checkRole() when the box is clicked.
 * For rows that take checks, events are reported as handled whether or not they change anything.
 */
#include "VNPlayBackModelDelege.h"

#include <QMouseEvent>

VNPlayBackModelDelege::VNPlayBackModelDelege(int kind, QObject* parent) : VNCheckBoxDelegate(parent), m_nKind(kind)
{
}

void VNPlayBackModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (option != nullptr && index.isValid()) {
        option->index = index;
        addCheckIndicator(option, index);
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool VNPlayBackModelDelege::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index)
{
    if (event == nullptr || !takesChecks(model, index)) {
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
        return true;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !checkBoxRect(option, index).contains(mouse->localPos().toPoint())) {
        return true;
    }
    // Press and double click both toggle, so two quick clicks go 0 to 2 and back to 0, as two
    // separate clicks would. The release is only swallowed.
    if (type != QEvent::MouseButtonRelease) {
        model->setData(index, index.data(checkRole()).toInt() == 0 ? 2 : 0, checkRole());
    }
    return true;
}
