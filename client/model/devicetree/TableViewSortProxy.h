#pragma once

#include <QSortFilterProxyModel>

// Sort proxy of tables whose cells hold values of different types: date-times by time,
// numbers and bools by value, everything else as text in the locale's order. A cell
// without a display value never sorts before another.
class TableViewSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TableViewSortProxy(QObject* parent = nullptr);

    // Whether left is less than right by the type of left; false for other types.
    static bool compareVariant(const QVariant& left, const QVariant& right);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
