#pragma once

// A drag of a channel tree row with the X server's own pointer (xdotool), so that the view
// starts its drag and the target gets the drop as they do for the operator. Needs an X
// display (Xvfb) and xdotool.

class QModelIndex;
class QWidget;
class VnTreeView;

namespace lpdrag {

// Presses on the row (an index of the view's own model, a proxy's index when the view shows
// a proxy), moves in steps to the centre of target and releases there; the event loop turns
// meanwhile. False when the row is not valid or the pointer could not be driven in time.
bool DragRowWithPointer(VnTreeView* view, const QModelIndex& row, QWidget* target);

}  // namespace lpdrag
