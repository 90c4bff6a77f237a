#include "AlarmItemModel.h"

#include <algorithm>

void AlarmItemModel::resetRows(const QStringList& headers, const QList<Row>& rows)
{
    beginResetModel();
    // The item calls below announce each change; inside a reset the views hear only its end.
    const bool blocked = blockSignals(true);
    clear();
    for (int column = 0; column < headers.size(); ++column) {
        auto* header = new QStandardItem(headers.at(column));
        header->setTextAlignment(Qt::AlignVCenter);
        setHorizontalHeaderItem(column, header);
    }
    for (const Row& row : rows) appendRow(row);
    blockSignals(blocked);
    endResetModel();
}

void AlarmItemModel::rebuildRows(const std::function<QList<Row>(QList<Row>& taken)>& build)
{
    beginResetModel();
    const bool blocked = blockSignals(true);
    QList<Row> taken;
    taken.reserve(rowCount());
    // From the bottom, so that no row moves up as those above it leave.
    for (int row = rowCount() - 1; row >= 0; --row) taken.append(takeRow(row));
    std::reverse(taken.begin(), taken.end());
    for (const Row& row : build(taken)) appendRow(row);
    blockSignals(blocked);
    endResetModel();
}
