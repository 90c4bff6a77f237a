/*
 * Adds a check box to each valid item's style and leaves editor events to facecheck::handleClick,
 * passing itself as the delegate.
 */
#include "VNHVObjectModelDelege.h"

#include "FaceCheckClick.h"

VNHVObjectModelDelege::VNHVObjectModelDelege(QObject* parent) : VNCheckBoxDelegate(parent) {}

void VNHVObjectModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    if (option == nullptr || index.row() < 0 || index.column() < 0 || index.model() == nullptr) {
        return;
    }
    if (option->version >= 4) {
        option->index = index;
        addCheckIndicator(option, index);
    }
    // Calls the Qt base directly, so any initStyleOption of VNCheckBoxDelegate is passed over;
    // addCheckIndicator has to be called here.
    QStyledItemDelegate::initStyleOption(option, index);
}

bool VNHVObjectModelDelege::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    return facecheck::handleClick(*this, event, model, option, index);
}
