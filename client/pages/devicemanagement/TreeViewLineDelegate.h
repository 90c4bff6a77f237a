#pragma once

#include <QStyledItemDelegate>

// Row painter of the group trees: rows without the focus frame, and across the row that the
// tree model holds as the drop indicator a black line on its top edge (drop above) or its
// bottom edge (drop below). The trees write the indicator into the shared tree model.
class TreeViewLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kLineWidth = 2;

    TreeViewLineDelegate();

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
