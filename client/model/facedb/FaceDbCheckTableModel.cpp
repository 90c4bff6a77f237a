/*
 * Keeps the checked rows of a table as a list of row numbers and keeps the header box in step with
 * them. A cell edit changes the list and reports a new header state, while a header click rewrites
 * the whole list.
 */
#include "FaceDbCheckTableModel.h"

FaceDbCheckTableModel::FaceDbCheckTableModel(int checkRole, bool refusedResult, QObject* parent)
    : FaceDbTableModel(parent), m_checkRole(checkRole), m_refusedResult(refusedResult)
{
}

QList<int> FaceDbCheckTableModel::getChkLs() const
{
    // Marks are row numbers kept across refills; a shorter list leaves some past its end.
    QList<int> out;
    const int listed = rows();
    for (int row : m_checked) {
        if (row < listed) {
            out.append(row);
        }
    }
    return out;
}

void FaceDbCheckTableModel::clearChk()
{
    m_checked.clear();
}

void FaceDbCheckTableModel::checkRow(int row)
{
    m_checked.append(row);
}

bool FaceDbCheckTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != m_checkRole || !isCell(index)) {
        return m_refusedResult;
    }
    if (value.toInt() == Qt::Checked) {
        m_checked.append(index.row());
    } else {
        m_checked.removeOne(index.row());
    }
    emit dataChanged(index, index);
    // Sent after the list has changed, since headerState() counts the marks as they stand now.
    emit checkStateToHeaderView(headerState());
    return true;
}

Qt::ItemFlags FaceDbCheckTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == 0) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

void FaceDbCheckTableModel::headerViewStateToTable(int state)
{
    // The reset makes attached views read every check box again. No header signal follows, as the
    // state came from the header.
    beginResetModel();
    m_checked.clear();
    if (state == Qt::Checked) {
        for (int row = 0; row < rows(); ++row) {
            m_checked.append(row);
        }
    }
    endResetModel();
}

QVariant FaceDbCheckTableModel::checkData(const QModelIndex& index) const
{
    return index.column() == 0 ? QVariant(m_checked.contains(index.row())) : QVariant();
}

int FaceDbCheckTableModel::headerState() const
{
    // Counting through getChkLs() leaves out stale marks: marks 0 and 5 in a table of 3 rows count
    // as one, so the state is partial. Zero is tested first so that an empty table reads as
    // unchecked.
    const int checked = getChkLs().size();
    if (checked == 0) {
        return Qt::Unchecked;
    }
    return checked == rows() ? Qt::Checked : Qt::PartiallyChecked;
}
