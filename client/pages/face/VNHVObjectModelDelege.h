#pragma once

#include "VNCheckBoxDelegate.h"

// Item delegate of the face search page's device tree in human and vehicle search mode: each group and
// channel shows its check box of role 370; a left press or double click on the box toggles
// it through the model, which may refuse it. No focus frame is drawn.
class VNHVObjectModelDelege : public VNCheckBoxDelegate
{
    Q_OBJECT
public:
    static constexpr int kHVSearchRole = 370;

    explicit VNHVObjectModelDelege(QObject* parent = nullptr);

    int checkRole() const override { return kHVSearchRole; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
