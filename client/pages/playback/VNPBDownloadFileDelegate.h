#pragma once

#include <QRect>
#include <QStyledItemDelegate>

// Item delegate of the record-file download table: paints the check box picture and the row
// number in column 0, the progress bar of a downloading row in column 4 and the underlined
// path of a finished download in column 5; a left press on the check box toggles the row and
// a press on a path shows the file in the desktop's file browser. Keeps no state.
class VNPBDownloadFileDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The check box of a column-0 cell: the style's indicator size, centred vertically, its
    // centre a quarter of the cell's width from the cell's left edge.
    static QRect getCheckBoxRect(const QStyleOptionViewItem& option);
};
