#pragma once

class QAbstractItemView;
class QHelpEvent;
class QModelIndex;

// The whole name of a tree row as its tool tip, for the trees that cut long names in the
// middle: a row whose model gives no tool tip of its own shows its display text.
namespace itemNameTip {

// Handles a tool-tip event over index; false when the row has nothing to show.
bool show(QHelpEvent* event, QAbstractItemView* view, const QModelIndex& index);

}  // namespace itemNameTip
