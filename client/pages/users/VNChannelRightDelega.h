#pragma once

#include <QStyledItemDelegate>

// Draws and toggles the user-rights check boxes (role 362) of the account editor's channel
// tree. A node answering "UnShowCheckBox" has no box. A left press or double click on a box
// checks a node that was unchecked or partly checked and unchecks a checked one; the tree
// model carries the change to the nodes above and below. Stateless.
class VNChannelRightDelega : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit VNChannelRightDelega(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void UpdataRightTree();

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
