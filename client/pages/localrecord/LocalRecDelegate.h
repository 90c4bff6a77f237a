#pragma once

#include <QStyledItemDelegate>

// Delegate of the channel record table: cells without a focus frame, and the check box of the
// first column toggled by a left press inside it (never by a release, double click or key).
class LocalRecDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit LocalRecDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Toggles the check state of column 0 when a left press lies inside its box; shared with
    // the save-path delegate.
    static bool toggleCheckOnPress(const QStyledItemDelegate& delegate, QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index);
    // The option as painted: column 0 gets its check box with the model's state.
    static void addCheckIndicator(QStyleOptionViewItem* option, const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
