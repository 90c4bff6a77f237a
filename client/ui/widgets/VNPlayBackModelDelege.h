#pragma once

#include "VNCheckBoxDelegate.h"

// Item delegate of the channel trees that pick channels for remote or picture playback:
// draws the page's check box beside each channel and toggles it with a left click on the
// box. Kind 1 uses the remote-playback role (359), any other kind the picture-playback role
// (369). Every mouse press, release and double click on a checkable item with a check value
// is taken, so such an item is never selected or activated by the mouse.
class VNPlayBackModelDelege : public VNCheckBoxDelegate
{
    Q_OBJECT
public:
    static constexpr int kRemotePlaybackRole = 359;
    static constexpr int kPicturePlaybackRole = 369;

    explicit VNPlayBackModelDelege(int kind, QObject* parent = nullptr);

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    int checkRole() const override { return m_nKind == 1 ? kRemotePlaybackRole : kPicturePlaybackRole; }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const int m_nKind;
};
