#pragma once

#include <QStyledItemDelegate>

// Draws the channel tree of the log page with a check box taken from the tree's log-search
// check state (role 371) instead of the ordinary check state, and toggles that state when
// the box is pressed.
class VNLogSearchDelege : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The text of role 371 for a node that shows no box.
    static constexpr const char* kNoCheckBox = "UnShowCheckBox";

    explicit VNLogSearchDelege(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
