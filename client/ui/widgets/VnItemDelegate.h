#pragma once

#include <QStyledItemDelegate>

// Item delegate that draws no focus frame and takes an item's icon from role
// Qt::UserRole + 2, which may hold a pixmap, colour, icon or image.
class VnItemDelegate : public QStyledItemDelegate
{
public:
    static constexpr int kIconRole = Qt::UserRole + 2;

    VnItemDelegate();

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
