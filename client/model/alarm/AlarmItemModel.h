#pragma once

#include <QList>
#include <QStandardItemModel>

#include <functional>

// The live alarm list's item model. A rebuild of the whole list is one reset for its views
// instead of one insertion per row, which a shown table pays per row.
class AlarmItemModel : public QStandardItemModel
{
    Q_OBJECT
public:
    using Row = QList<QStandardItem*>;

    using QStandardItemModel::QStandardItemModel;

    // Replaces every row and the header texts; the model takes the items.
    void resetRows(const QStringList& headers, const QList<Row>& rows);
    // Takes every row out, top first, and puts in the rows that `build` returns for them; the
    // items of taken rows it does not return are the caller's.
    void rebuildRows(const std::function<QList<Row>(QList<Row>& taken)>& build);
};
