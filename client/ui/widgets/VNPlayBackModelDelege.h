#pragma once

#include <QStyledItemDelegate>

// Item delegate of the channel trees that pick channels for a page: draws the page's check
// box beside each channel and toggles it with a left click on the box. The tree keeps one
// check state per page in a role of its own; kind 1 uses the remote-playback role (359),
// any other kind the picture-playback role (369). Nodes whose role answers "UnShowCheckBox"
// show no box. Every mouse press, release and double click on a checkable item with a
// check value is taken, so such an item is never selected or activated by the mouse.
class VNPlayBackModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRemotePlaybackRole = 359;
    static constexpr int kPicturePlaybackRole = 369;
    static constexpr int kLocalPlaybackRole = 366;
    // Kinds: 1 remote playback checks, 2 picture playback checks, 3 local playback checks.
    static constexpr int kLocalPlaybackKind = 3;

    explicit VNPlayBackModelDelege(int kind, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    int checkRole() const
    {
        return m_nKind == 1 ? kRemotePlaybackRole : m_nKind == kLocalPlaybackKind ? kLocalPlaybackRole : kPicturePlaybackRole;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const int m_nKind;
};
