#pragma once

#include "VNCheckBoxDelegate.h"

// Item delegate of the face search page's device tree in face search mode: each group and
// channel shows its check box of role 361; a left press or double click on the box toggles
// it through the model, which may refuse it. No focus frame is drawn.
class VNFaceIDModelDelege : public VNCheckBoxDelegate
{
    Q_OBJECT
public:
    static constexpr int kFaceSearchRole = 361;

    explicit VNFaceIDModelDelege(QObject* parent = nullptr);

    int checkRole() const override { return kFaceSearchRole; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
