#pragma once

#include <QStyledItemDelegate>

// Draws the live channel tree's rows: the decoration is the node's live-state icon (model role
// 360) instead of its ordinary icon, and no row ever shows a focus frame.
class VNPreviewModelDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kLiveIconRole = Qt::UserRole + 104;

    explicit VNPreviewModelDelege(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
