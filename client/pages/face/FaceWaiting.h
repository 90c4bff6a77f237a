#pragma once

// The busy box a face page shows while it waits for a device's answer: modal, without a
// cancel button, ended by the answer or by the page's guard timer.

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "WaitingDialog.h"

namespace faceWait {

// Shows the box in `box` and runs its loop until end(box); does nothing while one is shown.
inline void start(QPointer<WaitingDialog>& box, QWidget* parent, QTimer* guard, int guardMs)
{
    if (!box.isNull()) {
        return;
    }
    auto* dialog = new WaitingDialog(parent, WaitingDialog::kModeNoCancel);
    box = dialog;
    dialog->Start();
    guard->start(guardMs);
    dialog->exec();
}

// Ends the box's loop; the box goes once control has left it.
inline void end(QPointer<WaitingDialog>& box)
{
    WaitingDialog* dialog = box;
    box = nullptr;
    if (dialog == nullptr) {
        return;
    }
    dialog->setParent(nullptr);
    dialog->Stop();
    // Usually called from inside the box's own loop.
    dialog->done(0);
    dialog->deleteLater();
}

}  // namespace faceWait
