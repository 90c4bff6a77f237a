#pragma once

#include "VNCheckBoxDelegate.h"

// Item delegate of the local playback page's channel tree: each channel shows its local
// playback check box (role 366) and every row the icon of role 367. A left press on the
// box toggles the check through the model, whose rule may refuse it; everything else goes
// on to the standard delegate, so the view selects and expands rows as usual.
class VNLocalPlayBackModelDelege : public VNCheckBoxDelegate
{
    Q_OBJECT
public:
    static constexpr int kLocalPlaybackRole = 366;
    static constexpr int kLocalPlaybackIconRole = 367;

    explicit VNLocalPlayBackModelDelege(QObject* parent = nullptr);

    int checkRole() const override { return kLocalPlaybackRole; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // A name cut in the middle shows whole as the row's tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
