#pragma once

#include <QStyledItemDelegate>

// Item delegate without focus frames whose icon comes from the role Qt::UserRole + 2: a
// pixmap, a colour, an icon or an image. Values of other types leave the usual decoration.
class VnItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kIconRole = Qt::UserRole + 2;

    VnItemDelegate();

    // Gives the option the decoration of a pixmap, a colour, an icon or an image as the
    // standard delegate does for its decoration role; other values change nothing.
    static void setDecoration(QStyleOptionViewItem *option, const QVariant &value);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
