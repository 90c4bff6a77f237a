#pragma once

#include <QStyledItemDelegate>

// Base of the delegates of the channel trees that pick channels for a page. The tree keeps
// one check state per page in a role of its own (checkRole); a node whose role answers
// "UnShowCheckBox" shows no check box. Focus frames are never drawn. What a click does is
// each page's own rule (editorEvent of the subclass).
class VNCheckBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit VNCheckBoxDelegate(QObject* parent = nullptr);

    // The role whose value is the row's check state.
    virtual int checkRole() const = 0;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the row's check box is drawn within option's widget; empty for a row without one.
    QRect checkBoxRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    // A valid row's option with its index and the check indicator its role asks for (options
    // of version 4 or later), then the base filling. Subclasses that show more override it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // Gives the option the check indicator that the row's check role asks for, if any.
    void addCheckIndicator(QStyleOptionViewItem* option, const QModelIndex& index) const;
    // Whether the row takes check clicks: user-checkable and enabled, with a check value.
    bool takesChecks(const QAbstractItemModel* model, const QModelIndex& index) const;
};
