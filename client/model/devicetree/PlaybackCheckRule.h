#pragma once

#include <QList>

// The rule of the playback trees' ordered lists of checked channels: one entry a channel,
// in the order of checking, and never more entries than the client has play windows. A
// check beyond that is refused with the window-limit toast. Each tree keeps its own list
// and node states; this only decides and updates the list. GUI thread only.
class PlaybackCheckRule
{
public:
    // The number of play windows (GlobalArg::supportPlayBackWnd), 0 when it is not set.
    static int windowLimit();
    // Shows the failure toast that tells the operator every play window is taken.
    static void toastWindowLimit();

    // Checks (checked true) or unchecks node in list. A node already listed is neither
    // refused nor listed again; unchecking takes its entry out when there is one. A null
    // node only meets the limit: nothing is listed for it. False, with the toast and the
    // list unchanged, when a check would take more entries than there are play windows.
    template <class Node>
    static bool apply(QList<Node*>& list, Node* node, bool checked)
    {
        const bool listed = node != nullptr && list.contains(node);
        if (checked && !listed && list.size() >= windowLimit()) {
            toastWindowLimit();
            return false;
        }
        if (node == nullptr) {
            return true;
        }
        if (checked && !listed) {
            list.append(node);
        } else if (!checked) {
            list.removeOne(node);
        }
        return true;
    }
};
