#pragma once

#include <QStyleOptionViewItem>

class QAbstractItemModel;
class QEvent;
class QModelIndex;
class VNCheckBoxDelegate;

// The click rule the two tree delegates of the face search page share; they differ only in
// the check role (361 face search, 370 human and vehicle search). A press or double click on
// the box turns unchecked and partly checked into checked and checked into unchecked;
// releases and other events on a checkable row are taken without a change.
namespace facecheck {

bool handleClick(const VNCheckBoxDelegate& delegate, QEvent* event, QAbstractItemModel* model,
                 const QStyleOptionViewItem& option, const QModelIndex& index);

}  // namespace facecheck
