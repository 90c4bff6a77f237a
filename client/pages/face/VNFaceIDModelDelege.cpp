/*
 * Adds a check box to each valid item's style and leaves editor events to facecheck::handleClick,
 * which gets the delegate itself and so can ask it for checkRole().
 */
#include "VNFaceIDModelDelege.h"

#include "FaceCheckClick.h"

VNFaceIDModelDelege::VNFaceIDModelDelege(QObject* parent) : VNCheckBoxDelegate(parent) {}

void VNFaceIDModelDelege::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // An invalid index has row and column -1 and no model; the option then stays untouched.
    if (option == nullptr || index.row() < 0 || index.column() < 0 || index.model() == nullptr) {
        return;
    }
    if (option->version >= 4) {
        option->index = index;
        addCheckIndicator(option, index);
    }
    QStyledItemDelegate::initStyleOption(option, index);
}

bool VNFaceIDModelDelege::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    return facecheck::handleClick(*this, event, model, option, index);
}
