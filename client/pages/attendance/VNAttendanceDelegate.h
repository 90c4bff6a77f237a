#pragma once

#include "VNCheckBoxDelegate.h"

// Item delegate of the attendance page's device tree: each group and channel shows its check
// box of role 372; a left press or double click on the box turns unchecked and partly checked
// into checked and checked into unchecked, through the model, which keeps the checks to one
// device. Only presses, releases and double clicks are looked at; no focus frame is drawn.
// The row's option comes from the base's initStyleOption.
class VNAttendanceDelegate : public VNCheckBoxDelegate
{
    Q_OBJECT
public:
    static constexpr int kAttendanceCheckRole = 372;

    explicit VNAttendanceDelegate(QObject* parent = nullptr);

    int checkRole() const override { return kAttendanceCheckRole; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
