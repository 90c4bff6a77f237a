#pragma once

#include "VNCheckBoxDelegate.h"

// Item delegate of the repeat-visitor page's channel tree: each group and channel shows its
// check box of role 374 (none where the model answers "UnShowCheckBox"); a left press or
// double click on the box turns unchecked and partly checked into checked and checked into
// unchecked, through the model, which keeps the checks to one device. No focus frame.
class VNRepeatVisitorsDelegate : public VNCheckBoxDelegate
{
    Q_OBJECT
public:
    static constexpr int kRepeatVisitorsCheckRole = 374;

    explicit VNRepeatVisitorsDelegate(QObject* parent = nullptr);

    int checkRole() const override { return kRepeatVisitorsCheckRole; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};
